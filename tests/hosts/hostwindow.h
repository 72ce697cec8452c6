// hostwindow.h - what the host tests share: one window procedure for their
// hosts, which paints through each window's own routine and counts what the
// library sends, and the pictures they expect.
#ifndef TUMBO_HOST_WINDOW_H
#define TUMBO_HOST_WINDOW_H

#include <windows.h>

#include <functional>
#include <string>

#include "pixels.h"

// What a host window knows of the library, and how it paints.
struct HostWindow {
    int endFrames = 0;           // WM_TOON_ENDFRAME received
    int dones = 0;               // WM_TOON_DONE received
    bool answer = false;         // answers WM_TOON_ENDFRAME with Tumbo_EndFrame
    bool forwardTimers = false;  // forwards WM_TIMER to Tumbo_Timer
    // between BeginPaint and EndPaint, with the paint's rectangle; it may
    // replace itself
    std::function<void(HWND window, HDC dc, const RECT &painted)> paint;
    std::function<void(HWND)> onEndFrame;  // before the answer
    std::function<void(HWND)> onDone;
    int pages = 0;  // WM_TOON_SPEAK received
    std::function<LRESULT(HWND, int index, const WCHAR *text)> onSpeak;  // its answer
    // WM_DPICHANGED: takes the window rectangle suggested for the new DPI,
    // as a host that follows the DPI does
    bool followDpi = false;
};

// The class of host windows with style (CS_OWNDC, CS_CLASSDC or 0): WM_PAINT
// goes to the window's paint, WM_SIZE to Tumbo_Size, WM_ERASEBKGND is left
// to the paint.
const char *HostWindowClass(UINT style);
// record answers for window until it is forgotten; it must outlive that.
void KeepHostWindow(HWND window, HostWindow *record);
void ForgetHostWindow(HWND window);

// Device pixels for the host's own drawing; the state is saved first (give
// the result to RestoreDC).
int EnterDevicePixels(HDC dc);

// The host's content of one generation in client pixels: never black.
uint32_t HostContent(int x, int y, int generation);
Picture HostContentPicture(int width, int height, int generation);
// The content of width x height drawn at the context's logical (0, 0),
// through whatever mapping the host has set on it.
void DrawHostContent(HDC dc, int width, int height, int generation);

// The whole client area as it shows, read in device pixels and unclipped
// whatever a context of the window holds (a mirrored window is read back
// through its own layout, as its content was drawn).
Picture ShownWindow(HWND window);

// GDI objects and contexts beyond what the library keeps (natively; 0 under
// Windows, which does not count them for us).
int LooseObjects(void);
int LooseContexts(void);

// A host's double buffer of its window, width x height, kept for the
// window's life: a memory context with a bitmap like the window's selected.
struct DoubleBuffer {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
};
void MakeDoubleBuffer(HWND window, int width, int height, DoubleBuffer *buffer);
void FreeDoubleBuffer(DoubleBuffer *buffer);

// picture over onto at (x, y), black transparent.
Picture Over(Picture onto, const Picture &picture, int x, int y);

RECT ClientOf(HWND window);
// All of the window painted again, at once, as the host paints it.
void Repaint(HWND window);
// What the window shows against what a paint of all of it shows: empty when
// they are the same (pending messages are handled first).
std::string Stale(HWND window);
// Ticks the walk under way until the host hears its end, at most 1000 ticks;
// whether it did.
bool WalkToEnd(HWND window, const HostWindow &record);

// A kind of host window: its class style, its extended style, and whether it
// composes in a double buffer.
struct Kind {
    const char *name;
    UINT classStyle;
    DWORD exStyle;
    bool buffered;
};

#endif  // TUMBO_HOST_WINDOW_H
