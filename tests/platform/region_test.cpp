// region_test.cpp - regions, the clipping of contexts, update regions,
// contexts that windows keep, hidden and child windows, and windows made on
// another thread, of the native layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform_test.h"

namespace {

const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF RED = RGB(255, 0, 0);
const COLORREF GREY = RGB(128, 128, 128);

HRGN RegionOf(const std::vector<RECT> &rects)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const RECT &rect : rects) {
        HRGN part = CreateRectRgnIndirect(&rect);
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return region;
}

std::vector<RECT> RectsOf(HRGN region)
{
    DWORD size = GetRegionData(region, 0, NULL);
    std::vector<char> buffer(size);
    RGNDATA *data = (RGNDATA *)buffer.data();
    EXPECT_EQ(GetRegionData(region, size, data), size);
    EXPECT_EQ(data->rdh.iType, (DWORD)RDH_RECTANGLES);
    EXPECT_EQ(size, sizeof(RGNDATAHEADER) + data->rdh.nCount * sizeof(RECT));
    std::vector<RECT> rects(data->rdh.nCount);
    if (!rects.empty())
        memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
    return rects;
}

std::string Text(const std::vector<RECT> &rects)
{
    std::string text;
    for (const RECT &r : rects)
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
    return text;
}

std::string Text(const RECT &rect)
{
    return Text(std::vector<RECT>{rect});
}

class Regions : public ::testing::Test {
protected:
    void SetUp() override
    {
        objects = PlatformLiveGdiObjects();
        dcs = PlatformLiveDCs();
    }

    void TearDown() override
    {
        EXPECT_EQ(PlatformLiveGdiObjects(), objects);
        EXPECT_EQ(PlatformLiveDCs(), dcs);
    }

    int objects = 0, dcs = 0;
};

