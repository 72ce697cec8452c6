// toon_play_test.cpp - whole toons: entry from offstage, a walk and a talk per
// frame, the closing walk and WM_TOON_DONE; pause and continue; the playing
// query; the sequencer's state through a play.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "playtools.h"
#include "testhost.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

// Holds event names in order: "walk", "delay" and "talk:" with the line, each noted as that stage
// ends, then "done".
typedef std::vector<std::string> Trace;

// Play returns with the walk to the first frame under way, and the test then drives it. StepPlay
// brings the next event about and names it, RunUntil halts just before the event it is given, and
// RunPlay goes on to the end and returns the trace.
class ToonPlay : public EngineTest {
protected:
    // At design scale 1: frame points are client points.
    int Play(const std::vector<ScriptFrame> &frames, int speed = 3)
    {
        return PlayToonScript(window, "toon", ToonScript(640, 480, speed, frames));
    }
};

// The five numbers, as the state table further down shows them: the frame after the one he is at
// or walking to, 0 from the closing walk on; 1 until the closing walk; 1 during a walk to a frame;
// the pause, 1 for a frozen walk and 2 for a broken-off talk; and 1 while something plays, which
// the delay does not count as.
const PlayState IDLE = {0, 0, 0, 0, 0};

TEST_F(ToonPlay, FramesArePlayedInOrderEachAfterItsWalk)
{
    for (int n : {1, 2, 4}) {
        AttachTestEngine();
        hostEvents = HostEvents();
        std::vector<ScriptFrame> frames;
        Trace expected;
        for (int k = 0; k < n; k++) {
            frames.push_back({100 + 100 * k, 150 + 10 * k, k % 8, 2, k % 2, "line " + std::to_string(k)});
            expected.insert(expected.end(), {"walk", "delay", "talk:line " + std::to_string(k)});
        }
        expected.insert(expected.end(), {"walk", "done"});

        ASSERT_EQ(Play(frames), 1) << n << " frames";
        EXPECT_EQ(RunPlay(window), expected) << n << " frames";
        // One message for each walk that ends, the closing walk included, hence one more than
        // there are frames.
        EXPECT_EQ(hostEvents.endFrameCount, n + 1) << n << " frames";
        EXPECT_EQ(hostEvents.doneCount, 1) << n << " frames";
        EXPECT_EQ(hostEvents.order.back(), (UINT)WM_TOON_DONE) << n << " frames";
        EXPECT_EQ(CurrentPlayState(), IDLE) << n << " frames";
        EXPECT_EQ(engine.walking, 0u);
        EXPECT_EQ(engine.bubbleHidden, 1);
        EXPECT_TRUE(TakeMessageBoxes().empty());
    }
}

// The frame's point is in design units, the other two points in client pixels. The target is the
// frame's point less 65 in both directions, scaled afterwards: at design size 320 x 240 the frame
// (159, 100) gives (159 - 65) * 2 = 188 and (100 - 65) * 2 = 70. Halves are cut off, so 635 / 2
// becomes 317.
struct EntryCase {
    const char *name;
    int designWidth, designHeight;
    int frameX, frameY;
    // The side follows from the scaled x of the frame's point itself, without the 65 taken off:
    // 159 * 2 = 318 is below 320 and he comes from the left, 160 * 2 = 320 brings him from the
    // right. The height is the scaled y, also without the 65.
    int entryX, entryY;    // where he is put offstage
    int targetX, targetY;  // top-left point of the first frame
};

// GoogleTest finds this by its argument type and shows the case's name in its output, in place of
// the raw bytes of the struct.
void PrintTo(const EntryCase &entry, std::ostream *out)
{
    *out << entry.name;
}

// The client area is 640 x 480: its half is 320, offstage right is 690.
const EntryCase ENTRY_CASES[] = {
    {"just left of the middle", 640, 480, 319, 200, -150, 200, 254, 135},
    {"at the middle", 640, 480, 320, 200, 690, 200, 255, 135},
    {"scaled up, left", 320, 240, 159, 100, -150, 200, 188, 70},
    {"scaled up, at the middle", 320, 240, 160, 100, 690, 200, 190, 70},
    {"scaled down, right", 1280, 960, 700, 300, 690, 150, 317, 117},
    {"design size 0 x 0, left", 0, 0, 300, 200, -150, 200, 235, 135},
    {"design size 0 x 0, right", 0, 0, 400, 100, 690, 100, 335, 35},
};

