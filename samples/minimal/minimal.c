/*
 * minimal.c - the smallest host of Tumbo: one window that forwards its
 * timers, size and paint messages to TUMBO95.DLL, answers WM_TOON_ENDFRAME,
 * plays a frame where it is clicked, shows each page he says in its caption,
 * a hand while the cursor is over him, and stops the play when it closes. A
 * Unicode window, so that the caption holds any language.
 */
#include <windows.h>

#include <tumbo95.h>

/* "Hello! You clicked here." in English, Polish, Russian and Japanese: more
   than one bubble holds, so he says it a page at a time. */
static const WCHAR greeting[] =
    L"Hello! You clicked here. "
    L"Cze\u015b\u0107! Klikn\u0105\u0142e\u015b tutaj. "
    L"\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435! "
    L"\u0412\u044b \u0449\u0451\u043b\u043a\u043d\u0443\u043b\u0438 \u0437\u0434\u0435\u0441\u044c. "
    L"\u3053\u3093\u306b\u3061\u306f! \u3053\u3053\u3092\u30af\u30ea\u30c3\u30af\u3057\u307e\u3057\u305f\u3002";

static int playing; /* a play has started and its WM_TOON_DONE has not come */

static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: /* the library's timers 1000..1003 drive him */
        Tumbo_Timer(window, (UINT)wParam);
        return 0;
    case WM_TOON_ENDFRAME: /* a walk has ended: the play goes on after this call */
        Tumbo_EndFrame(window);
        return 0;
    case WM_TOON_SPEAK: { /* a bubble is up: wParam its page, lParam the page's text */
        WCHAR caption[160];
        wsprintfW(caption, L"Tumbo - playing, page %d: %.120s", (int)wParam, (const WCHAR *)lParam);
        SetWindowTextW(window, caption);
        return 0; /* the library's timing; a count of milliseconds would keep the page up */
    }
    case WM_TOON_DONE: /* the play is over; another may start, also from here */
        playing = 0;
        SetWindowTextW(window, L"Tumbo - done, click to play again");
        return 0;
    case WM_SIZE:
        Tumbo_Size(window, lParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        RECT client;
        HDC dc = BeginPaint(window, &paint);
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW)); /* the background first */
        TumboPaintWindow(window, dc);                          /* then him */
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        int x = (short)LOWORD(lParam); /* where his centre is to stand */
        int y = (short)HIWORD(lParam);
        if (!playing && TumboPlayToonFrameW(window, x, y, 1, 1, greeting)) {
            playing = 1;
            SetWindowTextW(window, L"Tumbo - playing");
        }
        return 0;
    }
    case WM_SETCURSOR: { /* a hand over him, the class's arrow elsewhere */
        POINT at;
        GetCursorPos(&at);
        ScreenToClient(window, &at);
        if (LOWORD(lParam) == HTCLIENT && TumboHitTest(window, at.x, at.y) == 1) {
            SetCursor(LoadCursor(NULL, IDC_HAND));
            return TRUE;
        }
        break;
    }
    case WM_DESTROY:
        TumboStopPlayback(window); /* he leaves with the window, mid-play or not */
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    WNDCLASSW windowClass;
    HWND window;
    MSG message;
    (void)previous;
    (void)commandLine;

    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.lpszClassName = L"TumboMinimalHost";
    if (!RegisterClassW(&windowClass))
        return 1;

    window = CreateWindowW(L"TumboMinimalHost", L"Tumbo - click to play", WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 480, 320, NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return (int)message.wParam;
}
