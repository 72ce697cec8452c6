// walk.cpp - planning a walk into walkPath and showing it one step per tick.
//
// A walk is planned once, when it starts, into the fixed walkPath: entry 0 the
// start point, entries 1..N the strides, entry N + 1 the closing pose. Each
// tick of IDT_WALK shows the next entry with one flicker-free move of the
// walking sprite; the tick after the last entry stops the timer and tells the
// host with walkDoneMessage.
#include <assert.h>
#include <math.h>

#include "engine.h"

static const int STEP_LENGTH = 20;  // at 100 %
static const int STRIDE_FRAMES = 7;  // stride pictures after the standing one
static const int POSE_FRAMES = 20;   // spriteTable index of pose 0
// N + 2 entries must fit into walkPath: 248 is the largest multiple of 8 that does
static const int MAX_STRIDES = ((WALK_PATH_SIZE - 2) / 8) * 8;

static_assert(MAX_STRIDES == 248, "a walk has at most 248 strides");

static UINT_PTR StartWalkTimer(HWND window, UINT message, int speed)
{
    if (engine.walking)
        return 0;
    engine.walkDoneMessage = message;
    engine.walkInterval = 210 - 20 * LimitTo(speed, 1, 5);
    engine.walking = SetEngineTimer(window, IDT_WALK, (UINT)engine.walkInterval);
    return engine.walking;
}

UINT_PTR StartWalk(HWND window, int x0, int y0, int x1, int y1, int pose)
{
    if (!PlanWalk(x0, y0, x1, y1, ScaleLength(STEP_LENGTH), &engine.character,
                  engine.scaledPictures, pose))
        return 0;
    engine.bubbleSide = (long long)x1 - x0 > 0 ? SIDE_RIGHT : SIDE_LEFT;
    return StartWalkTimer(window, WM_TOON_ENDFRAME, engine.walkSpeed);
}

// Strides of equal length, N of them: 1 for a walk shorter than one step,
// otherwise the number of whole steps rounded up to a multiple of 8. A walk
// too long for walkPath at that step length takes MAX_STRIDES longer strides
// instead, and like every walk it stops short of the end point by what the
// truncated strides leave over.
int PlanWalk(int x0, int y0, int x1, int y1, int stepLength, Sprite *sprite, const HBITMAP *frames,
             int pose)
{
    if (engine.walking)
        return 0;
    engine.walkSprite = sprite;
    pose = LimitTo(pose, 0, 7);
    engine.walkPose = pose;

    // in 64 bits: hosts may pass any two points
    long long dx = (long long)x1 - x0, dy = (long long)y1 - y0;
    double distance = sqrt((double)dx * (double)dx + (double)dy * (double)dy);
    if (!(distance > 1.0))
        distance = 1.0;
    long long d = (long long)distance;
    if (stepLength < 1)
        stepLength = 1;
    long long n = d / stepLength;
    int N = LimitTo(n > 0 ? (n + 7) / 8 * 8 : 0, 1, MAX_STRIDES);
    long long sx = dx / N, sy = dy / N;

    int base = dx > 0 ? 0 : 8;
    int turn = dx > 0 ? 16 : 18;
    WalkStep *path = engine.walkPath;
    for (int i = 0; i <= N; i++) {
        // x0 + i * sx lies between x0 and x1, so it fits an int
        path[i].x = (int)(x0 + i * sx);
        path[i].y = (int)(y0 + i * sy);
        path[i].bitmap = frames[i == 0 ? base : base + 1 + (i - 1) % STRIDE_FRAMES];
    }
    path[0].bitmap = frames[turn];
    path[N - 1].bitmap = frames[turn];
    path[1].bitmap = frames[turn + 1];
    path[N].bitmap = frames[turn + 1];
    engine.walkStepCount = N + 1;
    path[N + 1].x = path[N].x;
    path[N + 1].y = path[N].y;
    path[N + 1].bitmap = frames[POSE_FRAMES + pose];
    engine.walkStepIndex = 0;
    return N + 1;
}

// Plans the walk under way (running or frozen) again from where he stands to
// (x1, y1), in its closing pose. Its timer runs on, or stays frozen: the walk
// still ends with one message.
int ReplanWalk(int x1, int y1)
{
    if (!engine.walkSprite)
        return 0;
    int x0 = engine.walkSprite->x, y0 = engine.walkSprite->y;
    UINT_PTR walking = engine.walking;
    engine.walking = 0;
    int planned = PlanWalk(x0, y0, x1, y1, ScaleLength(STEP_LENGTH), engine.walkSprite,
                           engine.scaledPictures, engine.walkPose);
    engine.walking = walking;
    engine.bubbleSide = (long long)x1 - x0 > 0 ? SIDE_RIGHT : SIDE_LEFT;
    return planned;
}

// The path and the entry shown last stay: ResumeWalkTimer goes on from there.
int StopWalkTimer(HWND window)
{
    if (engine.walking) {
        KillEngineTimer(window, IDT_WALK);
        engine.walking = 0;
    }
    return 0;
}

UINT_PTR ResumeWalkTimer(HWND window)
{
    if (engine.walking)
        return 0;
    engine.walking = SetEngineTimer(window, IDT_WALK, (UINT)engine.walkInterval);
    return engine.walking;
}

// The image is remade at the sprite's logical point, which is still where the
// previous step left it drawn; the move then displaces it by the difference
// between the two entries, from wherever it is drawn. Both go through one
// context of the window.
static void DisplayWalkStep(HWND window, Sprite *sprite, const WalkStep *path, int k)
{
    assert(k >= 1 && k <= engine.walkStepCount && engine.walkStepCount < WALK_PATH_SIZE);
    WindowContext context;
    TakeWindowContext(window, &context);
    sprite->source = path[k].bitmap;
    if (sprite == &engine.character)
        ForgetFace();
    if (context.dc)
        SpriteMakeImage(context.dc, sprite->source, sprite);
    sprite->x = path[k - 1].x;
    sprite->y = path[k - 1].y;
    EnginePoint to = {path[k].x, path[k].y};
    if (context.dc)
        SpriteMoveInto(context.dc, sprite, to);
    GiveBackWindowContext(&context);
    sprite->x = sprite->drawnX;
    sprite->y = sprite->drawnY;
}

void WalkTick(HWND window)
{
    if (!WindowShown(window))
        return;  // held: the timer runs on and the walk goes on when shown again
    engine.walkStepIndex++;
    if (engine.walkStepIndex > engine.walkStepCount) {
        // All walk state is final before the send: the host's answer may start
        // the next walk, and nothing here is touched once it returns.
        engine.walkStepIndex = 0;
        engine.walking = 0;
        KillEngineTimer(window, IDT_WALK);
        engine.endFramePending = 1;
        SendMessageA(window, engine.walkDoneMessage, 0, 0);
        return;
    }
    DisplayWalkStep(window, engine.walkSprite, engine.walkPath, engine.walkStepIndex);
}
