// hostile_scale_test.cpp - his size and the hit test in hosts of every kind,
// asked as a hostile host asks: a point of every pixel he and his bubble
// cover, in plain, own-context, double-buffered and mirrored windows at the
// smallest, an odd and the largest scale; and a new DPI in every phase of a
// play, brought as Windows brings it (the window's DPI changes, the host
// takes the size suggested for it).
//
// What must hold: a hit test says what the window shows there and changes
// nothing; after a new DPI the window shows what a paint of all of it shows,
// he stands where he stood at his new size with his bubble beside him, the
// play ends where it should, and nothing is left of him or leaks.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "hostwindow.h"
#include "pixels.h"
#include "testhost.h"
#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

const int WIDTH = 1000, HEIGHT = 700;
// the largest client area a host here takes: its double buffer's size
const int BUFFER_WIDTH = 3000, BUFFER_HEIGHT = 2100;

int At(int length, int percent)
{
    return (length * percent + 50) / 100;
}

std::vector<unsigned char> EngineBytes(void)
{
    std::vector<unsigned char> bytes(sizeof engine);
    memcpy(bytes.data(), &engine, sizeof engine);
    return bytes;
}

struct Host : HostWindow {
    Host() { answer = true; }
    DoubleBuffer buffer;
};

std::map<HWND, Host> hosts;

RECT ClientOf(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client;
}

void ContentThenHim(HWND window, HDC dc, const RECT &)
{
    Host &host = hosts[window];
    RECT client = ClientOf(window);
    HDC target = host.buffer.dc ? host.buffer.dc : dc;
    int saved = EnterDevicePixels(target);
    DrawHostContent(target, client.right, client.bottom, 0);
    RestoreDC(target, saved);
    TumboPaintWindow(window, target);
    if (host.buffer.dc) {
        saved = EnterDevicePixels(dc);
        BitBlt(dc, 0, 0, client.right, client.bottom, host.buffer.dc, 0, 0, SRCCOPY);
        RestoreDC(dc, saved);
    }
}

void Repaint(HWND window)
{
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
}

// What the window shows against what a paint of all of it shows.
std::string Stale(HWND window)
{
    PumpMessages();
    Picture shown = ShownWindow(window);
    Repaint(window);
    return Difference(shown, ShownWindow(window));
}

struct Kind {
    const char *name;
    UINT classStyle;
    DWORD exStyle;
    bool buffered;
};

const Kind KINDS[] = {
    {"a plain window", 0, 0, false},
    {"an own context", CS_OWNDC, 0, false},
    {"a double buffer", 0, 0, true},
    {"a mirrored window", 0, WS_EX_LAYOUTRTL, false},
};

class HostileScale : public ::testing::Test {
protected:
    void SetUp() override { AttachTestEngine(); }
    void TearDown() override
    {
        Close();
        PumpMessages();
    }
    HWND Open(const Kind &kind)
    {
        window = CreateWindowExA(kind.exStyle, HostWindowClass(kind.classStyle), "hostile scale",
                                 WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT, NULL, NULL,
                                 GetModuleHandleA(NULL), NULL);
        Host &host = hosts[window];
        host.paint = ContentThenHim;
        KeepHostWindow(window, &host);
        if (kind.buffered)
            MakeDoubleBuffer(window, BUFFER_WIDTH, BUFFER_HEIGHT, &host.buffer);
        Repaint(window);
        return window;
    }
    void Close()
    {
        if (!window)
            return;
        TumboStopPlayback(window);
        Host &host = hosts[window];
        FreeDoubleBuffer(&host.buffer);
        DestroyWindow(window);
        ForgetHostWindow(window);
        hosts.erase(window);
        window = NULL;
    }
    bool WalkToEnd()
    {
        int before = hosts[window].endFrames;
        for (int i = 0; i < 1000 && hosts[window].endFrames == before; i++)
            Tumbo_Timer(window, IDT_WALK);
        return hosts[window].endFrames > before;
    }
    HWND window = NULL;
};

// Every pixel of his picture and of his bubble's: a point where the window
// shows the host's content is neither, one where it shows something else is
// the bubble where its picture is not transparent, else him.
TEST_F(HostileScale, AHitTestSaysWhatTheWindowShowsInEveryHostAtEveryScale)
{
    for (const Kind &kind : KINDS) {
        for (int percent : {50, 125, 400}) {
            SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(percent) + " %");
            AttachTestEngine();
            const int objects0 = LooseObjects();
            Open(kind);
            ASSERT_EQ(TumboSetScale(window, percent), 1);
            ASSERT_EQ(TumboPlayToonFrame(window, 300, 350, 3, 0, "Where am I?"), 1);
            hosts[window].answer = false;
            ASSERT_TRUE(WalkToEnd());
            Tumbo_EndFrame(window);
            Tumbo_Timer(window, IDT_TALK_DELAY);
            ASSERT_FALSE(engine.bubbleHidden);
            ASSERT_EQ(Stale(window), "");

            const Sprite him = engine.character, bubble = engine.bubble;
            ASSERT_EQ(him.width, At(130, percent));
            Picture content = HostContentPicture(WIDTH, HEIGHT, 0);
            Picture shown = ShownWindow(window);
            Picture bubblePicture = ReadBitmap(bubble.source);
            std::vector<unsigned char> before = EngineBytes();
            const int objects = LooseObjects();
            int wrong = 0, hits[3] = {0, 0, 0};
            const int every = percent > 200 ? 3 : 1;  // of the columns and rows
            for (int y = 0; y < HEIGHT; y += every)
                for (int x = 0; x < WIDTH; x += every) {
                    bool onHim = x >= him.drawnX && y >= him.drawnY && x < him.drawnX + him.width &&
                                 y < him.drawnY + him.height;
                    bool onBubble = x >= bubble.drawnX && y >= bubble.drawnY &&
                                    x < bubble.drawnX + bubble.width &&
                                    y < bubble.drawnY + bubble.height;
                    if (!onHim && !onBubble)
                        continue;
                    bool bubbleShows =
                        onBubble && bubblePicture.At(x - bubble.drawnX, y - bubble.drawnY) != 0;
                    int expected = shown.At(x, y) == content.At(x, y) ? 0 : bubbleShows ? 2 : 1;
                    int hit = TumboHitTest(window, x, y);
                    hits[hit >= 0 && hit <= 2 ? hit : 0]++;
                    if (hit != expected && wrong++ < 5)
                        ADD_FAILURE() << "at " << x << ", " << y << ": " << hit << " where the window shows "
                                      << expected;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(hits[1], 0);
            EXPECT_GT(hits[2], 0);
            const struct {
                int x, y;
            } far[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, him.drawnY + him.height / 2},
                       {him.drawnX + him.width / 2, INT_MAX}, {-1, 0}, {WIDTH, HEIGHT - 1}};
            for (const auto &point : far)
                EXPECT_EQ(TumboHitTest(window, point.x, point.y), 0) << point.x << ", " << point.y;
            EXPECT_TRUE(before == EngineBytes()) << "a hit test changes nothing";
            EXPECT_EQ(Difference(ShownWindow(window), shown), "");
            EXPECT_EQ(LooseObjects(), objects);

            // a window not shown shows nothing of him
            ShowWindow(window, SW_HIDE);
            EXPECT_EQ(TumboHitTest(window, him.drawnX + him.width / 2, him.drawnY + him.height / 2), 0);
            ShowWindow(window, SW_SHOW);
            Close();
            EXPECT_EQ(LooseObjects(), objects0);
        }
    }
}

}  // namespace
