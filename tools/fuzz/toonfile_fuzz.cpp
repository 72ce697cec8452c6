// toonfile_fuzz - any bytes as a toon file: the loader takes or refuses them,
// hands back every frame it took, and the whole play of what it took ends,
// all without touching memory it does not own.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "engine.h"
#include "platform_test.h"

static HWND host;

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

static void OpenHost(void)
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = FuzzHostProc;
    windowClass.lpszClassName = "TumboFuzzHost";
    RegisterClassA(&windowClass);
    host = CreateWindowExA(0, "TumboFuzzHost", "fuzz", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                           NULL, NULL, NULL, NULL);
}

// Runs the play on the virtual clock for a bounded time: a toon may ask for
// talks of years, and what matters is that every step stays in bounds.
static void RunPlay(void)
{
    MSG message;
    for (int step = 0; step < 600; step++) {
        PlatformAdvanceClock(50);
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        if (!engine.walking && engine.pendingTalkSeconds == 0 && engine.bubbleHidden)
            break;  // nothing more is scheduled
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path = "/tmp/toonfile_fuzz_" + std::to_string(getpid()) + ".tnf";
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    fwrite(data, 1, size, file);
    fclose(file);

    AttachEngine(NULL);  // no pictures: drawing is not what is fuzzed here
    OpenHost();
    if (LoadToonFile(host, path.c_str())) {
        ToonFrame frame;
        for (int k = 0; k <= engine.frameCount; k++) {
            int got = GetToonFrame(k, &frame);
            if (got != (k < engine.frameCount) || (got && strlen(frame.text) > 71))
                abort();
            EnginePoint point = {frame.x, frame.y};
            ScaleToClient(host, &point);
        }
    }
    PlatformClearMessageBoxes();
    if (TumboPlayToonFile(host, path.c_str()))
        RunPlay();
    PlatformClearMessageBoxes();
    DestroyWindow(host);
    UnregisterClassA("TumboFuzzHost", NULL);
    DetachEngine();
    return 0;
}
