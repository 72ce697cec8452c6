// walkbench - what one walk step, one masked draw, one mouth tick, showing
// and hiding the bubble and one paint cost, each beside plain blits of the
// same area into the window, made in the same run.
//
// Each baseline counts the blits these operations took when every one made
// its own contexts and bitmaps: a walk step was one WalkTick, the frame
// turned into the window's format (one StretchBlt) and one move (ten blits);
// a masked draw five blits; a mouth tick one 10 x 10 cell; showing the bubble
// its picture turned into the window's format, the background saved and a
// masked draw (seven blits of 160 x 95, and the line); hiding it one blit; a
// paint the background put back and a masked draw (six blits of 130 x 130).
// With --scale PERCENT he is drawn at that size, and every area with him;
// the bench then says what memory his pictures at that size take.
//   walkbench [--scale PERCENT]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine.h"

static const int SAMPLES = 2000;
static const int TICK_BLITS = 11;
static const int DRAW_BLITS = 5;
static const int MOUTH_BLITS = 1;
static const int SHOW_BLITS = 7;
static const int HIDE_BLITS = 1;
static const int PAINT_BLITS = 6;
static const int CELL_SIZE = 10;
static const int BUBBLE_WIDTH = 160, BUBBLE_HEIGHT = 95;
static int characterSize = CHARACTER_SIZE, cellSize = CELL_SIZE;
static int bubbleWidth = BUBBLE_WIDTH, bubbleHeight = BUBBLE_HEIGHT;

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

// count blits of width x height from a window-compatible bitmap to the window
static double TimeBlits(HDC windowDc, HDC memoryDc, int count, int width = 0, int height = 0)
{
    if (!width)
        width = height = characterSize;
    double start = Now();
    for (int i = 0; i < count; i++)
        BitBlt(windowDc, 200 + i, 250, width, height, memoryDc, 0, 0, SRCCOPY);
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
    printf("%-36s %8.1f us   %2d blits %8.1f us   ratio %6.2f\n", what, cost, blits, baseline,
           baseline > 0 ? cost / baseline : 0.0);
}

// The bytes of a bitmap's pixels.
static long long BitmapBytes(HBITMAP bitmap)
{
    BITMAP info;
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return 0;
    return (long long)info.bmWidthBytes * info.bmHeight;
}

// What his pictures take at the scale in use: those drawn (loaded, or made
// for the scale), and those made from them in the window's format.
static void ReportMemory(void)
{
    long long drawn = 0, window = 0, masks = 0;
    for (HBITMAP picture : engine.scaledPictures)
        drawn += BitmapBytes(picture);
    for (int i = 0; i < PICTURE_COUNT; i++) {
        window += BitmapBytes(engine.drawing.images[i]);
        masks += BitmapBytes(engine.drawing.masks[i]);
    }
    window += BitmapBytes(engine.drawing.sheet);
    printf("his pictures at %d %%: %lld KB as drawn%s, %lld KB in the window's format, %lld KB of masks\n",
           engine.scale, drawn / 1024, engine.scaledOwned ? " (made for the scale)" : "",
           window / 1024, masks / 1024);
}

