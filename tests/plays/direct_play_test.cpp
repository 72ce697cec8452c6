// direct_play_test.cpp - plays the host builds without a toon: a single frame
// (walk in, talk five seconds, walk out) and steps from point to point.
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

// A play's events in order, as RunPlay returns them. A talk's entry carries the spoken line, so
// talk: with nothing after it is a silent talk.
typedef std::vector<std::string> Trace;

// Fixture for direct plays. These tests mostly hand the engine its timer events themselves instead
// of waiting for time to pass, so they check order and state, not durations.
class DirectPlay : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        memset(&record, 0, sizeof record);
    }
    // A fresh engine for the next case of a table.
    void Restart()
    {
        // The engine, the host's counts and the record are all reset, because each of them carries
        // something over: where he stands, how many plays are done, and the point of the last
        // step.
        AttachTestEngine();
        hostEvents = HostEvents();
        memset(&record, 0, sizeof record);
    }
    UINT_PTR Step(int fromX, int fromY, int toX, int toY, int pose = 0, int seconds = 1, const char *text = "")
    {
        record.x = fromX;
        record.y = fromY;
        record.pose = pose;
        record.seconds = seconds;
        // strncpy fills the rest of the field with zeros, so nothing of an earlier, longer line
        // remains. A text of 72 characters or more would leave no terminator.
        strncpy(record.text, text, sizeof record.text);
        return (UINT_PTR)TumboPlayToonStep(window, &record, toX, toY);
    }
    // Handed to the engine by address: a step that starts writes its target here, so a following
    // step can set out from it.
    ToonFrame record;
};

TEST_F(DirectPlay, AFramePlayWalksInTalksFiveSecondsAndWalksOut)
{
    ASSERT_EQ(TumboPlayToonFrame(window, 200, 300, 4, 1, "Hello"), 1);
    // The host gives a point 65 pixels right of and below his top-left corner, which is what the
    // engine stores: 200 - 65 = 135 and 300 - 65 = 235.
    EXPECT_EQ(engine.directFrame.x, 135);
    EXPECT_EQ(engine.directFrame.y, 235);
    // Frame plays number the poses from 1 and the engine from 0, so 4 is kept as 3. A step's pose
    // is taken as it is.
    EXPECT_EQ(engine.directFrame.pose, 3);
    EXPECT_EQ(engine.directFrame.seconds, 5);
    EXPECT_EQ(engine.directFrame.blink, 1);
    EXPECT_EQ(engine.walkSpeed, 3);
    EXPECT_EQ(engine.directMode, 1);
    EXPECT_EQ(engine.stepMode, 0);
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:Hello", "walk", "done"}));
    // Both walks are reported, the one in and the one out, while the play as a whole is done once.
    EXPECT_EQ(hostEvents.endFrameCount, 2);
    EXPECT_EQ(hostEvents.doneCount, 1);
    EXPECT_EQ(engine.directMode, 0);
    EXPECT_EQ(engine.exitLeg, 0);
    EXPECT_EQ(IsTumboPlaying(), 0);
}

// The given pose is held to 1 to 8 and lowered by one: 9 gives 7 and -5 gives 0. Taking one from
// INT_MIN first would overflow, so the ends of the range are tried too.
TEST_F(DirectPlay, AFramesPoseIsLimitedToTheEightPoses)
{
    struct Case {
        int given, stored;
    } cases[] = {{0, 0}, {-5, 0}, {1, 0}, {7, 6}, {8, 7}, {9, 7}, {INT_MIN, 0}, {INT_MAX, 7}};
    for (const Case &c : cases) {
        Restart();
        ASSERT_EQ(TumboPlayToonFrame(window, 200, 300, c.given, 0, "x"), 1) << c.given;
        EXPECT_EQ(engine.directFrame.pose, c.stored) << c.given;
        ExpectWalk(-150, 235, 135, 235, c.stored, "pose " + std::to_string(c.given));
    }
}

