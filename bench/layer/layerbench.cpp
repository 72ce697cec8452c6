// layerbench - the portable layer's raster operations at the character's
// size, each beside a memcpy of the bytes it writes, the copies to and from
// the window also beside a memcpy of the same rows, and one masked draw of
// the character beside the four blits it is made of, all in one run.
//
// The copies run between a 640 x 480 window and memory bitmaps in the
// window's format, as the engine's do; the mask is monochrome.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine.h"

static const int SAMPLES = 2000;
static const int REPEATS = 20;  // operations timed together in one sample
static const int SIDE = CHARACTER_SIZE;

static double Now(void)
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// The median costs of one call of work and of one of baseline, in
// microseconds, timed in turns so that both see the same machine.
static void Cost(const std::function<void()> &work, const std::function<void()> &baseline,
                 double *workCost, double *baselineCost)
{
    std::vector<double> works, baselines;
    for (int i = 0; i < SAMPLES; i++) {
        double start = Now();
        for (int r = 0; r < REPEATS; r++)
            work();
        double middle = Now();
        for (int r = 0; r < REPEATS; r++)
            baseline();
        works.push_back((middle - start) / REPEATS);
        baselines.push_back((Now() - middle) / REPEATS);
    }
    std::sort(works.begin(), works.end());
    std::sort(baselines.begin(), baselines.end());
    *workCost = works[works.size() / 2];
    *baselineCost = baselines[baselines.size() / 2];
}

static void Report(const char *what, double cost, const char *baseline, double base)
{
    printf("%-40s %8.2f us   %-28s %8.2f us   ratio %6.2f\n", what, cost, baseline, base,
           base > 0 ? cost / base : 0.0);
}

// A memory context holding a bitmap of its own, given back by Free.
struct Memory {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

static Memory MakeMemory(HDC like, int bitsPixel)
{
    Memory memory;
    memory.dc = CreateCompatibleDC(like);
    memory.bitmap = bitsPixel == 1 ? CreateBitmap(SIDE, SIDE, 1, 1, NULL)
                                   : CreateCompatibleBitmap(like, SIDE, SIDE);
    memory.old = SelectObject(memory.dc, memory.bitmap);
    PatBlt(memory.dc, 0, 0, SIDE, SIDE, WHITENESS);
    return memory;
}

static void FreeMemory(Memory *memory)
{
    SelectObject(memory->dc, memory->old);
    DeleteDC(memory->dc);
    DeleteObject(memory->bitmap);
}

int main(void)
{
    HINSTANCE module = GetModuleHandleA(NULL);
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = module;
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = "TumboLayerBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "TumboLayerBench", "layerbench", WS_POPUP | WS_VISIBLE, 0, 0,
                                  640, 480, NULL, NULL, module, NULL);
    if (!window) {
        fprintf(stderr, "layerbench: cannot create the window\n");
        return 1;
    }
    AttachEngine(module);
    HDC windowDc = GetDC(window);
    Memory colourMemory = MakeMemory(windowDc, 32), otherMemory = MakeMemory(windowDc, 32),
           maskMemory = MakeMemory(windowDc, 1);
    HDC colour = colourMemory.dc, other = otherMemory.dc, mask = maskMemory.dc;

    // the bytes one 130 x 130 copy writes, between two buffers of that size
    size_t bytes = (size_t)SIDE * SIDE * 4;
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes, 0);
    auto copy = [&] {
        memcpy(to.data(), from.data(), bytes);
        __asm__ __volatile__("" : : "r"(to.data()) : "memory");  // the copy is not dropped
    };
    struct Blit {
        const char *what;
        std::function<void()> work;
    } blits[] = {
        {"BitBlt SRCCOPY memory to window",
         [&] { BitBlt(windowDc, 200, 250, SIDE, SIDE, colour, 0, 0, SRCCOPY); }},
        {"BitBlt SRCCOPY window to memory",
         [&] { BitBlt(colour, 0, 0, SIDE, SIDE, windowDc, 200, 250, SRCCOPY); }},
        {"BitBlt SRCAND monochrome to colour",
         [&] { BitBlt(other, 0, 0, SIDE, SIDE, mask, 0, 0, SRCAND); }},
        {"BitBlt SRCPAINT colour to colour",
         [&] { BitBlt(other, 0, 0, SIDE, SIDE, colour, 0, 0, SRCPAINT); }},
        {"BitBlt SRCCOPY colour to monochrome",
         [&] { BitBlt(mask, 0, 0, SIDE, SIDE, colour, 0, 0, SRCCOPY); }},
        {"StretchBlt SRCCOPY mirrored",
         [&] { StretchBlt(other, SIDE - 1, 0, -SIDE, SIDE, colour, 0, 0, SIDE, SIDE, SRCCOPY); }},
        {"PatBlt PATCOPY", [&] { PatBlt(other, 0, 0, SIDE, SIDE, PATCOPY); }},
    };
    printf("layerbench: median of %d samples of %d, %d x %d, 640 x 480 window, native layer\n",
           SAMPLES, REPEATS, SIDE, SIDE);
    for (const Blit &blit : blits) {
        double cost, base;
        Cost(blit.work, copy, &cost, &base);
        Report(blit.what, cost, "memcpy of the same bytes", base);
    }

    // The copies to and from the window beside a memcpy of the same rows
    // between a buffer of the bitmap's size and one of the window's: what
    // the machine's caches make of 130 rows spread over 130 window rows,
    // which on some machines costs twice one run of the same bytes.
    std::vector<uint8_t> surface((size_t)640 * 480 * 4, 0);
    const size_t rowBytes = (size_t)SIDE * 4, surfaceStride = 640 * 4;
    uint8_t *corner = surface.data() + 250 * surfaceStride + 200 * 4;
    std::function<void()> rowsIn = [&] {
        for (int y = 0; y < SIDE; y++)
            memcpy(corner + y * surfaceStride, from.data() + y * rowBytes, rowBytes);
        __asm__ __volatile__("" : : "r"(surface.data()) : "memory");
    };
    std::function<void()> rowsOut = [&] {
        for (int y = 0; y < SIDE; y++)
            memcpy(to.data() + y * rowBytes, corner + y * surfaceStride, rowBytes);
        __asm__ __volatile__("" : : "r"(to.data()) : "memory");
    };
    for (int i = 0; i < 2; i++) {
        double cost, base;
        Cost(blits[i].work, i == 0 ? rowsIn : rowsOut, &cost, &base);
        Report(blits[i].what, cost, "memcpy of the same rows", base);
    }

    // the masked draw beside the four blits it is made of, between the same
    // kinds of surfaces
    PlaceCharacter(window, 200, 250);
    Sprite *character = &engine.character;
    double draw, parts;
    Cost([&] { SpriteDrawMasked(windowDc, character); },
         [&] {
             BitBlt(other, 0, 0, SIDE, SIDE, windowDc, 200, 250, SRCCOPY);
             BitBlt(other, 0, 0, SIDE, SIDE, mask, 0, 0, SRCAND);
             BitBlt(other, 0, 0, SIDE, SIDE, colour, 0, 0, SRCPAINT);
             BitBlt(windowDc, 200, 250, SIDE, SIDE, other, 0, 0, SRCCOPY);
         },
         &draw, &parts);
    Report("SpriteDrawMasked", draw, "its 4 blits", parts);

    FreeMemory(&colourMemory);
    FreeMemory(&otherMemory);
    FreeMemory(&maskMemory);
    ReleaseDC(window, windowDc);
    DetachEngine();
    DestroyWindow(window);
    return 0;
}
