// hostile2_test.cpp - more hostile hosts: buffers of just the update
// rectangle (behind origins, a world transform, in tiles smaller than the
// rectangle, with a clip region) while he speaks and while he walks off the
// edge, a mirrored window composed in memory, an update region of thousands
// of single pixels, a repaint while his eye is closed, paints of a window he
// has left, an own context holding a clip region, calls into the library
// from the host's paint, and a window destroyed in its paint.
//
// What must hold in every one: his figure, face and bubble where the play
// puts them, nothing of them or of old content anywhere else, the window
// clean once he has gone, and the host's context as the host left it.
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

namespace {

const int WIDTH = 640, HEIGHT = 400;
const int FRAME_X = 300, FRAME_Y = 200, FRAME_POSE = 3;
const char FRAME_TEXT[] = "A hostile host paints in pieces.";

Picture ContentPicture(int generation)
{
    return HostContentPicture(WIDTH, HEIGHT, generation);
}

// The content copied to the context's logical (0, 0), through whatever
// origins or transform the host has set on it.
void PaintContent(HDC dc, int generation)
{
    DrawHostContent(dc, WIDTH, HEIGHT, generation);
}

// How a buffer of a part of the window is placed for the host's drawing in
// client coordinates.
enum Placing { VIEWPORT_ORIGIN, WINDOW_ORIGIN, WORLD_TRANSFORM };

void Place(HDC buffer, Placing placing, int left, int top)
{
    if (placing == VIEWPORT_ORIGIN) {
        SetViewportOrgEx(buffer, -left, -top, NULL);
    } else if (placing == WINDOW_ORIGIN) {
        SetWindowOrgEx(buffer, left, top, NULL);
    } else {
        SetGraphicsMode(buffer, GM_ADVANCED);
        XFORM shift = {1, 0, 0, 1, (FLOAT)-left, (FLOAT)-top};
        SetWorldTransform(buffer, &shift);
    }
}

struct Host : HostWindow {
    int generation = 0;
    bool stateChanged = false;  // a paint of his left the host's buffer otherwise
};

std::map<HWND, Host> hosts;

bool SameState(HDC a, const POINT &viewport, const POINT &window, int mode, const XFORM &transform)
{
    POINT v, w;
    XFORM t;
    GetViewportOrgEx(a, &v);
    GetWindowOrgEx(a, &w);
    GetWorldTransform(a, &t);
    return v.x == viewport.x && v.y == viewport.y && w.x == window.x && w.y == window.y &&
           GetGraphicsMode(a) == mode && memcmp(&t, &transform, sizeof t) == 0;
}

// The update rectangle composed in buffers of at most tile x tile pixels,
// each placed as given and copied to the screen.
void PaintInBuffers(HWND window, HDC dc, const RECT &paint, Placing placing, int tile)
{
    Host &host = hosts[window];
    for (int top = paint.top; top < paint.bottom; top += tile)
        for (int left = paint.left; left < paint.right; left += tile) {
            int w = paint.right - left < tile ? paint.right - left : tile;
            int h = paint.bottom - top < tile ? paint.bottom - top : tile;
            HDC buffer = CreateCompatibleDC(dc);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
            HGDIOBJ old = SelectObject(buffer, bitmap);
            Place(buffer, placing, left, top);
            PaintContent(buffer, host.generation);
            POINT viewport, origin;
            XFORM transform;
            GetViewportOrgEx(buffer, &viewport);
            GetWindowOrgEx(buffer, &origin);
            GetWorldTransform(buffer, &transform);
            int mode = GetGraphicsMode(buffer);
            TumboPaintWindow(window, buffer);
            if (!SameState(buffer, viewport, origin, mode, transform))
                host.stateChanged = true;
            int saved = EnterDevicePixels(buffer);
            BitBlt(dc, left, top, w, h, buffer, 0, 0, SRCCOPY);
            RestoreDC(buffer, saved);
            SelectObject(buffer, old);
            DeleteObject(bitmap);
            DeleteDC(buffer);
        }
}

class Hostiles2 : public ::testing::Test {
protected:
    void SetUp() override { AttachTestEngine(); }
    void TearDown() override
    {
        for (HWND window : opened)
            if (IsWindow(window))
                TumboStopPlayback(window);
        for (HWND window : opened)
            if (IsWindow(window))
                DestroyWindow(window);
        for (HWND window : opened) {
            ForgetHostWindow(window);
            hosts.erase(window);
        }
        PumpMessages();
    }

