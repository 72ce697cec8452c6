// playback.cpp - playing a whole toon: offstage entry, a walk and a talk per
// frame, the closing walk; and pause, continue, stop and the playing query,
// which serve both kinds of play.
#include <string.h>

#include "engine.h"

// at 100 %, like every length of his
static const int OFFSTAGE_LEFT = -150;
static const int OFFSTAGE_RIGHT_MARGIN = 50;

static int ClientWidth(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client.right - client.left;
}

// The offstage x on the side of x: left of the middle enters from the left.
int OffstageX(HWND window, int x)
{
    int width = ClientWidth(window);
    if (x < width / 2)
        return ScaleLength(OFFSTAGE_LEFT);
    return width + ScaleLength(OFFSTAGE_RIGHT_MARGIN);
}

// The offstage x on the same side as an offstage x planned for another size.
static int OffstageXAgain(HWND window, int offstageX)
{
    return offstageX < 0 ? ScaleLength(OFFSTAGE_LEFT)
                         : ClientWidth(window) + ScaleLength(OFFSTAGE_RIGHT_MARGIN);
}

// The point of the frame being walked to, scaled to the client area now.
static EnginePoint FrameTarget(HWND window)
{
    // the frame's point is the centre of the picture, in design coordinates:
    // the half picture of the design (65) is taken off there, and the top-left
    // point scales with the design, so that in a window as many times the
    // design's size as his scale he stands where an enlargement puts him
    EnginePoint target;
    target.x = LimitCoordinate((long long)engine.currentFrame.x - HALF_CHARACTER);
    target.y = LimitCoordinate((long long)engine.currentFrame.y - HALF_CHARACTER);
    ScaleToClient(window, &target);
    target.x = LimitCoordinate(target.x);
    target.y = LimitCoordinate(target.y);
    return target;
}

static void PlaceToonOffstage(HWND window)
{
    engine.nextFrameIndex = 0;
    GetToonFrame(0, &engine.currentFrame);
    engine.position.x = engine.currentFrame.x;
    engine.position.y = engine.currentFrame.y;
    ScaleToClient(window, &engine.position);
    engine.position.x = OffstageX(window, engine.position.x);
    engine.position.y = LimitCoordinate(engine.position.y);
    PlaceCharacter(window, engine.position.x, engine.position.y);
    engine.placed = 1;
}

static UINT_PTR WalkToNextFrame(HWND window)
{
    if (!GetToonFrame(engine.nextFrameIndex, &engine.currentFrame))
        return 0;
    EnginePoint target = FrameTarget(window);
    UINT_PTR started = StartWalk(window, engine.position.x, engine.position.y, target.x, target.y,
                                 engine.currentFrame.pose);
    engine.position = target;
    engine.nextFrameIndex++;
    return started;
}

static UINT_PTR WalkToonOffstage(HWND window)
{
    EnginePoint target;
    target.x = OffstageX(window, engine.position.x);
    target.y = engine.position.y;
    UINT_PTR started =
        StartWalk(window, engine.position.x, engine.position.y, target.x, target.y, 0);
    engine.nextFrameIndex = 0;
    engine.placed = 0;
    engine.talkPending = 0;
    return started;
}

// A resize while he walks: a toon's walk goes to its frame's point scaled for
// the new size, or to the offstage point of the new width; a frame play's
// walk out to the new offstage point. The host's points in client pixels (a
// frame play's point, a step's target) stay as given.
void ReplanWalkForSize(HWND window)
{
    if (!engine.playInProgress || window != engine.playWindow)
        return;
    if (!engine.walking && engine.pauseState != PAUSE_WALK)
        return;
    if (engine.directMode) {
        if (engine.stepMode || !engine.exitLeg)
            return;
        engine.directFrame.x = OffstageXAgain(window, engine.directFrame.x);
        engine.position.x = engine.directFrame.x;
        ReplanWalk(engine.directFrame.x, engine.directFrame.y);
    } else if (engine.placed) {
        EnginePoint target = FrameTarget(window);
        ReplanWalk(target.x, target.y);
        engine.position = target;
    } else {
        ReplanWalk(OffstageXAgain(window, engine.walkPath[engine.walkStepCount].x),
                   engine.position.y);
    }
}

// Starts the next walk of the toon and stops the talk that has just run.
// When the walk timer cannot be had nothing would move the play on: the toon
// is left as if it had ended, and the result is 0.
static UINT_PTR AdvanceToonWalk(HWND window)
{
    if (!engine.bubbleHidden)
        engine.talkPending = 1;
    if (!engine.placed) {
        PlaceToonOffstage(window);
        engine.talkPending = 1;
    }
    UINT_PTR started;
    if (engine.nextFrameIndex == engine.frameCount)
        started = WalkToonOffstage(window);
    else
        started = WalkToNextFrame(window);
    // stops the talk that has just run; the next walk is already under way
    Talk(window, NULL, TALK_STOP);
    if (!started) {
        engine.nextFrameIndex = 0;
        engine.placed = 0;
        engine.talkPending = 0;
    }
    return started;
}

