// region.cpp - regions and the clipping of device contexts.
//
// Not modelled yet: no region can be made, and a context's clipping is its
// surface's rectangle.
#include "internal.h"

HRGN WINAPI CreateRectRgn(int, int, int, int)
{
    return NULL;
}

HRGN WINAPI CreateRectRgnIndirect(const RECT *)
{
    return NULL;
}

BOOL WINAPI SetRectRgn(HRGN, int, int, int, int)
{
    return FALSE;
}

int WINAPI CombineRgn(HRGN, HRGN, HRGN, int)
{
    return ERROR;
}

int WINAPI OffsetRgn(HRGN, int, int)
{
    return ERROR;
}

int WINAPI GetRgnBox(HRGN, LPRECT rect)
{
    SetRectEmpty(rect);
    return ERROR;
}

BOOL WINAPI PtInRegion(HRGN, int, int)
{
    return FALSE;
}

BOOL WINAPI RectInRegion(HRGN, const RECT *)
{
    return FALSE;
}

BOOL WINAPI EqualRgn(HRGN, HRGN)
{
    return FALSE;
}

DWORD WINAPI GetRegionData(HRGN, DWORD, LPRGNDATA)
{
    return 0;
}

HRGN WINAPI ExtCreateRegion(const XFORM *, DWORD, const RGNDATA *)
{
    return NULL;
}

int WINAPI SelectClipRgn(HDC, HRGN)
{
    return ERROR;
}

int WINAPI ExtSelectClipRgn(HDC, HRGN, int)
{
    return ERROR;
}

int WINAPI GetClipRgn(HDC, HRGN)
{
    return 0;
}

int WINAPI GetClipBox(HDC dc, LPRECT rect)
{
    Dc *record = LookupDc(dc);
    SetRectEmpty(rect);
    if (!record)
        return ERROR;
    Surface surface = DcSurface(record, true);
    if (!surface.present)
        return NULLREGION;
    *rect = surface.clip;
    return IsRectEmpty(rect) ? NULLREGION : SIMPLEREGION;
}

int WINAPI IntersectClipRect(HDC, int, int, int, int)
{
    return ERROR;
}

int WINAPI ExcludeClipRect(HDC, int, int, int, int)
{
    return ERROR;
}

int WINAPI GetRandomRgn(HDC, HRGN, INT)
{
    return -1;
}

BOOL WINAPI GetDCOrgEx(HDC dc, LPPOINT origin)
{
    origin->x = origin->y = 0;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI RectVisible(HDC dc, const RECT *rect)
{
    RECT box, part;
    return GetClipBox(dc, &box) != ERROR && IntersectRect(&part, &box, rect);
}

BOOL WINAPI PtVisible(HDC dc, int x, int y)
{
    RECT box;
    POINT point = {x, y};
    return GetClipBox(dc, &box) != ERROR && PtInRect(&box, point);
}

int WINAPI GetUpdateRgn(HWND, HRGN, BOOL)
{
    return ERROR;
}

BOOL WINAPI InvalidateRgn(HWND window, HRGN, BOOL erase)
{
    return InvalidateRect(window, NULL, erase);
}

BOOL WINAPI ValidateRgn(HWND window, HRGN)
{
    return ValidateRect(window, NULL);
}
