// lifecycle_test.cpp - a play and its window: the stop call in every phase of
// every kind of play, windows closed or resized in the middle of a play, and
// the new play that follows on a new window.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "playtools.h"
#include "testhost.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

typedef std::vector<std::string> Trace;

// The phases of a play: how to reach each once the play has started.
struct Phase {
    const char *name;
    const char *event;  // the next event of the play in this phase
    int walkTicks;      // walk steps shown first
    bool paused;
};

const Phase PHASES[] = {
    {"walking", "walk", 10, false},  {"pre-talk delay", "delay", 0, false}, {"talking", "talk", 0, false},
    {"paused walk", "walk", 10, true}, {"paused talk", "talk", 0, true},
};

class PlayLife : public EngineTest {
protected:
    // A fresh engine and a fresh window with the backdrop painted.
    void Restart()
    {
        AttachTestEngine();
        if (IsWindow(window))
            DestroyTestHost(window);
        window = CreateTestHost(hostWidth, hostHeight);
        PaintBackdrop(window, hostWidth, hostHeight);
        TakeMessageBoxes();
#ifndef _WIN32
        idleObjects = PlatformLiveGdiObjects();
#endif
    }
    // Every kind of play brought into every phase, each from a fresh engine
    // and window, and then handed to check.
    void ForEveryPhase(const std::function<void(const std::string &context)> &check)
    {
        for (const PlayKind &kind : PlayKinds()) {
            for (const Phase &phase : PHASES) {
                std::string context = std::string(kind.name) + ", " + phase.name;
                Restart();
                ASSERT_TRUE(Reach(kind, phase)) << context;
                check(context);
            }
        }
    }
    int idleObjects = 0;
    Picture Shown() { return ReadWindow(window, 0, 0, hostWidth, hostHeight); }
    // Starts the play and brings it into the phase; false when it never gets there.
    bool Reach(const PlayKind &kind, const Phase &phase)
    {
        if (kind.start(window) == 0)
            return false;
        if (!RunUntil(window, phase.event))
            return false;
        TickTimer(window, IDT_WALK, phase.walkTicks);
        return !phase.paused || PauseTumboPlayback(window) == 1;
    }
};

// Ticks of every timer and an answer to a walk's end that nothing asked for.
void StrayCalls(HWND window)
{
    for (UINT id = IDT_WALK; id <= IDT_MOUTH; id++)
        Tumbo_Timer(window, id);
    Tumbo_EndFrame(window);
}

TEST_F(PlayLife, StopEndsEveryPlayInEveryPhaseAndHeLeavesTheWindow)
{
    Restart();
    Picture before = Shown();
    ForEveryPhase([&](const std::string &context) {
        ASSERT_NE(Difference(Shown(), before), "") << context << ": he is not to be seen";

        EXPECT_EQ(TumboStopPlayback(window), 1) << context;
        EXPECT_EQ(Difference(Shown(), before), "") << context << ": what lay under him and his bubble";
        EXPECT_EQ(IsTumboPlaying(), 0) << context;
        EXPECT_EQ(hostEvents.doneCount, 0) << context;
#ifndef _WIN32
        EXPECT_EQ(PlatformLiveGdiObjects(), idleObjects + KeptObjectCount()) << context;
        EXPECT_EQ(PlatformLiveTimers(), 0) << context;
#endif

        // nothing is left to stop, pause or continue, and stray calls change nothing
        std::vector<unsigned char> stopped = EngineBytes();
        int messages = (int)hostEvents.order.size();
        EXPECT_EQ(TumboStopPlayback(window), 0) << context;
        EXPECT_EQ(PauseTumboPlayback(window), 0) << context;
        EXPECT_EQ(ContinueTumboPlayback(window), 0) << context;
        StrayCalls(window);
        EXPECT_TRUE(EngineBytes() == stopped) << context;
        EXPECT_EQ((int)hostEvents.order.size(), messages) << context;
        EXPECT_EQ(Difference(Shown(), before), "") << context;

        // any play may start next, on the same window
        EXPECT_EQ(PlayKinds()[0].start(window), 1) << context;
    });
}

