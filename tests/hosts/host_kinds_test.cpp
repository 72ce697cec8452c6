// host_kinds_test.cpp - hosts as real programs are written: windows with a
// context of their own (or of their class) that keeps whatever state the host
// set on it, a paint context the host set a mapping on, a mirrored window,
// content that changes and is repainted in full or in a corner, a host that
// composes its windows in memory, a child control, a hidden window and calls
// from a worker thread.
//
// Each host paints its own content in device pixels and then him, as a
// careful host does. What must hold in every kind: his figure exactly where
// the play puts him, nothing of him or of old content anywhere else, the
// host's context state as the host left it, and the bubble back after a
// repaint while he speaks. Where a kind can draw exactly as the plain host,
// its pictures are held against the plain host's.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "hostwindow.h"
#include "testhost.h"

namespace {

const int WIDTH = 640, HEIGHT = 400;
const RECT CORNER = {560, 0, 640, 40};  // where a clock of the host ticks
const int FRAME_X = 300, FRAME_Y = 200, FRAME_POSE = 3;
const char FRAME_TEXT[] = "Hello from a host of another kind, on two lines.";

// The state a host leaves on a context, as the host can read it back.
struct ContextState {
    int mapMode, graphicsMode;
    POINT viewportOrigin, windowOrigin;
    SIZE viewportExtent, windowExtent;
    XFORM transform;
    COLORREF textColour, bkColour;
    int bkMode;
    UINT align;
    int rop2;
    bool operator==(const ContextState &o) const
    {
        return mapMode == o.mapMode && graphicsMode == o.graphicsMode &&
               viewportOrigin.x == o.viewportOrigin.x && viewportOrigin.y == o.viewportOrigin.y &&
               windowOrigin.x == o.windowOrigin.x && windowOrigin.y == o.windowOrigin.y &&
               viewportExtent.cx == o.viewportExtent.cx &&
               viewportExtent.cy == o.viewportExtent.cy && windowExtent.cx == o.windowExtent.cx &&
               windowExtent.cy == o.windowExtent.cy &&
               memcmp(&transform, &o.transform, sizeof transform) == 0 &&
               textColour == o.textColour && bkColour == o.bkColour && bkMode == o.bkMode &&
               align == o.align && rop2 == o.rop2;
    }
};

ContextState ReadState(HDC dc)
{
    ContextState s;
    memset(&s, 0, sizeof s);
    s.mapMode = GetMapMode(dc);
    s.graphicsMode = GetGraphicsMode(dc);
    GetViewportOrgEx(dc, &s.viewportOrigin);
    GetWindowOrgEx(dc, &s.windowOrigin);
    GetViewportExtEx(dc, &s.viewportExtent);
    GetWindowExtEx(dc, &s.windowExtent);
    GetWorldTransform(dc, &s.transform);
    s.textColour = GetTextColor(dc);
    s.bkColour = GetBkColor(dc);
    s.bkMode = GetBkMode(dc);
    s.align = GetTextAlign(dc);
    s.rop2 = GetROP2(dc);
    return s;
}

// The host's content: never black, different for every generation, with a
// clock in the corner that ticks on its own.
uint32_t Content(int x, int y, int generation, int clock)
{
    if (x >= CORNER.left && x < CORNER.right && y >= CORNER.top && y < CORNER.bottom)
        return 0x203040u + (uint32_t)((clock * 40) % 200) * 0x10000u + (uint32_t)(x % 7) * 0x10u;
    uint32_t r = 40 + (x * 3 + generation * 50) % 200, g = 40 + (y * 5 + generation * 30) % 200;
    uint32_t b = 90 + ((x + y) * 7) % 160;
    return r << 16 | g << 8 | b;
}

Picture ContentPicture(int generation, int clock)
{
    return PictureOf(WIDTH, HEIGHT, [generation, clock](int x, int y) {
        return Content(x, y, generation, clock);
    });
}

// Difference of the two pictures outside rect.
std::string DifferenceOutside(Picture a, Picture b, const RECT &rect)
{
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++)
            if (x >= 0 && y >= 0 && x < a.width && y < a.height)
                a.pixels[(size_t)y * a.width + x] = b.pixels[(size_t)y * b.width + x] = 0;
    return Difference(a, b);
}

// What one kind of host sets on its context.
struct HostKind {
    const char *name;
    UINT classStyle;           // CS_OWNDC, CS_CLASSDC or 0
    DWORD exStyle;             // WS_EX_LAYOUTRTL for a mirrored window
    void (*setState)(HDC dc);  // on the own context once, else on every paint context
    bool buffered;             // composes the window in a memory context
    bool drawsAsPlain;         // every picture equals the plain host's
};