// The side depends on the corner and not on the point given: 384 - 65 = 319 lies left of the
// middle at 320 and he enters at -150, while 385 - 65 = 320 counts as right and he enters at 690.
TEST_F(DirectPlay, AFramePlayEntersAndLeavesOnTheSideOfItsTopLeftPoint)
{
    struct Case {
        const char *name;
        int x;
        int side;
    } cases[] = {
        {"the middle", 320, -150},  // its top-left point lies 65 pixels left of the middle
        {"top-left just left of the middle", 384, -150},
        {"top-left at the middle", 385, 690},
        {"far right", 600, 690},
    };
    for (const Case &c : cases) {
        Restart();
        ASSERT_EQ(TumboPlayToonFrame(window, c.x, 240, 2, 0, "side"), 1) << c.name;
        // He is already placed beside the stage when the call returns, before any walk tick has
        // been handled.
        EXPECT_EQ(engine.character.drawnX, c.side) << c.name;
        EXPECT_EQ(engine.character.drawnY, 175) << c.name;
        ExpectWalk(c.side, 175, c.x - 65, 175, 1, std::string(c.name) + ", walk in");
        ASSERT_TRUE(RunUntil(window, "talk")) << c.name;
        // Handling the talk's end is what plans the walk out, so the plan can be checked only
        // after this step.
        EXPECT_EQ(StepPlay(window), "talk:side");
        // He leaves along the same line by which he came, back to the side he entered from, with
        // the ends of the walk exchanged.
        ExpectWalk(c.x - 65, 175, c.side, 175, 1, std::string(c.name) + ", walk out");
        EXPECT_EQ(engine.exitLeg, 1) << c.name;
        EXPECT_EQ(RunPlay(window), (Trace{"walk", "done"})) << c.name;
    }
}

TEST_F(DirectPlay, TheLineIsCutToWhatAFrameHolds)
{
    const std::string longest(71, 'a');
    // Three characters too many, and different ones, so that any of them getting through would
    // show in the comparison.
    const std::string longer = std::string(71, 'b') + "cut";
    struct Case {
        const char *name;
        const char *given;  // null for none
        std::string spoken;
    } cases[] = {
        {"no text", NULL, ""},
        {"empty", "", ""},
        {"71 characters", longest.c_str(), longest},
        {"74 characters", longer.c_str(), longer.substr(0, 71)},
    };
    for (const Case &c : cases) {
        Restart();
        ASSERT_EQ(TumboPlayToonFrame(window, 200, 300, 1, 1, c.given), 1) << c.name;
        // Making a string of the field relies on its terminator, which takes the last of the 72
        // bytes and leaves 71 for the line.
        EXPECT_EQ(std::string(engine.directFrame.text), c.spoken) << c.name;
        ASSERT_TRUE(RunUntil(window, "talk")) << c.name;
        // a silent talk holds the stage like any other
        EXPECT_EQ(IsTumboPlaying(), 1) << c.name;
        EXPECT_EQ(RunPlay(window), (Trace{"talk:" + c.spoken, "walk", "done"})) << c.name;
    }
    // a record whose text fills its 72 bytes without a terminator
    Restart();
    // Such a record is not a valid C string, so the engine must stop at the size of the field and
    // set a terminator in its own copy, which leaves 71 characters.
    memset(record.text, 'r', sizeof record.text);
    record.x = 100;
    record.y = 100;
    ASSERT_NE(TumboPlayToonStep(window, &record, 300, 100), 0);
    EXPECT_EQ(std::string(engine.directFrame.text), std::string(71, 'r'));
}

// Poses are held to 0 to 7, and seconds to 1 to 100. Zero seconds become 1, but negative ones
// become 100 just as too large ones do.
TEST_F(DirectPlay, AStepsSecondsAndPoseAreLimited)
{
    struct Case {
        int pose, seconds;
        int storedPose, storedSeconds;
    } cases[] = {
        {0, 0, 0, 1},      {7, 1, 7, 1},          {9, 37, 7, 37},       {-3, 100, 0, 100},
        {5, 250, 5, 100},  {2, -1, 2, 100},       {4, INT_MIN, 4, 100}, {INT_MAX, INT_MAX, 7, 100},
    };
    for (const Case &c : cases) {
        Restart();
        std::string name = "pose " + std::to_string(c.pose) + ", seconds " + std::to_string(c.seconds);
        ASSERT_NE(Step(100, 100, 300, 200, c.pose, c.seconds), 0u) << name;
        EXPECT_EQ(engine.directFrame.pose, c.storedPose) << name;
        EXPECT_EQ(engine.directFrame.seconds, c.storedSeconds) << name;
        // All points are moved by 65 to his corner: 100 becomes 35, 300 becomes 235 and 200
        // becomes 135.
        ExpectWalk(35, 35, 235, 135, c.storedPose, name);
        // the record is read, never changed but for its point
        EXPECT_EQ(record.pose, c.pose) << name;
        EXPECT_EQ(record.seconds, c.seconds) << name;
    }
}

