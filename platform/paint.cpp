// paint.cpp - the contexts of windows and painting, of the native layer:
// GetDC and ReleaseDC, the update region, BeginPaint and EndPaint, and what
// the tests see of what is drawn into a window.
//
// The update region is kept as one rectangle, and BeginPaint's context is
// clipped to it. The windows are window.cpp's; the records of contexts come
// from the registry (objects.cpp), and what they draw on from dc.cpp.
#include <string.h>

#include "internal.h"
#include "platform_test.h"

static PlatformWindowWriteHook writeHook;
static void *writeHookContext;

// ---- the contexts of windows ----

HDC WINAPI GetDC(HWND window)
{
    if (InjectedFailure("GetDC"))
        return NULL;
    if (!window)
        return (HDC)NewDc(DC_SCREEN, NULL);
    Window *record = LookupWindow(window);
    if (!record)
        return NULL;
    return (HDC)WithWindowLayout(NewDc(DC_WINDOW, record));
}

// BeginPaint's context: clipped to the update rectangle.
static HDC PaintDcFor(Window *window, const RECT &update)
{
    Dc *dc = NewDc(DC_PAINT, window);
    WithWindowLayout(dc);
    dc->hasClip = true;
    dc->clip = update;
    return (HDC)dc;
}

static void ReleasePaintDc(HDC dc)
{
    Dc *record = LookupDc(dc);
    if (record && record->dcKind == DC_PAINT)
        FreeDc(record);
}

int WINAPI ReleaseDC(HWND window, HDC dc)
{
    (void)window;
    Dc *record = LookupDc(dc);
    if (!record || (record->dcKind != DC_WINDOW && record->dcKind != DC_SCREEN))
        return 0;
    FreeDc(record);
    return 1;
}

HWND WINAPI WindowFromDC(HDC dc)
{
    Dc *record = LookupDc(dc);
    return record && record->window ? WindowHandle(record->window) : NULL;
}

// ---- paint ----

BOOL WINAPI InvalidateRect(HWND handle, const RECT *rect, BOOL erase)
{
    if (!handle) {
        for (Window *window : windowOrder)
            if (!window->destroyed)
                InvalidateRect(WindowHandle(window), rect, erase);
        return TRUE;
    }
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    RECT area = {0, 0, window->clientWidth, window->clientHeight};
    RECT all = area;
    if (rect) {
        area = *rect;
        if (!ClipRect(&area, all))
            return TRUE;
    } else if (IsRectEmpty(&area)) {
        return TRUE;
    }
    if (window->needsPaint)
        UnionRect(&window->update, &window->update, &area);
    else
        window->update = area;
    window->needsPaint = true;
    if (erase)
        window->needsErase = true;
    return TRUE;
}

// The update region is kept as one rectangle: validating a part of it that
// leaves a rectangle shrinks it, any other part leaves it as it was.
BOOL WINAPI ValidateRect(HWND handle, const RECT *rect)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    if (!window->needsPaint)
        return TRUE;
    RECT &update = window->update;
    if (!rect || (rect->left <= update.left && rect->right >= update.right &&
                  rect->top <= update.top && rect->bottom >= update.bottom)) {
        window->needsPaint = false;
        window->needsErase = false;
        SetRectEmpty(&update);
        return TRUE;
    }
    if (rect->left <= update.left && rect->right >= update.right) {
        if (rect->top <= update.top && rect->bottom > update.top)
            update.top = rect->bottom;
        else if (rect->bottom >= update.bottom && rect->top < update.bottom)
            update.bottom = rect->top;
    } else if (rect->top <= update.top && rect->bottom >= update.bottom) {
        if (rect->left <= update.left && rect->right > update.left)
            update.left = rect->right;
        else if (rect->right >= update.right && rect->left < update.right)
            update.right = rect->left;
    }
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    if (rect) {
        if (window->needsPaint)
            *rect = window->update;
        else
            SetRectEmpty(rect);
    }
    if (window->needsPaint && erase && window->needsErase) {
        HDC dc = GetDC(handle);
        window->needsErase = false;
        SendMessageA(handle, WM_ERASEBKGND, (WPARAM)dc, 0);
        ReleaseDC(handle, dc);
    }
    return LookupWindow(handle) && window->needsPaint;
}

BOOL WINAPI UpdateWindow(HWND handle)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    if (window->needsPaint && window->visible && !window->iconic)
        SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    Window *window = LookupWindow(handle);
    if (!window || !paint)
        return NULL;
    memset(paint, 0, sizeof *paint);
    RECT update = {0, 0, 0, 0};
    if (window->needsPaint)
        update = window->update;
    bool erase = window->needsErase;
    window->needsPaint = false;
    window->needsErase = false;
    SetRectEmpty(&window->update);
    HDC dc = PaintDcFor(window, update);
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = FALSE;
    if (erase && !IsRectEmpty(&update)) {
        LRESULT erased = SendMessageA(handle, WM_ERASEBKGND, (WPARAM)dc, 0);
        paint->fErase = erased == 0;
    }
    return dc;
}

BOOL WINAPI EndPaint(HWND handle, const PAINTSTRUCT *paint)
{
    (void)handle;
    if (!paint)
        return FALSE;
    ReleasePaintDc(paint->hdc);
    return TRUE;
}

// ---- window writes ----

void NotifyWindowWrite(Window *window, const RECT &rect)
{
    window->writes++;
    if (writeHook)
        writeHook(WindowHandle(window), &rect, writeHookContext);
}

void NotifyWindowRead(Window *window)
{
    window->reads++;
}

extern "C" int PlatformWindowReadCount(HWND handle)
{
    Window *window = LookupWindow(handle);
    return window ? window->reads : 0;
}

extern "C" void PlatformSetWindowWriteHook(PlatformWindowWriteHook hook, void *context)
{
    writeHook = hook;
    writeHookContext = context;
}

extern "C" int PlatformWindowWriteCount(HWND handle)
{
    Window *window = LookupWindow(handle);
    return window ? window->writes : 0;
}

extern "C" COLORREF PlatformWindowPixel(HWND handle, int x, int y)
{
    Window *window = LookupWindow(handle);
    if (!window || x < 0 || y < 0 || x >= window->clientWidth || y >= window->clientHeight)
        return CLR_INVALID;
    if (!window->pixels)
        return PixelToColour(0);
    return PixelToColour(window->pixels[(size_t)y * window->clientWidth + x]);
}

extern "C" void PlatformFillWindow(HWND handle, COLORREF color)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return;
    uint32_t value = ColourToPixel(color);
    uint32_t *pixels = WindowPixels(window);
    for (size_t i = 0; pixels && i < (size_t)window->clientWidth * window->clientHeight; i++)
        pixels[i] = value;
}
