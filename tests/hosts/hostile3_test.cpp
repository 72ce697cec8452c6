// hostile3_test.cpp - hosts that call back into the library from inside it
// (a paint nested in a walk's end or a play's end, a resize from a paint or
// from a walk's end, calls from the library's own message box while a paint
// is pending, a timer procedure of the host's own), an own context holding
// the host's font, brush, pen, clip region, stretch mode and colours, the
// system failing in the middle of a play in an own-context and a
// double-buffered host, and two plays in a row in two windows.
//
// What must hold in every one: once the host has repainted, nothing of him
// or of old content where he no longer is, no object or context left over,
// and the host's context as the host left it.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "hostwindow.h"
#include "testhost.h"
#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

const int WIDTH = 640, HEIGHT = 360;  // two windows fit one above the other
const int FRAME_X = 300, FRAME_Y = 200, FRAME_POSE = 3;
const char FRAME_TEXT[] = "Hosts that call back.";

Picture ContentPicture(int generation, int width = WIDTH, int height = HEIGHT)
{
    return HostContentPicture(width, height, generation);
}

// The content of a generation drawn at the context's device (0, 0).
void PaintContent(HDC dc, int generation, int width = WIDTH, int height = HEIGHT)
{
    int saved = EnterDevicePixels(dc);
    DrawHostContent(dc, width, height, generation);
    RestoreDC(dc, saved);
}

// A host that answers the library and forwards its timers; its paint is its
// content, then him, and replaceable.
struct Host : HostWindow {
    Host()
    {
        answer = true;
        forwardTimers = true;
    }
    int generation = 0;
    DoubleBuffer buffer;  // kept for the window's life
};

std::map<HWND, Host> hosts;

int ClientWidth(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client.right;
}

int ClientHeight(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client.bottom;
}

void DefaultPaint(HWND window, HDC dc, const RECT &)
{
    Host &host = hosts[window];
    if (host.buffer.dc) {
        PaintContent(host.buffer.dc, host.generation);
        TumboPaintWindow(window, host.buffer.dc);
        int saved = EnterDevicePixels(dc);
        BitBlt(dc, 0, 0, WIDTH, HEIGHT, host.buffer.dc, 0, 0, SRCCOPY);
        RestoreDC(dc, saved);
        return;
    }
    PaintContent(dc, host.generation, ClientWidth(window), ClientHeight(window));
    TumboPaintWindow(window, dc);
}

// What an own context holds, as the host set it.
struct OwnState {
    HGDIOBJ font, brush, pen, bitmap;
#ifdef _WIN32
    HGDIOBJ palette;
#endif
    int stretch, bkMode, rop2, mapMode;
    COLORREF bk, text;
    RECT clipBox;
    int clipKind;
    POINT viewport, windowOrg;
};

OwnState ReadOwnState(HDC dc)
{
    OwnState s;
    memset(&s, 0, sizeof s);
    s.font = GetCurrentObject(dc, OBJ_FONT);
    s.brush = GetCurrentObject(dc, OBJ_BRUSH);
    s.pen = GetCurrentObject(dc, OBJ_PEN);
    s.bitmap = GetCurrentObject(dc, OBJ_BITMAP);
#ifdef _WIN32
    s.palette = GetCurrentObject(dc, OBJ_PAL);
#endif
    s.stretch = GetStretchBltMode(dc);
    s.bkMode = GetBkMode(dc);
    s.rop2 = GetROP2(dc);
    s.mapMode = GetMapMode(dc);
    s.bk = GetBkColor(dc);
    s.text = GetTextColor(dc);
    s.clipKind = GetClipBox(dc, &s.clipBox);
    GetViewportOrgEx(dc, &s.viewport);
    GetWindowOrgEx(dc, &s.windowOrg);
    return s;
}

