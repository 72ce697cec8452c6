// Drawing for the artwork generator: a canvas of palette indices, shapes
// given as inside-tests over pixel centres, flat fills with a one-pixel
// outline, hard-edged shading and crisp one-pixel strokes. Nothing is
// antialiased: every pixel is one of the sixteen palette colours.
//
// Every drawing is described in the units of the 100 % pictures. A canvas
// drawn at a larger scale asks the same description on a finer grid: its
// pixel (x, y) samples the shapes at ((x + 0.5) / scale, (y + 0.5) / scale),
// and outlines, strokes and dots are a unit wide, so scale pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// The sixteen colours in palette order; index 0 is the transparent black.
enum Colour : uint8_t {
    BLACK,
    MAROON,
    GREEN,
    OLIVE,
    NAVY,
    PURPLE,
    TEAL,
    SILVER,
    GREY,
    RED,
    LIME,
    YELLOW,
    BLUE,
    FUCHSIA,
    AQUA,
    WHITE
};

extern const uint8_t paletteRgb[16][3];

struct Pt {
    double x, y;
};

Pt Add(Pt a, Pt b);
Pt Scale(Pt a, double s);
// Unit vector of an angle in degrees: 0 points down, 90 to the right,
// 180 up, -90 to the left.
Pt Dir(double degrees);
// Turn a vector by an angle in degrees, clockwise on the screen.
Pt Rotate(Pt v, double degrees);

// At and Set take pixels; everything else in this file takes units.
struct Canvas {
    int width = 0;  // in pixels
    int height = 0;
    int scale = 1;  // pixels a unit: 1 for the 100 % pictures, 2 for the 200 % ones
    std::vector<uint8_t> pixels;

    Canvas() = default;
    // w x h units, each scale x scale pixels
    Canvas(int w, int h, int s = 1)
        : width(w * s), height(h * s), scale(s), pixels(size_t(w * s) * (h * s), BLACK)
    {
    }
    uint8_t At(int x, int y) const
    {
        return (x < 0 || y < 0 || x >= width || y >= height) ? uint8_t(BLACK)
                                                             : pixels[size_t(y) * width + x];
    }
    void Set(int x, int y, uint8_t c)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[size_t(y) * width + x] = c;
    }
};

// A region: inside(x, y) is asked at pixel centres, (x + 0.5, y + 0.5) at
// 100 %.
struct Shape {
    std::function<bool(double, double)> inside;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // bounding box, inclusive units
};

Shape Ellipse(Pt c, double rx, double ry, double degrees = 0);
Shape Circle(Pt c, double r);
// The box from (x0, y0) to (x1, y1) with corners rounded to radius r.
Shape RoundedBox(double x0, double y0, double x1, double y1, double r);
// A limb: every point within a radius of the segment a-b, the radius
// running from ra at a to rb at b.
Shape Capsule(Pt a, Pt b, double ra, double rb);
Shape Polygon(const std::vector<Pt> &points);
Shape Union(const Shape &a, const Shape &b);
Shape Intersect(const Shape &a, const Shape &b);
Shape Minus(const Shape &a, const Shape &b);
Shape Moved(const Shape &s, double dx, double dy);
// A shape given in its own coordinates, turned clockwise about its origin by
// an angle in degrees and put with its origin at a point.
Shape Turned(const Shape &local, Pt at, double degrees);

// Fill without outline.
void Fill(Canvas &c, const Shape &s, uint8_t colour);
// Fill with a one-unit ring of the outline colour around it (the ring is
// drawn on every pixel outside the shape within a unit of it, diagonals too).
void Paint(Canvas &c, const Shape &s, uint8_t colour, uint8_t outline = NAVY);
// Only the ring.
void Outline(Canvas &c, const Shape &s, uint8_t outline = NAVY);
// Hard shading: the pixels of the shape that lie within (dx, dy) units of
// its edge on that side get the shade colour.
void Shade(Canvas &c, const Shape &s, uint8_t shade, double dx, double dy);
// A one-unit line between the centres of unit pixels, and one through
// several points.
void Line(Canvas &c, int x0, int y0, int x1, int y1, uint8_t colour);
void Stroke(Canvas &c, const std::vector<Pt> &points, uint8_t colour);
// The unit pixel at (x, y).
void Dot(Canvas &c, int x, int y, uint8_t colour);

Canvas Mirrored(const Canvas &c);
// The w x h units at (x, y), and a canvas of the same scale put at (x, y).
Canvas Crop(const Canvas &c, int x, int y, int w, int h);
void Blit(Canvas &dst, const Canvas &src, int x, int y);

// The file bytes of an uncompressed 4-bit bitmap with the sixteen colours,
// or with another palette of sixteen.
std::vector<uint8_t> EncodeBmp(const Canvas &c, const uint8_t (*palette)[3] = paletteRgb);
bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace art
