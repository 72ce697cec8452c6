// mapping_test.cpp - the drawing state a context keeps, checked by the device
// pixels the drawing calls leave: origins, extents, map modes, world
// transforms and layouts for fills, patterns, blits and single pixels, the
// mirroring of blits between layouts (held to what the system's GDI draws),
// text alignment and the current position, SaveDC and RestoreDC over all of
// it, and the row paths held to the general path under a mapping.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform_test.h"

namespace {

const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF RED = RGB(255, 0, 0);
const COLORREF GREEN = RGB(0, 255, 0);
const COLORREF BLUE = RGB(0, 0, 255);

// A memory context on a top-down 32-bit DIB section, whose pixels are read
// straight from its bits, whatever state the context is in.
struct Canvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    uint32_t *bits = NULL;
    int width, height;

    Canvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info;
        memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *memory = NULL;
        bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &memory, NULL, 0);
        bits = (uint32_t *)memory;
        dc = CreateCompatibleDC(NULL);
        old = SelectObject(dc, bitmap);
    }

    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }

    COLORREF At(int x, int y) const
    {
        uint32_t p = bits[(size_t)y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

    void Put(int x, int y, COLORREF c)
    {
        bits[(size_t)y * width + x] = ((uint32_t)GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }

    void Clear(COLORREF c)
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                Put(x, y, c);
    }

    // The bounds of the pixels of colour c, and how many there are.
    RECT Bounds(COLORREF c, int *count = NULL) const
    {
        RECT box = {width, height, 0, 0};
        int n = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (At(x, y) == c) {
                    n++;
                    box.left = std::min(box.left, (LONG)x), box.top = std::min(box.top, (LONG)y);
                    box.right = std::max(box.right, (LONG)x + 1);
                    box.bottom = std::max(box.bottom, (LONG)y + 1);
                }
        if (count)
            *count = n;
        return n ? box : RECT{0, 0, 0, 0};
    }
};

// A row of device pixels as letters: R, G, B, W, '.' for black, '?' else.
char Letter(COLORREF c)
{
    switch (c) {
    case RED:
        return 'R';
    case GREEN:
        return 'G';
    case BLUE:
        return 'B';
    case BLACK:
        return '.';
    case RGB(255, 255, 255):
        return 'W';
    default:
        return '?';
    }
}

std::string CanvasRow(const Canvas &canvas, int y)
{
    std::string row;
    for (int x = 0; x < canvas.width; x++)
        row += Letter(canvas.At(x, y));
    return row;
}

std::string WindowRow(HWND window, int width, int y)
{
    std::string row;
    for (int x = 0; x < width; x++)
        row += Letter(PlatformWindowPixel(window, x, y));
    return row;
}

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF c)
{
    RECT r = {left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

bool SameRect(const RECT &a, const RECT &b)
{
    return EqualRect(&a, &b) != FALSE;
}

std::string Show(const RECT &r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

class Mapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        objects = PlatformLiveGdiObjects();
        dcs = PlatformLiveDCs();
    }

    void TearDown() override
    {
        PlatformUseGeneralRaster(FALSE);
        EXPECT_EQ(PlatformLiveGdiObjects(), objects);
        EXPECT_EQ(PlatformLiveDCs(), dcs);
    }

    int objects = 0;
    int dcs = 0;
};

void Advanced(HDC dc, XFORM t)
{
    SetGraphicsMode(dc, GM_ADVANCED);
    SetWorldTransform(dc, &t);
}

// The states a host may leave on a 24 x 16 context, with where the logical
// rectangle (1, 1)-(4, 3) and the logical pixel (1, 1) land in device pixels.
struct MappedState {
    const char *name;
    void (*set)(HDC dc);
    RECT area;
    POINT pixel;
};

const MappedState STATES[] = {
    {"plain", [](HDC) {}, {1, 1, 4, 3}, {1, 1}},
    {"window origin", [](HDC dc) { SetWindowOrgEx(dc, -3, -2, NULL); }, {4, 3, 7, 5}, {4, 3}},
    {"viewport origin", [](HDC dc) { SetViewportOrgEx(dc, 5, 1, NULL); }, {6, 2, 9, 4}, {6, 2}},
    {"anisotropic 2:3",
     [](HDC dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 1, 1, NULL);
         SetViewportExtEx(dc, 2, 3, NULL);
     },
     {2, 3, 8, 9},
     {2, 3}},
    {"isotropic keeps the aspect",
     [](HDC dc) {
         SetMapMode(dc, MM_ISOTROPIC);
         SetWindowExtEx(dc, 10, 10, NULL);
         SetViewportExtEx(dc, 40, 20, NULL);  // shrunk to 20, 20
     },
     {2, 2, 8, 6},
     {2, 2}},
    {"x reversed by the extents",
     [](HDC dc) {
         SetMapMode(dc, MM_ANISOTROPIC);
         SetViewportExtEx(dc, -1, 1, NULL);
         SetViewportOrgEx(dc, 20, 0, NULL);
     },
     {16, 1, 19, 3},
     {19, 1}},
    {"world scale and translation", [](HDC dc) { Advanced(dc, XFORM{2, 0, 0, 2, 1, 1}); },
     {3, 3, 9, 7}, {3, 3}},
    {"world after a window origin",
     [](HDC dc) {
         Advanced(dc, XFORM{1, 0, 0, 1, 2, 0});
         SetWindowOrgEx(dc, 0, -1, NULL);
     },
     {3, 2, 6, 4},
     {3, 2}},
    {"world turned a quarter: the bounds",
     [](HDC dc) { Advanced(dc, XFORM{0, 1, -1, 0, 20, 0}); },
     {17, 1, 19, 4},
     {19, 1}},
    {"right to left", [](HDC dc) { SetLayout(dc, LAYOUT_RTL); }, {20, 1, 23, 3}, {22, 1}},
    {"right to left with an origin",
     [](HDC dc) {
         SetLayout(dc, LAYOUT_RTL);
         SetViewportOrgEx(dc, 2, 0, NULL);
     },
     {18, 1, 21, 3},
     {20, 1}},
};