// Up to 65 pixels away on each axis he stays where he is drawn and walks on from there; 66 on
// either axis alone is enough to have him placed at the record's point first.
TEST_F(DirectPlay, AStepPlacesHimOnlyWhenHeIsFarFromTheRecordsPoint)
{
    struct Case {
        int dx, dy;  // from where he is drawn to the record's point minus 65
        bool placed;
    } cases[] = {
        {0, 0, false},  {65, 0, false},  {-65, 65, false}, {66, 0, true},
        {-66, 0, true}, {0, 66, true},   {0, -66, true},   {65, -65, false},
    };
    for (const Case &c : cases) {
        Restart();
        PlaceCharacter(window, 200, 150);
        std::string name = "dx " + std::to_string(c.dx) + ", dy " + std::to_string(c.dy);
        // 265 and 215 are his drawn corner at 200, 150 plus 65, so dx and dy are exactly the
        // distance the engine compares.
        ASSERT_NE(Step(265 + c.dx, 215 + c.dy, 400, 300, 3), 0u) << name;
        EXPECT_EQ(engine.character.drawnX, c.placed ? 200 + c.dx : 200) << name;
        EXPECT_EQ(engine.character.drawnY, c.placed ? 150 + c.dy : 150) << name;
        // the walk's plan starts at the record's point either way
        ExpectWalk(200 + c.dx, 150 + c.dy, 335, 235, 3, name);
    }
    // never drawn before: placed, however near the point
    Restart();
    // No picture has been drawn yet in a fresh engine, so the position it holds says nothing about
    // where he is seen.
    ASSERT_EQ(engine.character.source, (HBITMAP)NULL);
    // 75 - 65 = 10 on both axes, so he has to be drawn at 10, 10.
    ASSERT_NE(Step(75, 75, 400, 300), 0u);
    EXPECT_EQ(engine.character.source, engine.spriteTable[0]);
    EXPECT_EQ(engine.character.drawnX, 10);
    EXPECT_EQ(engine.character.drawnY, 10);
}

TEST_F(DirectPlay, AStepLeavesHimAtItsTargetInItsPose)
{
    record.blink = 1;
    ASSERT_NE(Step(-100, 200, 300, 250, 4, 2, "step"), 0u);
    EXPECT_EQ(record.x, 300);
    EXPECT_EQ(record.y, 250);
    EXPECT_EQ(engine.stepMode, 1);
    EXPECT_EQ(engine.walkSpeed, 3);
    ExpectWalk(-165, 135, 235, 185, 4, "first step");
    // Copied before the play runs, since the next step writes a new plan. The entry before the
    // plan's last one is where he is finally drawn.
    const WalkStep end = engine.walkPath[engine.walkStepCount - 1];
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:step", "done"}));
    // One walk only: a step ends after its talk and he stays on the stage.
    EXPECT_EQ(hostEvents.endFrameCount, 1);
    EXPECT_EQ(engine.directMode, 0);
    EXPECT_EQ(engine.walking, 0u);
    EXPECT_EQ(engine.bubbleHidden, 1);
    EXPECT_EQ(engine.character.source, engine.spriteTable[24]);
    EXPECT_EQ(engine.character.drawnX, end.x);
    EXPECT_EQ(engine.character.drawnY, end.y);

    // the next step starts from the record and from where he stands
    record.text[0] = '\0';
    ASSERT_NE(TumboPlayToonStep(window, &record, 100, 250), 0);
    // He is not placed anew, because the spot where he stopped is near enough to the record's
    // point. A jump between two joined steps would show here.
    EXPECT_EQ(engine.character.drawnX, end.x);
    EXPECT_EQ(engine.character.drawnY, end.y);
    ExpectWalk(235, 185, 35, 185, 4, "second step");
    // an empty record text keeps no line from before
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:", "done"}));
}