class ToonEntry : public ToonPlay, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ToonEntry, TheFirstFramesSideAndHeightPlaceHimOffstage)
{
    const EntryCase &entry = GetParam();
    // The second frame lies at the far left top, so a side or height taken from the wrong frame
    // would show in the cases that enter from the right.
    std::string script = ToonScript(entry.designWidth, entry.designHeight, 3,
                                    {{entry.frameX, entry.frameY, 3, 2, 0, "hi"}, {10, 10, 0, 1, 0, ""}});
    ASSERT_EQ(PlayToonScript(window, "entry", script), 1);
    // Checked before any timer has run: he is already drawn offstage, while engine.position holds
    // the end of the walk, not the place where he is.
    EXPECT_EQ(engine.character.drawnX, entry.entryX);
    EXPECT_EQ(engine.character.drawnY, entry.entryY);
    ExpectWalk(entry.entryX, entry.entryY, entry.targetX, entry.targetY, 3, entry.name);
    EXPECT_EQ(engine.position.x, entry.targetX);
    EXPECT_EQ(engine.position.y, entry.targetY);
    EXPECT_EQ(CurrentPlayState(), (PlayState{1, 1, 1, 0, 1}));
    EXPECT_EQ(hostEvents.endFrameCount + hostEvents.doneCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, ToonEntry, ::testing::ValuesIn(ENTRY_CASES));

// The entry goes by the frame's point, the exit by the point he is drawn at, 65 further left. A
// centre of 384 gives 319 and he leaves to the left, 385 gives 320 and he leaves to the right.
TEST_F(ToonPlay, TheClosingWalkLeavesOnTheSideOfHisTopLeftPoint)
{
    struct Case {
        int centreX;
        int exitX;
    } cases[] = {
        {100, -150},
        {350, -150},  // centre right of the middle, top-left point left of it
        {384, -150},
        {385, 690},   // top-left point at the middle
        {600, 690},
    };
    for (const Case &c : cases) {
        AttachTestEngine();
        hostEvents = HostEvents();
        ASSERT_EQ(Play({{c.centreX, 200, 5, 1, 0, "bye"}}), 1);
        ASSERT_TRUE(RunUntil(window, "talk")) << c.centreX;
        // The step that ends the last talk also lays out the closing walk, so its path can be
        // checked before it runs. He keeps his height: 200 - 65 = 135 at both ends.
        EXPECT_EQ(StepPlay(window), "talk:bye");
        ExpectWalk(c.centreX - 65, 135, c.exitX, 135, 0, "centre " + std::to_string(c.centreX));
        EXPECT_EQ(CurrentPlayState(), (PlayState{0, 0, 0, 0, 1})) << c.centreX;
        EXPECT_EQ(RunPlay(window), (Trace{"walk", "done"})) << c.centreX;
    }
}

TEST_F(ToonPlay, TwoFramesAtOnePointMakeAWalkOfNoLength)
{
    ASSERT_EQ(Play({{300, 200, 2, 1, 0, "first"}, {300, 200, 6, 1, 0, "second"}}), 1);
    ASSERT_TRUE(RunUntil(window, "talk"));
    EXPECT_EQ(StepPlay(window), "talk:first");
    // Even with no distance to cover the path is not empty, so the walk ends through its timer
    // like others and the events keep their usual order.
    EXPECT_EQ(engine.walkStepCount, 2);  // one stride, then the pose
    ExpectWalk(235, 135, 235, 135, 6, "second frame");
    EXPECT_EQ(engine.walkPath[1].x, 235);
    EXPECT_EQ(engine.walkPath[1].y, 135);
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:second", "walk", "done"}));
}

TEST_F(ToonPlay, FramesOutsideTheDesignAreaAreWalkedToAndTalkedAt)
{
    // partly outside the 640-pixel client area, then wholly outside it
    ASSERT_EQ(Play({{740, 200, 1, 1, 0, "edge"}, {900, 300, 2, 1, 0, "out"}}), 1);
    // 740 is right of the middle, so he enters at 690, and 740 - 65 = 675 is his target, still
    // beyond the right edge. The point is not pulled back into the window.
    ExpectWalk(690, 200, 675, 135, 1, "walk in");
    ASSERT_TRUE(RunUntil(window, "talk"));
    EXPECT_EQ(StepPlay(window), "talk:edge");
    ExpectWalk(675, 135, 835, 235, 2, "walk out of the window");
    ASSERT_TRUE(RunUntil(window, "talk"));
    EXPECT_EQ(StepPlay(window), "talk:out");
    // the nearer side is the right one, back towards the window
    ExpectWalk(835, 235, 690, 235, 0, "closing walk");
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "done"}));
}