TEST_F(PlayLife, StopRefusesWhenNothingPlaysOnThatWindow)
{
    Restart();
    std::vector<unsigned char> idle = EngineBytes();
    EXPECT_EQ(TumboStopPlayback(window), 0);
    EXPECT_TRUE(EngineBytes() == idle);

    HWND other = CreateTestHost(200, 200);
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "mine"), 1);
    std::vector<unsigned char> playing = EngineBytes();
    EXPECT_EQ(TumboStopPlayback(other), 0);
    EXPECT_TRUE(EngineBytes() == playing);
    DestroyTestHost(other);

    // a play that has ended is not stopped, and a step leaves him standing
    hostEvents = HostEvents();
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:mine", "walk", "done"}));
    EXPECT_EQ(TumboStopPlayback(window), 0);
    ASSERT_NE(PlayKinds()[2].start(window), 0);
    EXPECT_EQ(RunPlay(window).back(), "done");
    HBITMAP standing = engine.character.source;
    EXPECT_EQ(TumboStopPlayback(window), 0);
    EXPECT_EQ(engine.character.source, standing);
}

TEST_F(PlayLife, AWindowClosedInAnyPhaseEndsItsPlay)
{
    ForEveryPhase([&](const std::string &context) {
        HWND closed = window;
        DestroyTestHost(closed);
        EXPECT_EQ(IsTumboPlaying(), 0) << context;
        EXPECT_EQ(hostEvents.doneCount, 0) << context;
#ifndef _WIN32
        EXPECT_EQ(PlatformLiveGdiObjects(), idleObjects + KeptObjectCount()) << context << ": what the play saved";
#endif
        // ticks of the old window that were on their way change nothing
        std::vector<unsigned char> idle = EngineBytes();
        StrayCalls(closed);
        EXPECT_TRUE(EngineBytes() == idle) << context;

        // every kind of play starts on a new window, and he is nowhere else
        window = CreateTestHost(hostWidth, hostHeight);
        PaintBackdrop(window, hostWidth, hostHeight);
        Picture before = Shown();
        HDC windowDc = GetDC(window);
        Tumbo_Paint(windowDc);
        ReleaseDC(window, windowDc);
        EXPECT_EQ(Difference(Shown(), before), "") << context << ": he is not drawn";
        for (const PlayKind &next : PlayKinds()) {
            EXPECT_NE(next.start(window), 0) << context << ", then " << next.name;
            EXPECT_EQ(TumboStopPlayback(window), 1) << context << ", then " << next.name;
        }
    });
}

TEST_F(PlayLife, APlayOnOneWindowRefusesEveryPlayOnAnother)
{
    Restart();
    HWND other = CreateTestHost(300, 300);
    ASSERT_EQ(PlayKinds()[0].start(window), 1);
    std::vector<unsigned char> playing = EngineBytes();
    for (const PlayKind &kind : PlayKinds())
        EXPECT_EQ(kind.start(other), 0) << kind.name;
    EXPECT_EQ(PauseTumboPlayback(other), 0);
    EXPECT_TRUE(EngineBytes() == playing);
    EXPECT_TRUE(TakeMessageBoxes().empty());
    // once it is over, the other window may have him
    EXPECT_EQ(RunPlay(window).back(), "done");
    EXPECT_NE(PlayKinds()[2].start(other), 0);
    EXPECT_EQ(engine.playWindow, other);
    DestroyTestHost(other);
    EXPECT_EQ(IsTumboPlaying(), 0);
}

