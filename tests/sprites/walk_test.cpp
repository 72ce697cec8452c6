// walk_test.cpp - the walk planner's paths and the stepping of a walk tick by tick.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <vector>

#include "engine.h"
#include "testhost.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

// Stand-in frame handles whose value tells their table index.
const uintptr_t FRAME_BASE = 0x7000;
// Filled in SetUp with FRAME_BASE + i. The values are not real bitmaps, so they may be stored and
// compared but not drawn.
HBITMAP fakeFrames[SPRITE_COUNT];

// Undoes that addition. A handle that did not come from fakeFrames gives a number outside the
// table; NULL, for example, gives -28672.
int FrameIndex(HBITMAP bitmap)
{
    return (int)((uintptr_t)bitmap - FRAME_BASE);
}

// A call of the planner and the path it must lay out. The strides need not reach (x1, y1), because
// each is cut to whole pixels.
struct PlanCase {
    const char *name;
    int x0, y0, x1, y1, stepLength, pose;
    int strides;  // N
    // The displacement of one stride: the distance on each axis divided by N and cut toward zero.
    int sx, sy;
    std::vector<int> frames;  // table index of entries 0 .. N + 1; empty: turns and pose only
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PlanCase &planCase, std::ostream *out)
{
    *out << planCase.name;
}

// Above one stride the number is rounded up to a multiple of 8 and held at 248. From -150 to 300
// is 450 pixels, 22 whole steps of 20, so 24 strides of 450 / 24 = 18.75, cut to 18. The diagonal
// of 120 by 160 is 200 long, which gives 10 steps, so 16 strides of (7, 10).
const std::vector<PlanCase> planCases = {
    {"from -150 to 300", -150, 100, 300, 100, 20, 3, 24, 18, 0,
     {16, 17, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 1, 16, 17, 23}},
    {"the same point", 50, 60, 50, 60, 20, 0, 1, 0, 0, {18, 19, 20}},
    {"10 pixels right", 0, 0, 10, 0, 20, 7, 1, 10, 0, {16, 17, 27}},
    {"from 300 to 100", 300, 100, 100, 100, 20, 2, 16, -12, 0,
     {18, 19, 10, 11, 12, 13, 14, 15, 9, 10, 11, 12, 13, 14, 15, 18, 19, 22}},
    {"straight down", 200, 0, 200, 200, 20, 5, 16, 0, 12,
     {18, 19, 10, 11, 12, 13, 14, 15, 9, 10, 11, 12, 13, 14, 15, 18, 19, 25}},
    {"straight up and left of it", 200, 200, 199, 0, 20, 1, 16, 0, -12, {}},
    {"pose below 0", 0, 0, 5, 0, 20, -4, 1, 5, 0, {16, 17, 20}},
    {"pose above 7", 0, 0, 5, 0, 20, 12, 1, 5, 0, {16, 17, 27}},
    {"step length 0", 0, 0, 10, 0, 0, 0, 16, 0, 0,
     {16, 17, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7, 16, 17, 20}},
    {"step length below 0", 0, 0, 10, 0, -3, 0, 16, 0, 0, {}},
    {"diagonal", 10, 20, 130, 180, 20, 4, 16, 7, 10, {}},
    // a whole number of blocks of 8 strides is not rounded up a block further
    {"160 pixels right", 0, 0, 160, 0, 20, 0, 8, 20, 0, {16, 17, 2, 3, 4, 5, 6, 16, 17, 20}},
    // the longest walk the path holds at 20 pixels a step
    {"4979 pixels", 0, 0, 4979, 0, 20, 0, 248, 20, 0, {}},
    // longer walks take longer strides and end short like any walk
    {"4980 pixels", 0, 0, 4980, 0, 20, 0, 248, 20, 0, {}},
    {"6000 pixels left", 6000, 5, 0, 5, 20, 6, 248, -24, 0, {}},
    {"300 one-pixel steps", 0, 0, 300, 0, 1, 0, 248, 1, 0, {}},
    {"across the whole integer range", -2000000000, 2000000000, 2000000000, -2000000000, 20, 0,
     248, 16129032, -16129032, {}},
};