// Each mode, the kind it returns and the rectangles it leaves, in bands from
// top to bottom and left to right within a band, touching ones joined.
TEST_F(Regions, CombineGivesTheSystemsBandsAndKinds)
{
    const RECT square = {0, 0, 10, 10}, shifted = {5, 5, 15, 15};
    struct Case {
        const char *name;
        std::vector<RECT> a, b;
        int mode, kind;
        std::vector<RECT> result;
    } cases[] = {
        {"and overlap", {square}, {shifted}, RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {"and apart", {square}, {{20, 0, 30, 10}}, RGN_AND, NULLREGION, {}},
        {"or overlap",
         {square},
         {shifted},
         RGN_OR,
         COMPLEXREGION,
         {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {"or side by side joins", {{0, 0, 5, 10}}, {{5, 0, 10, 10}}, RGN_OR, SIMPLEREGION, {square}},
        {"or stacked joins", {{0, 0, 10, 4}}, {{0, 4, 10, 10}}, RGN_OR, SIMPLEREGION, {square}},
        {"or apart",
         {{50, 50, 60, 60}},
         {square},
         RGN_OR,
         COMPLEXREGION,
         {square, {50, 50, 60, 60}}},
        {"xor overlap",
         {square},
         {shifted},
         RGN_XOR,
         COMPLEXREGION,
         {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {"xor itself", {square}, {square}, RGN_XOR, NULLREGION, {}},
        {"diff a hole",
         {{0, 0, 30, 30}},
         {{10, 10, 20, 20}},
         RGN_DIFF,
         COMPLEXREGION,
         {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
        {"diff all", {square}, {{-5, -5, 20, 20}}, RGN_DIFF, NULLREGION, {}},
        {"diff a corner",
         {square},
         {shifted},
         RGN_DIFF,
         COMPLEXREGION,
         {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {"copy", {square, {20, 0, 30, 10}}, {}, RGN_COPY, COMPLEXREGION, {square, {20, 0, 30, 10}}},
    };
    for (const Case &c : cases) {
        HRGN a = RegionOf(c.a), b = RegionOf(c.b), out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.name;
        EXPECT_EQ(Text(RectsOf(out)), Text(c.result)) << c.name;
        // the same pixels made another way are the same region
        HRGN again = RegionOf(c.result);
        EXPECT_TRUE(EqualRgn(out, again)) << c.name;
        // into one of its own operands
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.kind) << c.name;
        EXPECT_TRUE(EqualRgn(a, out)) << c.name;
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
        DeleteObject(again);
    }
}

TEST_F(Regions, QueriesOffsetsAndRegionsFromData)
{
    HRGN whole = CreateRectRgn(30, 30, 0, 0);  // edges put in order
    HRGN hole = CreateRectRgn(10, 10, 20, 20);
    EXPECT_EQ(GetObjectType(whole), (DWORD)OBJ_REGION);
    EXPECT_EQ(CombineRgn(whole, whole, hole, RGN_DIFF), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(whole, &box), COMPLEXREGION);
    EXPECT_EQ(Text(box), "(0,0,30,30)");
    EXPECT_TRUE(PtInRegion(whole, 5, 15));
    EXPECT_FALSE(PtInRegion(whole, 15, 15));
    EXPECT_FALSE(PtInRegion(whole, 30, 5));  // right and bottom edges are outside
    RECT inside = {12, 12, 18, 18}, across = {12, 12, 25, 18};
    EXPECT_FALSE(RectInRegion(whole, &inside));
    EXPECT_TRUE(RectInRegion(whole, &across));
    EXPECT_EQ(OffsetRgn(whole, 100, 200), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(whole, 105, 215));
    EXPECT_EQ(GetRgnBox(whole, &box), COMPLEXREGION);
    EXPECT_EQ(Text(box), "(100,200,130,230)");

    // rectangles in any order make the region in the system's order
    struct {
        RGNDATAHEADER header;
        RECT rects[3];
    } data = {{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 3, 3 * sizeof(RECT), {0, 0, 0, 0}},
              {{20, 0, 30, 10}, {0, 20, 10, 30}, {0, 0, 10, 10}}};
    XFORM identity = {1, 0, 0, 1, 0, 0}, scale = {2, 0, 0, 2, 0, 0};
    HRGN made = ExtCreateRegion(&identity, sizeof data, (const RGNDATA *)&data);
    ASSERT_TRUE(made != NULL);
    EXPECT_EQ(Text(RectsOf(made)), "(0,0,10,10)(20,0,30,10)(0,20,10,30)");
    EXPECT_EQ(ExtCreateRegion(&scale, sizeof data, (const RGNDATA *)&data), (HRGN)NULL);
    EXPECT_EQ(ExtCreateRegion(NULL, sizeof data - 1, (const RGNDATA *)&data), (HRGN)NULL);
    EXPECT_TRUE(SetRectRgn(made, 1, 2, 3, 4));
    EXPECT_EQ(Text(RectsOf(made)), "(1,2,3,4)");

    EXPECT_EQ(PlatformLiveGdiObjects(), objects + 3);
    DeleteObject(whole);
    DeleteObject(hole);
    DeleteObject(made);
    EXPECT_EQ(GetRgnBox(made, &box), ERROR);
    EXPECT_EQ(CombineRgn(made, whole, hole, RGN_OR), ERROR);
}

// The clip region of a memory context: selected, narrowed, cut, kept with
// a saved state, and every drawing call held inside it.
TEST_F(Regions, AClipRegionHoldsEveryDrawingAndComesBackWithRestoreDC)
{
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateBitmap(40, 20, 1, 32, NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    EXPECT_EQ(GetClipRgn(dc, copy), 0);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(Text(box), "(0,0,40,20)");

    int saved = SaveDC(dc);
    EXPECT_EQ(IntersectClipRect(dc, 5, 0, 35, 20), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(dc, 15, 0, 25, 20), COMPLEXREGION);
    EXPECT_EQ(GetClipRgn(dc, copy), 1);
    EXPECT_EQ(Text(RectsOf(copy)), "(5,0,15,20)(25,0,35,20)");
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    EXPECT_EQ(Text(box), "(5,0,35,20)");
    EXPECT_TRUE(PtVisible(dc, 10, 10));
    EXPECT_FALSE(PtVisible(dc, 20, 10));
    RECT gap = {16, 2, 24, 8};
    EXPECT_FALSE(RectVisible(dc, &gap));

    // each drawing call over all of the bitmap: only the two parts change
    HDC source = CreateCompatibleDC(NULL);
    HBITMAP sourceBitmap = CreateBitmap(40, 20, 1, 32, NULL);
    HGDIOBJ sourceOld = SelectObject(source, sourceBitmap);
    RECT all = {0, 0, 40, 20};
    HBRUSH red = CreateSolidBrush(RED);
    FillRect(source, &all, red);
    HGDIOBJ oldBrush = SelectObject(dc, red);
    std::string line(40, 'M');
    struct Draw {
        const char *name;
        std::function<void()> draw;
    } draws[] = {
        {"FillRect", [&] { FillRect(dc, &all, red); }},
        {"PatBlt", [&] { PatBlt(dc, 0, 0, 40, 20, PATCOPY); }},
        {"BitBlt", [&] { BitBlt(dc, 0, 0, 40, 20, source, 0, 0, SRCCOPY); }},
        {"StretchBlt", [&] { StretchBlt(dc, 0, 0, 40, 20, source, 0, 0, 20, 10, SRCCOPY); }},
        {"DSTINVERT", [&] { PatBlt(dc, 0, 0, 40, 20, DSTINVERT); }},
        {"TextOutA", [&] { TextOutA(dc, 0, 0, line.data(), (int)line.size()); }},
        {"DrawTextA",
         [&] {
             RECT r = all;
             DrawTextA(dc, line.data(), (int)line.size(), &r, DT_SINGLELINE | DT_NOCLIP);
         }},
        {"SetPixel", [&] {
             for (int x = 0; x < 40; x++)
                 SetPixel(dc, x, 3, RED);
         }}};
    SetBkColor(dc, RED);
    SetTextColor(dc, RED);
    for (const Draw &d : draws) {
        PatBlt(dc, 0, 0, 40, 20, 0);  // BLACKNESS, clipped as well: the parts only
        d.draw();
        EXPECT_NE(GetPixel(dc, 10, 3), BLACK) << d.name;
        EXPECT_NE(GetPixel(dc, 30, 3), BLACK) << d.name;
        EXPECT_EQ(GetPixel(dc, 2, 3), BLACK) << d.name;
        EXPECT_EQ(GetPixel(dc, 20, 3), BLACK) << d.name;
        EXPECT_EQ(GetPixel(dc, 37, 3), BLACK) << d.name;
    }
    EXPECT_EQ(SetPixel(dc, 20, 3, RED), CLR_INVALID);

    EXPECT_TRUE(RestoreDC(dc, saved));
    EXPECT_EQ(GetClipRgn(dc, copy), 0);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // a selected region is copied: changing it after leaves the clipping be
    HRGN right = CreateRectRgn(20, 0, 40, 20);
    EXPECT_EQ(SelectClipRgn(dc, right), SIMPLEREGION);
    SetRectRgn(right, 0, 0, 1, 1);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(Text(box), "(20,0,40,20)");
    EXPECT_EQ(ExtSelectClipRgn(dc, right, RGN_OR), COMPLEXREGION);
    EXPECT_EQ(ExtSelectClipRgn(dc, NULL, RGN_AND), ERROR);
    EXPECT_EQ(SelectClipRgn(dc, NULL), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(dc, copy), 0);

    SelectObject(dc, oldBrush);
    SelectObject(dc, old);
    SelectObject(source, sourceOld);
    DeleteObject(red);
    DeleteObject(right);
    DeleteObject(copy);
    DeleteObject(bitmap);
    DeleteObject(sourceBitmap);
    DeleteDC(dc);
    DeleteDC(source);
}

// ---- windows ----

struct PaintLog {
    int paints = 0;
    RECT rcPaint = {0, 0, 0, 0};
    std::vector<RECT> painted;  // what GetRandomRgn and GetClipRgn say, in client pixels
    RECT clipBox = {0, 0, 0, 0};
    int clipKind = 0;
    HDC dc = NULL;
} paintLog;

// Paints the whole client area red, as a host does, and notes what the
// paint's context says of its clipping, as the engine reads it.
LRESULT CALLBACK PaintingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    paintLog.paints++;
    paintLog.dc = dc;
    paintLog.rcPaint = paint.rcPaint;
    paintLog.clipKind = GetClipBox(dc, &paintLog.clipBox);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetRandomRgn(dc, region, SYSRGN), 1);
    POINT origin;
    GetDCOrgEx(dc, &origin);
    OffsetRgn(region, -origin.x, -origin.y);
    paintLog.painted = RectsOf(region);
    DeleteObject(region);
    RECT all;
    GetClientRect(window, &all);
    HBRUSH red = CreateSolidBrush(RED);
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(window, &paint);
    return 0;
}

void Pump(void)
{
    MSG msg;
    for (int i = 0; i < 100 && PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); i++)
        DispatchMessageA(&msg);
}

class WindowRegions : public Regions {
protected:
    void SetUp() override
    {
        Regions::SetUp();
        paintLog = PaintLog();
        const struct {
            const char *name;
            UINT style;
        } classes[] = {{"RegionPlain", 0}, {"RegionOwnDC", CS_OWNDC}, {"RegionClassDC", CS_CLASSDC}};
        for (const auto &c : classes) {
            WNDCLASSA windowClass;
            memset(&windowClass, 0, sizeof windowClass);
            windowClass.style = c.style;
            windowClass.lpfnWndProc = PaintingProc;
            windowClass.hInstance = GetModuleHandleA(NULL);
            windowClass.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
            windowClass.lpszClassName = c.name;
            ASSERT_NE(RegisterClassA(&windowClass), 0);
        }
    }

    void TearDown() override
    {
        for (HWND window : made)
            if (IsWindow(window))
                DestroyWindow(window);
        Pump();
        for (const char *name : {"RegionPlain", "RegionOwnDC", "RegionClassDC"})
            EXPECT_TRUE(UnregisterClassA(name, GetModuleHandleA(NULL)));
        Regions::TearDown();
    }

    HWND Make(const char *className, DWORD style, int x, int y, int width, int height,
              HWND parent = NULL)
    {
        HWND window = CreateWindowExA(0, className, "", style, x, y, width, height, parent, NULL,
                                      GetModuleHandleA(NULL), NULL);
        EXPECT_TRUE(window != NULL);
        made.push_back(window);
        return window;
    }

    // A shown window, painted once, then black all over with nothing to paint.
    HWND Blank(const char *className, DWORD style = WS_POPUP, int width = 200, int height = 50)
    {
        HWND window = Make(className, style | WS_VISIBLE, 10, 20, width, height);
        Pump();
        PlatformFillWindow(window, BLACK);
        paintLog = PaintLog();
        return window;
    }

    void Fill(HWND window, COLORREF colour)
    {
        HDC dc = GetDC(window);
        RECT all = {0, 0, 1000, 1000};
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    }

    std::vector<HWND> made;
};

// Two invalidated rectangles far apart: the paint's context, its erase and
// what the engine reads of it hold to them, and nothing between is touched.
TEST_F(WindowRegions, APaintIsClippedToTheUpdateRegion)
{
    HWND window = Blank("RegionPlain");
    RECT left = {10, 10, 30, 30}, right = {150, 10, 170, 30}, middle = {60, 0, 100, 50};
    InvalidateRect(window, &left, TRUE);
    InvalidateRect(window, &right, TRUE);
    InvalidateRect(window, &middle, FALSE);
    ValidateRect(window, &middle);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(window, update, FALSE), COMPLEXREGION);
    EXPECT_EQ(Text(RectsOf(update)), Text({left, right}));
    RECT bounds;
    EXPECT_TRUE(GetUpdateRect(window, &bounds, FALSE));
    EXPECT_EQ(Text(bounds), "(10,10,170,30)");
    Pump();
    ASSERT_EQ(paintLog.paints, 1);
    EXPECT_EQ(Text(paintLog.rcPaint), "(10,10,170,30)");
    EXPECT_EQ(paintLog.clipKind, COMPLEXREGION);
    EXPECT_EQ(Text(paintLog.clipBox), "(10,10,170,30)");
    EXPECT_EQ(Text(paintLog.painted), Text({left, right}));
    EXPECT_EQ(PlatformWindowPixel(window, 20, 20), RED);
    EXPECT_EQ(PlatformWindowPixel(window, 160, 20), RED);
    EXPECT_EQ(PlatformWindowPixel(window, 80, 20), BLACK);
    EXPECT_EQ(PlatformWindowPixel(window, 20, 40), BLACK);
    EXPECT_EQ(GetUpdateRgn(window, update, FALSE), NULLREGION);

    // the erase is held to the region too: asked for by GetUpdateRgn
    InvalidateRect(window, &left, TRUE);
    InvalidateRect(window, &right, TRUE);
    EXPECT_EQ(GetUpdateRgn(window, update, TRUE), COMPLEXREGION);
    EXPECT_EQ(PlatformWindowPixel(window, 20, 20), GREY);
    EXPECT_EQ(PlatformWindowPixel(window, 80, 20), BLACK);
    ValidateRgn(window, update);
    EXPECT_FALSE(GetUpdateRect(window, NULL, FALSE));
    DeleteObject(update);
}

// A window's own context keeps what the host set on it through GetDC,
// ReleaseDC, BeginPaint and EndPaint; a paint narrows it to the update
// region, and EndPaint gives it back its whole client area.
TEST_F(WindowRegions, AnOwnContextKeepsItsStateAndItsClipComesBackAfterEndPaint)
{
    HWND window = Blank("RegionOwnDC");
    EXPECT_EQ(PlatformLiveDCs(), dcs + 1);  // made with the window
    HDC dc = GetDC(window);
    SetTextColor(dc, RGB(1, 2, 3));
    HRGN clip = CreateRectRgn(0, 0, 100, 50);
    SelectClipRgn(dc, clip);
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetDC(window), dc);
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    ReleaseDC(window, dc);

    RECT part = {10, 10, 30, 30};
    InvalidateRect(window, &part, FALSE);
    Pump();
    ASSERT_EQ(paintLog.paints, 1);
    EXPECT_EQ(paintLog.dc, dc);
    EXPECT_EQ(Text(paintLog.clipBox), Text(part));
    EXPECT_EQ(PlatformWindowPixel(window, 40, 20), BLACK);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(Text(box), "(0,0,100,50)");  // the client area within the host's clip
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, copy), 1);
    EXPECT_TRUE(EqualRgn(copy, clip));

    DeleteObject(copy);
    DeleteObject(clip);
    DestroyWindow(window);
    EXPECT_EQ(PlatformLiveDCs(), dcs);
    EXPECT_EQ(GetTextColor(dc), CLR_INVALID);  // gone with the window
}

// A class's context is one for all its windows, given to whichever asked
// last, and goes with the last of them.
TEST_F(WindowRegions, AClassContextIsSharedByItsWindows)
{
    HWND first = Blank("RegionClassDC", WS_POPUP, 40, 30);
    HWND second = Blank("RegionClassDC", WS_POPUP, 60, 20);
    EXPECT_EQ(PlatformLiveDCs(), dcs + 1);
    HDC dc = GetDC(first);
    SetBkColor(dc, RGB(9, 8, 7));
    EXPECT_EQ(GetDC(second), dc);
    EXPECT_EQ(WindowFromDC(dc), second);
    EXPECT_EQ(GetBkColor(dc), RGB(9, 8, 7));
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(Text(box), "(0,0,60,20)");
    EXPECT_EQ(GetDC(first), dc);
    EXPECT_EQ(WindowFromDC(dc), first);
    DestroyWindow(first);
    EXPECT_EQ(PlatformLiveDCs(), dcs + 1);
    EXPECT_EQ(GetDC(second), dc);
    DestroyWindow(second);
    EXPECT_EQ(PlatformLiveDCs(), dcs);
}

// A hidden window takes no writes, reads black, says so of its clipping, and
// is painted whole with an erase when shown again; a child of a hidden
// window is not visible either.
TEST_F(WindowRegions, AHiddenWindowTakesNoWritesAndShowingRepaintsIt)
{
    HWND window = Blank("RegionPlain", WS_POPUP, 40, 30);
    Fill(window, RED);
    HWND child = Make("RegionPlain", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, window);
    Pump();
    EXPECT_EQ(PlatformWindowPixel(child, 1, 1), RED);
    paintLog = PaintLog();
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowVisible(child));
    int writes = PlatformWindowWriteCount(window);
    Fill(window, RGB(0, 0, 255));
    HDC dc = GetDC(window);
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(0, 0, 255)), CLR_INVALID);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    HRGN system = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetRandomRgn(dc, system, SYSRGN), 1);
    EXPECT_EQ(GetRgnBox(system, &box), NULLREGION);
    // what is read of it is black, as nothing of it is on the screen
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    HGDIOBJ old = SelectObject(memory, bitmap);
    PatBlt(memory, 0, 0, 4, 4, WHITENESS);
    BitBlt(memory, 0, 0, 4, 4, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 1, 1), BLACK);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    EXPECT_EQ(PlatformWindowWriteCount(window), writes);
    EXPECT_EQ(PlatformWindowPixel(window, 1, 1), RED);
    Fill(child, RGB(0, 0, 255));
    EXPECT_EQ(PlatformWindowPixel(child, 1, 1), RED);
    Pump();
    EXPECT_EQ(paintLog.paints, 0);

    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(Text(update), "(0,0,40,30)");
    EXPECT_TRUE(GetUpdateRect(child, &update, FALSE));
    Pump();
    EXPECT_EQ(paintLog.paints, 2);  // the window and its child
    DeleteObject(system);
}