const MappedState &StateNamed(const char *name)
{
    for (const MappedState &state : STATES)
        if (strcmp(state.name, name) == 0)
            return state;
    return STATES[0];
}

// Every drawing call lands on the same device pixels for a state: where the
// state maps the logical rectangle, and nowhere else; points convert there
// and back.
TEST_F(Mapping, DrawingCallsLandWhereTheStateMapsThem)
{
    Canvas source(6, 4);
    source.Clear(BLUE);
    HBRUSH red = CreateSolidBrush(RED);
    struct Call {
        const char *name;
        void (*draw)(HDC dc, HDC source, HBRUSH brush);
        COLORREF drawn;  // the brush's red or the source's blue
    };
    const Call calls[] = {
        {"FillRect",
         [](HDC dc, HDC, HBRUSH brush) {
             RECT r = {1, 1, 4, 3};
             FillRect(dc, &r, brush);
         },
         RED},
        {"PatBlt", [](HDC dc, HDC, HBRUSH) { PatBlt(dc, 1, 1, 3, 2, PATCOPY); }, RED},
        {"BitBlt", [](HDC dc, HDC s, HBRUSH) { BitBlt(dc, 1, 1, 3, 2, s, 0, 0, SRCCOPY); }, BLUE},
        {"StretchBlt",
         [](HDC dc, HDC s, HBRUSH) { StretchBlt(dc, 1, 1, 3, 2, s, 0, 0, 6, 4, SRCCOPY); }, BLUE},
    };
    for (const MappedState &state : STATES) {
        for (const Call &call : calls) {
            Canvas canvas(24, 16);
            canvas.Clear(BLACK);
            state.set(canvas.dc);
            HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
            call.draw(canvas.dc, source.dc, red);
            SelectObject(canvas.dc, oldBrush);
            int count;
            RECT box = canvas.Bounds(call.drawn, &count);
            int expected = (state.area.right - state.area.left) * (state.area.bottom - state.area.top);
            EXPECT_TRUE(SameRect(box, state.area) && count == expected)
                << state.name << ", " << call.name << ": " << Show(box) << " (" << count << ")";
        }
        Canvas canvas(24, 16);
        canvas.Clear(BLACK);
        state.set(canvas.dc);
        EXPECT_EQ(SetPixel(canvas.dc, 1, 1, GREEN), GREEN) << state.name;
        RECT dot = {state.pixel.x, state.pixel.y, state.pixel.x + 1, state.pixel.y + 1};
        EXPECT_TRUE(SameRect(canvas.Bounds(GREEN), dot)) << state.name;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), GREEN) << state.name;
        // a point goes where its pixel goes, and back
        POINT points[2] = {{1, 1}, {7, 5}};
        ASSERT_TRUE(LPtoDP(canvas.dc, points, 2));
        EXPECT_EQ(points[0].x, state.pixel.x) << state.name;
        EXPECT_EQ(points[0].y, state.pixel.y) << state.name;
        ASSERT_TRUE(DPtoLP(canvas.dc, points, 2));
        EXPECT_TRUE(points[0].x == 1 && points[0].y == 1 && points[1].x == 7 && points[1].y == 5)
            << state.name << ": " << points[1].x << "," << points[1].y;
    }
    DeleteObject(red);
}