void NoState(HDC)
{
}
void ViewportOrigin(HDC dc)
{
    SetViewportOrgEx(dc, 100, 50, NULL);
}
void WindowOrigin(HDC dc)
{
    SetWindowOrgEx(dc, -100, -50, NULL);
}
void WorldTransform(HDC dc)
{
    SetGraphicsMode(dc, GM_ADVANCED);
    XFORM shift = {1, 0, 0, 1, 100, 50};
    SetWorldTransform(dc, &shift);
}
void Anisotropic(HDC dc)
{
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1, 1, NULL);
    SetViewportExtEx(dc, 2, 2, NULL);
}
void Colours(HDC dc)
{
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(0, 0, 255));
}
void WhiteTransparent(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
}
void RightBaseline(HDC dc)
{
    SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
}
void UpdateCp(HDC dc)
{
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 5, 5, NULL);
}
void Everything(HDC dc)
{
    ViewportOrigin(dc);
    Anisotropic(dc);
    Colours(dc);
    RightBaseline(dc);
    SetROP2(dc, R2_XORPEN);
}

// On a memory context the origins place the window in the host's bitmap
// (the hostile hosts try that); everything else is his own.
void EverythingButOrigins(HDC dc)
{
    Anisotropic(dc);
    Colours(dc);
    RightBaseline(dc);
    SetROP2(dc, R2_XORPEN);
}

const HostKind PLAIN = {"plain", 0, 0, NoState, false, true};
const HostKind KINDS[] = {
    {"own context, viewport origin", CS_OWNDC, 0, ViewportOrigin, false, true},
    {"own context, window origin", CS_OWNDC, 0, WindowOrigin, false, true},
    {"own context, world transform", CS_OWNDC, 0, WorldTransform, false, true},
    {"own context, anisotropic", CS_OWNDC, 0, Anisotropic, false, true},
    {"own context, text colours", CS_OWNDC, 0, Colours, false, true},
    {"own context, transparent white text", CS_OWNDC, 0, WhiteTransparent, false, true},
    {"own context, right baseline alignment", CS_OWNDC, 0, RightBaseline, false, true},
    {"own context, current position", CS_OWNDC, 0, UpdateCp, false, true},
    {"class context, everything", CS_CLASSDC, 0, Everything, false, true},
    {"paint context, everything set before the paint", 0, 0, Everything, false, true},
    {"double buffer", 0, 0, NoState, true, true},
    {"double buffer, all but origins set on it", 0, 0, EverythingButOrigins, true, true},
    {"mirrored window", 0, WS_EX_LAYOUTRTL, NoState, false, false},
};

// One host window and what its paints found.
struct Host : HostWindow {
    const HostKind *kind;
    int generation = 0;
    int clock = 0;
    bool stateChanged = false;  // a paint of the library left the context otherwise
};

std::map<HWND, Host> hosts;

void PaintContent(HDC dc, const Host &host)
{
    int saved = EnterDevicePixels(dc);
    DrawPicture(dc, ContentPicture(host.generation, host.clock));
    RestoreDC(dc, saved);
}

void PaintHost(HWND window, HDC paintDc, Host &host)
{
    HDC target = paintDc;
    HDC buffer = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    if (host.kind->buffered) {
        buffer = CreateCompatibleDC(paintDc);
        bitmap = CreateCompatibleBitmap(paintDc, WIDTH, HEIGHT);
        old = SelectObject(buffer, bitmap);
        target = buffer;
    }
    PaintContent(target, host);
    if (host.kind->buffered || !(host.kind->classStyle & (CS_OWNDC | CS_CLASSDC)))
        host.kind->setState(target);
    ContextState before = ReadState(target);
    TumboPaintWindow(window, target);
    if (!(ReadState(target) == before))
        host.stateChanged = true;
    if (buffer) {
        int saved = EnterDevicePixels(paintDc);
        EnterDevicePixels(buffer);
        BitBlt(paintDc, 0, 0, WIDTH, HEIGHT, buffer, 0, 0, SRCCOPY);
        RestoreDC(paintDc, saved);
        SelectObject(buffer, old);
        DeleteObject(bitmap);
        DeleteDC(buffer);
    }
}

void RepaintAll(HWND window)
{
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
}

