/*
 * platform_test.h - what the native Windows layer offers tests beyond the
 * Windows calls: the virtual clock, object accounting, the record of message
 * boxes, the current cursor, a hook on every write into a window, failure
 * injection and direct reads of a window's pixels. Native build only.
 */
#ifndef TUMBO_PLATFORM_TEST_H
#define TUMBO_PLATFORM_TEST_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The virtual clock: time moves only here. Window timers that fall due in the
   interval become pending (at most one WM_TIMER each, as on Windows). */
void PlatformAdvanceClock(DWORD milliseconds);
DWORD PlatformNow(void);
/* Milliseconds until the next timer of this thread falls due, or -1 if none. */
LONG PlatformNextTimerDue(void);

/* Live objects created by the program: bitmaps, fonts, brushes, pens and
   regions (stock objects and window framebuffers excluded), device contexts
   (memory contexts, window contexts not yet released, and the contexts kept
   by windows of classes with CS_OWNDC or CS_CLASSDC), movable or fixed
   global blocks and open files. */
int PlatformLiveGdiObjects(void);
int PlatformLiveDCs(void);
int PlatformLiveGlobalBlocks(void);
int PlatformLiveFiles(void);
/* Shows size bytes at path as a read-only file, in place of whatever the
   disk holds there, until another is shown or path is null: opened, read,
   sought, sized and found through the same calls as a file on disk, with no
   trip to the system. The bytes stay the caller's and must outlive every
   read. */
void PlatformShowMemoryFile(const char *path, const void *bytes, size_t size);
int PlatformLiveTimers(void);
/* Bitmaps, fonts, brushes, pens and memory contexts made since the program
   started (stock objects excluded), whether or not they still live. Window
   contexts taken with GetDC or BeginPaint, and regions, are not counted. */
int PlatformObjectsMade(void);

/* Message boxes shown so far, oldest first. The strings stay valid until
   PlatformClearMessageBoxes. A null caption is recorded as "Error". The
   strings of MessageBoxA are its bytes as given; those of MessageBoxW are
   in UTF-8 (an unpaired surrogate as U+FFFD), and wide says so. */
typedef struct PlatformMessageBox {
    HWND owner;
    const char *text;
    const char *caption;
    UINT flags;
    BOOL wide;
} PlatformMessageBox;
int PlatformMessageBoxCount(void);
/* The index-th box (0 the oldest), or NULL; valid until the next clear. */
const PlatformMessageBox *PlatformMessageBoxAt(int index);
BOOL PlatformGetMessageBox(int index, PlatformMessageBox *record);
void PlatformClearMessageBoxes(void);
/* Called by MessageBoxA and MessageBoxW after the box is recorded and before it returns, as
   a real box's modal loop would dispatch the host's messages and timers while
   it is up. NULL removes the hook. */
typedef void (*PlatformMessageBoxHook)(HWND owner, void *context);
void PlatformSetMessageBoxHook(PlatformMessageBoxHook hook, void *context);

/* The cursor last set with SetCursor (the arrow at start). */
HCURSOR PlatformCurrentCursor(void);

/* Called after every drawing call that wrote pixels into a window's
   framebuffer (BitBlt, StretchBlt, PatBlt, FillRect, SetPixel, DrawTextA,
   TextOutA into a window or paint context) with the written rectangle in
   client coordinates. NULL removes the hook. */
typedef void (*PlatformWindowWriteHook)(HWND window, const RECT *written, void *context);
void PlatformSetWindowWriteHook(PlatformWindowWriteHook hook, void *context);
/* Writes into the window's framebuffer since it was created. */
int PlatformWindowWriteCount(HWND window);
/* Copies (BitBlt, StretchBlt) that read pixels of the window since it was
   created. */
int PlatformWindowReadCount(HWND window);

/* Makes the next count calls of the named API fail as when the system is out
   of resources. Names: "GlobalAlloc", "GlobalLock", "SetTimer",
   "CreateCompatibleDC", "CreateCompatibleBitmap", "CreateDIBSection",
   "CreateBitmap", "CreateFontA", "LoadBitmapA", "LoadImageA", "OpenFile", "GetDC",
   "LoadLibraryA", "FindResourceA", "LoadResource". Returns FALSE for an
   unknown name. Count 0 clears the injection. */
BOOL PlatformFailNext(const char *api, int count);
/* Clears every pending injection. */
void PlatformClearFailures(void);

/* The colour depth GetDeviceCaps reports for every context (32 at start);
   the layer's bitmaps keep their own formats whatever it says. */
void PlatformSetDisplayBits(int bits);

/* Draws every blit, pattern, fill and DIB read and write pixel by pixel
   (TRUE) instead of a row at a time (FALSE, the default). Both give the same
   pixels: the per-pixel path is the reference the row paths are held to. */
void PlatformUseGeneralRaster(BOOL general);

/* Draws pixels (TRUE, the default) or none (FALSE) into windows and into
   what is drawn from them: while off, a call that would write a window's
   pixels, or a bitmap's from a window or from a bitmap so left out of date,
   writes none and does all else (objects, selection, clipping, the current
   position, the write hook of blits and fills, its result), and marks that
   bitmap out of date for good; every other write is drawn. Turned on again, what a window shows is stale until
   it is painted afresh as a whole. */
void PlatformDrawPixels(BOOL draw);

/* The dots per inch a window is drawn at, as GetDpiForWindow and
   GetDeviceCaps(LOGPIXELSX, LOGPIXELSY) of its contexts give it: 96 unless
   set, 0 putting that back. A child without a setting of its own is at its
   parent's. A window whose DPI this changes is sent WM_DPICHANGED (wParam
   the DPI in both words, lParam a RECT of its window rectangle scaled to it
   about the top left corner), as on a move to a screen of another DPI; the
   layer resizes nothing. */
void PlatformSetWindowDpi(HWND window, UINT dpi);

/* Minimises (TRUE) or restores (FALSE) a window, as ShowWindow does. */
void PlatformSetIconic(HWND window, BOOL iconic);

/* A pixel of a window's framebuffer as a COLORREF, CLR_INVALID outside. */
COLORREF PlatformWindowPixel(HWND window, int x, int y);
/* Fills the whole framebuffer of a window with one colour, writing nothing
   through the hook. */
void PlatformFillWindow(HWND window, COLORREF color);

/* Resources of a module: the bytes of a compiled .res file inside the module,
   registered when it loads and forgotten when it unloads. The sources that
   platform_embed_resources generates call these. */
void PlatformRegisterResources(const void *data, size_t size);
void PlatformUnregisterResources(const void *data);

#ifdef __cplusplus
}
#endif

#endif /* TUMBO_PLATFORM_TEST_H */
