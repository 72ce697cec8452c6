// clock_test.cpp - plays against the virtual clock of the native Windows
// layer: how long talks last, what a pause leaves running, what a play leaves
// behind, and plays whose walk timer cannot be started. Native build only.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "platform_test.h"
#include "playtools.h"
#include "testhost.h"

namespace {

// The names of a play's events in the order they are handled; RunPlay's result is compared with
// one of these as a whole, so a missing, extra or swapped event fails.
typedef std::vector<std::string> Trace;

// Fixture whose plays run on the virtual clock, which moves only when a test advances it, so the
// durations below are compared exactly and not within a tolerance.
class ClockPlay : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A step reads all its settings from the record, so a field that a test leaves alone must
        // be zero and not whatever was in memory.
        memset(&record, 0, sizeof record);
    }

    // Runs the clock from timer to timer, forwarding the engine's timer
    // messages as a host does, until stop() holds; the milliseconds it took,
    // or -1 when limit milliseconds pass first.
    long RunClock(const std::function<bool()> &stop, long limit = 200000)
    {
        DWORD start = PlatformNow();
        while (!stop()) {
            // A negative due time is taken as no timer to wait for. The clock could then never
            // reach stop(), so the loop gives up with -1 instead of spinning.
            LONG due = PlatformNextTimerDue();
            // The limit is checked before the clock moves, so a wait that would pass it is not
            // begun. Having exactly limit milliseconds gone by is still allowed.
            if (due < 0 || (long)(PlatformNow() - start) + due > limit)
                return -1;
            PlatformAdvanceClock((DWORD)due);
            MSG message;
            // stop() is asked again before each message: once it holds, the remaining messages
            // stay queued and the engine is left in just the state the test waited for.
            while (!stop() && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
                // The engine's timers are handed straight to Tumbo_Timer, so these tests do not
                // depend on a window procedure to forward them.
                if (message.message == WM_TIMER && message.hwnd == window)
                    Tumbo_Timer(window, (UINT)message.wParam);
                else
                    DispatchMessageA(&message);
            }
        }
        return (long)(PlatformNow() - start);
    }
    long RunToEndOfWalk()
    {
        // Counts from the moment of the call, so walks that ended earlier in the same play do not
        // stop the clock at once.
        int before = hostEvents.endFrameCount;
        return RunClock([before] { return hostEvents.endFrameCount > before; });
    }
    // From a walk's end to what follows the talk: the next walk or the end.
    long RunTalk()
    {
        // Call this only when a walk has just ended. While a walk is running the condition already
        // holds and the result would be 0.
        int done = hostEvents.doneCount;
        return RunClock([done] { return engine.walking != 0 || hostEvents.doneCount > done; });
    }

    ToonFrame record;
};

// Each expected time is the half-second delay before he speaks plus the seconds the engine
// accepts: 500 + 2 * 1000 = 2500 for the toon, 500 + 5 * 1000 = 5500 for a frame play, with or
// without text.
TEST_F(ClockPlay, ATalkTakesHalfASecondAndItsSeconds)
{
    struct Case {
        const char *name;
        std::function<int(HWND, ToonFrame *)> start;
        long talk;  // milliseconds from the walk's end
    } cases[] = {
        {"toon frame of 2 seconds",
         [](HWND w, ToonFrame *) { return PlayToonScript(w, "clock", ToonScript(640, 480, 3, {{300, 200, 1, 2, 0, "two"}})); },
         2500},
        {"frame play", [](HWND w, ToonFrame *) { return TumboPlayToonFrame(w, 300, 200, 1, 0, "five"); }, 5500},
        {"frame play without text", [](HWND w, ToonFrame *) { return TumboPlayToonFrame(w, 300, 200, 1, 1, NULL); },
         5500},
        {"step of 0 seconds",
         [](HWND w, ToonFrame *r) {
             // Zero is raised to one second, so the talk takes 500 + 1000 = 1500 ms.
             r->seconds = 0;
             return (int)TumboPlayToonStep(w, r, 300, 200);
         },
         1500},
        {"step of 250 seconds",
         [](HWND w, ToonFrame *r) {
             // Seconds are cut to 100, so the talk takes 500 + 100 * 1000 = 100500 ms.
             r->seconds = 250;
             return (int)TumboPlayToonStep(w, r, 300, 200);
         },
         100500},
        {"step of -1 seconds",
         [](HWND w, ToonFrame *r) {
             // A negative number counts as too large, not too small: it gives the full 100 seconds
             // and not the one second that zero gets.
             r->seconds = -1;
             return (int)TumboPlayToonStep(w, r, 300, 200);
         },
         100500},
    };
    for (const Case &c : cases) {
        AttachTestEngine();
        hostEvents = HostEvents();
        // Set again for each case, because a step that starts writes its target into the record.
        // The next step would otherwise set out from 300, 200 and have no distance to walk.
        record.x = 100;
        record.y = 100;
        // Toon and frame plays return 1, but a step is only known to return something other than
        // 0, so the shared check is for non-zero.
        ASSERT_NE(c.start(window, &record), 0) << c.name;
        ASSERT_GT(RunToEndOfWalk(), 0) << c.name;
        EXPECT_EQ(RunTalk(), c.talk) << c.name;
        // A toon or frame play still has its walk out to do here. A step is already done, so the
        // clock returns 0 at once, and 0 has to pass.
        EXPECT_GE(RunClock([] { return hostEvents.doneCount > 0; }), 0) << c.name;
        EXPECT_EQ(hostEvents.doneCount, 1) << c.name;
        // nothing of the play is left running
        EXPECT_EQ(PlatformLiveTimers(), 0) << c.name;
        // Compared with KeptContextCount and not with zero, since the contexts it counts may
        // outlive a play.
        EXPECT_EQ(PlatformLiveDCs(), KeptContextCount()) << c.name;
    }
}

