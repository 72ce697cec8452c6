// message.cpp - messages of the native layer: the default window
// procedure, sending messages, the queues, and posting, peeking, getting,
// translating and dispatching.
//
// Messages come in the order Windows gives them: posted messages, then the
// quit message, then WM_PAINT for a visible window with an update region,
// then WM_TIMER for a timer that has fallen due (timer.cpp).
//
// The layer keeps one queue per thread but locks nothing: it is meant to be
// driven by one thread at a time.
#include <string.h>

#include "internal.h"

std::map<std::thread::id, Queue> queues;

// ---- messages ----

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    Window *window = LookupWindow(handle);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_ERASEBKGND: {
        HBRUSH brush = window->classBackground;
        if (!brush)
            return 0;
        RECT all = {0, 0, window->clientWidth, window->clientHeight};
        FillRect((HDC)wParam, &all, brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SETCURSOR:
        if (window->classCursor)
            SetCursor(window->classCursor);
        return TRUE;
    default:
        return 0;
    }
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                               LPARAM lParam)
{
    if (!proc)
        return 0;
    return proc(window, message, wParam, lParam);
}

LRESULT WINAPI SendMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window *window = LookupWindow(handle);
    if (!window || !window->proc)
        return 0;
    return window->proc(handle, message, wParam, lParam);
}

static Queue &ThreadQueue(std::thread::id thread)
{
    return queues[thread];
}

static MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    memset(&msg, 0, sizeof msg);
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = (DWORD)clockNow;
    return msg;
}

BOOL WINAPI PostMessageA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!handle) {
        ThreadQueue(std::this_thread::get_id()).posted.push_back(MakeMessage(NULL, message, wParam, lParam));
        return TRUE;
    }
    Window *window = LookupWindow(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ThreadQueue(window->thread).posted.push_back(MakeMessage(handle, message, wParam, lParam));
    return TRUE;
}

void WINAPI PostQuitMessage(int exitCode)
{
    Queue &queue = ThreadQueue(std::this_thread::get_id());
    queue.quit = true;
    queue.quitCode = exitCode;
}

static bool MessageInRange(UINT message, UINT filterMin, UINT filterMax)
{
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

static bool WindowMatches(HWND window, HWND filter)
{
    if (!filter)
        return true;
    if (filter == (HWND)-1)
        return window == NULL;
    return window == filter;
}

// Finds the next message for this thread in the order Windows gives them.
static bool NextMessage(MSG *msg, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    std::thread::id self = std::this_thread::get_id();
    Queue &queue = ThreadQueue(self);
    for (size_t i = 0; i < queue.posted.size(); i++) {
        const MSG &candidate = queue.posted[i];
        if (WindowMatches(candidate.hwnd, filter) &&
            MessageInRange(candidate.message, filterMin, filterMax)) {
            *msg = candidate;
            if (remove)
                queue.posted.erase(queue.posted.begin() + i);
            return true;
        }
    }
    if (queue.quit && MessageInRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MakeMessage(NULL, WM_QUIT, (WPARAM)queue.quitCode, 0);
        if (remove)
            queue.quit = false;
        return true;
    }
    if (MessageInRange(WM_PAINT, filterMin, filterMax)) {
        for (Window *window : windowOrder) {
            if (window->thread != self || window->destroyed || !window->needsPaint ||
                !WindowShows(window))
                continue;
            if (!WindowMatches(WindowHandle(window), filter))
                continue;
            *msg = MakeMessage(WindowHandle(window), WM_PAINT, 0, 0);
            return true;  // stays until the window is validated
        }
    }
    if (MessageInRange(WM_TIMER, filterMin, filterMax)) {
        for (Timer &timer : timers) {
            if (!timer.pending || timer.thread != self || !WindowMatches(timer.window, filter))
                continue;
            TIMERPROC proc = timer.proc;
            LPARAM procParam;
            memcpy(&procParam, &proc, sizeof procParam);
            *msg = MakeMessage(timer.window, WM_TIMER, timer.id, procParam);
            if (remove)
                timer.pending = false;
            return true;
        }
    }
    return false;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg)
        return FALSE;
    return NextMessage(msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
}

// With nothing to deliver a real program would wait; time only moves when a
// test moves it, so an empty queue is reported as an error (-1) instead.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (!msg)
        return -1;
    if (!NextMessage(msg, window, filterMin, filterMax, true))
        return -1;
    return msg->message != WM_QUIT;
}

BOOL WINAPI TranslateMessage(const MSG *msg)
{
    (void)msg;
    return FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC proc;
        memcpy(&proc, &msg->lParam, sizeof proc);
        proc(msg->hwnd, WM_TIMER, msg->wParam, (DWORD)clockNow);
        return 0;
    }
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