// The rules of the modes: extents only where they scale freely, the world
// transform only in the advanced mode, which cannot be left with one set,
// and the order of combined transforms.
TEST_F(Mapping, ModesKeepTheirRules)
{
    Canvas canvas(8, 8);
    HDC dc = canvas.dc;
    SIZE extent;
    POINT p = {3, 0};
    // MM_TEXT ignores extents; leaving MM_ANISOTROPIC for it resets them
    EXPECT_TRUE(SetViewportExtEx(dc, 5, 5, NULL));
    ASSERT_TRUE(GetViewportExtEx(dc, &extent));
    EXPECT_EQ(extent.cx, 1);
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_TRUE(SetViewportExtEx(dc, 5, 5, NULL));
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 1, NULL));
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 15);
    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_ANISOTROPIC);
    ASSERT_TRUE(GetViewportExtEx(dc, &extent));
    EXPECT_EQ(extent.cx, 1);
    // a metric mode turns y upwards
    SetMapMode(dc, MM_LOMETRIC);
    p = POINT{0, 100};
    LPtoDP(dc, &p, 1);
    EXPECT_LT(p.y, 0);
    SetMapMode(dc, MM_TEXT);

    XFORM scale = {2, 0, 0, 2, 0, 0}, shift = {1, 0, 0, 1, 3, 0}, got;
    EXPECT_FALSE(SetWorldTransform(dc, &scale));
    EXPECT_FALSE(ModifyWorldTransform(dc, NULL, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(dc, GM_ADVANCED), GM_COMPATIBLE);
    XFORM singular = {1, 2, 2, 4, 0, 0};
    EXPECT_FALSE(SetWorldTransform(dc, &singular));
    ASSERT_TRUE(SetWorldTransform(dc, &scale));
    // shifted first, then scaled: (1 + 3) * 2
    ASSERT_TRUE(ModifyWorldTransform(dc, &shift, MWT_LEFTMULTIPLY));
    p = POINT{1, 0};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 8);
    // and then shifted again: (1 + 3) * 2 + 3
    ASSERT_TRUE(ModifyWorldTransform(dc, &shift, MWT_RIGHTMULTIPLY));
    p = POINT{1, 0};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), 0);
    EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
    ASSERT_TRUE(ModifyWorldTransform(dc, NULL, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_ADVANCED);
    ASSERT_TRUE(GetWorldTransform(dc, &got));
    EXPECT_TRUE(got.eM11 == 1 && got.eM22 == 1 && got.eDx == 0);
}

