// direct.cpp - plays the host wants without a toon: a single frame (walk in,
// speak, walk out) or one step from point to point, where he stays.
#include <string.h>

#include "engine.h"

static const int FRAME_SECONDS = 5;
static const int DIRECT_SPEED = 3;
static const int MAX_STEP_SECONDS = 100;

static void PlaceDirectOffstage(HWND window)
{
    engine.position.y = engine.directFrame.y;
    engine.position.x = OffstageX(window, engine.directFrame.x);
    PlaceCharacter(window, engine.position.x, engine.position.y);
    engine.exitLeg = 0;
    engine.stepMode = 0;
    engine.walkSpeed = DIRECT_SPEED;
}

static UINT_PTR StartDirectWalk(HWND window)
{
    UINT_PTR started = StartWalk(window, engine.position.x, engine.position.y, engine.directFrame.x,
                                 engine.directFrame.y, engine.directFrame.pose);
    engine.position.x = engine.directFrame.x;
    engine.position.y = engine.directFrame.y;
    engine.directMode = 1;
    return started;
}

void DirectWalkEnded(HWND window)
{
    if (!engine.exitLeg) {
        if (engine.directTextKind == TEXT_WIDE)
            TalkText(window, TEXT_WIDE, engine.directText, engine.directFrame.seconds);
        else
            Talk(window, engine.directFrame.text, engine.directFrame.seconds);
        return;
    }
    engine.directMode = 0;
    engine.exitLeg = 0;
    EndPlay(window);
}

void DirectTalkEnded(HWND window)
{
    if (!engine.bubbleHidden)
        Talk(window, NULL, TALK_STOP);
    engine.exitLeg = 1;
    if (engine.stepMode) {
        DirectWalkEnded(window);
        return;
    }
    engine.directFrame.x = OffstageX(window, engine.directFrame.x);
    // a walk out that cannot start ends the play where he stands
    if (!StartDirectWalk(window))
        DirectWalkEnded(window);
}

// After a pause broke the talk off: the talk starts again from its beginning.
void ContinueDirectTalk(HWND window)
{
    engine.exitLeg = 0;
    DirectWalkEnded(window);
}

// The text of a direct play, kept from the call on: a line in the ANSI code
// page, or a wide text (null: none).
static void TakeDirectText(int kind, const void *text)
{
    engine.directTextKind = kind;
    engine.directFrame.text[0] = '\0';
    engine.directText[0] = 0;
    if (kind == TEXT_WIDE)
        TakeWideText(engine.directText, (const WCHAR *)text);
    else if (text)
        CopyLine(engine.directFrame.text, (const char *)text);
}

static int PlayFrame(HWND window, int x, int y, int pose, int blink, int kind, const void *text)
{
    if (!EnterCall(window) || !BeginPlay(window))
        return 0;
    engine.directFrame.x = TopLeftOf(x);
    engine.directFrame.y = TopLeftOf(y);
    engine.directFrame.pose = LimitTo(pose, 1, 8) - 1;
    engine.directFrame.blink = blink;
    engine.directFrame.seconds = FRAME_SECONDS;
    TakeDirectText(kind, text);
    PlaceDirectOffstage(window);
    if (!StartDirectWalk(window)) {
        // without a walk timer nothing would ever end the play: not started
        engine.directMode = 0;
        CancelPlay();
        return 0;
    }
    return 1;
}

int WINAPI TumboPlayToonFrame(HWND window, int x, int y, int pose, int blink, const char *text)
{
    return PlayFrame(window, x, y, pose, blink, TEXT_ANSI, text);
}

int WINAPI TumboPlayToonFrameW(HWND window, int x, int y, int pose, int blink, const WCHAR *text)
{
    return PlayFrame(window, x, y, pose, blink, TEXT_WIDE, text);
}

static int64_t Distance(int a, int b)
{
    return a > b ? (int64_t)a - b : (int64_t)b - a;
}

static int PlayStep(HWND window, ToonFrame *step, int x, int y, int kind, const WCHAR *text)
{
    if (!EnterCall(window) || !step || !BeginPlay(window))
        return 0;
    if (kind == TEXT_WIDE)
        TakeDirectText(TEXT_WIDE, text);
    else
        TakeDirectText(TEXT_ANSI, step->text[0] != '\0' ? step->text : NULL);
    const int fromX = step->x, fromY = step->y;
    engine.position.x = TopLeftOf(step->x);
    engine.position.y = TopLeftOf(step->y);
    step->x = x;
    step->y = y;
    if (Distance(engine.character.drawnX, engine.position.x) > HalfCharacter() ||
        Distance(engine.character.drawnY, engine.position.y) > HalfCharacter() ||
        !engine.character.source)
        PlaceCharacter(window, engine.position.x, engine.position.y);
    engine.directFrame.pose = LimitTo(step->pose, 0, 7);
    // read unsigned: a negative count of seconds is a huge one
    engine.directFrame.seconds = LimitTo((uint32_t)step->seconds, 1, MAX_STEP_SECONDS);
    engine.directFrame.blink = step->blink;
    engine.stepMode = 1;
    engine.directMode = 1;
    engine.walkSpeed = DIRECT_SPEED;
    engine.exitLeg = 0;
    UINT_PTR started = StartWalk(window, engine.position.x, engine.position.y, TopLeftOf(x),
                                 TopLeftOf(y), engine.directFrame.pose);
    if (!started) {
        // without a walk timer nothing would ever end the step: no play runs,
        // and the record keeps its point so that the host may try again
        step->x = fromX;
        step->y = fromY;
        engine.directMode = 0;
        engine.stepMode = 0;
        CancelPlay();
    }
    return (int)started;
}

int WINAPI TumboPlayToonStep(HWND window, ToonFrame *step, int x, int y)
{
    return PlayStep(window, step, x, y, TEXT_ANSI, NULL);
}

int WINAPI TumboPlayToonStepW(HWND window, ToonFrame *step, int x, int y, const WCHAR *text)
{
    return PlayStep(window, step, x, y, TEXT_WIDE, text);
}