// Steps of the walk come at the walk period: the first 150 ms after the start.
TEST_F(ClockPlay, AWalkTakesItsTicksAtTheWalkPeriod)
{
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "x"), 1);
    // The walk ends one tick after its step count: a count of 10 makes 11 ticks, or 1650 ms. The
    // count is read now, while the plan is that of the walk just started.
    const long ticks = engine.walkStepCount + 1;
    EXPECT_EQ(RunToEndOfWalk(), ticks * 150);
}

TEST_F(ClockPlay, NothingMovesWhilePaused)
{
    // Raised by the hook at each write to the window, so a zero after time has passed shows that
    // nothing was drawn.
    int writes = 0;
    ASSERT_EQ(PlayToonScript(window, "paused", ToonScript(640, 480, 3, {{400, 300, 2, 3, 1, "wait for me"}})), 1);
    const long walkTicks = engine.walkStepCount + 1;
    // Four ticks in, 600 ms after the start, the walk is stopped well before its end so that there
    // is a rest to continue.
    ASSERT_EQ(RunClock([] { return engine.walkStepIndex == 4; }), 4 * 150);

    // a frozen walk: no timer, no drawing, the same step
    ASSERT_EQ(PauseTumboPlayback(window), 1);
    EXPECT_EQ(PlatformLiveTimers(), 0);
    PlatformSetWindowWriteHook([](HWND, const RECT *, void *count) { ++*(int *)count; }, &writes);
    // Ten seconds is far longer than the walk period or the talk delay, so a timer left running
    // would show up as a write or a changed step.
    PlatformAdvanceClock(10000);
    PumpMessages();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(engine.walkStepIndex, 4);
    // The hook comes off before the walk goes on, because drawing is expected again from here.
    PlatformSetWindowWriteHook(NULL, NULL);
    ASSERT_EQ(ContinueTumboPlayback(window), 1);
    // Only the ticks not yet taken remain, each a full period long: the ten seconds of the pause
    // add nothing and no step is repeated.
    EXPECT_EQ(RunToEndOfWalk(), (walkTicks - 4) * 150);

    // a talk broken off a second into its three: no timer, no drawing; on
    // continue the whole talk again
    ASSERT_EQ(RunClock([] { return engine.bubbleHidden == 0; }), 500);
    PlatformAdvanceClock(1000);
    ASSERT_EQ(PauseTumboPlayback(window), 1);
    EXPECT_EQ(PlatformLiveTimers(), 0);
    // The count starts afresh, since breaking off the talk may itself have drawn to take the
    // bubble away.
    writes = 0;
    PlatformSetWindowWriteHook([](HWND, const RECT *, void *count) { ++*(int *)count; }, &writes);
    PlatformAdvanceClock(10000);
    PumpMessages();
    EXPECT_EQ(writes, 0);
    PlatformSetWindowWriteHook(NULL, NULL);
    ASSERT_EQ(ContinueTumboPlayback(window), 1);
    // 500 ms of delay and all three seconds again. Going on where the talk broke off would have
    // left only 2000 ms.
    EXPECT_EQ(RunTalk(), 3500);
    EXPECT_GE(RunClock([] { return hostEvents.doneCount > 0; }), 0);
    EXPECT_EQ(PlatformLiveTimers(), 0);
}

