// main.cpp - TumboAPP's entry: registers the window class, opens the main
// window and runs the message loop until the window is destroyed.
#include "tumboapp.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    (void)commandLine;
    if (previous == NULL && RegisterHostClass(instance) == 0) {
        MessageBoxA(NULL, "WinMain(): RegisterClass() failed", "Err! - TumboAPP",
                    MB_OK | MB_ICONWARNING);
        return 0;
    }
    HWND window = CreateHostWindow(instance);
    if (window == NULL) {
        return 0;
    }
    ShowWindow(window, showCommand);

    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
