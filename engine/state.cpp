// state.cpp - the engine state, attach and detach, the pseudo-random generator
// for the mouth, and the routing of forwarded timers and finished walks.
#include <string.h>
#include <time.h>

#include "engine.h"

EngineState engine;

static uint32_t randomState = 1;

void SeedRandom(uint32_t seed)
{
    randomState = seed;
}

// Linear congruential generator with results 0..32767, the same in every build.
int NextRandom(void)
{
    randomState = randomState * 214013u + 2531011u;
    return (int)((randomState >> 16) & 0x7FFF);
}

void AttachEngine(HINSTANCE libraryModule)
{
    memset(&engine, 0, sizeof engine);
    engine.walkSpeed = 3;
    engine.bubbleHidden = 1;
    SeedRandom((uint32_t)time(NULL));
    LoadSprites(libraryModule);
    engine.character.source = NULL;
}

void DetachEngine(void)
{
    FreeSprites();
    // his source belongs to spriteTable and went with it
    SpriteFree(&engine.character);
    FreeFrameStore();
}

int WINAPI Tumbo_Timer(HWND window, UINT timerId)
{
    switch (timerId) {
    case IDT_WALK:
        WalkTick(window);
        break;
    case IDT_TALK_DELAY:
        Talk(window, NULL, -1);
        break;
    case IDT_TALK:
        if (engine.directMode)
            DirectTalkEnded(window);
        else
            AdvanceToon(window);
        break;
    case IDT_MOUTH:
        MouthTick(window);
        break;
    default:
        break;
    }
    return 0;
}

int WINAPI Tumbo_EndFrame(HWND window)
{
    if (engine.directMode)
        DirectWalkEnded(window);
    else
        ToonWalkEnded(window);
    return 0;
}