// A host with two windows paints each as the protocol says, its background
// and then Tumbo_Paint: he is drawn only into his own window, and what lies
// under him is never taken from the other one. A memory context is the
// host's own double buffer of his window and is painted.
TEST_F(PlayLife, PaintDrawsOnlyWhereHeIs)
{
    Restart();
    Picture before = Shown();
    const COLORREF OTHER_COLOR = RGB(0x33, 0x66, 0xCC);
    HWND other = CreateTestHost(300, 200);
    MoveWindow(other, 660, 0, 300, 200, TRUE);
    PumpMessages();
    auto paintOther = [&]() {
        HDC dc = GetDC(other);
        RECT all = {0, 0, 300, 200};
        HBRUSH brush = CreateSolidBrush(OTHER_COLOR);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        Tumbo_Paint(dc);
        ReleaseDC(other, dc);
    };
    auto otherColourShown = [&](const Picture &picture) {
        uint32_t other = (uint32_t)GetRValue(OTHER_COLOR) << 16 | GetGValue(OTHER_COLOR) << 8 | GetBValue(OTHER_COLOR);
        return (int)std::count(picture.pixels.begin(), picture.pixels.end(), other);
    };

    // the other window paints before his first step, and again once he is in
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "Two windows"), 1);
    paintOther();
    TickTimer(window, IDT_WALK, 12);
    EXPECT_EQ(otherColourShown(Shown()), 0) << "his background was taken from the other window";
    paintOther();
    EXPECT_EQ(otherColourShown(ReadWindow(other, 0, 0, 300, 200)), 300 * 200) << "he is drawn into the other window";

    // and between a resize and his next step
    Tumbo_Size(window, MAKELPARAM(hostWidth, hostHeight));
    paintOther();
    TickTimer(window, IDT_WALK, 3);
    EXPECT_EQ(otherColourShown(Shown()), 0) << "his background was taken from the other window";

    // the host's double buffer of his window: its background, then him
    HDC windowDc = GetDC(window);
    HDC buffer = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, hostWidth, hostHeight);
    HGDIOBJ old = SelectObject(buffer, bitmap);
    DrawPicture(buffer, before);
    Tumbo_Paint(buffer);
    BitBlt(windowDc, 0, 0, hostWidth, hostHeight, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, old);
    DeleteObject(bitmap);
    DeleteDC(buffer);
    ReleaseDC(window, windowDc);
    EXPECT_NE(Difference(Shown(), before), "") << "he is drawn into the double buffer";

    EXPECT_EQ(TumboStopPlayback(window), 1);
    EXPECT_EQ(Difference(Shown(), before), "") << "what lay under him";
    DestroyTestHost(other);
}

// Nor is anything drawn or taken through a context that belongs to no window
// he is in and is no memory context: the screen's, or one whose window has
// gone away.
TEST_F(PlayLife, PaintOfTheScreenOrOfAWindowGoneTakesNothing)
{
    struct Context {
        const char *name;
        std::function<HDC()> take;
    } contexts[] = {
        {"the screen", [] { return GetDC(NULL); }},
        {"a window gone",
         [] {
             HWND gone = CreateTestHost(300, 200);
             HDC dc = GetDC(gone);
             DestroyTestHost(gone);
             return dc;
         }},
    };
    for (const Context &context : contexts) {
        Restart();
        HDC dc = context.take();
        PaintBackdrop(window, hostWidth, hostHeight);
        Picture before = Shown();
        // before his first step, and between a resize and his next step
        ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "Elsewhere"), 1) << context.name;
        Tumbo_Paint(dc);
        TickTimer(window, IDT_WALK, 12);
        Tumbo_Size(window, MAKELPARAM(hostWidth, hostHeight));
        Tumbo_Paint(dc);
        TickTimer(window, IDT_WALK, 3);
        EXPECT_EQ(TumboStopPlayback(window), 1) << context.name;
        EXPECT_EQ(Difference(Shown(), before), "") << context.name << ": what lay under him";
        ReleaseDC(NULL, dc);
    }
}