    HWND Open(UINT classStyle = 0, DWORD exStyle = 0)
    {
        HWND window =
            CreateWindowExA(exStyle, HostWindowClass(classStyle), "hostile2", WS_POPUP | WS_VISIBLE,
                            0, 0, WIDTH, HEIGHT, NULL, NULL, GetModuleHandleA(NULL), NULL);
        Host &host = hosts[window];
        host.paint = [](HWND painted, HDC dc, const RECT &) {
            int saved = EnterDevicePixels(dc);
            PaintContent(dc, hosts[painted].generation);
            RestoreDC(dc, saved);
            TumboPaintWindow(painted, dc);
        };
        KeepHostWindow(window, &host);
        opened.push_back(window);
        Repaint(window);
        return window;
    }

    static void Repaint(HWND window, const RECT *rect = NULL)
    {
        InvalidateRect(window, rect, FALSE);
        UpdateWindow(window);
    }

    static Picture Shown(HWND window) { return ReadWindow(window, 0, 0, WIDTH, HEIGHT); }

    static Picture WithHim(HWND window)
    {
        return Over(ContentPicture(hosts[window].generation), ReadBitmap(engine.character.source),
                    engine.character.drawnX, engine.character.drawnY);
    }

    static bool WalkToEnd(HWND window)
    {
        int before = hosts[window].endFrames;
        for (int i = 0; i < 1000 && hosts[window].endFrames == before; i++)
            Tumbo_Timer(window, IDT_WALK);
        return hosts[window].endFrames > before;
    }

    // A frame play with a line, to the moment his bubble stands.
    static void ToTheTalk(HWND window, int blink = 0)
    {
        ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, blink, FRAME_TEXT), 1);
        ASSERT_TRUE(WalkToEnd(window));
        Tumbo_EndFrame(window);
        Tumbo_Timer(window, IDT_TALK_DELAY);
    }

    static void TalkAndLeave(HWND window)
    {
        Tumbo_Timer(window, IDT_TALK);
        EXPECT_TRUE(WalkToEnd(window));
        Tumbo_EndFrame(window);
        EXPECT_EQ(hosts[window].dones, 1);
    }

    std::vector<HWND> opened;
};

// Rectangles across him and his bubble, each a paint of its own.
const RECT ACROSS[] = {
    {250, 60, 470, 240},   // his head and the bubble's left part
    {330, 20, 640, 120},   // the bubble's top and right
    {200, 150, 320, 360},  // his body and feet, not the bubble
    {0, 0, WIDTH, HEIGHT},
};

// The update rectangle composed in a buffer of its own, placed with a
// viewport origin, a window origin or a world transform that translates,
// and in tiles smaller than the rectangle: while he speaks every repaint
// brings back him, his bubble and its line as they stood, the host's
// buffer keeps its state, and once he has gone the window is clean.
TEST_F(Hostiles2, UpdateBuffersWhileHeSpeaks)
{
    struct Kind {
        const char *name;
        Placing placing;
        int tile;
    } kinds[] = {
        {"viewport origin", VIEWPORT_ORIGIN, 10000},
        {"window origin", WINDOW_ORIGIN, 10000},
        {"world transform", WORLD_TRANSFORM, 10000},
        {"viewport origin, tiles of 48", VIEWPORT_ORIGIN, 48},
        {"window origin, tiles of 37", WINDOW_ORIGIN, 37},
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        AttachTestEngine();
        HWND window = Open();
        ToTheTalk(window);
        Picture speaking = Shown(window);
        ASSERT_NE(Difference(speaking, WithHim(window)), "") << "no bubble";
        Placing placing = kind.placing;
        int tile = kind.tile;
        hosts[window].paint = [placing, tile](HWND painted, HDC dc, const RECT &rect) {
            PaintInBuffers(painted, dc, rect, placing, tile);
        };
        for (const RECT &rect : ACROSS) {
            Repaint(window, &rect);
            EXPECT_EQ(Difference(Shown(window), speaking), "")
                << "after a paint of " << rect.left << "," << rect.top << "-" << rect.right << ","
                << rect.bottom;
        }
        EXPECT_FALSE(hosts[window].stateChanged) << "the buffer's state was changed";
        TalkAndLeave(window);
        EXPECT_EQ(Difference(Shown(window), ContentPicture(0)), "") << "after he has gone";
        TumboStopPlayback(window);
    }
}

