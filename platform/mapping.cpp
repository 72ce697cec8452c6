// mapping.cpp - coordinates of the native layer: a context's map mode,
// origins and extents, world transform and layout, the conversion between
// logical units and device pixels every drawing call makes, and the clipping
// of the rectangles they work on; also the text alignment, the mix and the
// current position a context keeps.
//
// A logical point goes to device pixels in three steps:
// - the world transform, in the advanced graphics mode only;
// - window to viewport: (p - window origin) * viewport extent / window
//   extent + viewport origin, rounded to the nearest pixel;
// - the layout: a context laid out right to left mirrors x in the width of
//   its surface (the client area of a window, the bitmap of memory).
// Mirroring follows the system's convention: a point, and the pixel at it,
// x goes to width - 1 - x, so logical 0 is the rightmost pixel; the edges of
// a rectangle go to width - x, so a rectangle covers the mirror image of the
// pixels it covers left to right.
//
// MM_TEXT has fixed extents of 1:1. The metric modes have the fixed extents
// of their units on the device GetDeviceCaps describes, y growing upwards.
// MM_ANISOTROPIC takes any extents, starting from those it is set with;
// MM_ISOTROPIC starts from MM_LOMETRIC's and shrinks the viewport extent of
// the larger scale so both axes scale alike. A world transform that
// rotates or shears maps a rectangle to the bounds of its corners.
#include <math.h>

#include <algorithm>
#include <utility>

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

// ---- logical and device units ----

static bool IsIdentity(const XFORM &t)
{
    return t.eM11 == 1 && t.eM12 == 0 && t.eM21 == 0 && t.eM22 == 1 && t.eDx == 0 && t.eDy == 0;
}

bool MapsPlainly(const Dc *dc)
{
    const DcState &s = dc->state;
    return s.layout == 0 && s.mapMode == MM_TEXT && s.windowOrg.x == 0 && s.windowOrg.y == 0 &&
           s.viewportOrg.x == 0 && s.viewportOrg.y == 0 && IsIdentity(s.world);
}

int MirrorWidth(const Dc *dc)
{
    if (dc->dcKind == DC_MEMORY)
        return dc->state.bitmap ? dc->state.bitmap->width : 0;
    return dc->window ? dc->window->clientWidth : 0;
}

// Device coordinates are kept within 2^30 either way, so that the extent
// between two of them is an int.
static int Round(double value)
{
    const double LIMIT = 1 << 30;
    double rounded = floor(value + 0.5);
    return (int)fmax(-LIMIT, fmin(LIMIT, rounded));
}

// A logical point through the world transform and window to viewport,
// before the layout, unrounded.
static void ToViewport(const DcState &s, double x, double y, double *dx, double *dy)
{
    const XFORM &t = s.world;
    double px = x * t.eM11 + y * t.eM21 + t.eDx, py = x * t.eM12 + y * t.eM22 + t.eDy;
    *dx = (px - s.windowOrg.x) * s.viewportExt.cx / s.windowExt.cx + s.viewportOrg.x;
    *dy = (py - s.windowOrg.y) * s.viewportExt.cy / s.windowExt.cy + s.viewportOrg.y;
}

POINT LogicalToDevice(const Dc *dc, int x, int y)
{
    if (MapsPlainly(dc))
        return POINT{x, y};
    double dx, dy;
    ToViewport(dc->state, x, y, &dx, &dy);
    POINT point = {Round(dx), Round(dy)};
    if (dc->state.layout & LAYOUT_RTL)
        point.x = MirrorWidth(dc) - 1 - point.x;
    return point;
}

POINT DeviceToLogical(const Dc *dc, int x, int y)
{
    if (MapsPlainly(dc))
        return POINT{x, y};
    const DcState &s = dc->state;
    double dx = (s.layout & LAYOUT_RTL) ? (double)MirrorWidth(dc) - 1 - x : x;
    double px = (dx - s.viewportOrg.x) * s.windowExt.cx / s.viewportExt.cx + s.windowOrg.x;
    double py = ((double)y - s.viewportOrg.y) * s.windowExt.cy / s.viewportExt.cy + s.windowOrg.y;
    const XFORM &t = s.world;
    double det = (double)t.eM11 * t.eM22 - (double)t.eM12 * t.eM21;  // never 0: refused when set
    px -= t.eDx;
    py -= t.eDy;
    POINT point = {Round((px * t.eM22 - py * t.eM21) / det), Round((py * t.eM11 - px * t.eM12) / det)};
    return point;
}

