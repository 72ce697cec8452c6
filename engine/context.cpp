// context.cpp - the host's device contexts as the library draws into them:
// his window's context taken and given back, any context made ready for the
// library's drawing and left as the host had it, what a paint repainted, and
// which thread may call.
//
// A host's context is the host's. A window whose class has its own context
// (or one for the whole class) keeps whatever the host set on it between
// paints: a mapping, origins, a world transform, its text colour, mode and
// alignment. Every drawing of the library saves that state, works in device
// pixels with its own, and puts the host's back before it returns. The
// layout stays: in a mirrored window he stands and is drawn mirrored, as
// everything in it is.
#include "engine.h"

int WindowShown(HWND window)
{
    return IsWindowVisible(window) && !IsIconic(window);
}

int OwnedByThisThread(HWND window)
{
    return GetWindowThreadProcessId(window, NULL) == GetCurrentThreadId();
}

int EnterContext(HDC dc)
{
    int saved = SaveDC(dc);
    if (!saved)
        return 0;
    // the world transform can only be reset in the advanced mode, and the
    // compatible mode can only be had back with no transform
    if (GetGraphicsMode(dc) == GM_ADVANCED) {
        ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
        SetGraphicsMode(dc, GM_COMPATIBLE);
    }
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, NULL);
    SetViewportOrgEx(dc, 0, 0, NULL);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SetROP2(dc, R2_COPYPEN);
    return saved;
}

// A mirrored context copies bitmaps mirrored: what the library saves from it
// holds the window's pixels the other way round.
int ContextMirrored(HDC dc)
{
    return (GetLayout(dc) & (LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED)) == LAYOUT_RTL;
}

void LeaveContext(HDC dc, int saved)
{
    RestoreDC(dc, saved);
}

// Nothing is read from or drawn into a window that is not shown: what it
// gave would be nothing of the window's, and the host paints it all anew
// when it shows again.
int TakeWindowContext(HWND window, WindowContext *context)
{
    context->window = window;
    context->dc = NULL;
    context->saved = 0;
    if (!WindowShown(window))
        return 0;
    HDC dc = GetDC(window);
    if (!dc)
        return 0;
    int saved = EnterContext(dc);
    if (!saved) {
        ReleaseDC(window, dc);
        return 0;
    }
    context->dc = dc;
    context->saved = saved;
    return 1;
}

void GiveBackWindowContext(WindowContext *context)
{
    if (!context->dc)
        return;
    LeaveContext(context->dc, context->saved);
    ReleaseDC(context->window, context->dc);
    context->dc = NULL;
}

// The system region of a paint is in screen coordinates; the context's
// origin turns it into the context's device pixels, which in a mirrored
// context run from the right edge of the client area.
static HRGN PaintedRegion(HDC dc)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (!region)
        return NULL;
    if (GetRandomRgn(dc, region, SYSRGN) != 1) {
        DeleteObject(region);
        return NULL;
    }
    POINT origin = {0, 0};
    GetDCOrgEx(dc, &origin);
    OffsetRgn(region, -origin.x, -origin.y);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    if (clip && GetClipRgn(dc, clip) == 1)
        CombineRgn(region, region, clip, RGN_AND);
    if (clip)
        DeleteObject(clip);
    return region;
}

int PaintedRectangles(HWND window, HDC dc, RECT *rects, int most)
{
    RECT box;
    if (most < 1 || GetClipBox(dc, &box) == NULLREGION || IsRectEmpty(&box))
        return 0;
    HRGN region = PaintedRegion(dc);
    if (!region) {
        rects[0] = box;  // a context without a system region: all of it
        return 1;
    }
    // the rectangles of the region; more than fit are taken as their bounds
    struct {
        RGNDATAHEADER header;
        RECT rects[PAINTED_RECT_COUNT];
    } data;
    int count = 0;
    DWORD size = GetRegionData(region, 0, NULL);
    if (size > 0 && size <= sizeof data && GetRegionData(region, size, (RGNDATA *)&data) == size &&
        data.header.nCount <= (DWORD)most) {
        for (DWORD i = 0; i < data.header.nCount; i++)
            rects[count++] = data.rects[i];
    } else {
        GetRgnBox(region, &rects[0]);
        count = 1;
    }
    DeleteObject(region);
    int mirrored = (GetLayout(dc) & LAYOUT_RTL) != 0;
    RECT client = {0, 0, 0, 0};
    if (mirrored && window)
        GetClientRect(window, &client);
    int kept = 0;
    for (int i = 0; i < count; i++) {
        RECT r = rects[i];
        if (mirrored) {
            int left = client.right - r.right, right = client.right - r.left;
            r.left = left;
            r.right = right;
        }
        // never beyond what the context's clipping allows
        if (IntersectRect(&r, &r, &box))
            rects[kept++] = r;
    }
    return kept;
}