int main(int argc, char **argv)
{
    int percent = 100;
    double scaleCost = 0;
    if (argc == 3 && strcmp(argv[1], "--scale") == 0)
        percent = atoi(argv[2]);
    else if (argc != 1) {
        fprintf(stderr, "usage: walkbench [--scale PERCENT]\n");
        return 2;
    }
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
    int windowWidth = 640 * percent / 100, windowHeight = 480 * percent / 100;
    HWND window = CreateWindowExA(0, "TumboWalkBench", "walkbench", WS_POPUP | WS_VISIBLE, 0, 0,
                                  windowWidth, windowHeight, NULL, NULL, module, NULL);
    if (!window) {
        fprintf(stderr, "walkbench: cannot create the window\n");
        return 1;
    }
    PumpMessages();
    AttachEngine(module);
    if (percent != 100) {
        if (!TumboSetScale(window, percent)) {
            fprintf(stderr, "walkbench: no scale of %d %%\n", percent);
            return 2;
        }
        double start = Now();
        UseScaleOf(window);
        scaleCost = Now() - start;
        characterSize = ScaleLength(CHARACTER_SIZE);
        cellSize = ScaleLength(CELL_SIZE);
        bubbleWidth = ScaleLength(BUBBLE_WIDTH);
        bubbleHeight = ScaleLength(BUBBLE_HEIGHT);
    }
    int farX = ScaleLength(460), nearX = ScaleLength(40), row = ScaleLength(60);

    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP memoryBitmap = CreateCompatibleBitmap(windowDc, bubbleWidth, characterSize);
    HGDIOBJ oldMemory = SelectObject(memoryDc, memoryBitmap);
    PatBlt(memoryDc, 0, 0, bubbleWidth, characterSize, WHITENESS);

    // walk to and fro, one WalkTick at a time
    std::vector<double> tick, tickBase, draw, drawBase;
    PlaceCharacter(window, nearX, row);
    int rightwards = 1;
    StartWalk(window, nearX, row, farX, row, 3);
    for (int i = 0; i < SAMPLES; i++) {
        double start = Now();
        WalkTick(window);
        double cost = Now() - start;
        if (walkEnded) {
            walkEnded = 0;
            rightwards = !rightwards;
            EnginePoint at = {engine.character.x, engine.character.y};
            StartWalk(window, at.x, at.y, rightwards ? farX : nearX, row, i % 8);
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

    // the mouth of a talk that does not end, one cell a tick
    std::vector<double> mouth, mouthBase;
    engine.directMode = 0;
    engine.currentFrame.pose = 3;
    engine.mouthActive = 1;
    engine.mouthMoves = -1;
    engine.mouthStep = 0;
    for (int i = 0; i < SAMPLES; i++) {
        double start = Now();
        MouthTick(window);
        mouth.push_back(Now() - start);
        mouthBase.push_back(TimeBlits(windowDc, memoryDc, MOUTH_BLITS, cellSize, cellSize));
    }
    engine.mouthActive = 0;

    // the bubble beside him, shown and hidden as a talk does: a line of
    // English in the line face, and one of Japanese in the Unicode face
    static const char ENGLISH[] = "Hello there, how are you?";
    static const char JAPANESE[] = "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"
                                   "\xE3\x80\x81\xE5\x85\x83\xE6\xB0\x97\xE3\x81\xA7\xE3\x81\x99"
                                   "\xE3\x81\x8B\xEF\xBC\x9F";  // こんにちは、元気ですか？
    std::vector<double> show, showBase, hide, hideBase, showJapanese;
    for (int i = 0; i < SAMPLES; i++) {
        engine.bubbleSide = 1 + i % 2;
        for (int kind : {TEXT_ANSI, TEXT_UTF8}) {
            SetSpeech(kind, kind == TEXT_ANSI ? ENGLISH : JAPANESE);
            double start = Now();
            PlaceBubble(window);
            LayOutPage();
            ShowBubble(window, engine.pageText);
            (kind == TEXT_ANSI ? show : showJapanese).push_back(Now() - start);
            start = Now();
            HideBubble(window);
            if (kind == TEXT_ANSI)
                hide.push_back(Now() - start);
        }
        showBase.push_back(TimeBlits(windowDc, memoryDc, SHOW_BLITS, bubbleWidth, bubbleHeight));
        hideBase.push_back(TimeBlits(windowDc, memoryDc, HIDE_BLITS, bubbleWidth, bubbleHeight));
    }
    ForgetSpeech();

    // a paint of his own window with him in it, as the host's WM_PAINT makes it
    std::vector<double> paint, paintBase;
    engine.playWindow = window;
    for (int i = 0; i < SAMPLES; i++) {
        double start = Now();
        Tumbo_Paint(windowDc);
        paint.push_back(Now() - start);
        paintBase.push_back(TimeBlits(windowDc, memoryDc, PAINT_BLITS));
    }

    printf("walkbench: median of %d samples, %d x %d character (%d %%), %d x %d window\n",
           SAMPLES, characterSize, characterSize, engine.scale, windowWidth, windowHeight);
    char cell[64], bubble[64], figure[64];
    snprintf(cell, sizeof cell, "MouthTick (one %d x %d cell)", cellSize, cellSize);
    snprintf(bubble, sizeof bubble, "PlaceBubble + ShowBubble (%d x %d)", bubbleWidth, bubbleHeight);
    snprintf(figure, sizeof figure, "Tumbo_Paint (%d x %d)", characterSize, characterSize);
    Report("WalkTick (one step)", Median(tick), TICK_BLITS, Median(tickBase));
    Report("SpriteDrawMasked", Median(draw), DRAW_BLITS, Median(drawBase));
    Report(cell, Median(mouth), MOUTH_BLITS, Median(mouthBase));
    Report(bubble, Median(show), SHOW_BLITS, Median(showBase));
    Report("... the same in Japanese", Median(showJapanese), SHOW_BLITS, Median(showBase));
    snprintf(bubble, sizeof bubble, "HideBubble (%d x %d)", bubbleWidth, bubbleHeight);
    Report(bubble, Median(hide), HIDE_BLITS, Median(hideBase));
    Report(figure, Median(paint), PAINT_BLITS, Median(paintBase));
    ReportMemory();
    if (scaleCost > 0)
        printf("taking up %d %% (his pictures made for it, once a play): %.0f us, %.0f walk steps\n",
               engine.scale, scaleCost, scaleCost / Median(tick));

    SelectObject(memoryDc, oldMemory);
    DeleteObject(memoryBitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    DetachEngine();
    DestroyWindow(window);
    return 0;
}