// The device edges of a logical area from (x0, y0) to (x1, y1): right of
// left and below top when the mapping keeps the axes' ways.
static RECT MapEdges(const Dc *dc, double x0, double y0, double x1, double y1, bool blit)
{
    const DcState &s = dc->state;
    double left, top, right, bottom;
    ToViewport(s, x0, y0, &left, &top);
    ToViewport(s, x1, y1, &right, &bottom);
    if (s.world.eM12 != 0 || s.world.eM21 != 0) {
        // turned or sheared: the bounds of the four corners, in the
        // orientation the caller gave
        double cx[4] = {left, 0, 0, right}, cy[4] = {top, 0, 0, bottom};
        ToViewport(s, x1, y0, &cx[1], &cy[1]);
        ToViewport(s, x0, y1, &cx[2], &cy[2]);
        left = right = cx[0];
        top = bottom = cy[0];
        for (int i = 1; i < 4; i++) {
            left = fmin(left, cx[i]), right = fmax(right, cx[i]);
            top = fmin(top, cy[i]), bottom = fmax(bottom, cy[i]);
        }
        if (x1 < x0)
            std::swap(left, right);
        if (y1 < y0)
            std::swap(top, bottom);
    }
    RECT edges = {Round(left), Round(top), Round(right), Round(bottom)};
    if (s.layout & LAYOUT_RTL) {
        int mirror = MirrorWidth(dc);
        if (blit && (s.layout & LAYOUT_BITMAPORIENTATIONPRESERVED)) {
            // the corners go where points go, the picture keeps its way round
            int mirroredLeft = mirror - 1 - edges.right;
            edges.right = mirror - 1 - edges.left;
            edges.left = mirroredLeft;
        } else {
            edges.left = mirror - edges.left;
            edges.right = mirror - edges.right;
        }
    }
    return edges;
}

DeviceArea MapArea(const Dc *dc, int x, int y, int width, int height, bool blit)
{
    if (MapsPlainly(dc))
        return DeviceArea{x, y, width, height};
    RECT edges = MapEdges(dc, x, y, (double)x + width, (double)y + height, blit);
    return DeviceArea{edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top};
}

RECT MapRect(const Dc *dc, const RECT &rect)
{
    // an empty rectangle stays empty however it maps
    if (MapsPlainly(dc) || rect.left >= rect.right || rect.top >= rect.bottom)
        return rect;
    RECT edges = MapEdges(dc, rect.left, rect.top, rect.right, rect.bottom, false);
    if (edges.left > edges.right)
        std::swap(edges.left, edges.right);
    if (edges.top > edges.bottom)
        std::swap(edges.top, edges.bottom);
    return edges;
}

static BOOL ConvertPoints(HDC dc, LPPOINT points, int count,
                          POINT (*convert)(const Dc *, int, int))
{
    Dc *record = LookupDc(dc);
    if (!record || (count > 0 && !points))
        return FALSE;
    for (int i = 0; i < count; i++)
        points[i] = convert(record, points[i].x, points[i].y);
    return TRUE;
}

BOOL WINAPI DPtoLP(HDC dc, LPPOINT points, int count)
{
    return ConvertPoints(dc, points, count, DeviceToLogical);
}

BOOL WINAPI LPtoDP(HDC dc, LPPOINT points, int count)
{
    return ConvertPoints(dc, points, count, LogicalToDevice);
}

// ---- the map mode, origins and extents ----

// The fixed extents of a metric mode: its units in the device's millimetres
// against the device's pixels, y upwards.
static void MetricExtents(Dc *dc, int mode)
{
    // units of each mode in a centimetre, from MM_LOMETRIC on
    static const double UNITS_PER_CM[] = {100, 1000, 100 / 2.54, 1000 / 2.54, 1440 / 2.54};
    double units = UNITS_PER_CM[mode - MM_LOMETRIC];
    HDC handle = (HDC)dc;
    DcState &s = dc->state;
    s.windowExt.cx = Round(GetDeviceCaps(handle, HORZSIZE) * units / 10);
    s.windowExt.cy = Round(GetDeviceCaps(handle, VERTSIZE) * units / 10);
    s.viewportExt.cx = GetDeviceCaps(handle, HORZRES);
    s.viewportExt.cy = -GetDeviceCaps(handle, VERTRES);
}