HWND OpenHost(const HostKind &kind, DWORD style = WS_POPUP | WS_VISIBLE, int y = 0)
{
    HWND window = CreateWindowExA(kind.exStyle, HostWindowClass(kind.classStyle), "host", style, 0,
                                  y, WIDTH, HEIGHT, NULL, NULL, GetModuleHandleA(NULL), NULL);
    Host &host = hosts[window];
    host.kind = &kind;
    host.paint = [](HWND painted, HDC dc, const RECT &) { PaintHost(painted, dc, hosts[painted]); };
    KeepHostWindow(window, &host);
    if (kind.classStyle & (CS_OWNDC | CS_CLASSDC)) {
        HDC dc = GetDC(window);
        kind.setState(dc);
        ReleaseDC(window, dc);
    }
    RepaintAll(window);
    return window;
}

void CloseHost(HWND window)
{
    DestroyWindow(window);
    ForgetHostWindow(window);
    hosts.erase(window);
    PumpMessages();
}

void TickClock(HWND window)
{
    hosts[window].clock++;
    InvalidateRect(window, &CORNER, FALSE);
    UpdateWindow(window);
}

void NewContent(HWND window)
{
    hosts[window].generation++;
    RepaintAll(window);
}

Picture Shown(HWND window)
{
    return ShownWindow(window);
}

// What the window should show with him standing in the picture he is drawn in.
Picture WithHim(HWND window)
{
    const Host &host = hosts[window];
    return Over(ContentPicture(host.generation, host.clock), ReadBitmap(engine.character.source),
                engine.character.drawnX, engine.character.drawnY);
}

void Walk(HWND window, int ticks)
{
    for (int i = 0; i < ticks && hosts[window].endFrames == 0; i++)
        Tumbo_Timer(window, IDT_WALK);
}

// Ticks the walk under way to its end; true when it ended.
bool FinishWalkOf(HWND window)
{
    int before = hosts[window].endFrames;
    for (int i = 0; i < 1000 && hosts[window].endFrames == before; i++)
        Tumbo_Timer(window, IDT_WALK);
    return hosts[window].endFrames > before;
}

// The pictures of one play in a host: at the end of the walk in, while he
// speaks, after a repaint while he speaks, after new content while he
// speaks, and after he has gone.
struct Play {
    Picture standing, speaking, repainted, newContent, gone;
    Picture expectedStanding, expectedGone;
    bool stateChanged = false;
    bool ownStateKept = true;
};

Play PlayIn(const HostKind &kind)
{
    Play play;
    AttachTestEngine();
    HWND window = OpenHost(kind);
    Host &host = hosts[window];
    SeedRandom(777);
    EXPECT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 1, FRAME_TEXT), 1);
    Walk(window, 6);
    NewContent(window);  // the host's list scrolled while he walks in
    Walk(window, 3);
    TickClock(window);
    EXPECT_TRUE(FinishWalkOf(window));
    play.standing = Shown(window);
    play.expectedStanding = WithHim(window);

    host.endFrames = 0;
    Tumbo_EndFrame(window);  // the blink, then he speaks
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Tumbo_Timer(window, IDT_MOUTH);
    Tumbo_Timer(window, IDT_MOUTH);
    play.speaking = Shown(window);
    RepaintAll(window);  // covered and uncovered
    play.repainted = Shown(window);
    NewContent(window);
    TickClock(window);
    play.newContent = Shown(window);

    Tumbo_Timer(window, IDT_TALK);  // he walks out
    EXPECT_TRUE(FinishWalkOf(window));
    Tumbo_EndFrame(window);
    EXPECT_EQ(host.dones, 1);
    play.gone = Shown(window);
    play.expectedGone = ContentPicture(host.generation, host.clock);
    play.stateChanged = host.stateChanged;
    if (kind.classStyle & (CS_OWNDC | CS_CLASSDC)) {
        HDC dc = GetDC(window);
        ContextState now = ReadState(dc);
        ReleaseDC(window, dc);
        HWND fresh = CreateWindowExA(0, HostWindowClass(kind.classStyle), "", WS_POPUP, 0, 0, 10,
                                     10, NULL, NULL, GetModuleHandleA(NULL), NULL);
        HDC freshDc = GetDC(fresh);
        if (kind.classStyle & CS_OWNDC)
            kind.setState(freshDc);  // a class context already holds it
        play.ownStateKept = ReadState(freshDc) == now;
        ReleaseDC(fresh, freshDc);
        DestroyWindow(fresh);
    }
    CloseHost(window);
    return play;
}

