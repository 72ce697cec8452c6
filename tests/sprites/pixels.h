// pixels.h - reading back what a window shows, a backdrop that is never
// black, and the picture a masked sprite should leave on it.
#ifndef TUMBO_SPRITE_PIXELS_H
#define TUMBO_SPRITE_PIXELS_H

#include <windows.h>
#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

// Pixels as 0x00RRGGBB, row by row from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

// A picture of width x height whose pixel at (x, y) is pixel(x, y).
Picture PictureOf(int width, int height, const std::function<uint32_t(int x, int y)> &pixel);

// The header of a top-down 32-bit DIB of the given size.
BITMAPINFO TopDown32(int width, int height);

// The client rectangle (x, y, width, height) of a window as it shows now.
Picture ReadWindow(HWND window, int x, int y, int width, int height);
// Any bitmap, converted to 32 bits per pixel.
Picture ReadBitmap(HBITMAP bitmap);

// Draws picture into dc with its top-left corner at the context's origin.
void DrawPicture(HDC dc, const Picture &picture);

// A pattern with no pure black pixel anywhere, drawn over the whole client area.
uint32_t BackdropPixel(int x, int y);
void PaintBackdrop(HWND window, int width, int height);

// What the window should show: the backdrop, with each sprite's picture at
// its point where the picture is not black.
struct Placed {
    const Picture *picture;
    int x, y;
};
Picture Expected(int width, int height, const std::vector<Placed> &sprites);

// Empty when equal; otherwise how many pixels differ and where the first do.
std::string Difference(const Picture &actual, const Picture &expected);

#endif  // TUMBO_SPRITE_PIXELS_H