// Blits between layouts, step by step as a program drew them on the
// system's GDI: each row below is what it showed. A copy between one context
// laid out right to left and one left to right mirrors the picture, unless
// the mirrored one keeps its bitmaps' orientation (then its corners map as
// points do, a pixel to the left); two mirrored contexts copy it as it is.
TEST_F(Mapping, BlitsMirrorBetweenLayoutsAsTheSystemDoes)
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "PlatformMappingWindow";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(WS_EX_LAYOUTRTL, "PlatformMappingWindow", "",
                                  WS_POPUP | WS_VISIBLE, 10, 10, 40, 20, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(window != NULL);
    for (BOOL general : {FALSE, TRUE}) {
        PlatformUseGeneralRaster(general);
        SCOPED_TRACE(general ? "pixel by pixel" : "a row at a time");
        HDC dc = GetDC(window);
        EXPECT_EQ(GetLayout(dc), (DWORD)LAYOUT_RTL);
        POINT points[3] = {{0, 0}, {10, 0}, {39, 0}};
        LPtoDP(dc, points, 3);
        EXPECT_TRUE(points[0].x == 39 && points[1].x == 29 && points[2].x == 0);

        Fill(dc, 0, 0, 40, 20, BLACK);
        Fill(dc, 0, 0, 3, 2, RED);
        SetPixel(dc, 5, 0, BLUE);
        EXPECT_EQ(WindowRow(window, 40, 0), "..................................B..RRR");

        Canvas memory(10, 2);
        EXPECT_EQ(GetLayout(memory.dc), 0u);
        Fill(memory.dc, 0, 0, 10, 2, GREEN);
        Fill(memory.dc, 0, 0, 4, 2, RED);
        Fill(memory.dc, 4, 0, 5, 2, BLUE);
        Fill(dc, 0, 0, 40, 20, BLACK);
        BitBlt(dc, 2, 0, 10, 2, memory.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(WindowRow(window, 40, 0), "............................GGGGGBRRRR..");
        SetLayout(dc, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
        Fill(dc, 0, 0, 40, 20, BLACK);
        BitBlt(dc, 2, 0, 10, 2, memory.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(WindowRow(window, 40, 0), "...........................RRRRBGGGGG...");
        SetLayout(dc, LAYOUT_RTL);

        // and back, out of the mirrored window into the memory
        Fill(dc, 0, 0, 40, 20, BLACK);
        Fill(dc, 0, 0, 4, 2, RED);
        Fill(dc, 4, 0, 5, 2, BLUE);
        EXPECT_EQ(WindowRow(window, 40, 0), "...................................BRRRR");
        Fill(memory.dc, 0, 0, 10, 2, GREEN);
        BitBlt(memory.dc, 0, 0, 10, 2, dc, 0, 0, SRCCOPY);
        EXPECT_EQ(CanvasRow(memory, 0), "RRRRB.....");

        // stretched into the mirrored window
        Fill(dc, 0, 0, 40, 20, BLACK);
        Fill(memory.dc, 0, 0, 10, 2, GREEN);
        Fill(memory.dc, 0, 0, 4, 2, RED);
        Fill(memory.dc, 4, 0, 5, 2, BLUE);
        StretchBlt(dc, 0, 0, 20, 2, memory.dc, 0, 0, 10, 2, SRCCOPY);
        EXPECT_EQ(WindowRow(window, 40, 0), "....................GGGGGGGGGGBBRRRRRRRR");

        // mirrored to mirrored: as it is
        Canvas mirrored(12, 2);
        SetLayout(mirrored.dc, LAYOUT_RTL);
        POINT zero = {0, 0};
        LPtoDP(mirrored.dc, &zero, 1);
        EXPECT_EQ(zero.x, 11);
        Fill(mirrored.dc, 0, 0, 12, 2, BLACK);
        BitBlt(mirrored.dc, 1, 0, 10, 2, dc, 0, 0, SRCCOPY);
        EXPECT_EQ(CanvasRow(mirrored, 0), ".BBRRRRRRRR.");
        ReleaseDC(window, dc);
    }
    DestroyWindow(window);
    UnregisterClassA("PlatformMappingWindow", NULL);
}

// The row paths give the general path's pixels under every mapping: the
// same blits, raster operations and formats drawn both ways into two copies.
TEST_F(Mapping, RowPathsAgreeWithTheGeneralPathUnderAMapping)
{
    const int W = 31, H = 23;
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    std::vector<uint32_t> noise((size_t)W * H);
    for (uint32_t &p : noise)
        p = (next() % 3 == 0) ? 0xFFFFFF : (next() & 0xFFFFFF);
    const DWORD ROPS[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, 0xB8074A};
    for (const MappedState &state : STATES) {
        std::vector<uint32_t> results[2];
        for (int way = 0; way < 2; way++) {
            PlatformUseGeneralRaster(way == 1);
            Canvas target(W, H), source(W, H);
            memcpy(target.bits, noise.data(), noise.size() * 4);
            memcpy(source.bits, noise.data(), noise.size() * 4);
            std::reverse(source.bits, source.bits + noise.size());
            HDC monoDc = CreateCompatibleDC(NULL);
            HBITMAP mono = CreateBitmap(9, 7, 1, 1, NULL);
            HGDIOBJ oldMono = SelectObject(monoDc, mono);
            BitBlt(monoDc, 0, 0, 9, 7, source.dc, 3, 2, SRCCOPY);  // keyed on white
            HBRUSH brush = CreateSolidBrush(RGB(40, 200, 90));
            HGDIOBJ oldBrush = SelectObject(target.dc, brush);
            state.set(target.dc);
            state.set(source.dc);
            int i = 0;
            for (DWORD rop : ROPS) {
                BitBlt(target.dc, i - 2, i, 9, 6, source.dc, 2 * i, 1, rop);
                StretchBlt(target.dc, 12, i, 7 - i, 5, source.dc, 1, i, -5, 9, rop);
                StretchBlt(target.dc, 3, 9, 11, -4 - i, monoDc, 0, 0, 9, 7, rop);
                BitBlt(target.dc, 4 + i, 2, 6, 5, target.dc, 3, 2, rop);  // over itself
                i++;
            }
            SelectObject(target.dc, oldBrush);
            DeleteObject(brush);
            SelectObject(monoDc, oldMono);
            DeleteObject(mono);
            DeleteDC(monoDc);
            results[way].assign(target.bits, target.bits + noise.size());
        }
        EXPECT_TRUE(results[0] == results[1]) << state.name;
        EXPECT_TRUE(results[0] != noise) << state.name;
    }
}

// Everything a context keeps comes back with RestoreDC, nested saves each
// to their own.
TEST_F(Mapping, RestoreDcBringsBackEveryState)
{
    Canvas canvas(24, 16);
    HDC dc = canvas.dc;
    auto fillLands = [&]() {
        canvas.Clear(BLACK);
        Fill(dc, 1, 1, 4, 3, RED);
        return canvas.Bounds(RED);
    };
    int first = SaveDC(dc);
    StateNamed("world scale and translation").set(dc);
    SetTextAlign(dc, TA_RIGHT | TA_BASELINE | TA_UPDATECP);
    SetROP2(dc, R2_XORPEN);
    MoveToEx(dc, 5, 6, NULL);
    RECT worldArea = fillLands();
    int second = SaveDC(dc);
    ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    StateNamed("anisotropic 2:3").set(dc);
    SetViewportOrgEx(dc, 1, 1, NULL);
    SetLayout(dc, LAYOUT_RTL);
    SetTextAlign(dc, TA_CENTER);
    SetROP2(dc, R2_NOT);
    MoveToEx(dc, 1, 2, NULL);
    SetBkColor(dc, GREEN);
    EXPECT_FALSE(SameRect(fillLands(), worldArea));

    ASSERT_TRUE(RestoreDC(dc, second));
    EXPECT_TRUE(SameRect(fillLands(), worldArea)) << Show(fillLands());
    EXPECT_EQ(GetGraphicsMode(dc), GM_ADVANCED);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetLayout(dc), 0u);
    EXPECT_EQ(GetTextAlign(dc), (UINT)(TA_RIGHT | TA_BASELINE | TA_UPDATECP));
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    POINT at, origin;
    GetCurrentPositionEx(dc, &at);
    GetViewportOrgEx(dc, &origin);
    EXPECT_TRUE(at.x == 5 && at.y == 6 && origin.x == 0 && origin.y == 0);

    ASSERT_TRUE(RestoreDC(dc, first));
    EXPECT_TRUE(SameRect(fillLands(), StateNamed("plain").area));
    EXPECT_EQ(GetGraphicsMode(dc), GM_COMPATIBLE);
    EXPECT_EQ(GetTextAlign(dc), 0u);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_FALSE(RestoreDC(dc, first));
}

// ---- text ----

// A 60 x 40 canvas in the default font, the text's cell red and its ink blue.
class TextPlace : public Mapping {
protected:
    void SetUp() override
    {
        Mapping::SetUp();
        canvas = new Canvas(60, 40);
        canvas->Clear(BLACK);
        SetBkColor(canvas->dc, RED);
        SetTextColor(canvas->dc, BLUE);
        SIZE extent;
        ASSERT_TRUE(GetTextExtentPoint32A(canvas->dc, "ab", 2, &extent));
        width = extent.cx;
        height = extent.cy;
        TEXTMETRICA metrics;
        ASSERT_TRUE(GetTextMetricsA(canvas->dc, &metrics));
        ascent = metrics.tmAscent;
    }

    void TearDown() override
    {
        delete canvas;
        Mapping::TearDown();
    }

    // The cell drawn since the canvas was last cleared.
    RECT Cell()
    {
        RECT cell = canvas->Bounds(RED);
        canvas->Clear(BLACK);
        return cell;
    }

    Canvas *canvas = NULL;
    int width = 0, height = 0, ascent = 0;
};

// TextOutA puts the line's cell where the alignment puts it against the
// reference point; mirrored, the point is the cell's far edge, and the
// characters still read left to right.
TEST_F(TextPlace, TextOutFollowsTheAlignment)
{
    HDC dc = canvas->dc;
    const int W = 60;
    struct Case {
        UINT align;
        bool mirrored;
        int x, y;
        int left, top;  // of the cell
    } cases[] = {
        {TA_LEFT | TA_TOP, false, 5, 10, 5, 10},
        {TA_RIGHT, false, 30, 10, 30 - width, 10},
        {TA_CENTER, false, 30, 10, 30 - width / 2, 10},
        {TA_BASELINE, false, 5, 20, 5, 20 - ascent},
        {TA_BOTTOM | TA_RIGHT, false, 30, 20, 30 - width, 20 - height},
        {TA_LEFT, true, 0, 0, W - 1 - width, 0},
        {TA_RIGHT, true, 20, 0, W - 1 - 20, 0},
        {TA_CENTER | TA_BASELINE, true, 20, 20, W - 1 - 20 - width + width / 2, 20 - ascent},
    };
    for (const Case &c : cases) {
        SetLayout(dc, c.mirrored ? LAYOUT_RTL : 0);
        SetTextAlign(dc, c.align);
        ASSERT_TRUE(TextOutA(dc, c.x, c.y, "ab", 2));
        RECT expected = {c.left, c.top, c.left + width, c.top + height};
        RECT cell = canvas->Bounds(RED);
        int ink;
        canvas->Bounds(BLUE, &ink);
        EXPECT_GT(ink, 0);
        EXPECT_TRUE(SameRect(Cell(), expected))
            << "align " << c.align << (c.mirrored ? " mirrored: " : ": ") << Show(cell);
    }
    // the glyphs are not mirrored: the same ink, moved
    SetTextAlign(dc, TA_LEFT);
    SetLayout(dc, 0);
    TextOutA(dc, 0, 0, "ab", 2);
    std::vector<std::string> plain;
    for (int y = 0; y < height; y++)
        plain.push_back(CanvasRow(*canvas, y).substr(0, width));
    canvas->Clear(BLACK);
    SetLayout(dc, LAYOUT_RTL);
    TextOutA(dc, 0, 0, "ab", 2);
    for (int y = 0; y < height; y++)
        EXPECT_EQ(CanvasRow(*canvas, y).substr(W - 1 - width, width), plain[y]) << y;
}

// With TA_UPDATECP the text goes at the current position, whatever the call
// gives, and moves it on: past the line left to right, back over it for
// TA_RIGHT, nowhere for TA_CENTER, in logical units mirrored. DrawTextA draws
// through the same: its lines placed by the alignment and cut by its
// rectangle, or run on from the current position.
TEST_F(TextPlace, CurrentPositionAndDrawText)
{
    HDC dc = canvas->dc;
    POINT at;
    struct Case {
        UINT align;
        bool mirrored;
        int from;
        int left;   // of the cell
        int after;  // the current position's x
    } cases[] = {
        {TA_UPDATECP, false, 10, 10, 10 + width},
        {TA_UPDATECP | TA_RIGHT, false, 40, 40 - width, 40 - width},
        {TA_UPDATECP | TA_CENTER, false, 40, 40 - width / 2, 40},
        {TA_UPDATECP, true, 10, 60 - 1 - 10 - width, 10 + width},
    };
    for (const Case &c : cases) {
        SetLayout(dc, c.mirrored ? LAYOUT_RTL : 0);
        SetTextAlign(dc, c.align);
        MoveToEx(dc, c.from, 3, NULL);
        TextOutA(dc, 0, 20, "ab", 2);
        RECT expected = {c.left, 3, c.left + width, 3 + height};
        EXPECT_TRUE(SameRect(Cell(), expected)) << "align " << c.align;
        GetCurrentPositionEx(dc, &at);
        EXPECT_TRUE(at.x == c.after && at.y == 3) << "align " << c.align << ": " << at.x;
    }
    SetLayout(dc, 0);
    // two calls run on
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 2, 1, NULL);
    TextOutA(dc, 0, 0, "ab", 2);
    TextOutA(dc, 0, 0, "ab", 2);
    RECT twice = {2, 1, 2 + 2 * width, 1 + height};
    EXPECT_TRUE(SameRect(Cell(), twice));

    // DrawTextA's lines at the current position, one after another
    MoveToEx(dc, 3, 2, NULL);
    RECT box = {30, 10, 60, 40};
    DrawTextA(dc, "ab\nab", -1, &box, DT_NOCLIP);
    RECT runOn = {3, 2, 3 + 2 * width, 2 + height};
    EXPECT_TRUE(SameRect(Cell(), runOn));
    GetCurrentPositionEx(dc, &at);
    EXPECT_EQ(at.x, 3 + 2 * width);

    // TA_RIGHT moves the lines left of the rectangle: out of it, cut
    SetTextAlign(dc, TA_RIGHT);
    RECT right = {20, 5, 60, 30};
    DrawTextA(dc, "ab", 2, &right, DT_NOCLIP);
    RECT moved = {20 - width, 5, 20, 5 + height};
    EXPECT_TRUE(SameRect(Cell(), moved));
    DrawTextA(dc, "ab", 2, &right, 0);
    RECT cut = Cell();
    EXPECT_TRUE(IsRectEmpty(&cut));
    // TA_BASELINE lifts them by the ascent
    SetTextAlign(dc, TA_BASELINE);
    RECT lower = {20, 20, 60, 40};
    DrawTextA(dc, "ab", 2, &lower, DT_NOCLIP);
    RECT lifted = {20, 20 - ascent, 20 + width, 20 - ascent + height};
    EXPECT_TRUE(SameRect(Cell(), lifted));
    // in a scaled context the rectangle and the lines are mapped, the
    // characters keep their size
    SetTextAlign(dc, TA_LEFT);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetViewportExtEx(dc, 2, 2, NULL);
    RECT scaled = {5, 5, 30, 20};
    DrawTextA(dc, "ab", 2, &scaled, 0);
    RECT mapped = {10, 10, 10 + width, 10 + height};
    EXPECT_TRUE(SameRect(Cell(), mapped));
}

}  // namespace
