// mapping.cpp - coordinates of the native layer: a context's map mode, the
// conversion between logical and device units, and the clipping of the
// rectangles every drawing call works on.
//
// Only MM_TEXT is modelled: logical and device units are the same.
#include "internal.h"

// ---- clipping ----

bool ClipRect(RECT *rect, const RECT &clip)
{
    if (rect->left < clip.left)
        rect->left = clip.left;
    if (rect->top < clip.top)
        rect->top = clip.top;
    if (rect->right > clip.right)
        rect->right = clip.right;
    if (rect->bottom > clip.bottom)
        rect->bottom = clip.bottom;
    return rect->left < rect->right && rect->top < rect->bottom;
}

// ---- the map mode ----

int WINAPI SetMapMode(HDC dc, int mode)
{
    Dc *record = LookupDc(dc);
    if (!record || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int old = record->state.mapMode;
    record->state.mapMode = mode;
    return old;
}

int WINAPI GetMapMode(HDC dc)
{
    Dc *record = LookupDc(dc);
    return record ? record->state.mapMode : 0;
}

// Only MM_TEXT is modelled: device and logical units are the same.
BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count)
{
    (void)points;
    (void)count;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count)
{
    (void)points;
    (void)count;
    return LookupDc(dc) != NULL;
}

// ---- origins, extents, world transforms, layout, alignment and mix ----
// Not modelled yet: every context draws in device pixels whatever is set.

BOOL WINAPI SetViewportOrgEx(HDC dc, int, int, LPPOINT old)
{
    if (old)
        old->x = old->y = 0;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin)
{
    origin->x = origin->y = 0;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI SetWindowOrgEx(HDC dc, int, int, LPPOINT old)
{
    if (old)
        old->x = old->y = 0;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin)
{
    origin->x = origin->y = 0;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI SetViewportExtEx(HDC dc, int, int, LPSIZE old)
{
    if (old)
        old->cx = old->cy = 1;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE extent)
{
    extent->cx = extent->cy = 1;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI SetWindowExtEx(HDC dc, int, int, LPSIZE old)
{
    if (old)
        old->cx = old->cy = 1;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE extent)
{
    extent->cx = extent->cy = 1;
    return LookupDc(dc) != NULL;
}

int WINAPI SetGraphicsMode(HDC dc, int)
{
    return LookupDc(dc) ? GM_COMPATIBLE : 0;
}

int WINAPI GetGraphicsMode(HDC dc)
{
    return LookupDc(dc) ? GM_COMPATIBLE : 0;
}

BOOL WINAPI SetWorldTransform(HDC, const XFORM *)
{
    return FALSE;
}

BOOL WINAPI GetWorldTransform(HDC dc, LPXFORM transform)
{
    *transform = XFORM{1, 0, 0, 1, 0, 0};
    return LookupDc(dc) != NULL;
}

BOOL WINAPI ModifyWorldTransform(HDC, const XFORM *, DWORD)
{
    return FALSE;
}

DWORD WINAPI SetLayout(HDC, DWORD)
{
    return 0;
}

DWORD WINAPI GetLayout(HDC)
{
    return 0;
}

UINT WINAPI SetTextAlign(HDC, UINT)
{
    return 0;
}

UINT WINAPI GetTextAlign(HDC)
{
    return 0;
}

int WINAPI SetROP2(HDC dc, int)
{
    return LookupDc(dc) ? R2_COPYPEN : 0;
}

int WINAPI GetROP2(HDC dc)
{
    return LookupDc(dc) ? R2_COPYPEN : 0;
}

BOOL WINAPI MoveToEx(HDC dc, int, int, LPPOINT old)
{
    if (old)
        old->x = old->y = 0;
    return LookupDc(dc) != NULL;
}

BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position)
{
    position->x = position->y = 0;
    return LookupDc(dc) != NULL;
}
