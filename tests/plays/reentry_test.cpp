// reentry_test.cpp - the host calls the library from inside one of its
// message boxes. A box's modal loop goes on dispatching the host's posted
// messages and timers, so every kind of play may be started while a toon
// call is still loading: each must be refused, and the toon must then start
// or be refused as if nothing had happened in between.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "playtools.h"
#include "testhost.h"
#include "toontext.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

typedef std::vector<std::string> Trace;

const std::string TWO_FRAMES =
    ToonScript(640, 480, 3, {{300, 200, 2, 2, 1, "one"}, {500, 300, 5, 1, 0, "two"}});

// A toon of two frames whose last frame is one byte short: it plays after
// the warning "Error reading".
std::string ShortToonPath(void)
{
    ToonBytes toon;
    std::string error;
    EXPECT_TRUE(CompileToonText(TWO_FRAMES, &toon, &error)) << error;
    toon.pop_back();
    std::string path = ScratchPath("short.tnf");
    WriteFileBytes(path, toon);
    return path;
}

// The toon calls whose load shows a box, and what each returns afterwards.
struct BoxedCall {
    const char *name;
    std::function<int(HWND)> call;
    int result;
};

const std::vector<BoxedCall> &BoxedCalls(void)
{
    static const std::vector<BoxedCall> calls = {
        {"warning: a short last frame", [](HWND w) { return TumboPlayToonFile(w, ShortToonPath().c_str()); }, 1},
        {"error: no such file",
         [](HWND w) { return TumboPlayToonFile(w, ScratchPath("missing.tnf").c_str()); }, 0},
        {"error: no such resource", [](HWND w) { return TumboPlayToonResource(w, TestModule(), "MISSING"); }, 0},
    };
    return calls;
}

// The plays a host may start from inside the box: every kind on the toon's
// window, and a few more.
struct InnerPlay {
    std::string name;
    std::function<int(HWND toonWindow, HWND second)> start;
};

std::vector<InnerPlay> InnerPlays(void)
{
    std::vector<InnerPlay> plays = {
        {"one-frame toon",
         [](HWND w, HWND) { return PlayToonScript(w, "one", ToonScript(640, 480, 3, {{320, 240, 1, 1, 0, "x"}})); }},
        {"toon resource", [](HWND w, HWND) { return TumboPlayToonResource(w, TestModule(), "NOCOUNT"); }},
        {"frame on a second window", [](HWND, HWND s) { return TumboPlayToonFrame(s, 150, 100, 3, 1, "there"); }},
    };
    for (const PlayKind &kind : PlayKinds()) {
        std::function<int(HWND)> start = kind.start;
        plays.push_back({kind.name, [start](HWND w, HWND) { return start(w); }});
    }
    return plays;
}

class BoxReentry : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        second = CreateTestHost(300, 200);
        // beside the toon's window, so that neither covers the other
        MoveWindow(second, 660, 0, 300, 200, TRUE);
        PumpMessages();
    }
    void TearDown() override
    {
        if (IsWindow(second))
            DestroyTestHost(second);
        EngineTest::TearDown();
    }
    HWND second = NULL;
};

TEST_F(BoxReentry, APlayStartedFromInsideTheBoxIsRefusedAndTheToonGoesOnAlone)
{
    for (const BoxedCall &outer : BoxedCalls()) {
        for (const InnerPlay &inner : InnerPlays()) {
            std::string context = std::string(outer.name) + ", " + inner.name;
            hostEvents = HostEvents();
            int innerResult = -1;
            bool innerPlaying = true;
            hostEvents.onBox = [&](HWND) {
                innerResult = inner.start(window, second);
                innerPlaying = IsTumboPlaying() != 0;
            };
            int result = outer.call(window);
            EXPECT_EQ(innerResult, 0) << context << ": the play from inside the box";
            EXPECT_FALSE(innerPlaying) << context;
            EXPECT_EQ(TakeMessageBoxes().size(), 1u) << context << ": the toon's own box only";
            ASSERT_EQ(result, outer.result) << context;

            if (result) {
                // exactly one play, the toon's: it pauses, continues and is done once
                EXPECT_EQ(TumboPlayToonFrame(second, 150, 100, 1, 0, "no"), 0) << context;
                EXPECT_EQ(PauseTumboPlayback(window), 1) << context;
                EXPECT_EQ(ContinueTumboPlayback(window), 1) << context;
                EXPECT_EQ(RunPlay(window),
                          (Trace{"walk", "delay", "talk:one", "walk", "delay", "talk:two", "walk", "done"}))
                    << context;
                EXPECT_EQ(hostEvents.doneCount, 1) << context;
            }
            EXPECT_EQ(IsTumboPlaying(), 0) << context;
            EXPECT_EQ(engine.playInProgress, 0) << context;
#ifndef _WIN32
            EXPECT_EQ(PlatformLiveTimers(), 0) << context;
#endif
            // the lock is free: a play on the second window starts and stops,
            // and nothing comes after the stop
            hostEvents = HostEvents();
            EXPECT_EQ(TumboPlayToonFrame(second, 150, 100, 1, 0, "next"), 1) << context;
            EXPECT_EQ(TumboStopPlayback(window), 0) << context;
            EXPECT_EQ(TumboStopPlayback(second), 1) << context;
            for (UINT id = IDT_WALK; id <= IDT_MOUTH; id++) {
                Tumbo_Timer(window, id);
                Tumbo_Timer(second, id);
            }
            PumpMessages();
            EXPECT_TRUE(hostEvents.order.empty()) << context;
        }
    }
}

TEST_F(BoxReentry, StopPauseAndTheQueryFromInsideTheBoxChangeNothing)
{
    std::vector<int> results;
    hostEvents.onBox = [&](HWND) {
        results = {TumboStopPlayback(window), PauseTumboPlayback(window), ContinueTumboPlayback(window),
                   IsTumboPlaying()};
    };
    ASSERT_EQ(TumboPlayToonFile(window, ShortToonPath().c_str()), 1);
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(RunPlay(window).back(), "done");
    EXPECT_EQ(hostEvents.doneCount, 1);
}

TEST_F(BoxReentry, AToonWhoseWindowIsClosedFromInsideTheBoxIsRefused)
{
    hostEvents.onBox = [&](HWND owner) { DestroyWindow(owner); };
    EXPECT_EQ(TumboPlayToonFile(window, ShortToonPath().c_str()), 0);
    TakeMessageBoxes();
    EXPECT_EQ(IsTumboPlaying(), 0);
    EXPECT_EQ(engine.playInProgress, 0);
#ifndef _WIN32
    EXPECT_EQ(PlatformLiveTimers(), 0);
#endif
    EXPECT_EQ(TumboPlayToonFrame(second, 150, 100, 1, 0, "next"), 1);
    EXPECT_EQ(RunPlay(second).back(), "done");
}

}  // namespace