// A host may pass any int as a point: the character is kept within a band far
// beyond any screen, so no drawing arithmetic wraps at the ends of the range.
TEST_F(DirectPlay, PointsAtTheEndsOfTheRangeAreKeptWithinReach)
{
    // Taking 65 from either value would go below INT_MIN, the second by just one, so the limit
    // must be applied without that subtraction wrapping round.
    ASSERT_EQ(TumboPlayToonFrame(window, INT_MIN, INT_MIN + 64, 1, 0, "far"), 1);
    EXPECT_EQ(engine.directFrame.x, -FARTHEST_POINT);
    EXPECT_EQ(engine.directFrame.y, -FARTHEST_POINT);
    EXPECT_EQ(engine.walkPath[0].x, -150);  // he enters from the left

    Restart();
    // INT_MIN + 65 is the lowest value from which 65 can be taken without wrapping, the other side
    // of the edge tried above.
    ASSERT_NE(Step(INT_MIN, INT_MAX, INT_MAX, INT_MIN + 65), 0u);
    EXPECT_EQ(engine.position.x, -FARTHEST_POINT);
    EXPECT_EQ(engine.position.y, FARTHEST_POINT);
    EXPECT_EQ(record.x, INT_MAX);  // the record holds the target as given
    EXPECT_EQ(record.y, INT_MIN + 65);
    EXPECT_EQ(engine.walkPath[0].x, -FARTHEST_POINT);
    EXPECT_EQ(engine.walkPath[0].y, FARTHEST_POINT);
    // The plan's end keeps its direction, far right and far up. A wrapped difference between start
    // and target would have turned a sign.
    EXPECT_GT(engine.walkPath[engine.walkStepCount].x, 0);
    EXPECT_LT(engine.walkPath[engine.walkStepCount].y, 0);
    // the whole walk and talk stay in bounds
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:", "done"}));
}

// Whatever runs, a second direct play is refused and nothing changes.
TEST_F(DirectPlay, PlaysAreRefusedWhileADirectPlayRuns)
{
    // The name tells what is running when the second play is refused; next then moves the running
    // play on to the state of the following entry, so the order of a table matters.
    struct Phase {
        const char *name;
        std::function<void()> next;
    };
    HWND w = window;
    auto walk = [w] { FinishWalk(w); };
    auto delay = [w] { Tumbo_Timer(w, IDT_TALK_DELAY); };
    auto talk = [w] { Tumbo_Timer(w, IDT_TALK); };
    auto pause = [w] { PauseTumboPlayback(w); };
    auto resume = [w] { ContinueTumboPlayback(w); };
    // Both the walk and the talk are paused once, so the refusals also cover a paused play,
    // although IsTumboPlaying gives 0 during a pause.
    const Phase framePhases[] = {
        {"walking in", pause}, {"walk frozen", resume}, {"walking in again", walk},
        {"delay", delay},      {"talking", pause},      {"talk broken off", resume},
        {"delay again", delay}, {"talking again", talk}, {"walking out", walk},
    };
    const Phase stepPhases[] = {
        {"walking", walk}, {"delay", delay}, {"talking", pause}, {"talk broken off", resume},
        {"delay again", delay}, {"talking again", talk},
    };
    ToonFrame other;
    // Filled with a non-zero pattern, so a refused step that wrote its target or cleared a field
    // would differ from the copy kept.
    memset(&other, 0x44, sizeof other);
    other.text[TOON_TEXT_SIZE - 1] = '\0';
    ToonFrame kept = other;

    auto refuse = [&](const Phase &phase) {
        // Comparing the engine's whole memory also catches changes that no single check here asks
        // for.
        std::vector<unsigned char> before = EngineBytes();
        EXPECT_EQ(TumboPlayToonFrame(window, 500, 100, 8, 1, "other"), 0) << phase.name;
        EXPECT_EQ(TumboPlayToonStep(window, &other, 10, 10), 0) << phase.name;
        EXPECT_TRUE(EngineBytes() == before) << phase.name;
        EXPECT_EQ(memcmp(&other, &kept, sizeof other), 0) << phase.name;
        phase.next();
    };
    ASSERT_EQ(TumboPlayToonFrame(window, 200, 300, 3, 0, "mine"), 1);
    for (const Phase &phase : framePhases)
        refuse(phase);
    EXPECT_EQ(hostEvents.doneCount, 1);
    // A walk that was frozen and continued still ends only once, so the two walks of the play give
    // two reports.
    EXPECT_EQ(hostEvents.endFrameCount, 2);

    ASSERT_NE(Step(100, 100, 300, 200, 2, 3, "mine"), 0u);
    // Copied after the start, when the step has already written its target, so that what is
    // compared is the effect of the refusals alone.
    ToonFrame mine = record;
    for (const Phase &phase : stepPhases)
        refuse(phase);
    // The counts run on from the frame play above, which gave the first of the two.
    EXPECT_EQ(hostEvents.doneCount, 2);
    EXPECT_EQ(memcmp(&record, &mine, sizeof record), 0);
}

