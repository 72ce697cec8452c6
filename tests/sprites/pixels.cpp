// pixels.cpp - window read-back, the backdrop and expected pictures.
#include "pixels.h"

#include <stdio.h>
#include <string.h>

// Calls pixel once for each position, row by row from the top left, and stores the result at y *
// width + x, the layout the other functions here index by. The cast to size_t comes before the
// multiplication, so a large area is not computed in int.
Picture PictureOf(int width, int height, const std::function<uint32_t(int x, int y)> &pixel)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize((size_t)width * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            picture.pixels[(size_t)y * width + x] = pixel(x, y);
    return picture;
}

// The header for 32-bit pixels shared by the GDI copies below. At 32 bits a row needs no padding,
// so a DIB's bits can be walked as one plain array of width * height values.
BITMAPINFO TopDown32(int width, int height)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory; with a positive one each picture would
    // come out upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Copies the window's client area from (x, y) into a DIB section whose memory can be read
// directly, then takes the pixels from there.
Picture ReadWindow(HWND window, int x, int y, int width, int height)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info = TopDown32(width, height);
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, windowDc, x, y, SRCCOPY);
    // GDI may batch drawing calls, so the blit must be finished before the bits are read.
    GdiFlush();
    const uint32_t *source = (const uint32_t *)bits;
    picture.pixels.resize((size_t)width * height);
    // The top byte of a BI_RGB pixel carries no colour; clearing it lets pictures be compared as
    // whole numbers.
    for (size_t i = 0; i < picture.pixels.size(); i++)
        picture.pixels[i] = source[i] & 0xFFFFFF;
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
    return picture;
}

// GetDIBits converts the bitmap to 32 bits whatever its own depth. A null or unreadable handle
// gives back the picture as constructed.
Picture ReadBitmap(HBITMAP bitmap)
{
    Picture picture;
    BITMAP header;
    if (!bitmap || !GetObjectA(bitmap, sizeof header, &header))
        return picture;
    picture.width = header.bmWidth;
    picture.height = header.bmHeight;
    picture.pixels.resize((size_t)picture.width * picture.height);
    BITMAPINFO info = TopDown32(picture.width, picture.height);
    HDC screen = GetDC(NULL);
    GetDIBits(screen, bitmap, 0, picture.height, picture.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(NULL, screen);
    for (uint32_t &pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    return picture;
}

void DrawPicture(HDC dc, const Picture &picture)
{
    BITMAPINFO info = TopDown32(picture.width, picture.height);
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    // Copies the whole vector, so it must hold no more than width * height pixels.
    memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, picture.width, picture.height, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
}

// From x and y of 0 up, red and green stay within 40 to 239 and blue within 90 to 249, so no
// backdrop pixel is 0, the value Expected skips in sprites. At (10, 20) the parts are 70, 140 and
// 140, giving 468C8C.
uint32_t BackdropPixel(int x, int y)
{
    uint32_t r = 40 + (x * 3) % 200, g = 40 + (y * 5) % 200, b = 90 + ((x + y) * 7) % 160;
    return r << 16 | g << 8 | b;
}

// Fills the window from the same BackdropPixel that Expected starts from, so the two agree
// wherever no sprite lies.
void PaintBackdrop(HWND window, int width, int height)
{
    HDC windowDc = GetDC(window);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info = TopDown32(width, height);
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    uint32_t *target = (uint32_t *)bits;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            target[(size_t)y * width + x] = BackdropPixel(x, y);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(windowDc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, windowDc);
}

// Sprites are laid down in list order, a later one covering an earlier one.
Picture Expected(int width, int height, const std::vector<Placed> &sprites)
{
    Picture picture = PictureOf(width, height, BackdropPixel);
    for (const Placed &sprite : sprites) {
        for (int y = 0; y < sprite.picture->height; y++) {
            for (int x = 0; x < sprite.picture->width; x++) {
                int wx = sprite.x + x, wy = sprite.y + y;
                uint32_t pixel = sprite.picture->At(x, y);
                // Clips at the window's edges and lets 0 show what lies beneath: for a sprite at x
                // = -3, columns 0 to 2 are dropped and column 3 lands at 0.
                if (wx < 0 || wy < 0 || wx >= width || wy >= height || pixel == 0)
                    continue;
                picture.pixels[(size_t)wy * width + wx] = pixel;
            }
        }
    }
    return picture;
}

// An empty string means the pictures are equal. Sizes are compared first, since the loop reads
// both pictures at the same coordinates.
std::string Difference(const Picture &actual, const Picture &expected)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < actual.height; y++) {
        for (int x = 0; x < actual.width; x++) {
            if (actual.At(x, y) == expected.At(x, y))
                continue;
            // Only the first four differences are spelled out, while count goes on to the full
            // total.
            if (count < 4) {
                char line[96];
                snprintf(line, sizeof line, " (%d,%d) is %06X, expected %06X;", x, y,
                         (unsigned)actual.At(x, y), (unsigned)expected.At(x, y));
                first += line;
            }
            count++;
        }
    }
    if (!count)
        return "";
    return std::to_string(count) + " pixels differ:" + first;
}