// He walks in from beyond the left edge, and the host repaints the edge
// through buffers of the update rectangle while he stands half outside.
TEST_F(Hostiles2, UpdateBuffersWhileHeWalksOffTheEdge)
{
    HWND window = Open();
    hosts[window].paint = [](HWND painted, HDC dc, const RECT &rect) {
        PaintInBuffers(painted, dc, rect, VIEWPORT_ORIGIN, 10000);
    };
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, NULL), 1);
    for (int i = 0; i < 100 && engine.character.drawnX < -60; i++)
        Tumbo_Timer(window, IDT_WALK);
    ASSERT_LT(engine.character.drawnX, 0);
    ASSERT_GT(engine.character.drawnX + engine.character.width, 0);
    RECT edge = {0, 100, 120, 300};
    Repaint(window, &edge);
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "") << "half outside";
    Tumbo_Timer(window, IDT_WALK);
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "") << "a step on";
    ASSERT_TRUE(WalkToEnd(window));
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "") << "at the end of the walk";
    TumboStopPlayback(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(0)), "") << "after the stop";
}

// A buffer of the update region's bounding rectangle, clipped to the update
// region itself (a host that composes only what needs painting): a band
// region across him and his bubble while he speaks.
TEST_F(Hostiles2, AClippedUpdateBufferWhileHeSpeaks)
{
    HWND window = Open();
    ToTheTalk(window);
    Picture speaking = Shown(window);
    hosts[window].paint = [](HWND painted, HDC dc, const RECT &rect) {
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        ASSERT_EQ(GetRandomRgn(dc, update, SYSRGN), 1);
        POINT client = {0, 0};
        ClientToScreen(painted, &client);
        OffsetRgn(update, -client.x - rect.left, -client.y - rect.top);
        int w = rect.right - rect.left, h = rect.bottom - rect.top;
        HDC buffer = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(buffer, bitmap);
        SelectClipRgn(buffer, update);
        DeleteObject(update);
        SetViewportOrgEx(buffer, -rect.left, -rect.top, NULL);
        PaintContent(buffer, hosts[painted].generation);
        TumboPaintWindow(painted, buffer);
        SetViewportOrgEx(buffer, 0, 0, NULL);
        SelectClipRgn(buffer, NULL);
        BitBlt(dc, rect.left, rect.top, w, h, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, old);
        DeleteObject(bitmap);
        DeleteDC(buffer);
    };
    HRGN bands = CreateRectRgn(0, 0, 0, 0);
    for (int y = 10; y < 330; y += 24) {
        HRGN band = CreateRectRgn(150, y, 560, y + 9);
        CombineRgn(bands, bands, band, RGN_OR);
        DeleteObject(band);
    }
    InvalidateRgn(window, bands, FALSE);
    DeleteObject(bands);
    UpdateWindow(window);
    EXPECT_EQ(Difference(Shown(window), speaking), "") << "after the paint of the bands";
    Repaint(window);
    EXPECT_EQ(Difference(Shown(window), speaking), "") << "after a paint of it all";
    TalkAndLeave(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(0)), "") << "after he has gone";
}

// A mirrored window composed in a memory context of its own layout shows
// what the same window painted straight shows: him standing, his bubble,
// and nothing once he has gone.
TEST_F(Hostiles2, AMirroredWindowThroughABuffer)
{
    std::vector<Picture> pictures[2];
    for (int buffered = 0; buffered < 2; buffered++) {
        SCOPED_TRACE(buffered ? "buffered" : "straight");
        AttachTestEngine();
        HWND window = Open(0, WS_EX_LAYOUTRTL);
        if (buffered)
            hosts[window].paint = [](HWND painted, HDC dc, const RECT &) {
                HDC buffer = CreateCompatibleDC(dc);
                HBITMAP bitmap = CreateCompatibleBitmap(dc, WIDTH, HEIGHT);
                HGDIOBJ old = SelectObject(buffer, bitmap);
                SetLayout(buffer, GetLayout(dc));
                PaintContent(buffer, hosts[painted].generation);
                TumboPaintWindow(painted, buffer);
                BitBlt(dc, 0, 0, WIDTH, HEIGHT, buffer, 0, 0, SRCCOPY);
                SelectObject(buffer, old);
                DeleteObject(bitmap);
                DeleteDC(buffer);
            };
        Repaint(window);
        std::vector<Picture> &shown = pictures[buffered];
        shown.push_back(Shown(window));  // the host's content alone
        ToTheTalk(window);
        Repaint(window);
        shown.push_back(Shown(window));  // he speaks
        RECT part = {250, 60, 470, 240};
        Repaint(window, &part);
        shown.push_back(Shown(window));
        TalkAndLeave(window);
        shown.push_back(Shown(window));  // he has gone
        TumboStopPlayback(window);
    }
    ASSERT_EQ(Difference(pictures[1][0], pictures[0][0]), "") << "the host's own buffering";
    EXPECT_EQ(Difference(pictures[1][1], pictures[0][1]), "") << "speaking";
    EXPECT_EQ(Difference(pictures[1][2], pictures[0][2]), "") << "a part repainted";
    EXPECT_EQ(Difference(pictures[1][3], pictures[0][3]), "") << "after he has gone";
    EXPECT_EQ(Difference(pictures[1][3], pictures[1][0]), "") << "leftovers";
}