// Every entry point that takes a window, with handles that are no windows,
// while nothing plays and while a play runs: 0, and nothing changes.
TEST_F(PlayLife, HandlesThatAreNoWindowsAreRefused)
{
    HWND destroyed = CreateTestHost(100, 100);
    DestroyTestHost(destroyed);
    const HWND bad[] = {NULL, destroyed, (HWND)(uintptr_t)0x1234, (HWND)(intptr_t)-1};
    ToonFrame step;
    memset(&step, 0, sizeof step);
    step.seconds = 1;
    std::string path = ScratchPath("bad.tnf");
    struct Call {
        const char *name;
        std::function<int(HWND)> call;
    } calls[] = {
        {"Tumbo_Timer", [](HWND w) {
             for (UINT id = IDT_WALK; id <= IDT_MOUTH; id++)
                 Tumbo_Timer(w, id);
             return 0;
         }},
        {"Tumbo_EndFrame", [](HWND w) { return Tumbo_EndFrame(w); }},
        {"Tumbo_Size", [](HWND w) {
             Tumbo_Size(w, MAKELPARAM(100, 100));
             return 0;
         }},
        {"TumboPlayToonFrame", [](HWND w) { return TumboPlayToonFrame(w, 100, 100, 1, 1, "x"); }},
        {"TumboPlayToonStep", [&step](HWND w) { return TumboPlayToonStep(w, &step, 200, 200); }},
        {"TumboPlayToonFile", [&path](HWND w) { return TumboPlayToonFile(w, path.c_str()); }},
        {"TumboPlayToonResource", [](HWND w) { return TumboPlayToonResource(w, TestModule(), "NOCOUNT"); }},
        {"PauseTumboPlayback", [](HWND w) { return PauseTumboPlayback(w); }},
        {"ContinueTumboPlayback", [](HWND w) { return ContinueTumboPlayback(w); }},
        {"TumboStopPlayback", [](HWND w) { return TumboStopPlayback(w); }},
    };
    for (bool playing : {false, true}) {
        Restart();
        if (playing) {
            ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "x"), 1);
            TickTimer(window, IDT_WALK, 2);
        }
        std::vector<unsigned char> before = EngineBytes();
        for (const Call &call : calls) {
            for (HWND w : bad) {
                EXPECT_EQ(call.call(w), 0) << call.name << " " << w << (playing ? ", playing" : "");
                EXPECT_TRUE(EngineBytes() == before) << call.name << " " << w << (playing ? ", playing" : "");
            }
        }
        Tumbo_Paint(NULL);
        EXPECT_TRUE(EngineBytes() == before);
        EXPECT_TRUE(hostEvents.order.empty());
        EXPECT_TRUE(TakeMessageBoxes().empty());
    }
}

// A resize while he walks re-plans the walk from where he stands; the host's
// points in client pixels stay as given. The window shrinks to 320 x 240.
TEST_F(PlayLife, AResizeReplansTheWalkUnderWay)
{
    struct Case {
        const char *name;
        int kind;         // PlayKinds()
        int walksBefore;  // walks of the play finished first
        bool paused;
        bool replanned;
        int x, y;  // the walk's end after the resize
    } cases[] = {
        {"toon, entry", 0, 0, false, true, 117, 67},
        {"toon, to the next frame, paused", 0, 1, true, true, 217, 117},
        {"toon, closing walk", 0, 2, false, true, 370, 235},
        {"frame, walk in", 1, 0, false, false, 0, 0},
        {"frame, walk out, paused", 1, 1, true, true, 370, 195},
        {"step", 2, 0, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        Restart();
        ASSERT_NE(PlayKinds()[c.kind].start(window), 0) << c.name;
        for (int walk = 0; walk < c.walksBefore; walk++) {
            ASSERT_EQ(StepPlay(window), "walk") << c.name;
            ASSERT_TRUE(RunUntil(window, "walk")) << c.name;
        }
        TickTimer(window, IDT_WALK, 3);
        if (c.paused) {
            ASSERT_EQ(PauseTumboPlayback(window), 1) << c.name;
        }
        EnginePoint here = {engine.character.x, engine.character.y};
        std::vector<WalkStep> planned(engine.walkPath, engine.walkPath + WALK_PATH_SIZE);
        int pose = engine.walkPose;

        MoveWindow(window, 0, 0, 320, 240, TRUE);
        if (c.paused) {
            ASSERT_EQ(ContinueTumboPlayback(window), 1) << c.name;
        }
        if (c.replanned) {
            ExpectWalk(here.x, here.y, c.x, c.y, pose, c.name);
        } else {
            EXPECT_TRUE(std::equal(planned.begin(), planned.end(), engine.walkPath,
                                   [](const WalkStep &a, const WalkStep &b) {
                                       return a.x == b.x && a.y == b.y && a.bitmap == b.bitmap;
                                   }))
                << c.name << ": the host's point stays";
        }
        int endFrames = hostEvents.endFrameCount;
        hostEvents.answerEndFrame = false;
        FinishWalk(window);
        EXPECT_EQ(hostEvents.endFrameCount, endFrames + 1) << c.name;
        EXPECT_EQ(engine.character.x, engine.walkPath[engine.walkStepCount].x) << c.name;
        hostEvents.answerEndFrame = true;
        Tumbo_EndFrame(window);
        if (hostEvents.doneCount == 0)
            RunPlay(window);
        EXPECT_EQ(hostEvents.doneCount, 1) << c.name;
    }
}

}  // namespace