// Points at the ends of the range, unscaled or scaled up: he is kept within a
// band far beyond any screen, and every walk, face cell and bubble of the
// play stays in bounds.
TEST_F(ToonPlay, FramesAtTheEndsOfTheRangeAreKeptWithinReach)
{
    // Size 0 leaves the points unscaled. Size 1 stretches them 640 times across and 480 times
    // down, where INT_MAX would overflow an int if it were not held back.
    for (int design : {0, 1}) {
        SCOPED_TRACE(design);
        std::string script = ToonScript(design, design, 3,
                                        {{INT_MAX, INT_MAX, 1, 1, 1, "far"}, {INT_MIN, INT_MIN, 2, 1, 0, "near"}});
        ASSERT_EQ(PlayToonScript(window, "far", script), 1);
        // The entry height comes from the frame's y of INT_MAX and has to be cut to the limit
        // exactly.
        EXPECT_EQ(engine.walkPath[0].y, FARTHEST_POINT);
        EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:far", "walk", "delay", "talk:near", "walk", "done"}));
        // the last walk stops short of its end by less than its 248 strides
        EXPECT_LT(engine.character.drawnY, 248 - FARTHEST_POINT);
    }
}

// With no frames the play is still accepted and still ends properly: one walk of no length, one
// end-of-walk message and done. An x of 0 is left of the middle, so the walk both starts and ends
// at -150.
TEST_F(ToonPlay, AResourceThatCountsNoFramesMakesOnlyTheClosingWalk)
{
    ASSERT_EQ(TumboPlayToonResource(window, TestModule(), "NOCOUNT"), 1);
    EXPECT_EQ(engine.frameCount, 0);
    // no frame gives the side: he stands at the point of an empty frame
    ExpectWalk(-150, 0, -150, 0, 0, "closing walk");
    EXPECT_EQ(CurrentPlayState(), (PlayState{0, 0, 0, 0, 1}));
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "done"}));
    EXPECT_EQ(hostEvents.endFrameCount, 1);
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(ToonPlay, AResizeDuringThePlayScalesTheLaterFramesAndTheExit)
{
    ASSERT_EQ(Play({{200, 200, 1, 1, 0, "small"}, {340, 300, 2, 1, 0, "large"}}), 1);
    ASSERT_TRUE(RunUntil(window, "talk"));
    // Done while he talks at the first frame, so the walk there was laid out at the old size and
    // the next one is not laid out yet.
    SetWindowPos(window, NULL, 0, 0, 1280, 960, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(window, &client);
    // The numbers below hold for a scale of exactly 2, so the test ends here if the client area
    // did not take the full size.
    ASSERT_EQ(client.right, 1280);
    ASSERT_EQ(client.bottom, 960);
    // Ending the talk lays out the next walk with the size of that moment. It starts from (135,
    // 135), where he stands, as the point already reached is not scaled again.
    EXPECT_EQ(StepPlay(window), "talk:small");
    // (340 - 65, 300 - 65) doubled
    ExpectWalk(135, 135, 550, 470, 2, "walk at the new size");
    ASSERT_TRUE(RunUntil(window, "talk"));
    EXPECT_EQ(StepPlay(window), "talk:large");
    // 550 is right of the old middle but left of the new one
    ExpectWalk(550, 470, -150, 470, 0, "closing walk");
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "done"}));
}

