// talk_test.cpp - the talk sequence: blink, pre-talk delay, mouth movements,
// stops, and the face cells read back from the window.
#include <limits.h>

#include <set>
#include <vector>

#include "talkwindow.h"

namespace {

// Runs the talk once with blink 0 and once with blink 1, feeding the timer ticks by hand so that
// no time passes. Each round stops, repaints the backdrop and then draws the figure: StandAt
// captures what lies under him, and without the repaint it would take the figure of the round
// before for background.
TEST_F(TalkWindow, TheBlinkFlagDecidesTheEyeCellsAndTheMouthMovesEitherWay)
{
    for (int blink = 0; blink <= 1; blink++) {
        SCOPED_TRACE("blink " + std::to_string(blink));
        Stop();
        PaintBackdrop(window, width, height);
        StandAt(200, 150, 0);
        SetFrame(0, blink, "Hello there");
        Picture before = Window();
        Picture eye = EyeCell(0);
        EXPECT_EQ(Difference(eye, Cell(2, 0)), "") << "the pose shows the open eye of its cell";

        Begin();
        Picture expected = before;
        if (blink)
            Paste(&expected, Cell(1, 0), 200 + 53, 150 + 17);
        EXPECT_EQ(Difference(Window(), expected), "") << "only the eye cell, and only when blinking";

        EndDelay();
        EXPECT_EQ(Difference(EyeCell(0), blink ? Cell(2, 0) : eye), "");
        EXPECT_TRUE(engine.mouthActive);
        Tumbo_Timer(window, IDT_MOUTH);
        // Asserted before the crop, because Cell takes its column from (shape - 1) * 11: a shape
        // still at 0 would read from x = -11, left of the sheet.
        ASSERT_GE(engine.lastMouthShape, 3);
        EXPECT_EQ(Difference(MouthCell(0), Cell(engine.lastMouthShape, 0)), "");
    }
}

// Ties the length of a line to two counts: the target the engine sets when the mouth starts, and
// the ticks that change its shape before it settles. With a target m of 1 or more the mouth draws
// m - 1 random shapes and rests at tick m; with a target of 0 it has no resting tick.
struct MouthCase {
    int length;
    int moves;       // mouthMoves; -1 when the mouth does not start
    int randomDraws; // random shapes before the rest shape; -1 when it never rests
};

// From length 1 on the targets fit (length - 1) / 4 in whole numbers: 4 gives 0, 5 and 8 give 1, 9
// gives 2, 70 and 71 give 17. The pairs 4 and 5, 8 and 9, 12 and 13 stand on either side of a
// step.
const MouthCase mouthCases[] = {
    {0, -1, 0},  {1, 0, -1},  {2, 0, -1},  {4, 0, -1},  {5, 1, 0},   {6, 1, 0},
    {8, 1, 0},   {9, 2, 1},   {12, 2, 1},  {13, 3, 2},  {70, 17, 16}, {71, 17, 16},
};

TEST_F(TalkWindow, MouthMovementsFollowTheLengthOfTheLine)
{
    for (const MouthCase &c : mouthCases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        Stop();
        SetFrame(0, 0, std::string((size_t)c.length, 'a').c_str());
        Begin();
        EndDelay();
        if (c.moves < 0) {
            EXPECT_FALSE(engine.mouthActive);
            EXPECT_FALSE(TimerRan(IDT_MOUTH));
            continue;
        }
        EXPECT_EQ(engine.mouthMoves, c.moves);
        ASSERT_TRUE(engine.mouthActive);
        int draws = 0;
        // Forty ticks are more than the 17 steps of the longest line, and they bound the loop for
        // short lines, whose mouth does not stop by itself.
        for (int tick = 0; tick < 40 && engine.mouthActive; tick++) {
            int before = engine.lastMouthShape;
            Tumbo_Timer(window, IDT_MOUTH);
            // A changed lastMouthShape marks a random draw, since a draw does not repeat the shape
            // before it; the resting tick draws cell 5 and leaves the field alone. For length 13
            // the ticks are draw, draw, rest.
            if (engine.lastMouthShape != before) {
                draws++;
                EXPECT_EQ(Difference(MouthCell(0), Cell(engine.lastMouthShape, 0)), "");
            } else {
                EXPECT_EQ(Difference(MouthCell(0), Cell(5, 0)), "") << "the rest step";
            }
        }
        if (c.randomDraws < 0) {
            EXPECT_TRUE(engine.mouthActive) << "a short line moves until the talk stops";
            EXPECT_EQ(draws, 40);
        } else {
            EXPECT_FALSE(engine.mouthActive);
            EXPECT_FALSE(TimerRan(IDT_MOUTH));
            EXPECT_EQ(draws, c.randomDraws);
            EXPECT_EQ(engine.mouthStep, c.moves);
        }
    }
}

TEST_F(TalkWindow, TheMouthNeverShowsTheSameRandomShapeTwiceInARow)
{
    std::set<int> seen;
    int previous = 0;
    for (unsigned seed : {1u, 7u, 2024u}) {
        SeedRandom(seed);
        for (int talk = 0; talk < 5; talk++) {
            Stop();
            // Two characters give mouthMoves 0, so each of the 30 ticks draws a random shape. A
            // longer line would come to its rest, where lastMouthShape stays as it was and the
            // comparison with the previous shape would fail.
            SetFrame(0, 0, "Hi");
            Begin();
            EndDelay();
            for (int tick = 0; tick < 30; tick++) {
                Tumbo_Timer(window, IDT_MOUTH);
                int shape = engine.lastMouthShape;
                ASSERT_GE(shape, 3);
                ASSERT_LE(shape, 5);
                // also the first shape of a talk against the last of the talk before
                ASSERT_NE(shape, previous) << "talk " << talk << ", tick " << tick;
                previous = shape;
                seen.insert(shape);
            }
        }
    }
    EXPECT_EQ(seen.size(), 3u);
}

// A draw is a tenth of a generator value, tried again until it lies in the range. For ranges that
// no tenth can hit, such as the empty one from 5 to 3, the negative one and the one from 4000 up,
// that would go on for ever, so the result there is lo. 3276 can still be reached, by values of
// 32760 and more.
TEST(RandomBetween, StaysInItsRangeAndEndsForRangesTheGeneratorCannotReach)
{
    SeedRandom(99);
    struct {
        int lo, hi, within;  // within 0: the result is lo
    } cases[] = {{3, 5, 1}, {0, 0, 1}, {3276, 3276, 1}, {5, 3, 0}, {-10, -1, 0}, {4000, 5000, 0}};
    for (const auto &c : cases) {
        for (int i = 0; i < 50; i++) {
            int r = RandomBetween(c.lo, c.hi);
            if (c.within) {
                ASSERT_GE(r, c.lo);
                ASSERT_LE(r, c.hi);
            } else {
                ASSERT_EQ(r, c.lo);
            }
        }
    }
}

// The draw is the generator's first value whose tenth lies in the range, the
// generator left just past it: the mouths of every play depend on it.
TEST(RandomBetween, DrawsWhatTheGeneratorDrawsOneValueAtATime)
{
    // Each range overlaps the tenths the generator can give, as the reference loop below has no
    // other way to end: -10..2 is met by 0, 1 and 2, and 3270..9000 by 3270 and up.
    struct {
        int lo, hi;
    } ranges[] = {{3, 5}, {0, 0}, {-10, 2}, {3270, 9000}, {0, 3276}, {1000, 1000}};
    for (uint32_t seed : {1u, 99u, 0xFFFFFFFFu, 0x80000000u}) {
        for (const auto &range : ranges) {
            SeedRandom(seed);
            std::vector<int> expected;
            for (int i = 0; i < 20; i++) {
                int r;
                do
                    r = NextRandom() / 10;
                while (r < range.lo || r > range.hi);
                expected.push_back(r);
            }
            // One value more shows where the generator stands. Twenty equal draws alone would not
            // reveal a RandomBetween that took a value too many after the last of them.
            int after = NextRandom();
            SeedRandom(seed);
            for (int i = 0; i < 20; i++)
                ASSERT_EQ(RandomBetween(range.lo, range.hi), expected[i])
                    << "seed " << seed << ", " << range.lo << ".." << range.hi << ", draw " << i;
            EXPECT_EQ(NextRandom(), after);
        }
    }
}

TEST_F(TalkWindow, AnEmptyLineTalksWithoutBubbleOrMouth)
{
    // A null line with seconds above 0 is a talk, just like an empty line; Stop passes null too,
    // and it is the 0 seconds that make it a stop. Both lines return 1, the length 0 plus the
    // terminator.
    for (const char *line : {"", (const char *)NULL}) {
        SCOPED_TRACE(line ? "empty" : "null");
        Stop();
        SetFrame(0, 0, "");
        Picture before = Window();
        EXPECT_EQ(Talk(window, line, 2), 1);
        EXPECT_EQ(engine.bubbleHidden, 1);
        EXPECT_EQ(IsTumboPlaying(), 0) << "the pre-talk delay";
        EndDelay();
        EXPECT_EQ(engine.bubbleHidden, 0);
        EXPECT_EQ(IsTumboPlaying(), 1);
        EXPECT_FALSE(engine.mouthActive);
        EXPECT_EQ(Difference(Window(), before), "") << "no bubble";
        Stop();
        EXPECT_EQ(engine.bubbleHidden, 1);
        EXPECT_FALSE(TimerRan(IDT_MOUTH));
        EXPECT_FALSE(TimerRan(IDT_TALK)) << "the stop killed it";
        EXPECT_EQ(Difference(Window(), before), "");
    }
}

TEST_F(TalkWindow, EndOfDelayWithNothingPendingDoesNothing)
{
    Picture before = Window();
    // A byte copy of the whole engine catches a write to a field that no check names. The window
    // is read before the copy is made, so that reading cannot show up as a difference.
    std::vector<unsigned char> state(sizeof engine);
    memcpy(state.data(), &engine, sizeof engine);
    EXPECT_EQ(Talk(window, NULL, -1), 0);
    EXPECT_EQ(Talk(window, "Hello", -5), 0);
    EndDelay();
    EXPECT_EQ(memcmp(state.data(), &engine, sizeof engine), 0);
    EXPECT_EQ(Difference(Window(), before), "");
    EXPECT_FALSE(TimerRan(IDT_TALK));
    EXPECT_FALSE(TimerRan(IDT_MOUTH));
}

TEST_F(TalkWindow, ABeginDuringTheDelayStartsThePendingTalk)
{
    SetFrame(0, 1, "Hello");
    EXPECT_EQ(Begin(), 6) << "the length of the line and its terminator";
    EXPECT_EQ(engine.pendingTalkSeconds, 3);
    // A second Talk during the delay ends the wait at once and speaks what the first one stored.
    // Its own line and its 7 seconds are dropped, and it returns 1, where the Begin that stored
    // the line returned 6.
    EXPECT_EQ(Talk(window, "Another line", 7), 1);
    EXPECT_EQ(Utf8Of(engine.speechText), "Hello");
    EXPECT_EQ(engine.pendingTalkSeconds, 0);
    EXPECT_EQ(engine.bubbleHidden, 0);
    EXPECT_TRUE(engine.mouthActive);
    EXPECT_EQ(Difference(EyeCell(0), Cell(2, 0)), "") << "the eye opened";
    EXPECT_FALSE(TimerRan(IDT_TALK_DELAY));
#ifndef _WIN32
    // the stored 3 seconds, not 7: IDT_TALK is the last timer to fall due
    KillTimer(window, IDT_MOUTH);
    EXPECT_EQ(PlatformNextTimerDue(), 3000);
#endif
    EXPECT_TRUE(TimerRan(IDT_TALK));
}

TEST_F(TalkWindow, AStopWithNoTalkTouchesNothing)
{
    SetTimer(window, IDT_WALK, 150, NULL);
    Picture before = Window();
    Stop();
    Stop();
    EXPECT_EQ(engine.bubbleHidden, 1);
    EXPECT_EQ(Difference(Window(), before), "") << "nothing hidden";
    EXPECT_TRUE(TimerRan(IDT_WALK));
}

// A stop that arrives in the half second before he speaks calls the talk off:
// the delay's tick starts nothing, and the bubble of an earlier talk, long
// gone, is not put back over the window.
TEST_F(TalkWindow, AStopDuringTheDelayCallsTheTalkOff)
{
    // A complete first talk leaves behind whatever the engine keeps of an old bubble. The repaint
    // below then makes the window differ from it, so putting that bubble's background back would
    // show in the comparison.
    SetFrame(0, 0, "First line");
    Begin();
    EndDelay();
    Stop();
    // the window changes where the old bubble stood
    PaintBackdrop(window, width, height);
    Picture before = Window();

    SetFrame(0, 0, "Second line");
    Begin();
    Stop();
    EXPECT_EQ(engine.pendingTalkSeconds, 0);
    EXPECT_EQ(engine.bubbleHidden, 1);
    EXPECT_FALSE(TimerRan(IDT_TALK_DELAY));
    EndDelay();  // a tick that was already on its way
    EXPECT_EQ(engine.bubbleHidden, 1);
    EXPECT_FALSE(engine.mouthActive);
    EXPECT_FALSE(TimerRan(IDT_TALK));
    EXPECT_EQ(Difference(Window(), before), "");
}

TEST_F(TalkWindow, ABeginWhileTalkingTakesTheRunningTalkDownFirst)
{
    Picture before = Window();
    // With blink 0 and no mouth tick fed, this talk changes no face cell, so taking its bubble
    // down has to bring the whole window back to the picture taken before it.
    SetFrame(0, 0, "First line");
    Begin();
    EndDelay();
    ASSERT_NE(Difference(Window(), before), "") << "the bubble stands";
    SetFrame(0, 0, "Second line");
    Begin();
    EXPECT_EQ(engine.bubbleHidden, 1);
    EXPECT_FALSE(engine.mouthActive);
    EXPECT_FALSE(TimerRan(IDT_TALK));
    EXPECT_EQ(Difference(Window(), before), "") << "the bubble is gone";
    EndDelay();
    EXPECT_EQ(Utf8Of(engine.speechText), "Second line");
    EXPECT_EQ(engine.bubbleHidden, 0);
}

struct PoseCase {
    int pose;   // the frame's pose
    int shown;  // the pose whose face cells are drawn
};

// Poses below 0 count as 0 and poses above 7 as 7. INT_MIN is the lowest value an int can hold.
const PoseCase poseCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5},
                              {6, 6}, {7, 7}, {-3, 0}, {12, 7}, {INT_MIN, 0}};

