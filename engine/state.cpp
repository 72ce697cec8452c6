// state.cpp - the engine state, attach and detach, the play's window and the
// library's timers, and the routing of forwarded timers and finished walks.
//
// A play belongs to its window. Every entry point that takes a window first
// refuses a handle that is no window, then drops a play whose window has gone
// away as if it had ended, so that nothing is ever drawn into, timed on or
// sent to a window that is no more, and the next play finds the engine idle.
#include <assert.h>
#include <string.h>
#include <time.h>

#include "engine.h"

EngineState engine;

static unsigned TimerBit(UINT timerId)
{
    return 1u << (timerId - IDT_WALK);
}

// Kills the library's timers, where their window still stands.
static void KillEngineTimers(void)
{
    if (engine.timerWindow && IsWindow(engine.timerWindow))
        for (UINT id = IDT_WALK; id <= IDT_MOUTH; id++)
            KillTimer(engine.timerWindow, id);
    engine.timersSet = 0;
}

void AttachEngine(HINSTANCE libraryModule)
{
    memset(&engine, 0, sizeof engine);
    engine.walkSpeed = 3;
    engine.bubbleHidden = 1;
    SeedRandom((uint32_t)time(NULL));
    engine.libraryModule = libraryModule;
    LoadSprites(libraryModule);
    engine.character.source = NULL;
}

void DetachEngine(void)
{
    // the timers are set on the host window, which may outlive the library
    KillEngineTimers();
    FreeSprites();
    // his source belongs to spriteTable and went with it
    SpriteFree(&engine.character);
    FreeFrameStore();
}

// Every timer of the library lives on one window: setting one on another
// window first kills those left on the old one.
UINT_PTR SetEngineTimer(HWND window, UINT timerId, UINT period)
{
    if (window != engine.timerWindow) {
        KillEngineTimers();
        engine.timerWindow = window;
    }
    UINT_PTR set = SetTimer(window, timerId, period, NULL);
    if (set)
        engine.timersSet |= TimerBit(timerId);
    else
        engine.timersSet &= ~TimerBit(timerId);
    return set;
}

BOOL KillEngineTimer(HWND window, UINT timerId)
{
    if (window == engine.timerWindow)
        engine.timersSet &= ~TimerBit(timerId);
    return KillTimer(window, timerId);
}

static int EngineTimerSet(HWND window, UINT timerId)
{
    return window == engine.timerWindow && (engine.timersSet & TimerBit(timerId)) != 0;
}

// Ends the play at once and takes him out of its window: the timers stop, the
// bubble comes down, what lay under him is put back and his images go. Every
// member of a play goes back to its value at attach; the toon store and the
// tables stay. A window that is gone is neither drawn into nor timed on.
void ForgetPlay(void)
{
    HWND window = engine.playWindow;
    if (window == engine.timerWindow) {
        KillEngineTimers();
        engine.timerWindow = NULL;
    }
    if (window && IsWindow(window)) {
        // the bubble first: what it saved may show part of him
        HideBubble(window);
        WindowContext context;
        if (engine.character.background && TakeWindowContext(window, &context)) {
            SpriteRestoreBackground(context.dc, &engine.character);
            GiveBackWindowContext(&context);
        } else if (engine.character.background) {
            RepaintLater(window, &engine.character);
        }
    }
    SpriteFree(&engine.character);
    SpriteFree(&engine.bubble);
    engine.bubbleHidden = 1;
    ForgetSpeech();
    engine.pendingTalkSeconds = 0;
    engine.mouthActive = 0;
    engine.walking = 0;
    engine.walkStepIndex = 0;
    engine.endFramePending = 0;
    engine.nextFrameIndex = 0;
    engine.placed = 0;
    engine.talkPending = 0;
    engine.pauseState = PAUSE_NONE;
    engine.directMode = 0;
    engine.stepMode = 0;
    engine.exitLeg = 0;
    ForgetFace();
    engine.playWindow = NULL;
    engine.playThread = 0;
    engine.playInProgress = 0;
}

// A play whose window has gone away is dropped as if it had ended, by the
// thread that played it.
void CheckPlayWindow(void)
{
    if (engine.playWindow && !IsWindow(engine.playWindow) && CallerIsPlayThread())
        ForgetPlay();
}

// Every call happens on the thread of the window he is in: one from another
// thread would change what that thread is drawing. Once that window is gone,
// the thread that played in it.
int CallerIsPlayThread(void)
{
    if (!engine.playWindow)
        return 1;
    if (IsWindow(engine.playWindow))
        return OwnedByThisThread(engine.playWindow);
    return !engine.playThread || engine.playThread == GetCurrentThreadId();
}