// The states of a toon through a whole play, with both kinds of pause.
TEST_F(ToonPlay, TheSequencerPassesThroughItsStates)
{
    // The rows form one chain: an action starts from the state the row before it left, so a row
    // cannot be moved or left out on its own. An action returns nonzero when it took effect.
    struct Row {
        const char *state;
        std::function<int()> action;  // the event that leads into the state
        PlayState expected;
    };
    HWND w = window;
    auto walk = [w] { return FinishWalk(w) > 0; };
    // The timer's handler is called directly, so no time has to pass. It gives no result to test,
    // hence the fixed 1.
    auto delay = [w] {
        Tumbo_Timer(w, IDT_TALK_DELAY);
        return 1;
    };
    // Ends the talk, after which the walk to the next frame or the closing walk is under way at
    // once.
    auto talk = [w] {
        Tumbo_Timer(w, IDT_TALK);
        return 1;
    };
    // What a continue leads to depends on what was paused: a frozen walk goes on as a walk, but a
    // broken-off talk goes back to the delay, so the table needs that delay a second time.
    auto pause = [w] { return PauseTumboPlayback(w); };
    auto resume = [w] { return ContinueTumboPlayback(w); };
    const Row rows[] = {
        {"walking to 0", [this] { return Play({{100, 100, 1, 2, 1, "first"}, {500, 300, 2, 1, 0, ""}}); },
         {1, 1, 1, 0, 1}},
        {"walk frozen", pause, {1, 1, 1, 1, 0}},
        {"walking to 0 again", resume, {1, 1, 1, 0, 1}},
        {"delay at 0", walk, {1, 1, 0, 0, 0}},
        {"talking at 0", delay, {1, 1, 0, 0, 1}},
        {"talk broken off", pause, {1, 1, 0, 2, 0}},
        {"delay at 0 again", resume, {1, 1, 0, 0, 0}},
        {"talking at 0 again", delay, {1, 1, 0, 0, 1}},
        {"walking to 1", talk, {2, 1, 1, 0, 1}},
        {"delay at 1", walk, {2, 1, 0, 0, 0}},
        {"talking at 1 without a line", delay, {2, 1, 0, 0, 1}},
        {"closing walk", talk, {0, 0, 0, 0, 1}},
        {"closing walk frozen", pause, {0, 0, 0, 1, 0}},
        {"closing walk again", resume, {0, 0, 0, 0, 1}},
        {"idle", walk, IDLE},
    };
    for (const Row &row : rows) {
        EXPECT_NE(row.action(), 0) << row.state;
        EXPECT_EQ(CurrentPlayState(), row.expected) << row.state;
    }
    // Two frames and the closing walk. The pauses and the repeated talk add no message.
    EXPECT_EQ(hostEvents.endFrameCount, 3);
    EXPECT_EQ(hostEvents.doneCount, 1);
}

// Continue is refused unless paused, pause during the delay and while paused:
// a refusal changes nothing at all.
TEST_F(ToonPlay, RefusedPausesAndContinuesChangeNothing)
{
    ASSERT_EQ(Play({{200, 200, 1, 2, 0, "line"}}), 1);
    struct Phase {
        const char *name;
        // True for the delay, where there is neither a walk to freeze nor a talk to break off.
        bool pauseRefused;
    } phases[] = {{"walking", false}, {"delay", true}, {"talking", false}, {"closing walk", false}};
    for (const Phase &phase : phases) {
        // The engine's whole state is compared byte for byte, so a refusal that touches a field no
        // other check looks at is caught as well.
        std::vector<unsigned char> before = EngineBytes();
        EXPECT_EQ(ContinueTumboPlayback(window), 0) << phase.name;
        EXPECT_TRUE(EngineBytes() == before) << phase.name;
        if (phase.pauseRefused) {
            EXPECT_EQ(PauseTumboPlayback(window), 0) << phase.name;
            EXPECT_TRUE(EngineBytes() == before) << phase.name;
        } else {
            ASSERT_EQ(PauseTumboPlayback(window), 1) << phase.name;
            // Taken anew, because the accepted pause has changed the state, and the second pause
            // is measured against that.
            before = EngineBytes();
            EXPECT_EQ(PauseTumboPlayback(window), 0) << phase.name << ", paused";
            EXPECT_TRUE(EngineBytes() == before) << phase.name << ", paused";
            ASSERT_EQ(ContinueTumboPlayback(window), 1) << phase.name;
            // Without this extra step the play would be one stage behind, and the phase named
            // "closing walk" would still be the talk.
            if (strcmp(phase.name, "talking") == 0)
                StepPlay(window);  // the talk starts again after its delay
        }
        StepPlay(window);
    }
    EXPECT_EQ(hostEvents.doneCount, 1);
    std::vector<unsigned char> before = EngineBytes();
    // The play is over here, and the idle engine refuses both calls without a change too.
    EXPECT_EQ(PauseTumboPlayback(window), 0);
    EXPECT_EQ(ContinueTumboPlayback(window), 0);
    EXPECT_TRUE(EngineBytes() == before);
}