// An update region of thousands of single pixels over him and his bubble:
// the paint shows what stood.
TEST_F(Hostiles2, AnUpdateRegionOfThousandsOfPixels)
{
    HWND window = Open();
    const RECT area = {180, 40, 560, 300};
    std::vector<RECT> pixels;
    for (int y = area.top; y < area.bottom; y += 8)
        for (int x = area.left + (y & 3); x < area.right; x += 4)
            pixels.push_back({x, y, x + 1, y + 1});
    std::vector<char> data(sizeof(RGNDATAHEADER) + pixels.size() * sizeof(RECT));
    RGNDATA *region = (RGNDATA *)data.data();
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = (DWORD)pixels.size();
    region->rdh.nRgnSize = (DWORD)(pixels.size() * sizeof(RECT));
    region->rdh.rcBound = area;
    memcpy(region->Buffer, pixels.data(), pixels.size() * sizeof(RECT));
    HRGN scattered = ExtCreateRegion(NULL, (DWORD)data.size(), region);
    ASSERT_TRUE(scattered != NULL);
    auto paintPixels = [&] {
        InvalidateRgn(window, scattered, FALSE);
        UpdateWindow(window);
    };
    paintPixels();  // the host's paint, with nobody in the window
    ToTheTalk(window);
    Picture speaking = Shown(window);
    paintPixels();
    DeleteObject(scattered);
    EXPECT_EQ(Difference(Shown(window), speaking), "");
    TalkAndLeave(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(0)), "") << "after he has gone";
}

// His eye closes in the half second before he speaks: a repaint then, of
// all of him or of his face alone, or through a buffer, keeps it closed.
TEST_F(Hostiles2, ARepaintDuringTheBlinkKeepsTheEyeClosed)
{
    HWND window = Open();
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 1, FRAME_TEXT), 1);
    ASSERT_TRUE(WalkToEnd(window));
    Tumbo_EndFrame(window);
    Picture closed = Shown(window);
    ASSERT_NE(Difference(closed, WithHim(window)), "") << "the eye did not close";
    Repaint(window);
    EXPECT_EQ(Difference(Shown(window), closed), "") << "a paint of it all";
    const PackPoint &eye = FACE_EYE_CELLS[FRAME_POSE - 1];
    RECT face = {engine.character.drawnX + eye.x - 3, engine.character.drawnY + eye.y - 3,
                 engine.character.drawnX + eye.x + 13, engine.character.drawnY + eye.y + 13};
    Repaint(window, &face);
    EXPECT_EQ(Difference(Shown(window), closed), "") << "a paint of his face";
    hosts[window].paint = [](HWND painted, HDC dc, const RECT &rect) {
        PaintInBuffers(painted, dc, rect, VIEWPORT_ORIGIN, 10000);
    };
    Repaint(window, &face);
    EXPECT_EQ(Difference(Shown(window), closed), "") << "a buffer of his face";
    Tumbo_Timer(window, IDT_TALK_DELAY);
    TalkAndLeave(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(0)), "") << "after he has gone";
}