#ifndef _WIN32
void CollectWrite(HWND, const RECT *written, void *context)
{
    static_cast<std::vector<RECT> *>(context)->push_back(*written);
}
#endif

TEST_F(TalkWindow, FaceCellsLandOnTheFaceOfEveryPose)
{
    for (const PoseCase &c : poseCases) {
        SCOPED_TRACE("pose " + std::to_string(c.pose));
        for (int shape = 1; shape <= 5; shape++) {
            SCOPED_TRACE("shape " + std::to_string(shape));
            PaintBackdrop(window, width, height);
            StandAt(150, 120, c.shown);
            SetFrame(c.pose, 1, "Hi");
            engine.currentFrame.pose = 0;  // a toon's frame is not the one played
            Picture expected = Window();
            const FaceOffsets &o = faceOffsets[c.shown];
            // Shapes 1 and 2 are eyes, 3 to 5 mouths, each kind with its own offsets. Pose 3 with
            // shape 4 goes to (150 + 55, 120 + 34) = (205, 154).
            int x = 150 + (shape <= 2 ? o.eyeX : o.mouthX);
            int y = 120 + (shape <= 2 ? o.eyeY : o.mouthY);
            Paste(&expected, Cell(shape, c.shown), x, y);
#ifndef _WIN32
            std::vector<RECT> writes;
            // Set after the backdrop and the figure are painted, so the list holds the writes of
            // DrawExpression alone. A write larger than the cell could leave the same picture,
            // which the comparison of the window would not notice.
            PlatformSetWindowWriteHook(CollectWrite, &writes);
#endif
            EXPECT_EQ(DrawExpression(window, shape), 1);
#ifndef _WIN32
            // Unhooked before the assertion that may leave the test, as the hook points to a
            // vector that dies with this scope.
            PlatformSetWindowWriteHook(NULL, NULL);
            ASSERT_EQ(writes.size(), 1u);
            EXPECT_EQ(writes[0].left, x);
            EXPECT_EQ(writes[0].top, y);
            EXPECT_EQ(writes[0].right, x + CELL);
            EXPECT_EQ(writes[0].bottom, y + CELL);
#endif
            EXPECT_EQ(Difference(Window(), expected), "");
        }
    }
}