TEST_F(ToonPlay, TheDelayRunsToItsEndWhateverTheHostDoes)
{
    ASSERT_EQ(Play({{200, 200, 1, 2, 0, "line"}}), 1);
    ASSERT_TRUE(RunUntil(window, "delay"));
    EXPECT_EQ(IsTumboPlaying(), 0);
    EXPECT_EQ(PauseTumboPlayback(window), 0);
    // The refused pause has not held up the delay: it ends as usual, the bubble comes up, and the
    // query turns from 0 to 1.
    EXPECT_EQ(StepPlay(window), "delay");
    EXPECT_EQ(engine.bubbleHidden, 0);
    EXPECT_EQ(IsTumboPlaying(), 1);
}

TEST_F(ToonPlay, APausedTalkStartsAgainFromItsBeginning)
{
    ASSERT_EQ(Play({{200, 200, 1, 3, 1, "hello there"}}), 1);
    ASSERT_TRUE(RunUntil(window, "talk"));
    ASSERT_EQ(engine.bubbleHidden, 0);
    ASSERT_EQ(Utf8Of(engine.speechText), "hello there");

    ASSERT_EQ(PauseTumboPlayback(window), 1);
    // the bubble is down at once and nothing is scheduled
    EXPECT_EQ(engine.bubbleHidden, 1);
    // The pause empties the spoken text, yet the same line is back after the continue below, so it
    // must come from the frame again and not from here.
    EXPECT_EQ(Utf8Of(engine.speechText), "");
    EXPECT_EQ(engine.mouthActive, 0);
    EXPECT_EQ(engine.walking, 0u);
    EXPECT_EQ(engine.pendingTalkSeconds, 0);
    EXPECT_EQ(CurrentPlayState(), (PlayState{1, 1, 0, 2, 0}));

    ASSERT_EQ(ContinueTumboPlayback(window), 1);
    // the pre-talk delay again, with the full seconds
    EXPECT_EQ(engine.pendingTalkSeconds, 3);
    // The text is set when the delay begins, before the bubble comes up.
    EXPECT_EQ(Utf8Of(engine.speechText), "hello there");
    EXPECT_EQ(CurrentPlayState(), (PlayState{1, 1, 0, 0, 0}));
    EXPECT_EQ(RunPlay(window), (Trace{"delay", "talk:hello there", "walk", "done"}));
    // One for the frame and one for the closing walk: starting the talk again is not another
    // arrival.
    EXPECT_EQ(hostEvents.endFrameCount, 2);
}

// The start function begins a walk in one of the ways of playing and returns nonzero if it was
// accepted, so a single test covers them all.
struct PauseWalkCase {
    const char *name;
    std::function<int(HWND)> start;
};

void PrintTo(const PauseWalkCase &pauseCase, std::ostream *out)
{
    *out << pauseCase.name;
}

// Kept outside the lambda that fills it, so it still exists while the test freezes and resumes the
// walk begun with it.
ToonFrame stepRecord;

const PauseWalkCase PAUSE_WALK_CASES[] = {
    {"toon", [](HWND w) { return PlayToonScript(w, "pause", ToonScript(640, 480, 2, {{500, 300, 4, 1, 0, "x"}})); }},
    {"frame", [](HWND w) { return TumboPlayToonFrame(w, 500, 300, 4, 0, "x"); }},
    {"step",
     [](HWND w) {
         // The record is shared between runs, so it is cleared before the fields are set.
         memset(&stepRecord, 0, sizeof stepRecord);
         stepRecord.x = 40;
         stepRecord.y = 100;
         stepRecord.seconds = 1;
         return (int)TumboPlayToonStep(w, &stepRecord, 560, 360);
     }},
};

