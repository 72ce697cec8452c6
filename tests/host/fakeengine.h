// fakeengine.h - what the stand-in TUMBO95.DLL of the host tests records.
// The library exports FakeEngineRecord besides (some of) the engine's names.
// The calls of an entry point and of its wide form count together; the wide
// ones count once more on their own.
#ifndef FAKEENGINE_H
#define FAKEENGINE_H

#include "tumbo95.h"

struct FakeEngineRecord {
    int refusePlays;  // set by a test: the play entry points return 0
    int playing;      // set by a test: what IsTumboPlaying answers
    int sizeCalls;
    LPARAM sizeParam;
    int paintCalls;
    int timerCalls;
    UINT timerId;
    int endFrameCalls;
    int frameCalls;
    int frameX, frameY, framePose, frameBlink;
    char frameText[80];
    int frameWCalls;
    int frameTextLength;    // of the wide text, in units
    WCHAR frameTextW[512];  // its beginning
    int stepCalls;
    int stepX, stepY;
    ToonFrame step;  // the host's record as it came in
    int stepWCalls;
    WCHAR stepTextW[80];
    int fileCalls;
    char filePath[260];
    int fileWCalls;
    WCHAR filePathW[260];
    int resourceCalls;
    HINSTANCE resourceModule;
    char resourceName[16];
    int playingCalls;
    int pauseCalls;
    int continueCalls;
    int stopCalls;
    int characterCalls;
    int characterNull;         // the latest load named no file: Tumbo again
    char characterPath[260];
    int characterWCalls;
    WCHAR characterPathW[260];
    int refuseScale;  // set by a test: TumboSetScale returns 0
    int scaleCalls;
    int scalePercent;
    int hitAnswer;  // set by a test: what TumboHitTest answers
    int hitCalls;
    int hitX, hitY;
    HWND window;  // the window of the latest call that takes one
};

typedef FakeEngineRecord *(WINAPI *GetFakeEngineRecordProc)(void);

#endif
