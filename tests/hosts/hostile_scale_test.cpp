// hostile_scale_test.cpp - his size and the hit test in hosts of every kind,
// asked as a hostile host asks: a point of every pixel he and his bubble
// cover, in plain, own-context, double-buffered and mirrored windows at the
// smallest, an odd and the largest scale; and a new DPI in every phase of a
// play, brought as Windows brings it (the window's DPI changes, the host
// takes the size suggested for it), also while the system fails or the
// window is hidden or minimised.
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
#include "toontext.h"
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

// The host's content at a size, made once.
const Picture &Content(int width, int height)
{
    static std::map<std::pair<int, int>, Picture> made;
    Picture &picture = made[std::make_pair(width, height)];
    if (picture.pixels.empty())
        picture = HostContentPicture(width, height, 0);
    return picture;
}

void ContentThenHim(HWND window, HDC dc, const RECT &)
{
    Host &host = hosts[window];
    RECT client = ClientOf(window);
    HDC target = host.buffer.dc ? host.buffer.dc : dc;
    int saved = EnterDevicePixels(target);
    DrawPicture(target, Content(client.right, client.bottom));
    RestoreDC(target, saved);
    TumboPaintWindow(window, target);
    if (host.buffer.dc) {
        saved = EnterDevicePixels(dc);
        BitBlt(dc, 0, 0, client.right, client.bottom, host.buffer.dc, 0, 0, SRCCOPY);
        RestoreDC(dc, saved);
    }
}

const Kind KINDS[] = {
    {"a plain window", 0, 0, false},
    {"an own context", CS_OWNDC, 0, false},
    {"a double buffer", 0, 0, true},
    {"a mirrored window", 0, WS_EX_LAYOUTRTL, false},
};

