// fakeengine.cpp - a stand-in TUMBO95.DLL for the host tests: every entry
// point records its call and plays start unless the test says otherwise.
// Built twice: with every name exported, and with only some of them.
#include <string.h>

#include "fakeengine.h"

static FakeEngineRecord record;

extern "C" FakeEngineRecord *WINAPI GetFakeEngineRecord(void)
{
    return &record;
}

static void CopyText(char *to, size_t size, const char *from)
{
    to[0] = '\0';
    if (from != NULL) {
        strncpy(to, from, size - 1);
        to[size - 1] = '\0';
    }
}

int WINAPI Tumbo_Timer(HWND window, UINT timerId)
{
    record.window = window;
    record.timerCalls++;
    record.timerId = timerId;
    return 1;
}

void WINAPI Tumbo_Paint(HDC paintDc)
{
    (void)paintDc;
    record.paintCalls++;
}

void WINAPI TumboPaintWindow(HWND window, HDC dc)
{
    (void)dc;
    record.window = window;
    record.paintCalls++;
}

void WINAPI Tumbo_Size(HWND window, LPARAM sizeParam)
{
    record.window = window;
    record.sizeCalls++;
    record.sizeParam = sizeParam;
}

int WINAPI Tumbo_EndFrame(HWND window)
{
    record.window = window;
    record.endFrameCalls++;
    return 1;
}

int WINAPI TumboPlayToonFrame(HWND window, int x, int y, int pose, int blink, const char *text)
{
    record.window = window;
    record.frameCalls++;
    record.frameX = x;
    record.frameY = y;
    record.framePose = pose;
    record.frameBlink = blink;
    CopyText(record.frameText, sizeof record.frameText, text);
    return !record.refusePlays;
}

int WINAPI TumboPlayToonStep(HWND window, ToonFrame *step, int x, int y)
{
    record.window = window;
    record.stepCalls++;
    record.step = *step;
    record.stepX = x;
    record.stepY = y;
    if (record.refusePlays) {
        return 0;
    }
    step->x = x;
    step->y = y;
    return 1;
}

int WINAPI TumboPlayToonFile(HWND window, const char *path)
{
    (void)path;
    record.window = window;
    record.fileCalls++;
    return !record.refusePlays;
}

int WINAPI TumboPlayToonResource(HWND window, HINSTANCE module, const char *name)
{
    record.window = window;
    record.resourceCalls++;
    record.resourceModule = module;
    CopyText(record.resourceName, sizeof record.resourceName, name);
    return !record.refusePlays;
}

int WINAPI IsTumboPlaying(void)
{
    record.playingCalls++;
    return record.playing;
}

int WINAPI PauseTumboPlayback(HWND window)
{
    record.window = window;
    record.pauseCalls++;
    return 1;
}

int WINAPI ContinueTumboPlayback(HWND window)
{
    record.window = window;
    record.continueCalls++;
    return 1;
}

int WINAPI TumboStopPlayback(HWND window)
{
    record.window = window;
    record.stopCalls++;
    return 1;
}

int WINAPI TumboLoadCharacterFile(LPCSTR path)
{
    record.characterCalls++;
    record.characterNull = path == NULL;
    CopyText(record.characterPath, sizeof record.characterPath, path);
    return 1;
}
