// gdi.cpp - the contexts of windows of the native layer: GetDC, BeginPaint's
// context and ReleaseDC.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <new>
#include <vector>

#include "internal.h"
#include "platform_test.h"

// ---- device contexts ----

HDC WINAPI GetDC(HWND window)
{
    if (InjectedFailure("GetDC"))
        return NULL;
    if (!window)
        return (HDC)NewDc(DC_SCREEN, NULL);
    Window *record = LookupWindow(window);
    if (!record)
        return NULL;
    return (HDC)NewDc(DC_WINDOW, record);
}

// BeginPaint's context: clipped to the update rectangle.
HDC PaintDcFor(Window *window, const RECT &update)
{
    Dc *dc = NewDc(DC_PAINT, window);
    dc->hasClip = true;
    dc->clip = update;
    return (HDC)dc;
}

void ReleasePaintDc(HDC dc)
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
