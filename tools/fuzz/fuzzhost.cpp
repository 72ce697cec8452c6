// fuzzhost.cpp - the fuzz targets' host window, scratch file and clock.
#include "fuzzhost.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "engine.h"
#include "platform_test.h"

void FuzzFail(const char *target, const char *what)
{
    fprintf(stderr, "%s: %s\n", target, what);
    abort();
}

static LRESULT CALLBACK FuzzHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        Tumbo_Timer(window, (UINT)wParam);
        return 0;
    case WM_TOON_ENDFRAME:
        Tumbo_EndFrame(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

HWND OpenFuzzHost(int width, int height)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = FuzzHostProc;
        windowClass.lpszClassName = "TumboFuzzHost";
        RegisterClassA(&windowClass);
        registered = true;
    }
    return CreateWindowExA(0, "TumboFuzzHost", "fuzz", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                           NULL, NULL, NULL, NULL);
}

// In memory where the system offers it: a file written for every input would
// otherwise cost more than the input.
const std::string &FuzzScratchPath(const char *extension)
{
    static std::string path;
    const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/tumbo_fuzz_" + std::to_string(getpid()) + extension;
    return path;
}

bool WriteFuzzFile(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

void RunFuzzClock(int ticks)
{
    MSG message;
    while (ticks > 0) {
        LONG due = PlatformNextTimerDue();
        if (due < 0)
            return;
        PlatformAdvanceClock((DWORD)due);
        while (ticks > 0 && PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
            if (message.message == WM_TIMER)
                ticks--;
            DispatchMessageA(&message);
        }
    }
}