// The parent's contexts leave out its visible children with WS_CLIPCHILDREN
// and only then; hiding a child repaints the parent under it. Reading the
// parent where a child lies gives the parent's own pixels (on the system,
// the child's, on the screen).
TEST_F(WindowRegions, ClipChildrenLeavesOutTheVisibleChildrenOnly)
{
    for (DWORD clipChildren : {(DWORD)WS_CLIPCHILDREN, (DWORD)0}) {
        SCOPED_TRACE(clipChildren ? "clip children" : "no clip children");
        HWND parent = Blank("RegionPlain", WS_POPUP | clipChildren, 100, 50);
        HWND child = Make("RegionPlain", WS_CHILD | WS_VISIBLE, 20, 10, 30, 20, parent);
        Pump();
        paintLog = PaintLog();
        Fill(parent, RED);
        EXPECT_EQ(PlatformWindowPixel(parent, 5, 5), RED);
        EXPECT_EQ(PlatformWindowPixel(parent, 30, 20), clipChildren ? BLACK : RED);
        HDC dc = GetDC(parent);
        RECT box;
        EXPECT_EQ(GetClipBox(dc, &box), clipChildren ? COMPLEXREGION : SIMPLEREGION);
        EXPECT_EQ(Text(box), "(0,0,100,50)");
        ReleaseDC(parent, dc);

        ShowWindow(child, SW_HIDE);
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetUpdateRgn(parent, update, FALSE), SIMPLEREGION);
        EXPECT_EQ(Text(RectsOf(update)), "(20,10,50,30)");
        DeleteObject(update);
        Pump();
        EXPECT_EQ(paintLog.paints, 1);
        EXPECT_EQ(PlatformWindowPixel(parent, 30, 20), RED);
        DestroyWindow(parent);
    }
}