// A second play of the same kind ends with exactly the objects the first left.
TEST_F(ClockPlay, PlaysLeaveNoObjectsBehind)
{
    struct Case {
        const char *name;
        std::function<int(HWND, ToonFrame *)> start;
    } cases[] = {
        {"toon",
         [](HWND w, ToonFrame *) {
             return PlayToonScript(w, "objects", ToonScript(640, 480, 5, {{300, 200, 1, 1, 1, "a line to say"}}));
         }},
        {"frame", [](HWND w, ToonFrame *) { return TumboPlayToonFrame(w, 300, 200, 1, 1, "a line to say"); }},
        {"step",
         [](HWND w, ToonFrame *r) {
             strcpy(r->text, "a line to say");
             r->seconds = 1;
             // The record holds the point he last walked to, so the target alternates: the first
             // play goes from 100 to 300, the second back from 300 to 100. Both therefore walk the
             // same distance.
             return (int)TumboPlayToonStep(w, r, r->x == 100 ? 300 : 100, 200);
         }},
    };
    for (const Case &c : cases) {
        record.x = 100;
        record.y = 200;
        int gdi = 0, blocks = 0;
        for (int play = 0; play < 2; play++) {
            ASSERT_NE(c.start(window, &record), 0) << c.name;
            // The host's counts are not reset between plays here, so the end is recognised by the
            // count rising and not by its value.
            int done = hostEvents.doneCount;
            ASSERT_GE(RunClock([done] { return hostEvents.doneCount > done; }), 0) << c.name;
            // Messages still queued at the end are handled before counting, so that anything they
            // release is not taken for a leftover.
            PumpMessages();
            if (play == 1) {
                EXPECT_EQ(PlatformLiveGdiObjects(), gdi) << c.name;
                EXPECT_EQ(PlatformLiveGlobalBlocks(), blocks) << c.name;
            }
            gdi = PlatformLiveGdiObjects();
            blocks = PlatformLiveGlobalBlocks();
            EXPECT_EQ(PlatformLiveDCs(), KeptContextCount()) << c.name;
            EXPECT_EQ(PlatformLiveFiles(), 0) << c.name;
        }
    }
}

// When the walk timer cannot be had, the play must not hang.
TEST_F(ClockPlay, AToonWhoseFirstWalkCannotStartDoesNotStart)
{
    // Just the next SetTimer call fails, which is the one for the walk in. The step started at the
    // end of this test gets its timer again.
    PlatformFailNext("SetTimer", 1);
    EXPECT_EQ(PlayToonScript(window, "nowalk", ToonScript(640, 480, 3, {{300, 200, 1, 1, 0, "x"}})), 0);
    EXPECT_EQ(CurrentPlayState(), (PlayState{0, 0, 0, 0, 0}));
    // The host learns of the failure from the return value alone. A play that never started must
    // not be reported as done as well.
    EXPECT_EQ(hostEvents.doneCount, 0);
    // the engine is free for the next play
    record.x = 100;
    record.y = 100;
    record.seconds = 1;
    EXPECT_NE(TumboPlayToonStep(window, &record, 300, 100), 0);
}

// With one frame the walk that fails is the one off the stage, with two it is the walk to the
// second frame. Either way the play ends at once and tells the host.
TEST_F(ClockPlay, AToonWhoseLaterWalkCannotStartEnds)
{
    for (int frames : {1, 2}) {
        AttachTestEngine();
        hostEvents = HostEvents();
        std::vector<ScriptFrame> script = {{100, 100, 1, 1, 0, "one"}, {500, 300, 2, 1, 0, "two"}};
        // Keeps the first frame or both, so the same script serves both cases.
        script.resize(frames);
        ASSERT_EQ(PlayToonScript(window, "laterwalk", ToonScript(640, 480, 3, script)), 1);
        ASSERT_TRUE(RunUntil(window, "talk"));
        // Armed only now, with the talk's end waiting to be handled, because the earlier walk and
        // talk timers must succeed for the play to get this far.
        PlatformFailNext("SetTimer", 1);
        EXPECT_EQ(StepPlay(window), "talk:one");
        // The talk's end and the end of the play happen within the one step above: no further
        // timer message is needed, and none would come.
        EXPECT_EQ(hostEvents.doneCount, 1) << frames;
        EXPECT_EQ(CurrentPlayState(), (PlayState{0, 0, 0, 0, 0})) << frames;
        EXPECT_EQ(engine.bubbleHidden, 1) << frames;
        EXPECT_EQ(PlatformLiveTimers(), 0) << frames;
    }
}