// MM_ISOTROPIC: the axis of the larger scale is shrunk to the smaller, never
// to nothing.
static void KeepAspect(DcState *s)
{
    if (s->mapMode != MM_ISOTROPIC)
        return;
    double scaleX = fabs((double)s->viewportExt.cx / s->windowExt.cx);
    double scaleY = fabs((double)s->viewportExt.cy / s->windowExt.cy);
    if (scaleX > scaleY) {
        int shrunk = std::max(1, Round(fabs((double)s->windowExt.cx) * scaleY));
        s->viewportExt.cx = s->viewportExt.cx < 0 ? -shrunk : shrunk;
    } else if (scaleY > scaleX) {
        int shrunk = std::max(1, Round(fabs((double)s->windowExt.cy) * scaleX));
        s->viewportExt.cy = s->viewportExt.cy < 0 ? -shrunk : shrunk;
    }
}

int WINAPI SetMapMode(HDC dc, int mode)
{
    Dc *record = LookupDc(dc);
    if (!record || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    DcState &s = record->state;
    int old = s.mapMode;
    if (mode == old)
        return old;
    s.mapMode = mode;
    if (mode == MM_TEXT)
        s.windowExt.cx = s.windowExt.cy = s.viewportExt.cx = s.viewportExt.cy = 1;
    else if (mode != MM_ANISOTROPIC)  // MM_ANISOTROPIC keeps the extents so far
        MetricExtents(record, mode == MM_ISOTROPIC ? MM_LOMETRIC : mode);
    return old;
}

int WINAPI GetMapMode(HDC dc)
{
    return GetStateField(dc, &DcState::mapMode, 0);
}

// The four origin and extent pairs of a context, set and read alike.
static BOOL SetPair(HDC dc, POINT DcState::*origin, int x, int y, LPPOINT old)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return FALSE;
    POINT &kept = record->state.*origin;
    if (old)
        *old = kept;
    kept.x = x;
    kept.y = y;
    return TRUE;
}

template <typename T>
static BOOL GetPair(HDC dc, T DcState::*pair, T *value)
{
    Dc *record = LookupDc(dc);
    if (!record || !value)
        return FALSE;
    *value = record->state.*pair;
    return TRUE;
}

// Extents are set only in the modes that scale freely; elsewhere the call
// changes nothing and succeeds.
static BOOL SetExtent(HDC dc, SIZE DcState::*extent, int x, int y, LPSIZE old)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return FALSE;
    DcState &s = record->state;
    if (old)
        *old = s.*extent;
    if (s.mapMode != MM_ISOTROPIC && s.mapMode != MM_ANISOTROPIC)
        return TRUE;
    if (x == 0 || y == 0)
        return FALSE;
    (s.*extent).cx = x;
    (s.*extent).cy = y;
    KeepAspect(&s);
    return TRUE;
}

BOOL WINAPI SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return SetPair(dc, &DcState::viewportOrg, x, y, old);
}

BOOL WINAPI GetViewportOrgEx(HDC dc, LPPOINT origin)
{
    return GetPair(dc, &DcState::viewportOrg, origin);
}

BOOL WINAPI SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    return SetPair(dc, &DcState::windowOrg, x, y, old);
}

BOOL WINAPI GetWindowOrgEx(HDC dc, LPPOINT origin)
{
    return GetPair(dc, &DcState::windowOrg, origin);
}

BOOL WINAPI SetViewportExtEx(HDC dc, int x, int y, LPSIZE old)
{
    return SetExtent(dc, &DcState::viewportExt, x, y, old);
}

BOOL WINAPI GetViewportExtEx(HDC dc, LPSIZE extent)
{
    return GetPair(dc, &DcState::viewportExt, extent);
}

BOOL WINAPI SetWindowExtEx(HDC dc, int x, int y, LPSIZE old)
{
    return SetExtent(dc, &DcState::windowExt, x, y, old);
}

BOOL WINAPI GetWindowExtEx(HDC dc, LPSIZE extent)
{
    return GetPair(dc, &DcState::windowExt, extent);
}

// ---- the graphics mode and the world transform ----

int WINAPI SetGraphicsMode(HDC dc, int mode)
{
    Dc *record = LookupDc(dc);
    if (!record || (mode != GM_COMPATIBLE && mode != GM_ADVANCED))
        return 0;
    // the compatible mode has no world transform: it cannot be had back with one
    if (mode == GM_COMPATIBLE && !IsIdentity(record->state.world))
        return 0;
    int old = record->state.graphicsMode;
    record->state.graphicsMode = mode;
    return old;
}

