// paint.cpp - the contexts of windows and painting, of the native layer:
// GetDC and ReleaseDC, the contexts windows keep, the update region,
// BeginPaint and EndPaint, and what the tests see of what is drawn into a
// window.
//
// The update region is a region of client pixels (RectList, region.cpp):
// invalidating adds to it, validating takes from it, and BeginPaint's
// context is clipped to it, so that WM_ERASEBKGND erases only it. A window
// of a class with CS_OWNDC or CS_CLASSDC keeps a context (window.cpp makes
// it): GetDC and BeginPaint give it as the program left it, narrowed to the
// update region until EndPaint. The windows are window.cpp's; the records of
// contexts come from the registry (objects.cpp), and what they draw on from
// dc.cpp.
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
    if (record->keptDc) {
        record->keptDc->window = record;  // a class's context goes to who asked last
        return (HDC)record->keptDc;
    }
    return (HDC)WithWindowLayout(NewDc(DC_WINDOW, record));
}

int WINAPI ReleaseDC(HWND window, HDC dc)
{
    (void)window;
    Dc *record = LookupDc(dc);
    if (!record || (record->dcKind != DC_WINDOW && record->dcKind != DC_SCREEN))
        return 0;
    if (!record->kept)
        FreeDc(record);
    return 1;
}

HWND WINAPI WindowFromDC(HDC dc)
{
    Dc *record = LookupDc(dc);
    return record && record->window ? WindowHandle(record->window) : NULL;
}

// A context for painting region of window: the window's kept one, or a new
// one, narrowed to region until EndOfPaint.
static HDC PaintDcFor(Window *window, RectList *region)
{
    Dc *dc = window->keptDc ? window->keptDc : WithWindowLayout(NewDc(DC_PAINT, window));
    dc->window = window;
    dc->painting = true;
    dc->paintRegion.swap(*region);
    return (HDC)dc;
}

static void EndOfPaint(HDC dc)
{
    Dc *record = LookupDc(dc);
    if (record && record->kept) {
        record->painting = false;
        record->paintRegion.clear();
    } else if (record && record->dcKind == DC_PAINT) {
        FreeDc(record);
    }
}

// ---- the update region ----

static void AddToUpdate(Window *window, const RectList &area, BOOL erase)
{
    if (area.empty())
        return;
    CombineRects(&window->update, window->update, area, RGN_OR);
    window->needsPaint = true;
    if (erase)
        window->needsErase = true;
}

static void TakeFromUpdate(Window *window, const RectList *area)
{
    if (area)
        CombineRects(&window->update, window->update, *area, RGN_DIFF);
    else
        window->update.clear();
    if (window->update.empty()) {
        window->needsPaint = false;
        window->needsErase = false;
    }
}

// region (null: all of it) within the window's client area.
static void ClientPart(Window *window, const RectList *region, RectList *part)
{
    RECT all = {0, 0, window->clientWidth, window->clientHeight};
    RectsOfRect(part, all);
    if (region)
        CombineRects(part, *part, *region, RGN_AND);
}

// A mirrored window's client coordinates run from its right edge: a rectangle
// given or asked in them is the other way round in its pixels.
static RECT ClientPixels(const Window *window, const RECT &rect)
{
    if (!(window->exStyle & WS_EX_LAYOUTRTL))
        return rect;
    RECT mirrored = rect;
    mirrored.left = window->clientWidth - rect.right;
    mirrored.right = window->clientWidth - rect.left;
    return mirrored;
}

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
    RectList given, part;
    if (rect)
        RectsOfRect(&given, ClientPixels(window, *rect));
    ClientPart(window, rect ? &given : NULL, &part);
    AddToUpdate(window, part, erase);
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND handle, HRGN region, BOOL erase)
{
    if (!region)
        return InvalidateRect(handle, NULL, erase);
    Window *window = LookupWindow(handle);
    Region *record = LookupRegion(region);
    if (!window || !record)
        return FALSE;
    RectList part;
    ClientPart(window, &record->rects, &part);
    AddToUpdate(window, part, erase);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND handle, const RECT *rect)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    RectList area;
    if (rect)
        RectsOfRect(&area, ClientPixels(window, *rect));
    TakeFromUpdate(window, rect ? &area : NULL);
    return TRUE;
}

BOOL WINAPI ValidateRgn(HWND handle, HRGN region)
{
    Window *window = LookupWindow(handle);
    Region *record = region ? LookupRegion(region) : NULL;
    if (!window || (region && !record))
        return FALSE;
    TakeFromUpdate(window, record ? &record->rects : NULL);
    return TRUE;
}

// GetUpdateRect and GetUpdateRgn asked to erase: WM_ERASEBKGND, with a
// context clipped to the update region, when the region is to be erased.
static void EraseWhenAsked(Window *window, BOOL erase)
{
    if (!window->needsPaint || !erase || !window->needsErase)
        return;
    window->needsErase = false;
    RectList region = window->update;
    HDC dc = PaintDcFor(window, &region);
    HWND handle = WindowHandle(window);
    SendMessageA(handle, WM_ERASEBKGND, (WPARAM)dc, 0);
    EndOfPaint(dc);
}

BOOL WINAPI GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    if (rect)
        *rect = ClientPixels(window, RectsBounds(window->update));
    EraseWhenAsked(window, erase);
    return LookupWindow(handle) && window->needsPaint;
}

int WINAPI GetUpdateRgn(HWND handle, HRGN region, BOOL erase)
{
    Window *window = LookupWindow(handle);
    Region *record = LookupRegion(region);
    if (!window || !record)
        return ERROR;
    record->rects = window->update;
    EraseWhenAsked(window, erase);
    return RectsKind(record->rects);
}

BOOL WINAPI UpdateWindow(HWND handle)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    if (window->needsPaint && WindowShows(window))
        SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

// ---- paint ----

HDC WINAPI BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    Window *window = LookupWindow(handle);
    if (!window || !paint)
        return NULL;
    memset(paint, 0, sizeof *paint);
    RectList update;
    update.swap(window->update);
    bool erase = window->needsErase;
    window->needsPaint = false;
    window->needsErase = false;
    RECT bounds = RectsBounds(update);
    HDC dc = PaintDcFor(window, &update);
    paint->hdc = dc;
    paint->rcPaint = ClientPixels(window, bounds);
    paint->fErase = FALSE;
    if (erase && !IsRectEmpty(&bounds)) {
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
    EndOfPaint(paint->hdc);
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