// Attaches the engine for its path and walk state alone; no window is needed, since planning draws
// nothing.
class WalkPlan : public ::testing::TestWithParam<PlanCase> {
protected:
    void SetUp() override
    {
        AttachTestEngine();
        for (int i = 0; i < SPRITE_COUNT; i++)
            fakeFrames[i] = (HBITMAP)(FRAME_BASE + i);
        // a sentinel in every entry shows what the plan wrote
        memset(engine.walkPath, 0x5A, sizeof engine.walkPath);
    }
    void TearDown() override { DetachTestEngine(); }
};

TEST_P(WalkPlan, LaysOutStridesTurnsAndPose)
{
    const PlanCase &c = GetParam();
    Sprite sprite = {};
    // The result is the index of the last entry, not the number of entries: N strides fill entries
    // 0 to N + 1.
    int last = PlanWalk(c.x0, c.y0, c.x1, c.y1, c.stepLength, &sprite, fakeFrames, c.pose);
    int N = c.strides;
    ASSERT_EQ(last, N + 1);
    EXPECT_EQ(engine.walkStepCount, N + 1);
    EXPECT_EQ(engine.walkStepIndex, 0);
    EXPECT_EQ(engine.walkSprite, &sprite);

    const WalkStep *path = engine.walkPath;
    for (int i = 0; i <= N; i++) {
        // Multiplied in 64 bits because the widest case overflows an int on the way: 248 *
        // 16129032 is 3999999936, though adding the start of -2000000000 brings it back into
        // range.
        EXPECT_EQ(path[i].x, (int)(c.x0 + (long long)i * c.sx)) << "entry " << i;
        EXPECT_EQ(path[i].y, (int)(c.y0 + (long long)i * c.sy)) << "entry " << i;
    }
    // The last entry changes the picture to the pose and does not move him.
    EXPECT_EQ(path[N + 1].x, path[N].x);
    EXPECT_EQ(path[N + 1].y, path[N].y);

    if (!c.frames.empty()) {
        // Stops here if the table row has the wrong length, as the loop below indexes it up to N +
        // 1.
        ASSERT_EQ((int)c.frames.size(), N + 2);
        for (int i = 0; i <= N + 1; i++)
            EXPECT_EQ(FrameIndex(path[i].bitmap), c.frames[i]) << "entry " << i;
    } else {
        // Widened before the subtraction, since the widest case spans 4000000000. Only a goal to
        // the right uses the right-hand pictures; straight up or down counts as left.
        bool right = (long long)c.x1 - c.x0 > 0;
        int turn = right ? 16 : 18, base = right ? 0 : 8;
        int pose = c.pose < 0 ? 0 : c.pose > 7 ? 7 : c.pose;
        EXPECT_EQ(FrameIndex(path[0].bitmap), turn);
        EXPECT_EQ(FrameIndex(path[1].bitmap), turn + 1);
        EXPECT_EQ(FrameIndex(path[N - 1].bitmap), turn);
        EXPECT_EQ(FrameIndex(path[N].bitmap), turn + 1);
        EXPECT_EQ(FrameIndex(path[N + 1].bitmap), 20 + pose);
        // Between the turns at both ends come stride pictures alone: 1 to 7 going right, 9 to 15
        // going left.
        for (int i = 2; i < N - 1; i++) {
            int frame = FrameIndex(path[i].bitmap);
            EXPECT_TRUE(frame > base && frame <= base + 7) << "entry " << i;
        }
    }

    // nothing beyond the last entry is written
    WalkStep untouched;
    memset(&untouched, 0x5A, sizeof untouched);
    for (int i = N + 2; i < WALK_PATH_SIZE; i++)
        EXPECT_EQ(memcmp(&path[i], &untouched, sizeof untouched), 0) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(Plans, WalkPlan, ::testing::ValuesIn(planCases),
                         [](const ::testing::TestParamInfo<PlanCase> &info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "10 pixels right" becomes 10_pixels_right. Two cases must not
                             // turn into the same name.
                             std::string name;
                             for (const char *p = info.param.name; *p; p++)
                                 name += isalnum((unsigned char)*p) ? *p : '_';
                             return name;
                         });

// A plain TEST_F on the parameterised fixture: it uses the same set-up but has no parameter, so
// GetParam must not be called here.
TEST_F(WalkPlan, RefusedWhileAWalkRunsChangesNothing)
{
    Sprite sprite = {}, other = {};
    // 100 pixels are 5 steps, rounded up to 8 strides, so the last entry is 9.
    ASSERT_EQ(PlanWalk(0, 0, 100, 0, 20, &sprite, fakeFrames, 0), 9);
    // The refused walks go left, which would set side 2; a 1 that survives shows that the refusal
    // came first.
    engine.bubbleSide = 1;
    engine.walking = 77;  // as if the timer ran
    WalkStep before[WALK_PATH_SIZE];
    memcpy(before, engine.walkPath, sizeof before);

    // 0 cannot be mistaken for a plan, because even a walk on the spot has last entry 2.
    EXPECT_EQ(PlanWalk(500, 0, 0, 0, 20, &other, fakeFrames, 3), 0);
    EXPECT_EQ(StartWalk(NULL, 500, 0, 0, 0, 3), 0u);
    EXPECT_EQ(memcmp(before, engine.walkPath, sizeof before), 0);
    EXPECT_EQ(engine.walkSprite, &sprite);
    EXPECT_EQ(engine.walkStepCount, 9);
    EXPECT_EQ(engine.bubbleSide, 1);
    EXPECT_EQ(engine.walking, 77u);
    // No timer stands behind the 77, so it is taken back before TearDown detaches the engine.
    engine.walking = 0;
}

// ---------------------------------------------------------------------------
// Walking in a host window, the timer driven by the test.

class Walk : public ::testing::Test {
protected:
    HWND window = NULL;
    void SetUp() override
    {
        window = CreateTestHost(320, 240);
        ASSERT_TRUE(window);
        AttachTestEngine();
        hostEvents.answerEndFrame = false;  // these tests answer themselves
    }
    void TearDown() override
    {
        KillTimer(window, IDT_WALK);
        DetachTestEngine();
        DestroyTestHost(window);
    }
    // On Windows the window is really minimised or restored; elsewhere the platform layer is just
    // told what to report.
    void Minimise(bool iconic)
    {
#ifdef _WIN32
        ShowWindow(window, iconic ? SW_MINIMIZE : SW_RESTORE);
#else
        PlatformSetIconic(window, iconic);
#endif
    }
};

// A whole walk from start to end. endX and endY are where the strides lead, which can fall short
// of (x1, y1).
struct TickCase {
    const char *name;
    int x0, y0, x1, y1;
    // Ticks 1 to N + 1 each show an entry, and one more ends the walk and tells the host.
    int ticks;  // N + 2
    int endX, endY;
    int bubbleSide;
};

// From -150 to 300 he takes 24 strides of 18 and stops at 282; he is not pulled on to 300 at the
// end. Pose 4 leaves table entry 24 as his picture.
TEST_F(Walk, TakesNPlusTwoTicksAndEndsWhereTheStridesLead)
{
    const TickCase cases[] = {
        {"the same point", 50, 60, 50, 60, 3, 50, 60, 2},
        {"10 pixels right", 40, 60, 50, 60, 3, 50, 60, 1},
        {"from -150 to 300", -150, 100, 300, 100, 26, 282, 100, 1},
        {"from 300 to 100", 300, 100, 100, 100, 18, 108, 100, 2},
        {"straight down", 100, 0, 100, 200, 18, 100, 192, 2},
    };
    for (const TickCase &c : cases) {
        SCOPED_TRACE(c.name);
        PlaceCharacter(window, c.x0, c.y0);
        // The count runs on from case to case, so it is reset to see exactly one message for each
        // walk.
        hostEvents.endFrameCount = 0;
        ASSERT_NE(StartWalk(window, c.x0, c.y0, c.x1, c.y1, 4), 0u);
        EXPECT_EQ(engine.bubbleSide, c.bubbleSide);
        EXPECT_EQ(engine.walkInterval, 150);
        EXPECT_EQ(FinishWalk(window), c.ticks);
        EXPECT_EQ(hostEvents.endFrameCount, 1);
        EXPECT_EQ(engine.walking, 0u);
        EXPECT_EQ(engine.walkStepIndex, 0);
        EXPECT_EQ(engine.character.drawnX, c.endX);
        EXPECT_EQ(engine.character.drawnY, c.endY);
        EXPECT_EQ(engine.character.x, c.endX);
        EXPECT_EQ(engine.character.y, c.endY);
        EXPECT_EQ(engine.character.source, engine.spriteTable[24]);
    }
}

// The period is 190 less 20 for each speed above 1, so speed 3 gives 190 - 40 = 150. Speeds
// outside 1 to 5 count as the nearest limit: -2 as 1 and 9 as 5.
TEST_F(Walk, PeriodFollowsTheSpeedLimitedToOneToFive)
{
    const int speeds[][2] = {{-2, 190}, {1, 190}, {2, 170}, {3, 150}, {4, 130}, {5, 110}, {9, 110}};
    PlaceCharacter(window, 0, 0);
    for (const auto &speed : speeds) {
        engine.walkSpeed = speed[0];
        ASSERT_NE(StartWalk(window, 0, 0, 0, 0, 0), 0u);
        EXPECT_EQ(engine.walkInterval, speed[1]) << "speed " << speed[0];
        EXPECT_EQ(engine.walkDoneMessage, (UINT)WM_TOON_ENDFRAME);
        // The walk is run to its end, because StartWalk refuses while another one is running.
        FinishWalk(window);
    }
}

TEST_F(Walk, StateIsFinalWhenTheEndIsSentAndTheHostMayStartTheNextWalk)
{
    PlaceCharacter(window, 40, 60);
    int handled = 0;
    // Runs inside the tick that ends a walk, so it sees the state the host would see. Timer,
    // walking and index must already be cleared, or the StartWalk below would be refused.
    hostEvents.onEndFrame = [&](HWND w) {
        handled++;
        EXPECT_EQ(engine.walking, 0u);
        EXPECT_EQ(engine.walkStepIndex, 0);
        EXPECT_FALSE(KillTimer(w, IDT_WALK)) << "the walk timer still ran";
        // Only the first end starts another walk; otherwise each end would start the next and the
        // test would not finish.
        if (handled == 1) {
            EXPECT_NE(StartWalk(w, 50, 60, 250, 60, 2), 0u);
        }
    };
    ASSERT_NE(StartWalk(window, 40, 60, 50, 60, 0), 0u);
    // Three ticks belong to the first walk. The count stops there although its last tick has
    // already started the next walk.
    EXPECT_EQ(FinishWalk(window), 3);

    // the walk started from the handler runs: its first tick shows entry 1,
    // displaced from where the last walk left him
    EXPECT_NE(engine.walking, 0u);
    EXPECT_EQ(engine.walkStepCount, 17);
    TickTimer(window, IDT_WALK);
    EXPECT_EQ(engine.walkStepIndex, 1);
    EXPECT_EQ(engine.character.drawnX, 50 + 12);
    EXPECT_EQ(engine.character.source, engine.spriteTable[17]);
    // The second walk has 16 strides of 12 and so 18 ticks; one was taken above.
    EXPECT_EQ(FinishWalk(window), 17);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(engine.character.drawnX, 50 + 16 * 12);
}

TEST_F(Walk, MinimisedWindowHoldsTheWalk)
{
    PlaceCharacter(window, 0, 50);
    ASSERT_NE(StartWalk(window, 0, 50, 200, 50, 0), 0u);
    TickTimer(window, IDT_WALK, 2);
    ASSERT_EQ(engine.walkStepIndex, 2);
    int drawnX = engine.character.drawnX;

    Minimise(true);
    ASSERT_TRUE(IsIconic(window));
    // While the window is minimised the timer keeps running, but its ticks neither advance the
    // index nor move him nor end the walk.
    TickTimer(window, IDT_WALK, 5);
    EXPECT_EQ(engine.walkStepIndex, 2);
    EXPECT_EQ(engine.character.drawnX, drawnX);
    EXPECT_NE(engine.walking, 0u);
    EXPECT_EQ(hostEvents.endFrameCount, 0);

    Minimise(false);
    TickTimer(window, IDT_WALK);
    // The five ticks are not made up for: he goes on with entry 3, right after the one shown last.
    EXPECT_EQ(engine.walkStepIndex, 3);
    EXPECT_EQ(engine.character.drawnX, engine.walkPath[3].x);
}

TEST_F(Walk, PauseAndResumeGoOnWithTheNextEntry)
{
    PlaceCharacter(window, 0, 50);
    ASSERT_NE(StartWalk(window, 0, 50, 200, 50, 0), 0u);
    TickTimer(window, IDT_WALK, 3);
    // A copy of the whole path, to show later that pausing and resuming leave the plan alone.
    WalkStep planned[WALK_PATH_SIZE];
    memcpy(planned, engine.walkPath, sizeof planned);

    EXPECT_EQ(StopWalkTimer(window), 0);
    EXPECT_EQ(engine.walking, 0u);
    EXPECT_EQ(engine.walkStepIndex, 3);
    EXPECT_EQ(StopWalkTimer(window), 0);  // twice is harmless

    engine.walkSpeed = 5;  // a resumed walk keeps its own period
    EXPECT_NE(ResumeWalkTimer(window), 0u);
    EXPECT_EQ(engine.walkInterval, 150);
    // A second resume is refused with 0 and must not disturb the timer that is already running.
    EXPECT_EQ(ResumeWalkTimer(window), 0u) << "resume while the timer runs";
    EXPECT_EQ(engine.walkInterval, 150);

    TickTimer(window, IDT_WALK);
    EXPECT_EQ(engine.walkStepIndex, 4);
    EXPECT_EQ(engine.character.drawnX, planned[4].x);
    EXPECT_EQ(memcmp(planned, engine.walkPath, sizeof planned), 0) << "the walk was replanned";
    // The walk has 18 ticks in all. Three came before the pause and one after it, so 14 remain.
    EXPECT_EQ(FinishWalk(window), 18 - 4);
}

TEST_F(Walk, ATickWithoutTheWalkTimerChangesNothing)
{
    // No walk has been started, so the index and count are both zero. The tick must not take that
    // for a finished walk and tell the host.
    TickTimer(window, IDT_WALK);
    EXPECT_EQ(hostEvents.endFrameCount, 0);
    EXPECT_EQ(engine.walkStepIndex, 0);
    EXPECT_EQ(engine.walking, 0u);

    PlaceCharacter(window, 0, 50);
    ASSERT_NE(StartWalk(window, 0, 50, 200, 50, 0), 0u);
    TickTimer(window, IDT_WALK, 2);
    int drawnX = engine.character.drawnX;
    StopWalkTimer(window);
    TickTimer(window, IDT_WALK);  // a tick that was already on its way
    EXPECT_EQ(hostEvents.endFrameCount, 0);
    // The index stays at the entry shown last, so the paused walk can still be resumed from there.
    EXPECT_EQ(engine.walkStepIndex, 2);
    EXPECT_EQ(engine.walking, 0u);
    EXPECT_EQ(engine.character.drawnX, drawnX);
}

}  // namespace