TEST_F(DirectPlay, APausedTalkStartsAgainThenThePlayGoesOn)
{
    struct Case {
        const char *name;
        bool step;
        int seconds;
        Trace rest;
    } cases[] = {
        {"frame", false, 5, {"delay", "talk:again", "walk", "done"}},
        {"step", true, 7, {"delay", "talk:again", "done"}},
    };
    for (const Case &c : cases) {
        Restart();
        if (c.step)
            ASSERT_NE(Step(100, 100, 300, 200, 1, c.seconds, "again"), 0u);
        else
            ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 2, 1, "again"), 1);
        // Stops while he is talking, with the talk's end still to be handled, so the pause meets
        // an open bubble and not a walk.
        ASSERT_TRUE(RunUntil(window, "talk")) << c.name;
        ASSERT_EQ(PauseTumboPlayback(window), 1) << c.name;
        EXPECT_EQ(engine.bubbleHidden, 1) << c.name;
        // 2 marks a talk broken off, which continue answers by starting the delay again. A frozen
        // walk has 1 and goes on with its steps.
        EXPECT_EQ(engine.pauseState, 2) << c.name;
        // The paused play still owns the engine, which is why IsTumboPlaying gives 0 and a new
        // play is refused all the same.
        EXPECT_EQ(engine.directMode, 1) << c.name;
        EXPECT_EQ(IsTumboPlaying(), 0) << c.name;
        EXPECT_EQ(PauseTumboPlayback(window), 0) << c.name;

        ASSERT_EQ(ContinueTumboPlayback(window), 1) << c.name;
        EXPECT_EQ(engine.pauseState, 0) << c.name;
        // The pause must not pass for the talk's end, or a frame play would go straight to its
        // walk out.
        EXPECT_EQ(engine.exitLeg, 0) << c.name;
        // The full seconds are waiting again, 5 for the frame and 7 for the step, not what was
        // left of them.
        EXPECT_EQ(engine.pendingTalkSeconds, c.seconds) << c.name;
        EXPECT_EQ(ContinueTumboPlayback(window), 0) << c.name;
        EXPECT_EQ(RunPlay(window), c.rest) << c.name;
        EXPECT_EQ(hostEvents.doneCount, 1) << c.name;
    }
}

TEST_F(DirectPlay, TheHostMayStartTheNextPlayWhenTheLastEnds)
{
    struct Case {
        const char *name;
        std::function<int(HWND, ToonFrame *)> start;
        Trace trace;
    } cases[] = {
        {"frame", [](HWND w, ToonFrame *) { return TumboPlayToonFrame(w, 400, 200, 1, 0, "next"); },
         {"walk", "delay", "talk:next", "walk", "done"}},
        {"step", [](HWND w, ToonFrame *r) { return (int)TumboPlayToonStep(w, r, 500, 300); },
         {"walk", "delay", "talk:next", "done"}},
    };
    for (const Case &c : cases) {
        Restart();
        strcpy(record.text, "next");
        record.x = 100;
        record.y = 100;
        record.seconds = 1;
        int started = -1;
        // Called while the engine is ending the first play, so its state must already be clear
        // enough for a new start. Only the first call starts one, or the plays would follow each
        // other without end.
        hostEvents.onDone = [&](HWND w) {
            if (started < 0)
                started = c.start(w, &record);
        };
        ASSERT_TRUE(c.start(window, &record)) << c.name;
        // RunPlay returns at done even though the next play has begun, so the second play's events
        // are left for the run below.
        EXPECT_EQ(RunPlay(window), c.trace) << c.name;
        ASSERT_GT(started, 0) << c.name;
        EXPECT_EQ(engine.directMode, 1) << c.name;
        EXPECT_NE(engine.walking, 0u) << c.name;
        // The step's second play has its record already at the target, 500, 300. A walk of no
        // distance still goes through all the same events.
        EXPECT_EQ(RunPlay(window), c.trace) << c.name;
        EXPECT_EQ(hostEvents.doneCount, 2) << c.name;
    }
}

TEST_F(DirectPlay, AToonMayFollowADirectPlay)
{
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "frame"), 1);
    EXPECT_EQ(RunPlay(window).back(), "done");
    ASSERT_EQ(PlayToonScript(window, "after", ToonScript(640, 480, 5, {{400, 200, 3, 1, 0, "toon"}})), 1);
    // The toon brings its own speed of 5; the 3 that direct plays use must not stay behind.
    EXPECT_EQ(engine.walkSpeed, 5);
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:toon", "walk", "done"}));
}

}  // namespace