class HostileScale : public ::testing::Test {
public:
    void SetUp() override { AttachTestEngine(); }
    void TearDown() override
    {
        Close();
        PumpMessages();
    }
    HWND Open(const Kind &kind, int width = WIDTH, int height = HEIGHT)
    {
        window = CreateWindowExA(kind.exStyle, HostWindowClass(kind.classStyle), "hostile scale",
                                 WS_POPUP | WS_VISIBLE, 0, 0, width, height, NULL, NULL,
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
    bool WalkToEnd() { return ::WalkToEnd(window, hosts[window]); }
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
            const Picture &content = Content(WIDTH, HEIGHT);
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
            } distant[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, him.drawnY + him.height / 2},
                       {him.drawnX + him.width / 2, INT_MAX}, {-1, 0}, {WIDTH, HEIGHT - 1}};
            for (const auto &point : distant)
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

#ifndef _WIN32
// The steps of a play as the host's timers bring them, until it is over or
// only a new step would move him.
void RunToEnd(HWND window)
{
    for (int i = 0; i < 2000 && engine.playInProgress; i++) {
        if (engine.walking)
            Tumbo_Timer(window, IDT_WALK);
        else if (engine.pendingTalkSeconds != 0)
            Tumbo_Timer(window, IDT_TALK_DELAY);
        else if (!engine.bubbleHidden)
            Tumbo_Timer(window, IDT_TALK);
        else
            break;
    }
}

// His centre, and where his bubble must stand at his size: its tail's tip
// level with his anchor, 35 pixels below his top, 15 pixels aside of his
// centre line (lengths at 100 %).
void ExpectBubbleBesideHim(int percent)
{
    const Sprite &him = engine.character, &bubble = engine.bubble;
    EXPECT_EQ(bubble.width, At(160, percent));
    EXPECT_EQ(bubble.height, At(95, percent));
    EXPECT_EQ(bubble.drawnY, him.drawnY + At(35, percent) - At(50, percent));
    int axis = him.drawnX + At(65, percent);
    EXPECT_TRUE(bubble.drawnX == axis + At(15, percent) ||
                bubble.drawnX == axis - bubble.width - At(15, percent))
        << bubble.drawnX << " beside " << axis;
}

// A new DPI in each phase of each kind of play, once or several times in a
// row: the host takes the size Windows suggests for it, which reaches the
// library as a resize.
TEST_F(HostileScale, ANewDpiInEveryPhaseOfEveryPlay)
{
    static ToonFrame step;
    const struct Play {
        const char *name;
        std::function<int(HWND)> start;
        bool step;  // he stands when it is over
        bool toon;  // its point is in design coordinates: it moves with the window's size
    } plays[] = {
        {"a frame", [](HWND w) { return TumboPlayToonFrame(w, 420, 260, 3, 1, "Hello there"); }, false, false},
        {"a toon",
         [](HWND w) {
             ToonBytes toon;
             std::string error;
             EXPECT_TRUE(CompileToonText("title \"dpi\"\ndesign 640 400\nspeed 3\nframe\n at 420 260\n pose 3\n"
                                         " seconds 2\n blink 1\n text \"Hello there\"\n",
                                         &toon, &error))
                 << error;
             std::string path = ScratchPath("dpi.tnf");
             WriteFileBytes(path, toon);
             return TumboPlayToonFile(w, path.c_str());
         },
         false, true},
        {"a step",
         [](HWND w) {
             memset(&step, 0, sizeof step);
             step.x = 120;
             step.y = 200;
             step.pose = 6;
             step.seconds = 2;
             step.blink = 1;
             strcpy(step.text, "A step");
             return TumboPlayToonStep(w, &step, 420, 260);
         },
         true, false},
    };
    const struct Phase {
        const char *name;
        std::function<void(HostileScale *, HWND)> reach;
    } phases[] = {
        {"walking", [](HostileScale *, HWND w) { TickTimer(w, IDT_WALK, 5); }},
        {"walk paused",
         [](HostileScale *, HWND w) {
             TickTimer(w, IDT_WALK, 5);
             PauseTumboPlayback(w);
         }},
        {"before he speaks", [](HostileScale *t, HWND) { ASSERT_TRUE(t->WalkToEnd()); }},
        {"speaking, the mouth moving",
         [](HostileScale *t, HWND w) {
             ASSERT_TRUE(t->WalkToEnd());
             Tumbo_Timer(w, IDT_TALK_DELAY);
             TickTimer(w, IDT_MOUTH, 3);
         }},
        {"talk paused",
         [](HostileScale *t, HWND w) {
             ASSERT_TRUE(t->WalkToEnd());
             Tumbo_Timer(w, IDT_TALK_DELAY);
             PauseTumboPlayback(w);
         }},
    };
    const std::vector<UINT> changes[] = {{}, {192}, {288, 120, 96}};
    for (const Kind &kind : KINDS)
    for (const Play &play : plays) {
        int normalEndX = 0, normalEndY = 0;  // where the walk ends with no new DPI
        for (const Phase &phase : phases)
            for (const std::vector<UINT> &dpis : changes) {
                if (dpis.empty() && &phase != phases)
                    continue;  // once for each play
                // the other hosts: a frame walking and speaking, several DPIs in a row
                if (&kind != KINDS && (&play != plays || (&phase != phases && &phase != phases + 3) ||
                                       (!dpis.empty() && dpis.size() < 2)))
                    continue;
                // a toon: several DPIs in a row, walking, before he speaks and speaking
                if (play.toon && (dpis.size() == 1 || &phase == phases + 1 || &phase == phases + 4))
                    continue;
                SCOPED_TRACE(std::string(kind.name) + ", " + play.name + ", " + phase.name + ", to " +
                             (dpis.empty() ? "none" : std::to_string(dpis.front())) +
                             (dpis.size() > 1 ? " and on" : ""));
                AttachTestEngine();
                const int objects0 = LooseObjects();
                Open(kind, 640, 400);
                Host &host = hosts[window];
                host.followDpi = true;
                int endX = 0, endY = 0, ends = 0;
                host.onEndFrame = [&](HWND) {
                    if (ends++)
                        return;  // the walk out
                    endX = engine.character.drawnX + HalfCharacter();
                    endY = engine.character.drawnY + HalfCharacter();
                };
                ASSERT_NE(play.start(window), 0);
                phase.reach(this, window);
                for (UINT dpi : dpis) {
                    int percent = (int)(dpi * 100 + 48) / 96;
                    SCOPED_TRACE(std::to_string(percent) + " %");
                    int centreX = engine.character.drawnX + HalfCharacter();
                    int centreY = engine.character.drawnY + HalfCharacter();
                    PlatformSetWindowDpi(window, dpi);
                    PumpMessages();
                    ASSERT_EQ(engine.scale, percent);
                    EXPECT_EQ(ClientOf(window).right, MulDiv(640, percent, 100));
                    EXPECT_NEAR(engine.character.drawnX + HalfCharacter(), centreX, 1) << "he does not jump";
                    EXPECT_NEAR(engine.character.drawnY + HalfCharacter(), centreY, 1);
                    EXPECT_EQ(engine.character.width, At(130, percent));
                    if (!engine.bubbleHidden)
                        ExpectBubbleBesideHim(percent);
                    EXPECT_EQ(Stale(window), "") << "the window shows what a paint of it shows";
                }
                if (engine.pauseState != PAUSE_NONE)
                    ContinueTumboPlayback(window);
                RunToEnd(window);
                if (dpis.empty()) {
                    normalEndX = endX;
                    normalEndY = endY;
                }
                // his centre where it is at 100 %, give or take the half of an odd size
                if (!play.toon) {
                    EXPECT_NEAR(endX, normalEndX, 1) << "the walk ends where it should";
                    EXPECT_NEAR(endY, normalEndY, 1);
                }
                if (play.step && dpis.size() > 1) {
                    // standing between steps: another DPI, and the next step
                    EXPECT_EQ(Stale(window), "");
                    int centreX = engine.character.drawnX + HalfCharacter();
                    int centreY = engine.character.drawnY + HalfCharacter();
                    PlatformSetWindowDpi(window, 144);
                    PumpMessages();
                    EXPECT_EQ(Stale(window), "") << "standing between steps";
                    step.x = centreX;
                    step.y = centreY;
                    ASSERT_NE(TumboPlayToonStep(window, &step, 600, 300), 0);
                    EXPECT_EQ(engine.scale, 150);
                    EXPECT_NEAR(engine.character.drawnX + HalfCharacter(), centreX, 1) << "the next step";
                    EXPECT_NEAR(engine.character.drawnY + HalfCharacter(), centreY, 1);
                    EXPECT_EQ(engine.character.width, At(130, 150));
                    EXPECT_EQ(Stale(window), "") << "the next step";
                    RunToEnd(window);
                    EXPECT_EQ(Stale(window), "");
                }
                if (play.step) {
                    // a frame play takes him out
                    ASSERT_EQ(TumboPlayToonFrame(window, 600, 300, 1, 0, NULL), 1);
                    RunToEnd(window);
                }
                TumboStopPlayback(window);
                PumpMessages();
                RECT client = ClientOf(window);
                EXPECT_EQ(Difference(ShownWindow(window), Content(client.right, client.bottom)),
                          "")
                    << "nothing of him is left";
                Close();
                EXPECT_EQ(LooseObjects(), objects0) << "nothing leaks";
            }
    }
}

// A new DPI while the system fails (no context of the window, no bitmap for
// his new pictures, no memory context), or while the window is hidden or
// minimised: whatever the window shows once it shows again is what a paint
// of it shows, and the play ends with nothing of him left and nothing kept.
TEST_F(HostileScale, ANewDpiWhileTheSystemFailsOrTheWindowIsAway)
{
    const struct Trouble {
        const char *name;
        std::function<void(HWND)> begin, end;
        bool whileSpeaking;  // asked while he speaks too
    } troubles[] = {
        {"no context", [](HWND) { PlatformFailNext("GetDC", 3); }, [](HWND) {}, true},
        {"no section", [](HWND) { PlatformFailNext("CreateDIBSection", 1); }, [](HWND) {}, false},
        {"no sections", [](HWND) { PlatformFailNext("CreateDIBSection", 40); }, [](HWND) {}, true},
        {"no bitmap", [](HWND) { PlatformFailNext("CreateCompatibleBitmap", 2); }, [](HWND) {}, false},
        {"no memory context", [](HWND) { PlatformFailNext("CreateCompatibleDC", 2); }, [](HWND) {}, false},
        {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, [](HWND w) { ShowWindow(w, SW_SHOW); }, true},
        {"minimised", [](HWND w) { PlatformSetIconic(w, TRUE); }, [](HWND w) { PlatformSetIconic(w, FALSE); },
         false},
    };
    for (const Trouble &trouble : troubles)
        for (bool speaking : {false, true}) {
            if (speaking && !trouble.whileSpeaking)
                continue;
            SCOPED_TRACE(std::string(trouble.name) + (speaking ? ", speaking" : ", walking"));
            AttachTestEngine();
            const int objects0 = LooseObjects();
            Open(KINDS[0], 640, 400);
            hosts[window].followDpi = true;
            ASSERT_EQ(TumboPlayToonFrame(window, 420, 260, 3, 1, "Hello there"), 1);
            if (speaking) {
                ASSERT_TRUE(WalkToEnd());
                Tumbo_Timer(window, IDT_TALK_DELAY);
            } else {
                TickTimer(window, IDT_WALK, 5);
            }
            trouble.begin(window);
            PlatformSetWindowDpi(window, 288);
            TickTimer(window, speaking ? IDT_MOUTH : IDT_WALK, 3);
            PlatformClearFailures();
            trouble.end(window);
            PumpMessages();
            EXPECT_EQ(Stale(window), "");
            if (engine.scale != 300) {
                // the next resize takes the scale up
                RECT client = ClientOf(window);
                Tumbo_Size(window, MAKELPARAM(client.right, client.bottom));
                EXPECT_EQ(engine.scale, 300);
                EXPECT_EQ(Stale(window), "");
            }
            RunToEnd(window);
            EXPECT_EQ(hosts[window].dones, 1);
            PumpMessages();
            RECT client = ClientOf(window);
            EXPECT_EQ(Difference(ShownWindow(window), Content(client.right, client.bottom)), "")
                << "nothing of him is left";
            Close();
            EXPECT_EQ(LooseObjects(), objects0) << "nothing leaks";
        }
}
#endif

}  // namespace