TEST(HostKinds, EachDrawsHimRightAndLeavesItsContextAsItWas)
{
    Play plain = PlayIn(PLAIN);
    ASSERT_EQ(Difference(plain.standing, plain.expectedStanding), "");
    ASSERT_EQ(Difference(plain.repainted, plain.speaking), "") << "a repaint while he speaks";
    ASSERT_NE(Difference(plain.speaking, plain.standing), "") << "no bubble";
    ASSERT_EQ(Difference(plain.gone, plain.expectedGone), "");

    for (const HostKind &kind : KINDS) {
        SCOPED_TRACE(kind.name);
        Play play = PlayIn(kind);
        EXPECT_EQ(Difference(play.standing, play.expectedStanding), "") << "standing";
        EXPECT_EQ(Difference(play.repainted, play.speaking), "") << "a repaint while he speaks";
        EXPECT_EQ(Difference(play.gone, play.expectedGone), "") << "after the play";
        EXPECT_FALSE(play.stateChanged) << "a paint changed the host's context";
        EXPECT_TRUE(play.ownStateKept) << "the host's own context was changed";
        if (kind.drawsAsPlain) {
            EXPECT_EQ(Difference(play.speaking, plain.speaking), "") << "speaking";
            EXPECT_EQ(Difference(play.newContent, plain.newContent), "") << "new content";
        }
    }
}

// In a mirrored window he and his face mirror with the window: the face
// cells land on his face as in any window.
TEST(HostKinds, AMirroredWindowMovesHisFace)
{
    const HostKind &mirrored = KINDS[sizeof KINDS / sizeof KINDS[0] - 1];
    ASSERT_EQ(mirrored.exStyle, (DWORD)WS_EX_LAYOUTRTL);
    AttachTestEngine();
    HWND window = OpenHost(mirrored);
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 1, FRAME_TEXT), 1);
    ASSERT_TRUE(FinishWalkOf(window));
    Picture open = Shown(window);
    Tumbo_EndFrame(window);  // the eye closes
    Picture closed = Shown(window);
    Picture expected = open;
    Picture sheet = ReadBitmap(engine.expressionSheet);
    int pose = FRAME_POSE - 1;
    const PackPoint &eye = FACE_EYE_CELLS[pose];
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            expected.pixels[(size_t)(engine.character.drawnY + eye.y + y) * WIDTH +
                            engine.character.drawnX + eye.x + x] = sheet.At(x, pose * 11 + y);
    EXPECT_EQ(Difference(closed, expected), "");
    TumboStopPlayback(window);
    CloseHost(window);
}

// Two windows of one class composed in memory: only his window gets him.
TEST(HostKinds, TwoDoubleBufferedWindowsOfOneClass)
{
    const HostKind &buffered = KINDS[10];
    ASSERT_TRUE(buffered.buffered);
    AttachTestEngine();
    HWND his = OpenHost(buffered);
    // below his, as far as the screen shows it
    const int shownRows = 768 - HEIGHT;
    HWND other = OpenHost(buffered, WS_POPUP | WS_VISIBLE, HEIGHT);
    ASSERT_EQ(TumboPlayToonFrame(his, FRAME_X, FRAME_Y, FRAME_POSE, 0, NULL), 1);
    Walk(his, 5);
    RepaintAll(other);
    ASSERT_TRUE(FinishWalkOf(his));
    RepaintAll(other);
    RepaintAll(his);
    EXPECT_EQ(Difference(Shown(his), WithHim(his)), "");
    RECT hidden = {0, shownRows, WIDTH, HEIGHT};
    EXPECT_EQ(DifferenceOutside(Shown(other), ContentPicture(0, 0), hidden), "");
    TumboStopPlayback(his);
    EXPECT_EQ(Difference(Shown(his), ContentPicture(0, 0)), "");
    CloseHost(other);
    CloseHost(his);
}