// GetDCOrgEx is the client origin ClientToScreen gives, for a framed window
// and a child in it, and GetRandomRgn the client area there.
TEST_F(WindowRegions, TheSystemRegionLiesAtTheClientOriginOnTheScreen)
{
    HWND framed = Make("RegionPlain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 200, 150);
    HWND child = Make("RegionPlain", WS_CHILD | WS_VISIBLE, 7, 9, 30, 20, framed);
    for (HWND window : {framed, child}) {
        HDC dc = GetDC(window);
        POINT origin = {0, 0}, expected = {0, 0};
        ClientToScreen(window, &expected);
        EXPECT_TRUE(GetDCOrgEx(dc, &origin));
        EXPECT_EQ(origin.x, expected.x);
        EXPECT_EQ(origin.y, expected.y);
        HRGN system = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetRandomRgn(dc, system, SYSRGN), 1);
        RECT client, box;
        GetClientRect(window, &client);
        OffsetRect(&client, expected.x, expected.y);
        EXPECT_EQ(GetRgnBox(system, &box), SIMPLEREGION);
        EXPECT_EQ(Text(box), Text(client));
        DeleteObject(system);
        ReleaseDC(window, dc);
    }
    POINT childOrigin = {0, 0}, framedOrigin = {0, 0};
    ClientToScreen(child, &childOrigin);
    ClientToScreen(framed, &framedOrigin);
    EXPECT_EQ(childOrigin.x, framedOrigin.x + 7);
    EXPECT_EQ(childOrigin.y, framedOrigin.y + 9);
    HDC memory = CreateCompatibleDC(NULL);
    POINT origin = {1, 1};
    EXPECT_TRUE(GetDCOrgEx(memory, &origin));
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    DeleteDC(memory);
}

