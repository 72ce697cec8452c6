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

// A memory context is the host's picture of the window, or of a part of it:
// its origin says where the window's client area lies in it, and stays.
int EnterContext(HDC dc)
{
    POINT client = {0, 0};
    // (a mirrored one keeps the window's own mirroring about its width)
    if (GetObjectType(dc) == OBJ_MEMDC && !(GetLayout(dc) & LAYOUT_RTL))
        LPtoDP(dc, &client, 1);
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
    SetViewportOrgEx(dc, client.x, client.y, NULL);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    SetROP2(dc, R2_COPYPEN);
    return saved;
}

// A mirrored context copies bitmaps mirrored, so that the library's pictures
// mirror with the window; a copy keeps the order of logical pixels.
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

// What cannot be put back now the host paints again: the sprite's place is
// made part of the window's update region, which needs no context.
void RepaintLater(HWND window, const Sprite *sprite)
{
    RECT place = {sprite->drawnX, sprite->drawnY, sprite->drawnX + sprite->width,
                  sprite->drawnY + sprite->height};
    InvalidateRect(window, &place, TRUE);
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
// origin turns it into the context's device pixels. NULL when the context
// has none: all of its clip box was painted.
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

int TakePaintedArea(HWND window, HDC dc, PaintedArea *area)
{
    ZeroMemory(area, sizeof *area);
    if (GetClipBox(dc, &area->box) == NULLREGION || IsRectEmpty(&area->box))
        return 0;
    GetViewportOrgEx(dc, &area->origin);
    area->mirrored = (GetLayout(dc) & LAYOUT_RTL) != 0;
    if (area->mirrored && window) {
        RECT client = {0, 0, 0, 0};
        GetClientRect(window, &client);
        area->width = client.right;
    }
    area->region = PaintedRegion(dc);
    return 1;
}

void FreePaintedArea(PaintedArea *area)
{
    if (area->region)
        DeleteObject(area->region);
    area->region = NULL;
}

// Client pixels and the context's device pixels, both ways: the same but
// for the origin, or the other way round in a mirrored context.
static RECT DevicePart(const PaintedArea *area, RECT rect)
{
    if (area->mirrored) {
        int left = area->width - rect.right;
        rect.right = area->width - rect.left;
        rect.left = left;
    }
    OffsetRect(&rect, area->origin.x, area->origin.y);
    return rect;
}

static RECT ClientPart(const PaintedArea *area, RECT rect)
{
    OffsetRect(&rect, -area->origin.x, -area->origin.y);
    if (area->mirrored) {
        int left = area->width - rect.right;
        rect.right = area->width - rect.left;
        rect.left = left;
    }
    return rect;
}

// The region's rectangles within a device rectangle; where more than fit
// at once, the rectangle is taken in halves, rows first.
static void TakeDeviceParts(const PaintedArea *area, RECT device, PaintedPartProc take,
                            void *context)
{
    HRGN piece = CreateRectRgnIndirect(&device);
    if (!piece)
        return;
    struct {
        RGNDATAHEADER header;
        RECT rects[PAINTED_PART_COUNT];
    } data;
    DWORD size = 0;
    if (CombineRgn(piece, piece, area->region, RGN_AND) != ERROR)
        size = GetRegionData(piece, 0, NULL);
    if (size > 0 && size <= sizeof data && GetRegionData(piece, size, (RGNDATA *)&data) == size) {
        for (DWORD i = 0; i < data.header.nCount && i < (DWORD)PAINTED_PART_COUNT; i++) {
            RECT part = ClientPart(area, data.rects[i]);
            take(&part, context);
        }
    } else if (size > sizeof data) {
        RECT first = device, second = device;
        if (device.bottom - device.top > 1)
            first.bottom = second.top = device.top + (device.bottom - device.top) / 2;
        else
            first.right = second.left = device.left + (device.right - device.left) / 2;
        if (first.right > first.left && second.right > second.left) {
            TakeDeviceParts(area, first, take, context);
            TakeDeviceParts(area, second, take, context);
        }
    }
    DeleteObject(piece);
}

void ForEachPaintedPart(const PaintedArea *area, const RECT *within, PaintedPartProc take,
                        void *context)
{
    RECT wanted;
    if (!IntersectRect(&wanted, within, &area->box))
        return;
    if (!area->region) {
        take(&wanted, context);
        return;
    }
    TakeDeviceParts(area, DevicePart(area, wanted), take, context);
}