// 0 for a handle that is no window, or one of another thread, or while he is
// in a window of another thread; otherwise the call goes on with the play of
// a window that has gone away dropped.
int EnterCall(HWND window)
{
    if (!CallerIsPlayThread() || (window && IsWindow(window) && !OwnedByThisThread(window)))
        return 0;
    CheckPlayWindow();
    return window && IsWindow(window);
}

// No new play while one is in progress on any window, or while a toon is
// loaded for one: a load may show a message box, whose modal loop runs the
// host's messages, and a play the host started from there would be lost.
int PlayRefused(void)
{
    return engine.playInProgress || engine.playClaimed;
}

// A new play on window. He leaves the window he stood in when the play is on
// another.
int BeginPlay(HWND window)
{
    if (PlayRefused())
        return 0;
    if (engine.playWindow && engine.playWindow != window)
        ForgetPlay();
    engine.playWindow = window;
    engine.playThread = GetCurrentThreadId();
    engine.playInProgress = 1;
    UseScaleOf(window);
    return 1;
}

// The play did not start after all; he stays in its window.
void CancelPlay(void)
{
    engine.playInProgress = 0;
}

// The play is over: he stays in its window, and the host is told. All play
// state is final before the message is sent: the host may start the next play
// from its handler, and nothing is touched once it returns.
void EndPlay(HWND window)
{
    assert(!engine.walking && !engine.endFramePending);
    assert(engine.pendingTalkSeconds == 0 && !engine.mouthActive);
    assert(engine.pauseState == PAUSE_NONE && !engine.directMode);
    engine.playInProgress = 0;
    SendMessageA(window, WM_TOON_DONE, 0, 0);
}

// A tick acts only while the library has that timer set on that window: the
// host may forward ticks of its own, or ticks that were on their way.
int WINAPI Tumbo_Timer(HWND window, UINT timerId)
{
    if (timerId < IDT_WALK || timerId > IDT_MOUTH)
        return 0;
    if (!EnterCall(window) || !EngineTimerSet(window, timerId))
        return 0;
    switch (timerId) {
    case IDT_WALK:
        WalkTick(window);
        break;
    case IDT_TALK_DELAY:
        Talk(window, NULL, TALK_DELAY_OVER);
        break;
    case IDT_TALK:
        TalkTimeUp(window);
        break;
    case IDT_MOUTH:
        MouthTick(window);
        break;
    default:
        break;
    }
    return 0;
}

// The talk of the play is over: the play goes on as its mode says.
void TalkEnded(HWND window)
{
    if (engine.directMode)
        DirectTalkEnded(window);
    else
        AdvanceToon(window);
}

// Acts only as the answer to a walk's end on the window it was sent to.
int WINAPI Tumbo_EndFrame(HWND window)
{
    if (!EnterCall(window) || !engine.endFramePending || window != engine.timerWindow)
        return 0;
    engine.endFramePending = 0;
    if (engine.directMode)
        DirectWalkEnded(window);
    else
        ToonWalkEnded(window);
    return 0;
}

// A message box of before, name and after, in wideMessageText: a name too
// long for the box keeps its end, the file's own name, behind "...", so that
// the rest is always there in full. Always 0, the refusal.
int ShowWideMessage(HWND owner, UINT type, const char *before, const WCHAR *name,
                    const char *after)
{
    const int size = (int)(sizeof engine.wideMessageText / sizeof engine.wideMessageText[0]);
    WCHAR *text = engine.wideMessageText;
    int length = 0;
    for (; *before && length < size - 1; before++)
        text[length++] = (WCHAR)(unsigned char)*before;
    int nameLength = 0;
    while (name && name[nameLength])
        nameLength++;
    int room = size - 1 - length - (int)strlen(after);
    int from = 0;
    if (nameLength > room && room > 3) {
        for (int k = 0; k < 3; k++)
            text[length++] = '.';
        from = nameLength - (room - 3);
        if (name[from] >= 0xDC00 && name[from] <= 0xDFFF)
            from++;  // never half a pair
    }
    for (int k = from; k < nameLength && length < size - 1; k++)
        text[length++] = name[k];
    for (; *after && length < size - 1; after++)
        text[length++] = (WCHAR)(unsigned char)*after;
    text[length] = 0;
    MessageBoxW(owner, text, NULL, type);
    return 0;
}
