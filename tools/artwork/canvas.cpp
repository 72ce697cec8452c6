// Drawing primitives and the bitmap encoder of the artwork generator.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace art {

// Draws shapes onto a canvas of palette indices and encodes the result as a 4-bit bitmap. A shape
// is an inside test in drawing units with a whole-unit bounding box. Combining or moving shapes
// only wraps their tests, and no pixel changes until Fill, Outline or Shade samples the test. The
// canvas has scale pixels to the unit, so one set of coordinates serves each scale. EncodeBmp
// pairs the finished indices with a palette, and WriteFile stores the bytes.
const uint8_t paletteRgb[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

static const double kPi = 3.14159265358979323846;

Pt Add(Pt a, Pt b)
{
    return {a.x + b.x, a.y + b.y};
}
Pt Scale(Pt a, double s)
{
    return {a.x * s, a.y * s};
}

// Angles start pointing down the canvas and grow towards the right: 0 gives (0, 1) and 90 gives
// (1, 0).
Pt Dir(double degrees)
{
    double r = degrees * kPi / 180.0;
    return {std::sin(r), std::cos(r)};
}

// As y grows downwards, a positive angle turns clockwise on screen: (1, 0) by 90 becomes (0, 1).
// This runs against Dir, so Rotate(Dir(a), b) equals Dir(a - b).
Pt Rotate(Pt v, double degrees)
{
    double r = degrees * kPi / 180.0;
    double c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The box must hold the whole shape, since pixels outside it are not asked. Rounding outwards plus
// a spare unit ensures that: 1.5 to 22 becomes 0 to 23.
static Shape Boxed(std::function<bool(double, double)> f, double x0, double y0, double x1,
                   double y1)
{
    Shape s;
    s.inside = std::move(f);
    s.x0 = int(std::floor(x0)) - 1;
    s.y0 = int(std::floor(y0)) - 1;
    s.x1 = int(std::ceil(x1)) + 1;
    s.y1 = int(std::ceil(y1)) + 1;
    return s;
}

Shape Ellipse(Pt c, double rx, double ry, double degrees)
{
    double r = degrees * kPi / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    // The larger radius in both directions covers the ellipse at whatever angle it is turned.
    double ext = std::max(rx, ry);
    return Boxed(
        [=](double x, double y) {
            double dx = x - c.x, dy = y - c.y;
            double u = dx * cs + dy * sn;   // along the turned x axis
            double v = -dx * sn + dy * cs;  // along the turned y axis
            return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
        },
        c.x - ext, c.y - ext, c.x + ext, c.y + ext);
}

Shape Circle(Pt c, double r)
{
    return Ellipse(c, r, r);
}

Shape RoundedBox(double x0, double y0, double x1, double y1, double r)
{
    Shape s;
    s.inside = [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1)
            return false;
        // (cx, cy) is the nearest point of the box shrunk by r, so only the corners are rounded.
        // With the box 14..158 by 7..94 and r = 10, the point (15, 8) measures from (24, 17): 81 +
        // 81 exceeds 100, so it is outside.
        double cx = x < x0 + r ? x0 + r : (x > x1 - r ? x1 - r : x);
        double cy = y < y0 + r ? y0 + r : (y > y1 - r ? y1 - r : y);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    s.x0 = int(std::floor(x0)) - 1;
    s.y0 = int(std::floor(y0)) - 1;
    s.x1 = int(std::ceil(x1)) + 1;
    s.y1 = int(std::ceil(y1)) + 1;
    return s;
}

Shape Capsule(Pt a, Pt b, double ra, double rb)
{
    double rmax = std::max(ra, rb);
    return Boxed(
        [=](double x, double y) {
            double vx = b.x - a.x, vy = b.y - a.y;
            double len2 = vx * vx + vy * vy;
            // t is the place along the axis nearest the point. Clamping it gives the round ends,
            // and ends that coincide leave t at 0, a circle of radius ra.
            double t = len2 > 0 ? ((x - a.x) * vx + (y - a.y) * vy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            double px = a.x + t * vx - x, py = a.y + t * vy - y;
            double r = ra + (rb - ra) * t;
            return px * px + py * py <= r * r;
        },
        std::min(a.x, b.x) - rmax, std::min(a.y, b.y) - rmax, std::max(a.x, b.x) + rmax,
        std::max(a.y, b.y) + rmax);
}

Shape Polygon(const std::vector<Pt> &points)
{
    // Without points these limits stay inverted, so the drawing loops have nothing to visit.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Pt &p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // The points are captured by copy because the test outlives the argument, which may be a
    // temporary list.
    return Boxed(
        [points](double x, double y) {
            bool in = false;
            size_t n = points.size();
            for (size_t i = 0, j = n - 1; i < n; j = i++) {
                const Pt &a = points[i];
                const Pt &b = points[j];
                // An edge counts when its ends lie on different sides of the row, and an odd
                // number of crossings to the right means inside. The strict comparison on both
                // ends counts a shared corner once and skips level edges, which would divide by
                // zero.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    in = !in;
            }
            return in;
        },
        x0, y0, x1, y1);
}

Shape Union(const Shape &a, const Shape &b)
{
    Shape s;
    auto fa = a.inside, fb = b.inside;
    s.inside = [fa, fb](double x, double y) { return fa(x, y) || fb(x, y); };
    s.x0 = std::min(a.x0, b.x0);
    s.y0 = std::min(a.y0, b.y0);
    s.x1 = std::max(a.x1, b.x1);
    s.y1 = std::max(a.y1, b.y1);
    return s;
}

// Shapes whose boxes lie apart yield an inverted box, which draws nothing.
Shape Intersect(const Shape &a, const Shape &b)
{
    Shape s;
    auto fa = a.inside, fb = b.inside;
    s.inside = [fa, fb](double x, double y) { return fa(x, y) && fb(x, y); };
    s.x0 = std::max(a.x0, b.x0);
    s.y0 = std::max(a.y0, b.y0);
    s.x1 = std::min(a.x1, b.x1);
    s.y1 = std::min(a.y1, b.y1);
    return s;
}

// Cutting away cannot enlarge a shape, so a's box still holds the result, though perhaps loosely.
Shape Minus(const Shape &a, const Shape &b)
{
    Shape s = a;
    auto fa = a.inside, fb = b.inside;
    s.inside = [fa, fb](double x, double y) { return fa(x, y) && !fb(x, y); };
    return s;
}

// The test moves the point back instead of moving the shape. The box is widened for fractional
// moves: dx = 2.5 adds 1 to x0 and 4 to x1.
Shape Moved(const Shape &s, double dx, double dy)
{
    Shape m;
    auto f = s.inside;
    m.inside = [f, dx, dy](double x, double y) { return f(x - dx, y - dy); };
    m.x0 = s.x0 + int(std::floor(dx)) - 1;
    m.y0 = s.y0 + int(std::floor(dy)) - 1;
    m.x1 = s.x1 + int(std::ceil(dx)) + 1;
    m.y1 = s.y1 + int(std::ceil(dy)) + 1;
    return m;
}

// The local origin lands on at. Each point is taken back into local coordinates by undoing the
// shift first and then the turn.
Shape Turned(const Shape &local, Pt at, double degrees)
{
    Shape s;
    auto in = local.inside;
    s.inside = [in, at, degrees](double x, double y) {
        Pt l = Rotate({x - at.x, y - at.y}, -degrees);
        return in(l.x, l.y);
    };
    // the box around the turned corners of the shape's own box
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    // x1 and y1 name the last unit inside the box, so its far edge is one further on.
    for (Pt corner : {Pt{double(local.x0), double(local.y0)}, Pt{local.x1 + 1.0, double(local.y0)},
                      Pt{double(local.x0), local.y1 + 1.0}, Pt{local.x1 + 1.0, local.y1 + 1.0}}) {
        Pt p = Add(at, Rotate(corner, degrees));
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    s.x0 = int(std::floor(x0)) - 1;
    s.y0 = int(std::floor(y0)) - 1;
    s.x1 = int(std::ceil(x1)) + 1;
    s.y1 = int(std::ceil(y1)) + 1;
    return s;
}

// The pixels a shape's bounding box covers on a canvas, and whether the
// shape holds the centre of pixel (x, y) there.
namespace {
struct Span {
    int x0, y0, x1, y1;
};
}  // namespace

static Span PixelBox(const Canvas &c, const Shape &s)
{
    const int k = c.scale;
    // Both ends are inclusive, and the last unit brings all its k pixels: units 3 to 5 at scale 2
    // are pixels 6 to 11.
    return {s.x0 * k, s.y0 * k, s.x1 * k + k - 1, s.y1 * k + k - 1};
}

static bool Holds(const Canvas &c, const Shape &s, int x, int y)
{
    // Pixel 5 is sampled at 5.5 units at scale 1 and at 2.75 at scale 2.
    return s.inside((x + 0.5) / c.scale, (y + 0.5) / c.scale);
}

void Fill(Canvas &c, const Shape &s, uint8_t colour)
{
    const Span b = PixelBox(c, s);
    for (int y = std::max(b.y0, 0); y <= std::min(b.y1, c.height - 1); ++y)
        for (int x = std::max(b.x0, 0); x <= std::min(b.x1, c.width - 1); ++x)
            if (Holds(c, s, x, y))
                c.Set(x, y, colour);
}

// Colours only pixels outside the shape that have one of its pixels within a unit both across and
// down, so diagonal neighbours count too.
void Outline(Canvas &c, const Shape &s, uint8_t outline)
{
    // The shape is asked once for each pixel of its box near the canvas, a
    // shape reaching over the canvas's edge still ringing the pixels inside
    // it; the ring, what lies outside within a unit, is then found a row and
    // a column at a time.
    const int k = c.scale;
    const Span b = PixelBox(c, s);
    const int x0 = std::max(b.x0 - k, 0), x1 = std::min(b.x1 + k, c.width - 1);
    const int y0 = std::max(b.y0 - k, 0), y1 = std::min(b.y1 + k, c.height - 1);
    if (x0 > x1 || y0 > y1)
        return;
    // both cover the ring's pixels and a unit around them
    const int w = x1 - x0 + 1 + 2 * k, h = y1 - y0 + 1 + 2 * k;
    // Entry (i, j) stands for pixel (x0 - k + i, y0 - k + j). The extra border keeps the searches
    // of k steps each way below inside the arrays.
    std::vector<uint8_t> held(size_t(w) * h, 0), nearInRow(size_t(w) * h, 0);
    for (int j = 0; j < h; ++j) {
        const int y = y0 - k + j;
        // Rows outside the box stay 0, the same limit Fill obeys, so the ring follows the pixels
        // that Fill colours.
        if (y < b.y0 || y > b.y1)
            continue;
        for (int i = 0; i < w; ++i) {
            const int x = x0 - k + i;
            if (x >= b.x0 && x <= b.x1)
                held[size_t(j) * w + i] = Holds(c, s, x, y);
        }
    }
    // Searching rows first and columns afterwards finds the same square neighbourhood with fewer
    // lookups: at most 10 instead of 25 per pixel at scale 2.
    for (int j = 0; j < h; ++j)
        for (int i = k; i < w - k; ++i) {
            bool any = false;
            for (int d = -k; d <= k && !any; ++d)
                any = held[size_t(j) * w + i + d];
            nearInRow[size_t(j) * w + i] = any;
        }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const int i = x - x0 + k, j = y - y0 + k;
            if (held[size_t(j) * w + i])
                continue;
            bool touches = false;
            for (int d = -k; d <= k && !touches; ++d)
                touches = nearInRow[size_t(j + d) * w + i];
            if (touches)
                c.Set(x, y, outline);
        }
}

// The two calls colour separate pixels, so the outline does not eat into the fill. Parts that
// should share one outline must be joined with Union first, as the balloon and its tail are.
void Paint(Canvas &c, const Shape &s, uint8_t colour, uint8_t outline)
{
    Outline(c, s, outline);
    Fill(c, s, colour);
}

// Colours the points that would leave the shape if moved by (dx, dy), a rim on that side: (2, 0)
// shades the right edge two units wide. A later Fill of the same shape would cover it.
void Shade(Canvas &c, const Shape &s, uint8_t shade, double dx, double dy)
{
    const Span b = PixelBox(c, s);
    for (int y = std::max(b.y0, 0); y <= std::min(b.y1, c.height - 1); ++y)
        for (int x = std::max(b.x0, 0); x <= std::min(b.x1, c.width - 1); ++x) {
            double ux = (x + 0.5) / c.scale, uy = (y + 0.5) / c.scale;
            if (s.inside(ux, uy) && !s.inside(ux + dx, uy + dy))
                c.Set(x, y, shade);
        }
}

// A line between pixels (x0, y0) and (x1, y1) drawn with a square pen of a
// unit, its top-left pixel on the line.
static void PenLine(Canvas &c, int x0, int y0, int x1, int y1, uint8_t colour)
{
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // Bresenham's method, with dy kept negative so one error term serves all directions. From (0,
    // 0) to (3, 1) it visits (0, 0), (1, 0), (2, 1) and (3, 1).
    int err = dx + dy;
    for (;;) {
        for (int j = 0; j < c.scale; ++j)
            for (int i = 0; i < c.scale; ++i)
                c.Set(x0 + i, y0 + j, colour);
        // Testing after drawing lets a line with equal ends leave one mark, which Dot and a
        // one-point Stroke rely on.
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests use this one value, so a single pass can step in x and y together, giving a
        // diagonal move.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Line(Canvas &c, int x0, int y0, int x1, int y1, uint8_t colour)
{
    const int k = c.scale;
    PenLine(c, x0 * k, y0 * k, x1 * k, y1 * k, colour);
}

void Stroke(Canvas &c, const std::vector<Pt> &points, uint8_t colour)
{
    // the pen is centred on each point, to the pixel of the finer grid
    const double k = c.scale, half = (k - 1) / 2;
    // At 21.5 the pen starts on pixel 21 at scale 1, and on 42 at scale 2, where it covers 42 and
    // 43. Floor also rounds negative positions the same way.
    auto pixel = [&](double v) { return int(std::floor(v * k - half)); };
    for (size_t i = 1; i < points.size(); ++i)
        PenLine(c, pixel(points[i - 1].x), pixel(points[i - 1].y), pixel(points[i].x),
                pixel(points[i].y), colour);
    // A single point has no segment for the loop to draw.
    if (points.size() == 1)
        PenLine(c, pixel(points[0].x), pixel(points[0].y), pixel(points[0].x), pixel(points[0].y),
                colour);
}

void Dot(Canvas &c, int x, int y, uint8_t colour)
{
    Line(c, x, y, x, y, colour);
}

Canvas Mirrored(const Canvas &c)
{
    Canvas m = c;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            m.Set(c.width - 1 - x, y, c.At(x, y));
    return m;
}

// Position and size are in units, and the result keeps the scale, so Blit can place it on a sheet
// of that scale.
Canvas Crop(const Canvas &c, int x, int y, int w, int h)
{
    const int k = c.scale;
    Canvas r(w, h, k);
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i)
            r.Set(i, j, c.At(x * k + i, y * k + j));
    return r;
}

// Only the position is scaled. Pixels are copied one for one, so both canvases must share a scale,
// and no colour is treated as transparent.
void Blit(Canvas &dst, const Canvas &src, int x, int y)
{
    const int k = dst.scale;
    for (int j = 0; j < src.height; ++j)
        for (int i = 0; i < src.width; ++i)
            dst.Set(x * k + i, y * k + j, src.At(i, j));
}

// Low byte first, as the bitmap format requires, whatever the byte order of the machine.
static void Put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

static void Put32(std::vector<uint8_t> &b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

std::vector<uint8_t> EncodeBmp(const Canvas &c, const uint8_t (*palette)[3])
{
    // Rows are padded to a multiple of four bytes: 9 pixels need 36 bits and take 8 bytes.
    const uint32_t rowBytes = ((uint32_t(c.width) * 4 + 31) / 32) * 4;
    const uint32_t imageBytes = rowBytes * uint32_t(c.height);
    const uint32_t offset = 14 + 40 + 16 * 4;
    std::vector<uint8_t> b;
    b.reserve(offset + imageBytes);
    // file header
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + imageBytes);
    Put32(b, 0);
    Put32(b, offset);
    // info header: 4 bits per pixel, no compression, 72 dots per inch
    Put32(b, 40);
    Put32(b, uint32_t(c.width));
    // A positive height declares the rows bottom-up, which the row loop below must match.
    Put32(b, uint32_t(c.height));
    Put16(b, 1);
    Put16(b, 4);
    Put32(b, 0);
    Put32(b, imageBytes);
    // The resolution is given in pixels per metre.
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 16);
    Put32(b, 16);
    for (int i = 0; i < 16; ++i) {
        // Bitmap colour entries run blue, green, red and a zero byte, the reverse of the palette's
        // order.
        b.push_back(palette[i][2]);
        b.push_back(palette[i][1]);
        b.push_back(palette[i][0]);
        b.push_back(0);
    }
    // rows bottom-up, two pixels a byte, the left one in the high nibble
    for (int y = c.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < c.width; ++x) {
            // The mask keeps a right-hand pixel from spilling into its neighbour's nibble. Indices
            // 5 and 12 pack into 0x5C.
            uint8_t v = c.At(x, y) & 0x0F;
            row[size_t(x) / 2] |= (x % 2 == 0) ? uint8_t(v << 4) : v;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

bool WriteFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts as failure because
    // buffered bytes may be written only then.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

}  // namespace art
