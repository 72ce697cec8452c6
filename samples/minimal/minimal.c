/*
 * minimal.c - the smallest host of Tumbo: one window that forwards its
 * timers, size and paint messages to TUMBO95.DLL, answers WM_TOON_ENDFRAME,
 * plays a frame where it is clicked and stops the play when it closes.
 */
#include <windows.h>

#include <tumbo95.h>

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
    case WM_TOON_DONE: /* the play is over; another may start, also from here */
        playing = 0;
        SetWindowTextA(window, "Tumbo - done, click to play again");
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
        if (!playing && TumboPlayToonFrame(window, x, y, 1, 1, "Hello! You clicked here.")) {
            playing = 1;
            SetWindowTextA(window, "Tumbo - playing");
        }
        return 0;
    }
    case WM_DESTROY:
        TumboStopPlayback(window); /* he leaves with the window, mid-play or not */
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    WNDCLASSA windowClass;
    HWND window;
    MSG message;
    (void)previous;
    (void)commandLine;

    ZeroMemory(&windowClass, sizeof windowClass);
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(NULL, IDC_ARROW);
    windowClass.lpszClassName = "TumboMinimalHost";
    if (!RegisterClassA(&windowClass))
        return 1;

    window = CreateWindowA("TumboMinimalHost", "Tumbo - click to play", WS_OVERLAPPEDWINDOW,
                           CW_USEDEFAULT, CW_USEDEFAULT, 480, 320, NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return (int)message.wParam;
}
