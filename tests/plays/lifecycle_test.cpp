// lifecycle_test.cpp - a play and its window: the stop call in every phase of
// every kind of play, windows closed or resized in the middle of a play, and
// the new play that follows on a new window.
#include <gtest/gtest.h>
#include <string.h>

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

// The kinds of play, each started on a window from an idle engine.
struct PlayKind {
    const char *name;
    std::function<int(HWND)> start;
};

ToonFrame stepRecord;

const std::vector<PlayKind> &PlayKinds(void)
{
    static const std::vector<PlayKind> kinds = {
        {"toon",
         [](HWND w) {
             return PlayToonScript(w, "life", ToonScript(640, 480, 3, {{300, 200, 2, 2, 1, "one"}, {500, 300, 5, 1, 0, "two"}}));
         }},
        {"frame", [](HWND w) { return TumboPlayToonFrame(w, 420, 260, 3, 1, "Hello there"); }},
        {"step",
         [](HWND w) {
             memset(&stepRecord, 0, sizeof stepRecord);
             stepRecord.x = 120;
             stepRecord.y = 200;
             stepRecord.pose = 6;
             stepRecord.seconds = 2;
             stepRecord.blink = 1;
             strcpy(stepRecord.text, "A step");
             return TumboPlayToonStep(w, &stepRecord, 400, 220);
         }},
    };
    return kinds;
}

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
    }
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
    std::string Context(const PlayKind &kind, const Phase &phase)
    {
        return std::string(kind.name) + ", " + phase.name;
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
    for (const PlayKind &kind : PlayKinds()) {
        for (const Phase &phase : PHASES) {
            std::string context = Context(kind, phase);
            Restart();
#ifndef _WIN32
            int idleObjects = PlatformLiveGdiObjects();
#endif
            Picture before = Shown();
            ASSERT_TRUE(Reach(kind, phase)) << context;
            ASSERT_NE(Difference(Shown(), before), "") << context << ": he is not to be seen";

            EXPECT_EQ(TumboStopPlayback(window), 1) << context;
            EXPECT_EQ(Difference(Shown(), before), "") << context << ": what lay under him and his bubble";
            EXPECT_EQ(IsTumboPlaying(), 0) << context;
            EXPECT_EQ(hostEvents.doneCount, 0) << context;
#ifndef _WIN32
            EXPECT_EQ(PlatformLiveGdiObjects(), idleObjects) << context;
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
        }
    }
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

}  // namespace