int WINAPI GetGraphicsMode(HDC dc)
{
    return GetStateField(dc, &DcState::graphicsMode, 0);
}

// A transform that maps nothing to nothing is refused: every point of a
// context must come back from its device pixels.
static bool Invertible(const XFORM &t)
{
    return (double)t.eM11 * t.eM22 - (double)t.eM12 * t.eM21 != 0;
}

// first, then second
static XFORM Combine(const XFORM &a, const XFORM &b)
{
    XFORM c;
    c.eM11 = a.eM11 * b.eM11 + a.eM12 * b.eM21;
    c.eM12 = a.eM11 * b.eM12 + a.eM12 * b.eM22;
    c.eM21 = a.eM21 * b.eM11 + a.eM22 * b.eM21;
    c.eM22 = a.eM21 * b.eM12 + a.eM22 * b.eM22;
    c.eDx = a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx;
    c.eDy = a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy;
    return c;
}

static Dc *AdvancedDc(HDC dc)
{
    Dc *record = LookupDc(dc);
    return record && record->state.graphicsMode == GM_ADVANCED ? record : NULL;
}

BOOL WINAPI SetWorldTransform(HDC dc, const XFORM *transform)
{
    Dc *record = AdvancedDc(dc);
    if (!record || !transform || !Invertible(*transform))
        return FALSE;
    record->state.world = *transform;
    return TRUE;
}

BOOL WINAPI GetWorldTransform(HDC dc, LPXFORM transform)
{
    Dc *record = LookupDc(dc);
    if (!record || !transform)
        return FALSE;
    *transform = record->state.world;
    return TRUE;
}

BOOL WINAPI ModifyWorldTransform(HDC dc, const XFORM *transform, DWORD mode)
{
    Dc *record = AdvancedDc(dc);
    if (!record)
        return FALSE;
    XFORM &world = record->state.world;
    XFORM result;
    switch (mode) {
    case MWT_IDENTITY:
        world = XFORM{1, 0, 0, 1, 0, 0};
        return TRUE;
    case MWT_LEFTMULTIPLY:
        if (!transform)
            return FALSE;
        result = Combine(*transform, world);
        break;
    case MWT_RIGHTMULTIPLY:
        if (!transform)
            return FALSE;
        result = Combine(world, *transform);
        break;
    default:
        return FALSE;
    }
    if (!Invertible(result))
        return FALSE;
    world = result;
    return TRUE;
}

// ---- layout ----

// Laying a context out right to left makes its map mode one that scales
// freely, as the system's GetMapMode then reports; the extents stay 1:1.
static void TakeLayout(Dc *dc, DWORD layout)
{
    dc->state.layout = layout;
    if ((layout & LAYOUT_RTL) && dc->state.mapMode == MM_TEXT)
        dc->state.mapMode = MM_ANISOTROPIC;
}

Dc *WithWindowLayout(Dc *dc)
{
    if (dc->window && (dc->window->exStyle & WS_EX_LAYOUTRTL))
        TakeLayout(dc, LAYOUT_RTL);
    return dc;
}

DWORD WINAPI SetLayout(HDC dc, DWORD layout)
{
    Dc *record = LookupDc(dc);
    if (!record || (layout & ~(DWORD)(LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED)))
        return GDI_ERROR;
    DWORD old = record->state.layout;
    TakeLayout(record, layout);
    return old;
}

DWORD WINAPI GetLayout(HDC dc)
{
    return GetStateField(dc, &DcState::layout, (DWORD)GDI_ERROR);
}

// ---- text alignment, the mix and the current position ----

UINT WINAPI SetTextAlign(HDC dc, UINT align)
{
    UINT kept = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE | TA_RTLREADING);
    return SetStateField(dc, &DcState::textAlign, kept, true, (UINT)GDI_ERROR);
}

UINT WINAPI GetTextAlign(HDC dc)
{
    return GetStateField(dc, &DcState::textAlign, (UINT)GDI_ERROR);
}

int WINAPI SetROP2(HDC dc, int mix)
{
    return SetStateField(dc, &DcState::rop2, mix, mix >= R2_BLACK && mix <= R2_WHITE, 0);
}

int WINAPI GetROP2(HDC dc)
{
    return GetStateField(dc, &DcState::rop2, 0);
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT old)
{
    return SetPair(dc, &DcState::position, x, y, old);
}

BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT position)
{
    return GetPair(dc, &DcState::position, position);
}
