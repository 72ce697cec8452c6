// fuzzhost.cpp - the fuzz targets' host window, scratch file and clock.
#include "fuzzhost.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The scratch files this process has named, removed when it exits.
static std::vector<std::string> scratchFiles;

static void RemoveFuzzScratch(void)
{
    for (const std::string &file : scratchFiles)
        unlink(file.c_str());
}

// In memory where the system offers it: a file written for every input would
// otherwise cost more than the input.
const std::string &FuzzScratchPath(const char *extension)
{
    static std::string base, path;
    if (base.empty()) {
        const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        base = std::string(folder) + "/tumbo_fuzz_" + std::to_string(getpid());
        atexit(RemoveFuzzScratch);
    }
    path.assign(base).append(extension);  // in the string's own room after the first
    if (std::find(scratchFiles.begin(), scratchFiles.end(), path) == scratchFiles.end())
        scratchFiles.push_back(path);
    return path;
}

// Straight to the system: a stream's buffer would be one more allocation an
// input pays for.
bool WriteFuzzFile(const std::string &path, const uint8_t *data, size_t size)
{
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = write(file, data + done, size - done);
        if (wrote <= 0)
            break;
        done += (size_t)wrote;
    }
    return close(file) == 0 && done == size;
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

static void Put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

static void Put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

size_t MakeFuzzResourceImage(uint8_t *image, const char *type, uint16_t name,
                             const uint8_t *data, size_t size)
{
    memset(image, 0, 32);  // the empty leading record
    Put32(image + 4, 32);
    Put16(image + 8, 0xFFFF);
    Put16(image + 12, 0xFFFF);
    uint8_t *record = image + 32;
    // sizes (8), the type in UTF-16 with its zero, the name (4), padding to a
    // whole word, then the trailer (16)
    uint32_t typeBytes = 2 * ((uint32_t)strlen(type) + 1);
    uint32_t headerSize = ((8 + typeBytes + 4 + 3) & ~3u) + 16;
    memset(record, 0, headerSize);
    Put32(record, (uint32_t)size);
    Put32(record + 4, headerSize);
    for (uint32_t i = 0; i < typeBytes / 2; i++)
        Put16(record + 8 + 2 * i, (uint16_t)type[i]);
    Put16(record + 8 + typeBytes, 0xFFFF);
    Put16(record + 10 + typeBytes, name);
    memcpy(record + headerSize, data, size);
    return 32 + headerSize + size;
}