void AdvanceToon(HWND window)
{
    // a play whose next walk cannot start ends there instead of hanging
    if (!AdvanceToonWalk(window))
        EndPlay(window);
}

void ToonWalkEnded(HWND window)
{
    if (!engine.talkPending) {
        EndPlay(window);
        return;
    }
    if (engine.currentFrame.seconds <= 0) {
        // A frame without talking time: he strikes its pose and walks on.
        // The next frame's talk is still to come.
        AdvanceToon(window);
        return;
    }
    engine.talkPending = 0;
    TalkText(window, ToonTextKind(), engine.currentFrame.text, engine.currentFrame.seconds);
}

// A toon whose first walk cannot start has not started.
static int StartToon(HWND window)
{
    if (!BeginPlay(window))
        return 0;
    engine.placed = 0;
    engine.talkPending = 0;
    if (AdvanceToonWalk(window))
        return 1;
    CancelPlay();
    return 0;
}

// A load may show a message box, and the box's modal loop runs the host's
// messages, timers and calls into the library: the play is claimed before
// the load, so that a play started from inside the box is refused, and the
// window is asked again once the load is over, for the host may have closed it.
static int LoadAndStartToon(HWND window, int (*load)(HWND, HINSTANCE, const void *),
                            HINSTANCE module, const void *name)
{
    if (!EnterCall(window) || PlayRefused() || !name)
        return 0;
    engine.playClaimed = 1;
    int loaded = load(window, module, name);
    engine.playClaimed = 0;
    if (!loaded || !EnterCall(window))
        return 0;
    return StartToon(window);
}

static int LoadFile(HWND window, HINSTANCE module, const void *path)
{
    (void)module;
    return LoadToonFile(window, (const char *)path);
}

static int LoadFileW(HWND window, HINSTANCE module, const void *path)
{
    (void)module;
    return LoadToonFileW(window, (const WCHAR *)path);
}

static int LoadToonNamed(HWND window, HINSTANCE module, const void *name)
{
    return LoadToonResource(window, module, (const char *)name);
}

// A play in progress on any window refuses a toon before it is loaded.
int WINAPI TumboPlayToonFile(HWND window, const char *path)
{
    return LoadAndStartToon(window, LoadFile, NULL, path);
}

int WINAPI TumboPlayToonFileW(HWND window, const WCHAR *path)
{
    return LoadAndStartToon(window, LoadFileW, NULL, path);
}

int WINAPI TumboPlayToonResource(HWND window, HINSTANCE module, const char *name)
{
    return LoadAndStartToon(window, LoadToonNamed, module, name);
}

// Only reads, and answers any thread; a play whose window is gone is no play.
int WINAPI IsTumboPlaying(void)
{
    CheckPlayWindow();
    if (engine.playWindow && !IsWindow(engine.playWindow))
        return 0;
    if (engine.pauseState != PAUSE_NONE)
        return 0;
    if (engine.walking)
        return 1;
    if (!engine.bubbleHidden)
        return 1;
    return 0;
}

// Pause, continue and stop act only on the window of the play.
static int IsPlayWindow(HWND window)
{
    return EnterCall(window) && engine.playInProgress && window == engine.playWindow;
}

int WINAPI PauseTumboPlayback(HWND window)
{
    if (!IsPlayWindow(window) || !IsTumboPlaying())
        return 0;
    if (engine.bubbleHidden) {
        StopWalkTimer(window);
        engine.pauseState = PAUSE_WALK;
    } else {
        // the talk begins again at the page it was broken off on
        engine.pausedPageStart = engine.pageStart;
        engine.pausedPageIndex = engine.pageIndex;
        Talk(window, NULL, TALK_STOP);
        engine.pauseState = PAUSE_TALK;
    }
    return 1;
}

int WINAPI ContinueTumboPlayback(HWND window)
{
    if (!IsPlayWindow(window))
        return 0;
    if (engine.pauseState == PAUSE_WALK) {
        // without its timer the walk stays frozen, and the host may try again
        if (!ResumeWalkTimer(window))
            return 0;
        engine.pauseState = PAUSE_NONE;
        return 1;
    }
    if (engine.pauseState == PAUSE_TALK) {
        engine.pauseState = PAUSE_NONE;
        engine.resumePage = 1;
        if (engine.directMode) {
            ContinueDirectTalk(window);
        } else {
            engine.talkPending = 1;
            ToonWalkEnded(window);
        }
        return 1;
    }
    return 0;
}

// Whatever plays or is paused ends at once, and he leaves the window; the
// caller knows, so no WM_TOON_DONE follows.
int WINAPI TumboStopPlayback(HWND window)
{
    if (!IsPlayWindow(window))
        return 0;
    ForgetPlay();
    return 1;
}