TEST_F(TalkWindow, FaceCellsFollowTheModeOfPlay)
{
    // a toon reads its own frame, a direct play the host's
    SetFrame(3, 0, "Hi");
    // The two frames differ in pose and in blink, so each answer tells which one was read: pose 5
    // blinks, pose 3 does not.
    engine.currentFrame.pose = 5;
    engine.currentFrame.blink = 1;
    engine.directMode = 0;
    StandAt(200, 150, 5);
    EXPECT_EQ(DrawExpression(window, 1), 1);
    EXPECT_EQ(Difference(EyeCell(5), Cell(1, 5)), "");
    engine.directMode = 1;
    EXPECT_EQ(DrawExpression(window, 1), 0) << "the direct frame does not blink";
    EXPECT_EQ(DrawFaceCell(window, 10, 10, 0), 0) << "shape 0 draws nothing";
}

TEST_F(TalkWindow, WithoutTheExpressionSheetTheTalkRunsAndDrawsNoCell)
{
    DeleteObject(engine.expressionSheet);
    engine.expressionSheet = NULL;
    engine.scaledPictures[PACK_SHEET] = NULL;
    SetFrame(0, 1, "Hello there");
    Picture before = Window();
    Begin();
    EXPECT_EQ(Difference(Window(), before), "");
    EndDelay();
    EXPECT_EQ(Difference(EyeCell(0), Crop(before, 253, 167, CELL, CELL)), "");
    // Eleven characters give (11 - 1) / 4 = 2 moves: one random step, one rest, and a third tick
    // that no longer counts.
    for (int tick = 0; tick < 3; tick++)
        Tumbo_Timer(window, IDT_MOUTH);
    EXPECT_EQ(engine.mouthStep, 2) << "the mouth counts on and rests";
    EXPECT_FALSE(engine.mouthActive);
    EXPECT_EQ(Difference(MouthCell(0), Crop(before, 257, 182, CELL, CELL)), "");
    EXPECT_EQ(DrawExpression(window, 3), 0);
    Stop();
    EXPECT_EQ(Difference(Window(), before), "");
}

