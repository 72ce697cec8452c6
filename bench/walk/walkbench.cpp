// walkbench - what one walk step and one masked draw of the 130 x 130
// character cost, each beside the same number of plain 130 x 130 blits into
// the window made in the same run.
//
// A walk step is one WalkTick: the frame turned into the window's format
// (one StretchBlt) and one move (ten blits). A masked draw is five blits.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine.h"

static const int SAMPLES = 2000;
static const int TICK_BLITS = 11;
static const int DRAW_BLITS = 5;

static int walkEnded;

static LRESULT CALLBACK BenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TOON_ENDFRAME) {
        walkEnded = 1;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

static double Now(void)
{
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

static double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// count blits of the character's size from a window-compatible bitmap to the window
static double TimeBlits(HDC windowDc, HDC memoryDc, int count)
{
    double start = Now();
    for (int i = 0; i < count; i++)
        BitBlt(windowDc, 200 + i, 250, CHARACTER_SIZE, CHARACTER_SIZE, memoryDc, 0, 0, SRCCOPY);
    return Now() - start;
}

static void PumpMessages(void)
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_TIMER)
            continue;  // the bench drives the walk itself
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

static void Report(const char *what, double cost, int blits, double baseline)
{
    printf("%-34s %8.1f us   %2d blits %8.1f us   ratio %5.2f\n", what, cost, blits, baseline,
           baseline > 0 ? cost / baseline : 0.0);
}

int main(void)
{
    HINSTANCE module = GetModuleHandleA(NULL);
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = BenchWindowProc;
    windowClass.hInstance = module;
    windowClass.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = "TumboWalkBench";
    if (!RegisterClassA(&windowClass)) {
        fprintf(stderr, "walkbench: cannot register the window class\n");
        return 1;
    }
    HWND window = CreateWindowExA(0, "TumboWalkBench", "walkbench", WS_POPUP | WS_VISIBLE, 0, 0,
                                  640, 480, NULL, NULL, module, NULL);
    if (!window) {
        fprintf(stderr, "walkbench: cannot create the window\n");
        return 1;
    }
    PumpMessages();
    AttachEngine(module);

    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP memoryBitmap = CreateCompatibleBitmap(windowDc, CHARACTER_SIZE, CHARACTER_SIZE);
    HGDIOBJ oldMemory = SelectObject(memoryDc, memoryBitmap);
    PatBlt(memoryDc, 0, 0, CHARACTER_SIZE, CHARACTER_SIZE, WHITENESS);

    // walk to and fro, one WalkTick at a time
    std::vector<double> tick, tickBase, draw, drawBase;
    PlaceCharacter(window, 40, 60);
    int rightwards = 1;
    StartWalk(window, 40, 60, 460, 60, 3);
    for (int i = 0; i < SAMPLES; i++) {
        double start = Now();
        WalkTick(window);
        double cost = Now() - start;
        if (walkEnded) {
            walkEnded = 0;
            rightwards = !rightwards;
            EnginePoint at = {engine.character.x, engine.character.y};
            StartWalk(window, at.x, at.y, rightwards ? 460 : 40, 60, i % 8);
            continue;  // the tick that ends a walk draws nothing
        }
        tick.push_back(cost);
        tickBase.push_back(TimeBlits(windowDc, memoryDc, TICK_BLITS));
    }
    StopWalkTimer(window);

    for (int i = 0; i < SAMPLES; i++) {
        double start = Now();
        SpriteDrawMasked(windowDc, &engine.character);
        draw.push_back(Now() - start);
        drawBase.push_back(TimeBlits(windowDc, memoryDc, DRAW_BLITS));
    }

    printf("walkbench: median of %d samples, 130 x 130 character, 640 x 480 window\n", SAMPLES);
    Report("WalkTick (one step)", Median(tick), TICK_BLITS, Median(tickBase));
    Report("SpriteDrawMasked", Median(draw), DRAW_BLITS, Median(drawBase));

    SelectObject(memoryDc, oldMemory);
    DeleteObject(memoryBitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    DetachEngine();
    DestroyWindow(window);
    return 0;
}
