// timer.cpp - timers and the virtual clock of the native layer: SetTimer,
// KillTimer, GetTickCount and Sleep.
//
// Time moves only through PlatformAdvanceClock, so a timer falls due only
// when a test moves the clock past it; the queue then delivers its WM_TIMER
// (message.cpp).
#include "internal.h"
#include "platform_test.h"

static const UINT MINIMUM_TIMER_PERIOD = 10;

std::vector<Timer> timers;
static UINT_PTR nextThreadTimer = 1;
uint64_t clockNow;

// ---- timers and the clock ----

void RemoveTimersOf(HWND handle)
{
    for (size_t i = 0; i < timers.size();) {
        if (timers[i].window == handle)
            timers.erase(timers.begin() + i);
        else
            i++;
    }
}

UINT_PTR WINAPI SetTimer(HWND handle, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (InjectedFailure("SetTimer"))
        return 0;
    if (handle && !LookupWindow(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (elapse < MINIMUM_TIMER_PERIOD)
        elapse = MINIMUM_TIMER_PERIOD;
    if (elapse > 0x7FFFFFFF)
        elapse = 0x7FFFFFFF;
    if (!handle) {
        // a thread timer: a replaced id keeps its number, a new one is chosen
        bool replacing = false;
        for (Timer &timer : timers)
            if (!timer.window && timer.id == id && id && timer.thread == std::this_thread::get_id())
                replacing = true;
        if (!replacing)
            id = nextThreadTimer++;
    }
    for (Timer &timer : timers) {
        if (timer.window == handle && timer.id == id &&
            (handle || timer.thread == std::this_thread::get_id())) {
            timer.period = elapse;
            timer.due = clockNow + elapse;
            timer.pending = false;
            timer.proc = proc;
            return handle ? (id ? id : 1) : id;
        }
    }
    Timer timer;
    timer.window = handle;
    timer.id = id;
    timer.period = elapse;
    timer.due = clockNow + elapse;
    timer.pending = false;
    timer.proc = proc;
    timer.thread = handle ? LookupWindow(handle)->thread : std::this_thread::get_id();
    timers.push_back(timer);
    // the system returns 1 for a window timer with identifier 0
    return handle ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND handle, UINT_PTR id)
{
    for (size_t i = 0; i < timers.size(); i++) {
        if (timers[i].window == handle && timers[i].id == id) {
            timers.erase(timers.begin() + i);
            return TRUE;
        }
    }
    return FALSE;
}

extern "C" void PlatformAdvanceClock(DWORD milliseconds)
{
    clockNow += milliseconds;
    for (Timer &timer : timers) {
        if (timer.due <= clockNow) {
            timer.pending = true;
            uint64_t missed = (clockNow - timer.due) / timer.period + 1;
            timer.due += missed * timer.period;
        }
    }
}

extern "C" DWORD PlatformNow(void)
{
    return (DWORD)clockNow;
}

extern "C" LONG PlatformNextTimerDue(void)
{
    std::thread::id self = std::this_thread::get_id();
    int64_t best = -1;
    for (const Timer &timer : timers) {
        if (timer.thread != self)
            continue;
        int64_t wait = (int64_t)(timer.due - clockNow);
        if (timer.pending)
            wait = 0;
        if (best < 0 || wait < best)
            best = wait;
    }
    return (LONG)best;
}

extern "C" int PlatformLiveTimers(void)
{
    return (int)timers.size();
}

DWORD WINAPI GetTickCount(void)
{
    return (DWORD)clockNow;
}

void WINAPI Sleep(DWORD milliseconds)
{
    (void)milliseconds;  // time is the test's to move
}