std::string StateDifference(const OwnState &a, const OwnState &b)
{
    std::string d;
    if (a.font != b.font)
        d += " font";
    if (a.brush != b.brush)
        d += " brush";
    if (a.pen != b.pen)
        d += " pen";
    if (a.bitmap != b.bitmap)
        d += " bitmap";
#ifdef _WIN32
    if (a.palette != b.palette)
        d += " palette";
#endif
    if (a.stretch != b.stretch)
        d += " stretch mode";
    if (a.bkMode != b.bkMode)
        d += " bk mode";
    if (a.rop2 != b.rop2)
        d += " rop2";
    if (a.mapMode != b.mapMode)
        d += " map mode";
    if (a.bk != b.bk)
        d += " bk colour";
    if (a.text != b.text)
        d += " text colour";
    if (a.clipKind != b.clipKind || !EqualRect(&a.clipBox, &b.clipBox))
        d += " clip";
    if (a.viewport.x != b.viewport.x || a.viewport.y != b.viewport.y)
        d += " viewport origin";
    if (a.windowOrg.x != b.windowOrg.x || a.windowOrg.y != b.windowOrg.y)
        d += " window origin";
    return d;
}

class Hostiles3 : public ::testing::Test {
protected:
    void SetUp() override { AttachTestEngine(); }
    void TearDown() override
    {
#ifndef _WIN32
        PlatformClearFailures();
#endif
        for (HWND window : opened)
            if (IsWindow(window))
                TumboStopPlayback(window);
        for (HWND window : opened) {
            Host &host = hosts[window];
            FreeDoubleBuffer(&host.buffer);
            if (IsWindow(window))
                DestroyWindow(window);
            ForgetHostWindow(window);
            hosts.erase(window);
        }
        for (HGDIOBJ object : objects)
            DeleteObject(object);
        PumpMessages();
    }

    HWND Open(UINT classStyle = 0, DWORD exStyle = 0, bool buffered = false, int top = 0)
    {
        HWND window =
            CreateWindowExA(exStyle, HostWindowClass(classStyle), "hostile3", WS_POPUP | WS_VISIBLE,
                            0, top, WIDTH, HEIGHT, NULL, NULL, GetModuleHandleA(NULL), NULL);
        Host &host = hosts[window];
        host.paint = DefaultPaint;
        KeepHostWindow(window, &host);
        if (buffered) {
            MakeDoubleBuffer(window, WIDTH, HEIGHT, &host.buffer);
        }
        opened.push_back(window);
        Repaint(window);
        return window;
    }

    static void Repaint(HWND window, const RECT *rect = NULL)
    {
        InvalidateRect(window, rect, FALSE);
        UpdateWindow(window);
    }

    static Picture Shown(HWND window) { return ShownWindow(window); }

    static Picture WithHim(HWND window)
    {
        return Over(
            ContentPicture(hosts[window].generation, ClientWidth(window), ClientHeight(window)),
            ReadBitmap(engine.character.source), engine.character.drawnX, engine.character.drawnY);
    }

    static bool WalkToEnd(HWND window)
    {
        int before = hosts[window].endFrames;
        for (int i = 0; i < 1000 && hosts[window].endFrames == before; i++)
            Tumbo_Timer(window, IDT_WALK);
        return hosts[window].endFrames > before;
    }

    // what the window shows against what a paint of all of it shows: any
    // difference is something left that a paint does not stand by
    static std::string Stale(HWND window)
    {
        PumpMessages();
        Picture shown = Shown(window);
        Repaint(window);
        return Difference(shown, Shown(window));
    }


    std::vector<HWND> opened;
    std::vector<HGDIOBJ> objects;
};

// ---- re-entrancy from the host's handlers ----

// The host repaints (new content) from inside the walk's end, before it
// answers, and from inside the play's end: a paint nested in a library call
// shows him on the new content, and nothing of him once he has gone.
TEST_F(Hostiles3, PaintsNestedInTheLibrarysMessages)
{
    HWND window = Open();
    Host &host = hosts[window];
    host.onEndFrame = [](HWND w) {
        hosts[w].generation++;
        InvalidateRect(w, NULL, FALSE);
        UpdateWindow(w);
    };
    host.onDone = [](HWND w) {
        hosts[w].generation++;
        InvalidateRect(w, NULL, FALSE);
#ifdef _WIN32
        RedrawWindow(w, NULL, NULL, RDW_UPDATENOW);
#else
        UpdateWindow(w);
#endif
    };
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
    ASSERT_TRUE(WalkToEnd(window));
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "") << "after the nested paint";
    EXPECT_EQ(Stale(window), "") << "walk's end";
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Picture speaking = Shown(window);
    EXPECT_EQ(Stale(window), "") << "speaking";
    Tumbo_Timer(window, IDT_TALK);
    ASSERT_TRUE(WalkToEnd(window));
    EXPECT_EQ(host.dones, 1);
    PumpMessages();
    EXPECT_EQ(Difference(Shown(window), ContentPicture(host.generation)), "")
        << "after he has gone, generation " << host.generation;
}