#ifndef _WIN32

// Advances the virtual clock by ms and forwards the timers that fell due, as
// a host does.
void Elapse(HWND window, int ms)
{
    PlatformAdvanceClock((DWORD)ms);
    MSG message;
    while (PeekMessageA(&message, window, WM_TIMER, WM_TIMER, PM_REMOVE))
        Tumbo_Timer(window, (UINT)message.wParam);
}

// A two-character line spoken for 3 seconds in a step play: eye closed at 0,
// eye open and bubble at 500 ms, a mouth shape every 250 ms, the talk over
// and the bubble down at 3.5 s, the mouth left as it was last drawn.
TEST_F(TalkWindow, ATalkRunsHalfASecondPlusItsSeconds)
{
    SetFrame(0, 1, "Hi", 3);
    Picture before = Window();
    Begin();
    EXPECT_EQ(Difference(EyeCell(0), Cell(1, 0)), "");
    Elapse(window, 499);
    EXPECT_EQ(engine.pendingTalkSeconds, 3);
    Elapse(window, 1);
    EXPECT_EQ(engine.pendingTalkSeconds, 0);
    EXPECT_EQ(Difference(EyeCell(0), Cell(2, 0)), "");
    EXPECT_EQ(engine.bubbleHidden, 0);
    EXPECT_NE(Difference(Window(), before), "") << "the bubble stands";

    int shapes = 0;
    // t runs from 750 to 3250 in steps of 250, which makes 11 mouth ticks. The twelfth would fall
    // at 3500 together with the end of the talk and is left to the step after the loop.
    for (int t = 750; t < 3500; t += 250) {
        int mouthStep = engine.mouthStep;
        Elapse(window, 250);
        EXPECT_EQ(engine.mouthStep, mouthStep + 1) << "at " << t << " ms";
        shapes++;
        EXPECT_EQ(hostEvents.doneCount, 0);
    }
    EXPECT_EQ(shapes, 11);
    int lastShape = engine.lastMouthShape;
    Elapse(window, 250);  // 3.5 s
    EXPECT_EQ(hostEvents.doneCount, 1) << "the step play is over";
    EXPECT_EQ(engine.bubbleHidden, 1);
    EXPECT_EQ(PlatformLiveTimers(), 0);
    Picture expected = before;
    Paste(&expected, Cell(2, 0), 200 + 53, 150 + 17);
    Paste(&expected, Cell(engine.lastMouthShape, 0), 200 + 57, 150 + 32);
    // At 3.5 s the mouth timer and the talk timer fall due together. If the talk ends first, the
    // shape is unchanged; if the mouth goes first, it makes step 12 and draws once more. The
    // expected picture therefore uses the shape as it is now.
    EXPECT_TRUE(engine.lastMouthShape == lastShape || engine.mouthStep == 12);
    EXPECT_EQ(Difference(Window(), expected), "") << "bubble down, mouth kept";
}

