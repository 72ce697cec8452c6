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