// The host resizes its window from inside the walk's end (before it
// answers), and from inside its own paint: the window shows him on the
// content laid out anew, nothing else, and nothing once he has gone.
TEST_F(Hostiles3, AResizeFromTheWalksEndAndFromThePaint)
{
    HWND window = Open();
    Host &host = hosts[window];
    host.onEndFrame = [](HWND w) {
        if (hosts[w].endFrames == 1) {
            hosts[w].generation = 1;
            SetWindowPos(w, NULL, 0, 0, WIDTH - 40, HEIGHT - 30, SWP_NOMOVE | SWP_NOZORDER);
        }
    };
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
    ASSERT_TRUE(WalkToEnd(window));
    PumpMessages();
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "") << "resized at the walk's end";
    EXPECT_EQ(Stale(window), "") << "resized at the walk's end";
    Tumbo_Timer(window, IDT_TALK_DELAY);
    EXPECT_EQ(Stale(window), "") << "speaking";

    // a paint that lays the window out anew at a size of its choosing
    host.paint = [](HWND w, HDC dc, const RECT &rect) {
        Host &h = hosts[w];
        h.paint = DefaultPaint;
        h.generation = 2;
        SetWindowPos(w, NULL, 0, 0, WIDTH, HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
        DefaultPaint(w, dc, rect);
    };
    Repaint(window);
    PumpMessages();
    EXPECT_EQ(ClientWidth(window), WIDTH);
    EXPECT_EQ(Stale(window), "") << "resized in the paint";
    Tumbo_Timer(window, IDT_TALK);
    ASSERT_TRUE(WalkToEnd(window));
    EXPECT_EQ(host.dones, 1);
    PumpMessages();
    EXPECT_EQ(Difference(Shown(window), ContentPicture(2)), "") << "after he has gone";
}

