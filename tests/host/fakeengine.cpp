// fakeengine.cpp - a stand-in TUMBO95.DLL for the host tests: every entry
// point records its call and plays start unless the test says otherwise.
// Built three times: with every name exported, with the names of a library
// older than the wide entry points, and with only some of them.
#include <string.h>
#include <wchar.h>

#include "fakeengine.h"

// Keeps one record of what the host called and with which arguments, and answers from fields a
// test sets in that same record. It starts zeroed with each fresh load of the library, so plays
// are accepted until refusePlays is set, and nothing here resets the counts. The wide play and
// load calls note their own text, then go through the ANSI form with a null text, which raises the
// shared counts as well.
static FakeEngineRecord record;

// Hands out the live record, not a copy: tests write their answers through it, and the pointer is
// good only while the library stays loaded.
extern "C" FakeEngineRecord *WINAPI GetFakeEngineRecord(void)
{
    return &record;
}

static void CopyText(char *to, size_t size, const char *from)
{
    to[0] = '\0';
    if (from != NULL) {
        strncpy(to, from, size - 1);
        // strncpy leaves no terminator when the text fills the room; an 80-byte field keeps 79
        // characters.
        to[size - 1] = '\0';
    }
}

// Copies what fits of a wide text; returns its whole length.
static int CopyText(WCHAR *to, size_t size, const WCHAR *from)
{
    to[0] = L'\0';
    if (from == NULL) {
        return 0;
    }
    size_t length = wcslen(from);
    // Size counts units, not bytes: 600 units into a field of 512 keep 511, yet 600 is returned.
    size_t kept = length < size - 1 ? length : size - 1;
    wmemcpy(to, from, kept);
    to[kept] = L'\0';
    return static_cast<int>(length);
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
    // No window comes with this call, so the record keeps the one from an earlier call.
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
    // Copied before x and y change below, so the test sees the step as the host sent it.
    record.step = *step;
    record.stepX = x;
    record.stepY = y;
    if (record.refusePlays) {
        return 0;
    }
    // Only an accepted step moves the host's record to the target: sent from 750 to 400, the next
    // step arrives with x 400.
    step->x = x;
    step->y = y;
    return 1;
}

int WINAPI TumboPlayToonFrameW(HWND window, int x, int y, int pose, int blink, const WCHAR *text)
{
    record.frameWCalls++;
    record.frameTextLength = CopyText(record.frameTextW, 512, text);
    // The null text empties frameText, while frameCalls rises along with frameWCalls.
    return TumboPlayToonFrame(window, x, y, pose, blink, NULL);
}

int WINAPI TumboPlayToonStepW(HWND window, ToonFrame *step, int x, int y, const WCHAR *text)
{
    record.stepWCalls++;
    CopyText(record.stepTextW, 80, text);
    return TumboPlayToonStep(window, step, x, y);
}

int WINAPI TumboPlayToonFile(HWND window, const char *path)
{
    record.window = window;
    record.fileCalls++;
    CopyText(record.filePath, sizeof record.filePath, path);
    return !record.refusePlays;
}

int WINAPI TumboPlayToonFileW(HWND window, const WCHAR *path)
{
    record.fileWCalls++;
    CopyText(record.filePathW, 260, path);
    return TumboPlayToonFile(window, NULL);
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
    // Pause and continue leave this answer alone; the test must change it itself.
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
    // Kept apart because a null path and an empty one both leave characterPath empty.
    record.characterNull = path == NULL;
    CopyText(record.characterPath, sizeof record.characterPath, path);
    return 1;
}

int WINAPI TumboLoadCharacterFileW(const WCHAR *path)
{
    record.characterWCalls++;
    CopyText(record.characterPathW, 260, path);
    int loaded = TumboLoadCharacterFile(NULL);
    // Must follow the ANSI call, whose null argument has just set this to 1 even for a real wide
    // path.
    record.characterNull = path == NULL;
    return loaded;
}

int WINAPI TumboSetScale(HWND window, int percent)
{
    record.window = window;
    record.scaleCalls++;
    record.scalePercent = percent;
    return !record.refuseScale;
}

int WINAPI TumboHitTest(HWND window, int x, int y)
{
    record.window = window;
    record.hitCalls++;
    record.hitX = x;
    record.hitY = y;
    return record.hitAnswer;
}