TEST_F(ClockPlay, ADirectPlayWhoseWalkCannotStartEndsOrIsNotStarted)
{
    // the frame's walk in
    PlatformFailNext("SetTimer", 1);
    EXPECT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "in"), 0);
    // A start that fails must take back the direct mode, or the engine would go on refusing plays
    // as if one were running.
    EXPECT_EQ(engine.directMode, 0);
    EXPECT_EQ(hostEvents.doneCount, 0);

    // the frame's walk out
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "out"), 1);
    ASSERT_TRUE(RunUntil(window, "talk"));
    PlatformFailNext("SetTimer", 1);
    EXPECT_EQ(StepPlay(window), "talk:out");
    EXPECT_EQ(hostEvents.doneCount, 1);
    EXPECT_EQ(engine.directMode, 0);
    // The flag for the walk out must not outlive the play, or the next frame play's first walk
    // could be taken for its last.
    EXPECT_EQ(engine.exitLeg, 0);
    EXPECT_EQ(PlatformLiveTimers(), 0);

    // a step: the record keeps its point, so the host may try it again
    record.x = 100;
    record.y = 120;
    record.seconds = 1;
    PlatformFailNext("SetTimer", 1);
    EXPECT_EQ(TumboPlayToonStep(window, &record, 300, 200), 0);
    EXPECT_EQ(record.x, 100);
    EXPECT_EQ(record.y, 120);
    EXPECT_EQ(engine.directMode, 0);
    EXPECT_EQ(engine.stepMode, 0);
    EXPECT_NE(TumboPlayToonStep(window, &record, 300, 200), 0);
    // Only a step that has started moves the record's point on to the target; the refused one
    // above left it at 100, 120.
    EXPECT_EQ(record.x, 300);
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:", "done"}));
}

// A talk whose timer cannot be had: without the delay's he speaks at once,
// without the talk's the talk ends unseen; either way the play goes on to its end.
TEST_F(ClockPlay, ATalkWhoseTimerCannotBeHadEndsAndThePlayGoesOn)
{
    struct Kind {
        const char *name;
        std::function<int(HWND, ToonFrame *)> start;
    } kinds[] = {
        {"toon", [](HWND w, ToonFrame *) {
             return PlayToonScript(w, "notalk", ToonScript(640, 480, 3, {{200, 200, 1, 1, 0, "one"}, {400, 300, 2, 1, 0, "two"}}));
         }},
        {"frame", [](HWND w, ToonFrame *) { return TumboPlayToonFrame(w, 300, 200, 1, 0, "one"); }},
        {"step", [](HWND w, ToonFrame *r) {
             r->x = 100;
             r->y = 120;
             r->seconds = 1;
             strcpy(r->text, "one");
             return TumboPlayToonStep(w, r, 300, 200);
         }},
    };
    // One timer that cannot be had, and where to look for it. The failure is armed just before the
    // event that sets the timer, so no other timer is hit.
    struct Failure {
        const char *timer;
        const char *before;  // the event whose handling sets that timer
        // Empty when there is no event to wait for: the talk is over within the handling of the
        // delay, and the engine's speech text is looked at instead.
        const char *next;    // what follows it
    } failures[] = {{"IDT_TALK_DELAY", "walk", "talk"}, {"IDT_TALK", "delay", ""}};
    for (const Kind &kind : kinds) {
        for (const Failure &failure : failures) {
            std::string context = std::string(kind.name) + ", no " + failure.timer;
            AttachTestEngine();
            hostEvents = HostEvents();
            memset(&record, 0, sizeof record);
            ASSERT_NE(kind.start(window, &record), 0) << context;
            ASSERT_TRUE(RunUntil(window, failure.before)) << context;
            PlatformFailNext("SetTimer", 1);
            // Handles the event that RunUntil stopped in front of, and with it the attempt to set
            // the timer that fails.
            StepPlay(window);
            if (failure.next[0] != '\0')
                EXPECT_EQ(StepPlay(window), std::string(failure.next) + ":one") << context;
            else
                EXPECT_NE(Utf8Of(engine.speechText), "one") << context << ": the talk ended";
            // Zero is allowed, because a step whose talk ends unseen has nothing left to do and
            // may be done already.
            EXPECT_GE(RunClock([] { return hostEvents.doneCount > 0; }), 0) << context;
            EXPECT_EQ(hostEvents.doneCount, 1) << context;
            EXPECT_EQ(IsTumboPlaying(), 0) << context;
            EXPECT_EQ(PlatformLiveTimers(), 0) << context;
        }
    }
}