// A timer procedure of the host's own (SetTimer with a procedure) that
// starts him, forwards his walk and stops him while he speaks: nothing of
// him is left.
TEST_F(Hostiles3, AHostTimerProcedureCallsTheLibrary)
{
    HWND window = Open();
    static HWND driven;
    static int calls;
    driven = window;
    calls = 0;
    struct Proc {
        static void CALLBACK Tick(HWND w, UINT, UINT_PTR, DWORD)
        {
            if (w != driven)
                return;
            calls++;
            if (calls == 1) {
                EXPECT_EQ(TumboPlayToonFrame(w, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
            } else if (hosts[w].endFrames == 0) {
                Tumbo_Timer(w, IDT_WALK);
            } else if (calls < 1000 && engine.bubbleHidden) {
                Tumbo_Timer(w, IDT_TALK_DELAY);
            } else if (calls < 1000) {
                hosts[w].generation = 1;
                InvalidateRect(w, NULL, FALSE);
                EXPECT_EQ(TumboStopPlayback(w), 1);
                calls = 1000;
            }
        }
    };
    ASSERT_NE(SetTimer(window, 77, 10, Proc::Tick), (UINT_PTR)0);
    for (int i = 0; i < 3000 && calls < 1000; i++) {
#ifndef _WIN32
        PlatformAdvanceClock(10);
#else
        Sleep(1);
#endif
        PumpMessages();
    }
    KillTimer(window, 77);
    ASSERT_EQ(calls, 1000) << "the procedure did not get through";
    PumpMessages();
    EXPECT_EQ(Difference(Shown(window), ContentPicture(1)), "") << "after the stop";
}

#ifndef _WIN32
// Calls from inside the library's own message box (a refused character
// pack, owned by the window he stood in) while a paint of new content is
// pending there: a play started and stopped, the paint done from the box.
TEST_F(Hostiles3, CallsFromTheLibrarysBoxWhileAPaintIsPending)
{
    HWND window = Open();
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
    ASSERT_TRUE(WalkToEnd(window));
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Tumbo_Timer(window, IDT_TALK);
    ASSERT_TRUE(WalkToEnd(window));
    ASSERT_EQ(hosts[window].dones, 1);
    PumpMessages();
    int objects0 = LooseObjects(), contexts0 = LooseContexts();

    hosts[window].generation = 1;
    InvalidateRect(window, NULL, FALSE);
    std::string path = ScratchPath("hostile3-bad.tch");
    WriteFileBytes(path, std::vector<unsigned char>(64, 0x5A));
    static int started;
    started = -1;
    hostEvents.onBox = [window](HWND) {
        started = TumboPlayToonFrame(window, 100, 150, 2, 0, "From the box.");
        for (int i = 0; i < 5; i++)
            Tumbo_Timer(window, IDT_WALK);
        UpdateWindow(window);
        Tumbo_Timer(window, IDT_WALK);
        TumboStopPlayback(window);
    };
    EXPECT_EQ(TumboLoadCharacterFile(path.c_str()), 0);
    hostEvents.onBox = nullptr;
    TakeMessageBoxes();
    PumpMessages();
    EXPECT_EQ(Difference(Shown(window), ContentPicture(1)), "")
        << "after the box (a play from it: " << started << ")";
    EXPECT_EQ(IsTumboPlaying(), 0);
    EXPECT_EQ(LooseObjects(), objects0);
    EXPECT_EQ(LooseContexts(), contexts0);
}
#endif

// ---- an own context holding the host's objects and state ----

// A CS_OWNDC window whose context holds a font, brush and pen of the host's,
// a clip region, a stretch mode, colours and a background mode (and a
// palette under Windows): after every call of a whole play all are as the
// host left them.
TEST_F(Hostiles3, AnOwnContextsObjectsAndStateStay)
{
    HWND window = Open(CS_OWNDC);
    HDC own = GetDC(window);
    HFONT font = CreateFontA(-19, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 10, 30));
    objects = {font, brush, pen};
    SelectObject(own, font);
    SelectObject(own, brush);
    SelectObject(own, pen);
#ifdef _WIN32
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[3];
    } entries;
    memset(&entries, 0, sizeof entries);
    entries.header.palVersion = 0x300;
    entries.header.palNumEntries = 4;
    entries.header.palPalEntry[0].peRed = 255;
    HPALETTE palette = CreatePalette(&entries.header);
    objects.push_back(palette);
    SelectPalette(own, palette, TRUE);
#endif
    HRGN clip = CreateRectRgn(0, 8, WIDTH, HEIGHT);
    SelectClipRgn(own, clip);
    DeleteObject(clip);
    SetStretchBltMode(own, HALFTONE);
    SetBkColor(own, RGB(1, 2, 3));
    SetTextColor(own, RGB(250, 240, 230));
    SetBkMode(own, TRANSPARENT);
    SetROP2(own, R2_XORPEN);
    ReleaseDC(window, own);
    own = GetDC(window);
    OwnState host = ReadOwnState(own);
    ReleaseDC(window, own);
    ASSERT_EQ(host.font, (HGDIOBJ)font);
    ASSERT_EQ(host.stretch, HALFTONE);

    auto check = [&](const char *after) {
        HDC dc = GetDC(window);
        EXPECT_EQ(StateDifference(ReadOwnState(dc), host), "") << "after " << after;
        ReleaseDC(window, dc);
    };
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 1, FRAME_TEXT), 1);
    check("the play's start");
    Tumbo_Timer(window, IDT_WALK);
    check("a walk step");
    ASSERT_TRUE(WalkToEnd(window));
    check("the walk's end (the blink)");
    Repaint(window);
    check("a paint");
    Tumbo_Timer(window, IDT_TALK_DELAY);
    check("the talk's start");
    Tumbo_Timer(window, IDT_MOUTH);
    Tumbo_Timer(window, IDT_MOUTH);
    check("mouth ticks");
    Repaint(window);
    check("a paint while he speaks");
    Tumbo_Size(window, MAKELPARAM(WIDTH, HEIGHT));
    check("a size");
    PumpMessages();
    EXPECT_EQ(PauseTumboPlayback(window), 1);
    check("a pause");
    EXPECT_EQ(ContinueTumboPlayback(window), 1);
    check("a continue");
    Tumbo_Timer(window, IDT_TALK);
    check("the talk's end");
    Tumbo_Timer(window, IDT_WALK);
    check("a walk step out");
    EXPECT_EQ(TumboStopPlayback(window), 1);
    check("a stop");
    PumpMessages();
    check("the repaint after the stop");
}