TEST_F(TalkWindow, ASixCharacterLineRestsItsMouthAtTheFirstStep)
{
    SetFrame(0, 0, "Hello!", 2);
    Begin();
    Elapse(window, 500);
    Elapse(window, 249);
    EXPECT_EQ(engine.mouthStep, 0);
    Elapse(window, 1);
    EXPECT_EQ(engine.mouthStep, 1);
    EXPECT_EQ(engine.lastMouthShape, 0) << "no random shape";
    EXPECT_EQ(Difference(MouthCell(0), Cell(5, 0)), "");
    EXPECT_FALSE(engine.mouthActive);
    // The talk's 2000 ms began at the end of the delay and 250 of them have passed. A mouth timer
    // still running would be due in 250.
    EXPECT_EQ(PlatformNextTimerDue(), 1750) << "only IDT_TALK is left";
}

TEST_F(TalkWindow, TheTalkTimerRunsForTheSecondsWithinWhatATimerCanWait)
{
    // 2147483 s make 2147483000 ms, which fits a signed 32-bit number; one second more would
    // exceed 0x7FFFFFFF = 2147483647, so the period stops there.
    struct {
        int seconds;
        LONG period;
    } cases[] = {{1, 1000}, {3, 3000}, {100, 100000}, {2147483, 2147483000},
                 {2147484, 0x7FFFFFFF}, {INT_MAX, 0x7FFFFFFF}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        Stop();
        SetFrame(0, 0, "", c.seconds);
        Begin();
        EndDelay();
        EXPECT_EQ(PlatformNextTimerDue(), c.period);
    }
}

TEST_F(TalkWindow, ATalkGivesBackEveryContextAndKeepsNoMoreObjects)
{
    int contexts = PlatformLiveDCs();
    int objects = 0;
    for (int talk = 0; talk < 4; talk++) {
        // 25 characters give 6 mouth moves, so the 8 ticks below run through the random shapes and
        // the rest. The four rounds use poses 0 to 3.
        SetFrame(talk % 8, 1, "Hello there, how are you?");
        Begin();
        EndDelay();
        for (int tick = 0; tick < 8; tick++)
            Tumbo_Timer(window, IDT_MOUTH);
        Stop();
        EXPECT_EQ(PlatformLiveDCs(), contexts);
        // Counted after the first talk, because that one may create objects the engine keeps; from
        // then on the number must stay the same.
        if (talk == 0)
            objects = PlatformLiveGdiObjects();
        EXPECT_EQ(PlatformLiveGdiObjects(), objects) << "talk " << talk;
    }
}

#endif

}  // namespace