class PauseWalk : public ToonPlay, public ::testing::WithParamInterface<PauseWalkCase> {};

TEST_P(PauseWalk, AFrozenWalkGoesOnFromTheStepItReached)
{
    ASSERT_NE(GetParam().start(window), 0);
    const int ticks = engine.walkStepCount + 1;  // every entry shown, then the end
    // The walk has to be long enough to be frozen after three ticks with several still to come.
    ASSERT_GT(ticks, 6);
    TickTimer(window, IDT_WALK, 3);
    ASSERT_EQ(engine.walkStepIndex, 3);
    const int drawnX = engine.character.drawnX, drawnY = engine.character.drawnY;

    ASSERT_EQ(PauseTumboPlayback(window), 1);
    EXPECT_EQ(engine.pauseState, 1);
    EXPECT_EQ(engine.walking, 0u);
    EXPECT_EQ(IsTumboPlaying(), 0);
    // A second pause is refused and leaves the first in force.
    EXPECT_EQ(PauseTumboPlayback(window), 0);
    EXPECT_EQ(engine.pauseState, 1);

    ASSERT_EQ(ContinueTumboPlayback(window), 1);
    EXPECT_EQ(engine.pauseState, 0);
    EXPECT_EQ(IsTumboPlaying(), 1);
    // Continuing does not itself advance the walk, the tick after it does.
    EXPECT_EQ(engine.walkStepIndex, 3);
    TickTimer(window, IDT_WALK);
    EXPECT_EQ(engine.walkStepIndex, 4);
    const WalkStep *path = engine.walkPath;
    // He moves by just the difference between entries 3 and 4 of the path, so no step is skipped
    // or shown twice.
    EXPECT_EQ(engine.character.drawnX, drawnX + path[4].x - path[3].x);
    EXPECT_EQ(engine.character.drawnY, drawnY + path[4].y - path[3].y);
    // Three ticks before the pause and one after it are used up. The pause has cost none.
    EXPECT_EQ(FinishWalk(window), ticks - 4);
    EXPECT_EQ(hostEvents.endFrameCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, PauseWalk, ::testing::ValuesIn(PAUSE_WALK_CASES));

// A frame without talking time: he strikes its pose and walks straight on.
TEST_F(ToonPlay, AFrameWithoutSecondsIsPassedWithoutATalk)
{
    // Zero, a negative number and the smallest int are treated alike, as no time to talk.
    for (int seconds : {0, -1, INT_MIN}) {
        AttachTestEngine();
        hostEvents = HostEvents();
        ASSERT_EQ(Play({{100, 100, 1, 1, 0, "a"}, {300, 200, 5, seconds, 1, "b"}, {500, 300, 2, 1, 0, "c"}}), 1);
        ASSERT_TRUE(RunUntil(window, "talk"));
        StepPlay(window);
        // Ends the walk to the frame without seconds. The next walk starts within the same tick,
        // so the state already counts 3 and shows neither a delay nor a talk in between.
        FinishWalk(window);  // at frame 1
        EXPECT_EQ(CurrentPlayState(), (PlayState{3, 1, 1, 0, 1})) << seconds;
        EXPECT_EQ(engine.pendingTalkSeconds, 0) << seconds;
        ExpectWalk(235, 135, 435, 235, 2, "walk on from a frame of " + std::to_string(seconds) + " seconds");
        EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:c", "walk", "done"})) << seconds;
        // Three frames and the closing walk. The frame passed by still reports that he arrived,
        // although its line "b" is not spoken.
        EXPECT_EQ(hostEvents.endFrameCount, 4) << seconds;
    }
    // the last frame: the closing walk follows at once
    AttachTestEngine();
    hostEvents = HostEvents();
    ASSERT_EQ(Play({{300, 200, 5, 0, 0, "silent"}}), 1);
    // Two walks directly after one another: the one to the frame and the closing one.
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "walk", "done"}));
}