#ifndef _WIN32
// ---- the system failing during a play ----

// Each of the calls that make contexts and bitmaps failing (once, and for
// good) at a paint, a walk step, the talk's start or a stop, in an
// own-context host with state of its own and in a double-buffered one:
// once the host has repainted, the window shows what a paint of it all
// shows, nothing is left once he has gone, nothing leaks, and the own
// context's state stays.
TEST_F(Hostiles3, TheSystemFailingDuringAPlay)
{
    const char *apis[] = {"GetDC", "CreateCompatibleBitmap", "CreateDIBSection",
                          "CreateCompatibleDC"};
    const char *points[] = {"paint", "walk step", "talk start", "stop"};
    for (int buffered = 0; buffered < 2; buffered++)
        for (const char *point : points)
            for (const char *api : apis)
                for (int count : {1, 1000}) {
                    std::string trace = std::string(buffered ? "double buffer" : "own context") +
                                        ", " + point + ", " + api + " x" + std::to_string(count);
                    SCOPED_TRACE(trace);
                    AttachTestEngine();
                    HWND window = Open(buffered ? 0 : CS_OWNDC, 0, buffered != 0);
                    Host &host = hosts[window];
                    OwnState state;
                    if (!buffered) {
                        HDC own = GetDC(window);
                        SetMapMode(own, MM_ANISOTROPIC);
                        SetWindowExtEx(own, 2, 2, NULL);
                        SetViewportExtEx(own, 3, 3, NULL);
                        SetViewportOrgEx(own, 23, 17, NULL);
                        SetBkColor(own, RGB(9, 8, 7));
                        SetStretchBltMode(own, COLORONCOLOR);
                        state = ReadOwnState(own);
                        ReleaseDC(window, own);
                    }
                    PumpMessages();
                    int objects0 = LooseObjects(), contexts0 = LooseContexts();

                    ASSERT_EQ(
                        TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
                    for (int i = 0; i < 6; i++)
                        Tumbo_Timer(window, IDT_WALK);
                    std::string p = point;
                    if (p == "walk step") {
                        PlatformFailNext(api, count);
                        Tumbo_Timer(window, IDT_WALK);
                        Tumbo_Timer(window, IDT_WALK);
                        PlatformClearFailures();
                    }
                    ASSERT_TRUE(WalkToEnd(window));
                    if (p == "talk start")
                        PlatformFailNext(api, count);
                    Tumbo_Timer(window, IDT_TALK_DELAY);
                    PlatformClearFailures();
                    if (p == "paint") {
                        std::string name = api;
                        host.paint = [name, count](HWND w, HDC dc, const RECT &) {
                            Host &h = hosts[w];
                            HDC into = h.buffer.dc ? h.buffer.dc : dc;
                            PaintContent(into, h.generation);
                            PlatformFailNext(name.c_str(), count);
                            TumboPaintWindow(w, into);
                            PlatformClearFailures();
                            if (h.buffer.dc) {
                                int saved = EnterDevicePixels(dc);
                                BitBlt(dc, 0, 0, WIDTH, HEIGHT, h.buffer.dc, 0, 0, SRCCOPY);
                                RestoreDC(dc, saved);
                            }
                            h.paint = DefaultPaint;
                        };
                        host.generation = 1;
                        Repaint(window);
                    }
                    EXPECT_EQ(Stale(window), "") << "after the failure";
                    if (p == "stop") {
                        PlatformFailNext(api, count);
                        EXPECT_EQ(TumboStopPlayback(window), 1);
                        PlatformClearFailures();
                    } else {
                        Tumbo_Timer(window, IDT_TALK);
                        EXPECT_TRUE(WalkToEnd(window));
                    }
                    PumpMessages();
                    EXPECT_EQ(Difference(Shown(window), ContentPicture(host.generation)), "")
                        << "after he has gone";
                    EXPECT_EQ(LooseObjects(), objects0) << "objects";
                    EXPECT_EQ(LooseContexts(), contexts0) << "contexts";
                    if (!buffered) {
                        HDC own = GetDC(window);
                        EXPECT_EQ(StateDifference(ReadOwnState(own), state), "") << "state";
                        ReleaseDC(window, own);
                    }
                    TumboStopPlayback(window);
                    DestroyWindow(window);
                    PumpMessages();
                }
}
#endif

// ---- two plays in a row in two windows ----

// The first play in an own-context window with a mapping of its own, a step
// after which he stays there (or a frame play stopped while he speaks), the
// next in a mirrored window: nothing of him is left in the first.
TEST_F(Hostiles3, TwoPlaysInTwoWindows)
{
    for (int stopped = 0; stopped < 2; stopped++) {
        SCOPED_TRACE(stopped ? "a frame play stopped" : "a step that stays");
        AttachTestEngine();
        HWND first = Open(CS_OWNDC);
        HDC own = GetDC(first);
        SetMapMode(own, MM_ANISOTROPIC);
        SetWindowExtEx(own, 4, 4, NULL);
        SetViewportExtEx(own, 5, 3, NULL);
        SetViewportOrgEx(own, 31, -13, NULL);
        SetWindowOrgEx(own, 7, 9, NULL);
        ReleaseDC(first, own);
        HWND second = Open(0, WS_EX_LAYOUTRTL, false, HEIGHT + 20);
        PumpMessages();

        if (stopped) {
            ASSERT_EQ(TumboPlayToonFrame(first, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
            ASSERT_TRUE(WalkToEnd(first));
            Tumbo_Timer(first, IDT_TALK_DELAY);
            ASSERT_EQ(TumboStopPlayback(first), 1);
        } else {
            ToonFrame step;
            memset(&step, 0, sizeof step);
            step.x = 150;
            step.y = 200;
            step.pose = 4;
            step.seconds = 1;
            strcpy(step.text, "A step.");
            ASSERT_NE(TumboPlayToonStep(first, &step, 320, 180), 0);
            ASSERT_TRUE(WalkToEnd(first));
            Tumbo_Timer(first, IDT_TALK_DELAY);
            Tumbo_Timer(first, IDT_TALK);
            ASSERT_EQ(hosts[first].dones, 1);
            PumpMessages();
            ASSERT_NE(Difference(Shown(first), ContentPicture(0)), "") << "he did not stay";
        }
        PumpMessages();
        ASSERT_EQ(TumboPlayToonFrame(second, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
        for (int i = 0; i < 4; i++)
            Tumbo_Timer(second, IDT_WALK);
        PumpMessages();
        EXPECT_EQ(Difference(Shown(first), ContentPicture(0)), "") << "the first window";
        Repaint(first);
        EXPECT_EQ(Difference(Shown(first), ContentPicture(0)), "") << "the first, repainted";
        ASSERT_TRUE(WalkToEnd(second));
        Tumbo_Timer(second, IDT_TALK_DELAY);
        Tumbo_Timer(second, IDT_TALK);
        ASSERT_TRUE(WalkToEnd(second));
        PumpMessages();
        EXPECT_EQ(Difference(Shown(second), ContentPicture(0)), "") << "the second window";
        EXPECT_EQ(Difference(Shown(first), ContentPicture(0)), "") << "the first window at last";
        TumboStopPlayback(second);
        for (HWND window : {first, second}) {
            DestroyWindow(window);
            hosts.erase(window);
        }
        opened.clear();
    }
}

}  // namespace