// Once he has left the window (his frame play done, or his step stopped),
// its paints over new content draw nothing of him, in either paint call.
TEST_F(Hostiles2, PaintsOfAWindowHeHasLeft)
{
    HWND window = Open();
    ToTheTalk(window);
    TalkAndLeave(window);
    hosts[window].generation = 1;
    Repaint(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(1)), "") << "after WM_TOON_DONE";

    ToonFrame step;
    memset(&step, 0, sizeof step);
    step.x = 200;
    step.y = 200;
    step.pose = 2;
    step.seconds = 1;
    strcpy(step.text, "A step.");
    ASSERT_NE(TumboPlayToonStep(window, &step, 300, 200), 0);
    ASSERT_TRUE(WalkToEnd(window));
    Tumbo_EndFrame(window);
    Tumbo_Timer(window, IDT_TALK_DELAY);
    ASSERT_EQ(TumboStopPlayback(window), 1);
    for (int old = 0; old < 2; old++) {
        SCOPED_TRACE(old ? "Tumbo_Paint" : "TumboPaintWindow");
        hosts[window].generation = 2 + old;
        hosts[window].paint = [old](HWND painted, HDC dc, const RECT &) {
            int saved = EnterDevicePixels(dc);
            PaintContent(dc, hosts[painted].generation);
            RestoreDC(dc, saved);
            if (old)
                Tumbo_Paint(dc);
            else
                TumboPaintWindow(painted, dc);
        };
        Repaint(window);
        EXPECT_EQ(Difference(Shown(window), ContentPicture(2 + old)), "") << "after the stop";
    }
}

// A window whose own context keeps a clip region the host selected into it
// (its list area, with a band at the top it leaves to a toolbar of its own):
// he is drawn as consistently by his walk as by a paint, and nothing is left
// once he has gone.
TEST_F(Hostiles2, AnOwnContextHoldingAClipRegion)
{
    HWND window = Open(CS_OWNDC);
    HDC own = GetDC(window);
    ExcludeClipRect(own, 0, 0, WIDTH, 160);
    ReleaseDC(window, own);
    ToTheTalk(window);
    Picture walked = Shown(window);
    Repaint(window);
    EXPECT_EQ(Difference(Shown(window), walked), "") << "a repaint shows otherwise";
    TalkAndLeave(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(0)), "") << "after he has gone";
    own = GetDC(window);
    RECT box;
    EXPECT_EQ(GetClipBox(own, &box), SIMPLEREGION) << "the host's clip region";
    EXPECT_EQ(box.top, 160);
    ReleaseDC(window, own);
}

// Calls from inside the host's paint of his own window: a play started
// there (a host that starts him on its first paint), and a stop before the
// host paints its new content.
TEST_F(Hostiles2, CallsFromInsideThePaint)
{
    HWND window = Open();
    static int call;
    call = 1;
    hosts[window].paint = [](HWND painted, HDC dc, const RECT &) {
        Host &host = hosts[painted];
        if (call == 1) {
            EXPECT_EQ(TumboPlayToonFrame(painted, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
        }
        if (call == 2) {
            EXPECT_EQ(TumboStopPlayback(painted), 1);
        }
        int saved = EnterDevicePixels(dc);
        PaintContent(dc, host.generation);
        RestoreDC(dc, saved);
        call = 0;
        TumboPaintWindow(painted, dc);
    };
    Repaint(window);
    ASSERT_TRUE(WalkToEnd(window));
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "") << "a play started in the paint";
    Tumbo_EndFrame(window);
    Tumbo_Timer(window, IDT_TALK_DELAY);
    call = 2;
    hosts[window].generation = 1;
    Repaint(window);
    EXPECT_EQ(Difference(Shown(window), ContentPicture(1)), "") << "a stop before the content";
}

// A host that destroys its window from inside its paint and then hands the
// paint to him: nothing breaks, the play is over, and a new window plays.
TEST_F(Hostiles2, AWindowDestroyedInItsPaint)
{
    HWND window = Open();
    ToTheTalk(window);
    hosts[window].paint = [](HWND painted, HDC dc, const RECT &) {
        int saved = EnterDevicePixels(dc);
        PaintContent(dc, 1);
        RestoreDC(dc, saved);
        DestroyWindow(painted);
        TumboPaintWindow(painted, dc);
        Tumbo_Paint(dc);
    };
    Repaint(window);
    ASSERT_FALSE(IsWindow(window));
    EXPECT_EQ(IsTumboPlaying(), 0);
    HWND next = Open();
    ToTheTalk(next);
    Picture speaking = Shown(next);
    Repaint(next);
    EXPECT_EQ(Difference(Shown(next), speaking), "");
    TalkAndLeave(next);
    EXPECT_EQ(Difference(Shown(next), ContentPicture(0)), "") << "after he has gone";
}

}  // namespace