// A window made on a worker thread belongs to it; the worker may use the
// layer's window calls while the main thread waits for it.
TEST_F(WindowRegions, AWindowBelongsToTheThreadThatMadeIt)
{
    HWND mine = Make("RegionPlain", WS_POPUP, 0, 0, 20, 20);
    DWORD self = GetCurrentThreadId();
    EXPECT_EQ(GetWindowThreadProcessId(mine, NULL), self);
    DWORD worker = 0, ownerSeen = 0, made = 0;
    HWND theirs = NULL;
    COLORREF drawn = CLR_INVALID;
    std::thread thread([&] {
        worker = GetCurrentThreadId();
        ownerSeen = GetWindowThreadProcessId(mine, NULL);
        theirs = CreateWindowExA(0, "RegionPlain", "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, NULL,
                                 NULL, GetModuleHandleA(NULL), NULL);
        made = GetWindowThreadProcessId(theirs, NULL);
        Pump();  // the worker's own window is painted on its thread
        drawn = PlatformWindowPixel(theirs, 5, 5);
        DestroyWindow(theirs);
    });
    thread.join();
    EXPECT_NE(worker, self);
    EXPECT_EQ(ownerSeen, self);
    EXPECT_EQ(made, worker);
    EXPECT_EQ(drawn, RED);
    EXPECT_FALSE(IsWindow(theirs));
}

}  // namespace