TEST_F(ToonPlay, ThePlayingQueryOverAWholePlay)
{
    ASSERT_EQ(Play({{100, 100, 1, 1, 0, "one"}, {400, 300, 2, 1, 0, ""}}), 1);
    // Collects by turns the query's answer and the first letter of the event that follows it, so
    // "0d" means that the query said no during the delay.
    std::string seen;
    int done = hostEvents.doneCount;
    while (hostEvents.doneCount == done) {
        seen += IsTumboPlaying() ? '1' : '0';
        std::string event = StepPlay(window);
        // An empty event would mean that the play stands still, and the loop would then wait for a
        // done that does not come.
        ASSERT_FALSE(event.empty());
        seen += event[0];
    }
    seen += IsTumboPlaying() ? '1' : '0';
    // walk, delay, talk at 0; walk, delay, silent talk at 1; closing walk
    EXPECT_EQ(seen, "1w0d1t1w0d1t1w0");
}

TEST_F(ToonPlay, TheHostMayStartTheNextPlayWhenTheLastEnds)
{
    int started = -1;
    // Called from inside the first play's last message, so the new play begins before the library
    // has finished with the old one. The initial -1 lets this happen once, as the second play ends
    // with the same message.
    hostEvents.onDone = [&started](HWND w) {
        if (started < 0)
            started = PlayToonScript(w, "again", ToonScript(640, 480, 3, {{500, 100, 7, 1, 0, "again"}}));
    };
    ASSERT_EQ(Play({{100, 100, 1, 1, 0, "once"}}), 1);
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:once", "walk", "done"}));
    ASSERT_EQ(started, 1);
    // RunPlay stopped at the first done, and by then the second play was already walking in: 500
    // is right of the middle, so it starts at 690 and goes to (435, 35).
    EXPECT_EQ(CurrentPlayState(), (PlayState{1, 1, 1, 0, 1}));
    ExpectWalk(690, 100, 435, 35, 7, "the next play");
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:again", "walk", "done"}));
    EXPECT_EQ(hostEvents.doneCount, 2);
}

TEST_F(ToonPlay, AStepIsRefusedWhileAToonIsBeforeItsClosingWalk)
{
    ToonFrame record;
    // Filled with a pattern, so that a write into the record would show when it is compared with
    // the copy. The text is given a first letter and a terminator to be a proper string.
    memset(&record, 0x33, sizeof record);
    record.text[0] = 'z';
    record.text[TOON_TEXT_SIZE - 1] = '\0';
    ToonFrame kept = record;
    ASSERT_EQ(Play({{100, 100, 1, 1, 0, "one"}, {400, 300, 2, 1, 0, "two"}}), 1);
    HWND w = window;
    // The name says where the play stands when the step is tried, and next then leads it to the
    // following row. The rows therefore only work in this order.
    struct Phase {
        const char *name;
        std::function<void()> next;  // leads on to the following phase
    };
    auto walk = [w] { FinishWalk(w); };
    auto delay = [w] { Tumbo_Timer(w, IDT_TALK_DELAY); };
    auto talk = [w] { Tumbo_Timer(w, IDT_TALK); };
    auto pause = [w] { PauseTumboPlayback(w); };
    auto resume = [w] { ContinueTumboPlayback(w); };
    const Phase phases[] = {
        {"walking to 0", pause}, {"walk frozen", resume},    {"walking to 0 again", walk},
        {"delay at 0", delay},   {"talking at 0", pause},    {"talk broken off", resume},
        {"delay at 0 again", delay}, {"talking at 0 again", talk}, {"walking to 1", walk},
        {"delay at 1", delay},   {"talking at 1", talk},
    };
    for (const Phase &phase : phases) {
        std::vector<unsigned char> before = EngineBytes();
        // The refusal must leave both the engine and the caller's record as they were, in the
        // delays and pauses as much as in the walks and talks.
        EXPECT_EQ(TumboPlayToonStep(window, &record, 300, 300), 0) << phase.name;
        EXPECT_TRUE(EngineBytes() == before) << phase.name;
        EXPECT_EQ(memcmp(&record, &kept, sizeof record), 0) << phase.name;
        phase.next();
    }
    // The last action ended the talk at frame 1, so the play has come to its closing walk, where
    // the refusals looked at here end.
    EXPECT_EQ(CurrentPlayState(), (PlayState{0, 0, 0, 0, 1}));
}

}  // namespace