TEST_F(ClockPlay, AContinueThatCannotRestartTheWalkLeavesItPaused)
{
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "x"), 1);
    TickTimer(window, IDT_WALK, 2);
    ASSERT_EQ(PauseTumboPlayback(window), 1);
    PlatformFailNext("SetTimer", 1);
    EXPECT_EQ(ContinueTumboPlayback(window), 0);
    // 1 stands for a frozen walk, while a talk broken off has 2. The state must survive the failed
    // attempt, or the second continue would find nothing to resume.
    EXPECT_EQ(engine.pauseState, 1);
    EXPECT_EQ(engine.walking, 0u);
    EXPECT_EQ(ContinueTumboPlayback(window), 1);
    // The two ticks taken before the pause still count: neither the failed nor the successful
    // continue moves the walk or starts it over.
    EXPECT_EQ(engine.walkStepIndex, 2);
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:x", "walk", "done"}));
}

// Characters of a UTF-8 text.
int CharactersOf(const std::string &utf8)
{
    int count = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped, so a letter stored as C3 A9
    // counts once.
    for (unsigned char c : utf8)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Without a wish from the host a page stays for the longer of the play's seconds and a second plus
// 60 ms a character. In a frame play 50 characters would need 4000 ms and get 5000, while 80
// characters get 5800.
TEST_F(ClockPlay, EachPageStaysItsSecondsOrAReadersTimeOrWhatTheHostAsks)
{
    static const char TEXT[] =
        "Welcome! This help text is far longer than one bubble holds, so he says it over several "
        "bubbles in turn, a page at a time, each broken at the end of a line.";
    struct Case {
        const char *name;
        bool step;  // a step of one second, or a frame play of five
        // What the host's speak callback returns: 0 leaves the time to the engine, another value
        // is the page's time in milliseconds, held to at most 600000.
        LRESULT answer;
        std::function<long(int characters)> expected;
    } cases[] = {
        {"frame play", false, 0, [](int n) { return std::max(5000L, 1000L + 60L * n); }},
        {"step of one second", true, 0, [](int n) { return std::max(1000L, 1000L + 60L * n); }},
        {"the host holds each page", false, 3000, [](int) { return 3000L; }},
        {"the host asks for too long", true, 100000000, [](int) { return 600000L; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AttachTestEngine();
        hostEvents = HostEvents();
        // The clock at the start of each page, with the end of the last page added below, so each
        // page's stay is the gap between two neighbours. The delay before the first page is not
        // part of it.
        std::vector<DWORD> at;
        LRESULT answer = c.answer;
        hostEvents.onSpeak = [&at, answer](HWND, int, const WCHAR *) {
            at.push_back(PlatformNow());
            return answer;
        };
        std::vector<WCHAR> text = WideOf(TEXT);
        memset(&record, 0, sizeof record);
        record.x = 100;
        record.y = 200;
        record.seconds = 1;
        ASSERT_NE(c.step ? (int)TumboPlayToonStepW(window, &record, 300, 200, text.data())
                         : TumboPlayToonFrameW(window, 300, 200, 1, 0, text.data()),
                  0);
        ASSERT_GE(RunToEndOfWalk(), 0);
        int done = hostEvents.doneCount;
        // The usual limit of 200000 ms is too short here: in the last case two pages alone take
        // 1200000 ms.
        ASSERT_GE(RunClock([done] { return engine.walking != 0 || hostEvents.doneCount > done; },
                           3000000),
                  0);
        at.push_back(PlatformNow());
        // With a single page the text would not have been split, and the comparison below would
        // say nothing about turning pages.
        ASSERT_GE(hostEvents.spoken.size(), 2u);
        ASSERT_EQ(at.size(), hostEvents.spoken.size() + 1);
        for (size_t i = 0; i < hostEvents.spoken.size(); i++)
            EXPECT_EQ((long)(at[i + 1] - at[i]), c.expected(CharactersOf(hostEvents.spoken[i].second)))
                << "page " << i << ": " << hostEvents.spoken[i].second;
    }
}

}  // namespace
