// playback.cpp - playing a whole toon: offstage entry, a walk and a talk per
// frame, the closing walk; and pause, continue and the playing query, which
// serve both kinds of play.
#include <string.h>

#include "engine.h"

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
        return OFFSTAGE_LEFT;
    return width + OFFSTAGE_RIGHT_MARGIN;
}

static void PlaceToonOffstage(HWND window)
{
    engine.nextFrameIndex = 0;
    GetToonFrame(0, &engine.currentFrame);
    engine.position.x = engine.currentFrame.x;
    engine.position.y = engine.currentFrame.y;
    ScaleToClient(window, &engine.position);
    engine.position.x = OffstageX(window, engine.position.x);
    PlaceCharacter(window, engine.position.x, engine.position.y);
    engine.placed = 1;
}

static void WalkToNextFrame(HWND window)
{
    if (!GetToonFrame(engine.nextFrameIndex, &engine.currentFrame))
        return;
    // the frame's point is the centre of the picture, in design coordinates
    EnginePoint target;
    target.x = engine.currentFrame.x - CHARACTER_SIZE / 2;
    target.y = engine.currentFrame.y - CHARACTER_SIZE / 2;
    ScaleToClient(window, &target);
    StartWalk(window, engine.position.x, engine.position.y, target.x, target.y,
              engine.currentFrame.pose);
    engine.position = target;
    engine.nextFrameIndex++;
}

static void WalkToonOffstage(HWND window)
{
    EnginePoint target;
    target.x = OffstageX(window, engine.position.x);
    target.y = engine.position.y;
    StartWalk(window, engine.position.x, engine.position.y, target.x, target.y, 0);
    engine.nextFrameIndex = 0;
    engine.placed = 0;
    engine.talkPending = 0;
}

void AdvanceToon(HWND window)
{
    if (!engine.bubbleHidden)
        engine.talkPending = 1;
    if (!engine.placed) {
        PlaceToonOffstage(window);
        engine.talkPending = 1;
    }
    if (engine.nextFrameIndex == engine.frameCount)
        WalkToonOffstage(window);
    else
        WalkToNextFrame(window);
    // stops the talk that has just run; the next walk is already under way
    Talk(window, NULL, 0);
}

void ToonWalkEnded(HWND window)
{
    if (!engine.talkPending) {
        // the play is over; the host may start the next one from its handler
        SendMessageA(window, WM_TOON_DONE, 0, 0);
        return;
    }
    engine.talkPending = 0;
    Talk(window, engine.currentFrame.text, engine.currentFrame.seconds);
}

static int StartToon(HWND window)
{
    engine.placed = 0;
    engine.talkPending = 0;
    AdvanceToon(window);
    return 1;
}

int WINAPI TumboPlayToonFile(HWND window, const char *path)
{
    if (!path)
        return 0;
    if (!LoadToonFile(window, path))
        return 0;
    return StartToon(window);
}

int WINAPI TumboPlayToonResource(HWND window, HINSTANCE module, const char *name)
{
    if (!name)
        return 0;
    if (!LoadToonResource(window, module, name))
        return 0;
    return StartToon(window);
}

int WINAPI IsTumboPlaying(void)
{
    if (engine.pauseState != 0)
        return 0;
    if (engine.walking)
        return 1;
    if (!engine.bubbleHidden)
        return 1;
    return 0;
}

int WINAPI PauseTumboPlayback(HWND window)
{
    if (!IsTumboPlaying())
        return 0;
    if (engine.bubbleHidden) {
        StopWalkTimer(window);
        engine.pauseState = 1;
    } else {
        Talk(window, NULL, 0);
        engine.pauseState = 2;
    }
    return 1;
}

int WINAPI ContinueTumboPlayback(HWND window)
{
    if (engine.pauseState == 1) {
        engine.pauseState = 0;
        ResumeWalkTimer(window);
        return 1;
    }
    if (engine.pauseState == 2) {
        engine.pauseState = 0;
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
