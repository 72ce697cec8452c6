/*
 * tumbo95.h - the contract between Tumbo95 (TUMBO95.DLL) and its host.
 *
 * The host hands the library one of its windows; the library draws the
 * character into it and drives him with window timers that the host forwards.
 * Compiles as C and as C++.
 *
 * A play belongs to the window it was started on. Every entry point that
 * takes a window refuses a handle that is no window (0, nothing changes).
 * When that window is destroyed the play is over: the next call of any entry
 * point drops it without drawing or sending anything, and the library is idle
 * for a play on another window. A host that wants him gone at once, say when
 * its window is about to close or the user presses Escape, calls
 * TumboStopPlayback.
 */
#ifndef TUMBO95_H
#define TUMBO95_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Window timers the library sets on the host window; forward every WM_TIMER. */
#define IDT_WALK 1000       /* next step of a walk */
#define IDT_TALK_DELAY 1001 /* end of the half second before he speaks */
#define IDT_TALK 1002       /* end of a talk */
#define IDT_MOUTH 1003      /* next mouth movement */

/* Messages the library sends to the host window (both parameters 0, but for WM_TOON_SPEAK). */
#define WM_TOON_DONE 2025     /* a play has finished */
#define WM_TOON_ENDFRAME 2026 /* a walk has ended: answer with Tumbo_EndFrame */
/* A bubble has come up: wParam is its page's index within the text (0 for the first), lParam a
   const WCHAR * to the page's text, NUL-terminated, valid during the send. Return 0 for the
   library's timing, or a positive count of milliseconds (at most 600000) to keep the page up. */
#define WM_TOON_SPEAK 2027

/* The most characters (UTF-16 units) of a wide text a play takes; the rest is cut. */
#define TUMBO_TEXT_LIMIT 65536

/* One frame of a toon, and the host's record for TumboPlayToonStep: 92 bytes. */
typedef struct ToonFrame {
    int x; /* centre point, design coordinates (toon) or client pixels (step) */
    int y;
    int pose;      /* 0..7 */
    int seconds;   /* how long he talks */
    int blink;     /* nonzero: he blinks before he speaks */
    char text[72]; /* NUL-terminated line, at most 71 characters */
} ToonFrame;

/* Routes a forwarded timer tick; any identifier other than 1000..1003 is ignored. */
int WINAPI Tumbo_Timer(HWND window, UINT timerId);
/* Redraws the character into the host's paint context, after the host's background.
   A memory context is taken as his window's double buffer. TumboPaintWindow is preferred. */
void WINAPI Tumbo_Paint(HDC paintDc);
/* Takes note of a size message (lParam of WM_SIZE). */
void WINAPI Tumbo_Size(HWND window, LPARAM sizeParam);
/* The host's answer to WM_TOON_ENDFRAME. */
int WINAPI Tumbo_EndFrame(HWND window);
/* Walk in, strike pose 1..8, speak text (may be null) for 5 s, walk out. 1 started, 0 refused. */
int WINAPI TumboPlayToonFrame(HWND window, int x, int y, int pose, int blink, const char *text);
/* Walk from step's point to (x, y), which is written back into step. Nonzero started, 0 refused. */
int WINAPI TumboPlayToonStep(HWND window, ToonFrame *step, int x, int y);
/* Plays a .tnf toon file. 1 started, 0 failed (the reason was shown to the user). */
int WINAPI TumboPlayToonFile(HWND window, const char *path);
/* Plays a TOONFILE resource of module. 1 started, 0 failed. */
int WINAPI TumboPlayToonResource(HWND window, HINSTANCE module, const char *name);
/* 1 while he walks or speaks and playback is not paused, else 0. */
int WINAPI IsTumboPlaying(void);
/* Freezes a walk or breaks off a talk. 1 paused, 0 refused. */
int WINAPI PauseTumboPlayback(HWND window);
/* Resumes what PauseTumboPlayback stopped. 1 continued, 0 not paused. */
int WINAPI ContinueTumboPlayback(HWND window);
/* Ends what plays or is paused at once, without WM_TOON_DONE; he leaves the window. 1 stopped, 0 idle. */
int WINAPI TumboStopPlayback(HWND window);
/* The character of a pack file (.tch); a null path is the built-in Tumbo again. 1 in use,
   0 refused (during a play, or a bad pack: the reason was shown to the user). */
int WINAPI TumboLoadCharacterFile(LPCSTR path);
/* The character of a CHARACTER resource of module; a null name is the built-in Tumbo. */
int WINAPI TumboLoadCharacterResource(HMODULE module, LPCSTR name);
/* As TumboPlayToonFile, the path in UTF-16. */
int WINAPI TumboPlayToonFileW(HWND window, const WCHAR *path);
/* As TumboLoadCharacterFile, the path in UTF-16 (null brings Tumbo back). */
int WINAPI TumboLoadCharacterFileW(const WCHAR *path);
/* As TumboPlayToonFrame, any text of any length: a text longer than one bubble is said over
   several in turn. */
int WINAPI TumboPlayToonFrameW(HWND window, int x, int y, int pose, int blink, const WCHAR *text);
/* As TumboPlayToonStep, the text (may be null) from the argument instead of the record's. */
int WINAPI TumboPlayToonStepW(HWND window, ToonFrame *step, int x, int y, const WCHAR *text);
/* Redraws the character into dc, any context the host paints window with (its paint context
   or a memory context it composes the window in), after the host's content; nothing when
   he is not in window. */
void WINAPI TumboPaintWindow(HWND window, HDC dc);
/* His size in window: 0 follows its DPI (the default), 50..400 fixes it at that percentage.
   1 set, 0 refused (during a play, from another thread, or out of range). */
int WINAPI TumboSetScale(HWND window, int percent);
/* What the client pixel (x, y) of window shows: 1 him, 2 his bubble, 0 neither. Draws nothing. */
int WINAPI TumboHitTest(HWND window, int x, int y);

#ifdef __cplusplus
}
#endif

#endif /* TUMBO95_H */