// Hidden while he walks and while he speaks: nothing is read or drawn; the
// walk holds, the talk's time runs on, and showing the window again shows
// him and his bubble where they are.
TEST(HostKinds, AHiddenWindowHoldsHimUntilItShows)
{
    AttachTestEngine();
    HWND window = OpenHost(PLAIN);
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
    Walk(window, 6);
    int step = engine.walkStepIndex;
    ShowWindow(window, SW_HIDE);
    Walk(window, 5);
    EXPECT_EQ(engine.walkStepIndex, step) << "the walk went on while hidden";
    hosts[window].generation++;  // the host changes its content meanwhile
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "");
    ASSERT_TRUE(FinishWalkOf(window));
    Tumbo_EndFrame(window);
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Picture speaking = Shown(window);
    ShowWindow(window, SW_HIDE);
    Tumbo_Timer(window, IDT_MOUTH);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // all as it was but the mouth, which moved unseen
    const PackPoint &mouth = FACE_MOUTH_CELLS[FRAME_POSE - 1];
    RECT mouthCell = {engine.character.drawnX + mouth.x, engine.character.drawnY + mouth.y,
                      engine.character.drawnX + mouth.x + 10,
                      engine.character.drawnY + mouth.y + 10};
    EXPECT_EQ(DifferenceOutside(Shown(window), speaking, mouthCell), "") << "the bubble";
    ShowWindow(window, SW_HIDE);
    Tumbo_Timer(window, IDT_TALK);  // the talk ends unseen, and the walk out holds
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // he keeps the mouth he closed with until he walks
    EXPECT_EQ(DifferenceOutside(Shown(window), WithHim(window), mouthCell), "")
        << "the bubble stayed";
    ASSERT_TRUE(FinishWalkOf(window));
    Tumbo_EndFrame(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(hosts[window].generation, 0)), "");
    CloseHost(window);
}

LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT all = {0, 0, 100, 100};
        HBRUSH brush = CreateSolidBrush(RGB(10, 200, 10));
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// He walks in under a child control of a window that clips its children;
// hidden, the control leaves nothing behind, neither of itself nor of him.
TEST(HostKinds, AChildControlShownAndHidden)
{
    WNDCLASSA control;
    memset(&control, 0, sizeof control);
    control.lpfnWndProc = ControlProc;
    control.hInstance = GetModuleHandleA(NULL);
    control.lpszClassName = "TumboHostControl";
    RegisterClassA(&control);
    AttachTestEngine();
    HWND window = OpenHost(PLAIN, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = CreateWindowExA(0, "TumboHostControl", "", WS_CHILD | WS_VISIBLE, 250, 150, 100,
                                 100, window, NULL, GetModuleHandleA(NULL), NULL);
    UpdateWindow(child);
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, NULL), 1);
    ASSERT_TRUE(FinishWalkOf(window));
    ShowWindow(child, SW_HIDE);
    UpdateWindow(window);
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "");
    Tumbo_EndFrame(window);
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Tumbo_Timer(window, IDT_TALK);
    ASSERT_TRUE(FinishWalkOf(window));
    Tumbo_EndFrame(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(0, 0)), "");
    DestroyWindow(child);
    CloseHost(window);
}

// A worker thread's calls are refused and change nothing; the query answers.
TEST(HostKinds, CallsFromAnotherThreadAreRefused)
{
    AttachTestEngine();
    HWND window = OpenHost(PLAIN);
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, "Main thread"), 1);
    Walk(window, 4);
    Picture before = Shown(window);
    int step = engine.walkStepIndex;
    int results[7] = {-1, -1, -1, -1, -1, -1, -1};
    int playing = -1;
    std::thread worker([&] {
        results[0] = TumboPlayToonFrame(window, 100, 100, 1, 0, "worker");
        results[1] = TumboStopPlayback(window);
        results[2] = PauseTumboPlayback(window);
        results[3] = ContinueTumboPlayback(window);
        results[4] = TumboLoadCharacterFile(NULL);
        ToonFrame record;
        memset(&record, 0, sizeof record);
        results[5] = TumboPlayToonStep(window, &record, 200, 200);
        Tumbo_Timer(window, IDT_WALK);
        Tumbo_Size(window, MAKELPARAM(WIDTH, HEIGHT));
        results[6] = Tumbo_EndFrame(window);
        HDC dc = GetDC(window);
        TumboPaintWindow(window, dc);
        Tumbo_Paint(dc);
        ReleaseDC(window, dc);
        playing = IsTumboPlaying();
    });
    worker.join();
    for (int result : results)
        EXPECT_EQ(result, 0);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(engine.walkStepIndex, step);
    EXPECT_EQ(Difference(Shown(window), before), "");
    ASSERT_TRUE(FinishWalkOf(window));
    Tumbo_EndFrame(window);
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Tumbo_Timer(window, IDT_TALK);
    ASSERT_TRUE(FinishWalkOf(window));
    Tumbo_EndFrame(window);
    EXPECT_EQ(hosts[window].dones, 1);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(0, 0)), "");
    CloseHost(window);
}

}  // namespace
