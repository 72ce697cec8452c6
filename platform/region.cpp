// region.cpp - regions and the clipping of device contexts.
//
// A region is a list of disjoint rectangles in the system's order (see
// RectList in internal.h); every operation works band by band, so what it
// makes is in that order again and two regions of the same pixels compare
// equal. A context draws where its system region and its clip region meet:
// - the system region: a memory context's bitmap; a window's client area,
//   less its visible children when it has WS_CLIPCHILDREN, and nothing while
//   the window or a parent of it is hidden or minimised; in a paint, that
//   within the update region;
// - the clip region: what the program selected, in device pixels, none at
//   first, saved and restored with the context's state.
// A surface (dc.cpp) carries the clipping to the drawing calls, which go
// once for each of its rectangles.
#include <limits.h>
#include <string.h>

#include <algorithm>

#include "internal.h"

// ---- lists of rectangles ----

void RectsOfRect(RectList *out, const RECT &rect)
{
    out->clear();
    if (rect.left < rect.right && rect.top < rect.bottom)
        out->push_back(rect);
}

void OffsetRects(RectList *rects, int dx, int dy)
{
    for (RECT &rect : *rects)
        OffsetRect(&rect, dx, dy);
}

RECT RectsBounds(const RectList &rects)
{
    RECT bounds = {0, 0, 0, 0};
    if (rects.empty())
        return bounds;
    bounds = rects.front();
    bounds.bottom = rects.back().bottom;
    for (const RECT &rect : rects) {
        bounds.left = std::min(bounds.left, rect.left);
        bounds.right = std::max(bounds.right, rect.right);
    }
    return bounds;
}

int RectsKind(const RectList &rects)
{
    return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

struct Span {
    int left, right;
};

// The spans of the band of list that covers the rows from y on, starting
// the search at *at and moving it past the bands above y. Every top and
// bottom of the list is a band edge of the sweep, so a rectangle that starts
// at or above y covers the whole band.
static void BandSpans(const RectList &list, size_t *at, int y, std::vector<Span> *spans)
{
    spans->clear();
    while (*at < list.size() && list[*at].bottom <= y)
        (*at)++;
    for (size_t i = *at; i < list.size() && list[i].top <= y; i++)
        spans->push_back({list[i].left, list[i].right});
}

static bool Keeps(int mode, bool a, bool b)
{
    switch (mode) {
    case RGN_AND:
        return a && b;
    case RGN_OR:
        return a || b;
    case RGN_XOR:
        return a != b;
    default:  // RGN_DIFF
        return a && !b;
    }
}

// One band's spans combined: a sweep over their edges, touching spans joined.
static void CombineSpans(const std::vector<Span> &a, const std::vector<Span> &b, int mode,
                         std::vector<int> *edges, std::vector<Span> *out)
{
    out->clear();
    edges->clear();
    for (const Span &span : a) {
        edges->push_back(span.left);
        edges->push_back(span.right);
    }
    for (const Span &span : b) {
        edges->push_back(span.left);
        edges->push_back(span.right);
    }
    std::sort(edges->begin(), edges->end());
    edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < edges->size(); k++) {
        int x0 = (*edges)[k], x1 = (*edges)[k + 1];
        while (ia < a.size() && a[ia].right <= x0)
            ia++;
        while (ib < b.size() && b[ib].right <= x0)
            ib++;
        bool inA = ia < a.size() && a[ia].left <= x0;
        bool inB = ib < b.size() && b[ib].left <= x0;
        if (!Keeps(mode, inA, inB))
            continue;
        if (!out->empty() && out->back().right == x0)
            out->back().right = x1;
        else
            out->push_back({x0, x1});
    }
}

void CombineRects(RectList *out, const RectList &a, const RectList &b, int mode)
{
    if (mode == RGN_COPY) {
        if (out != &a)
            *out = a;
        return;
    }
    if (mode == RGN_AND && a.size() <= 1 && b.size() <= 1) {  // two rectangles meet
        RECT meet = {0, 0, 0, 0};
        if (!a.empty() && !b.empty())
            IntersectRect(&meet, &a[0], &b[0]);
        RectsOfRect(out, meet);
        return;
    }
    std::vector<int> rows;
    for (const RectList *list : {&a, &b})
        for (const RECT &rect : *list) {
            rows.push_back(rect.top);
            rows.push_back(rect.bottom);
        }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    RectList result;
    std::vector<Span> inA, inB, spans;
    std::vector<int> edges;
    size_t atA = 0, atB = 0, bandStart = 0;
    for (size_t k = 0; k + 1 < rows.size(); k++) {
        int y0 = rows[k], y1 = rows[k + 1];
        BandSpans(a, &atA, y0, &inA);
        BandSpans(b, &atB, y0, &inB);
        CombineSpans(inA, inB, mode, &edges, &spans);
        if (spans.empty())
            continue;
        // the band above, touching and alike, grows down instead
        bool alike = !result.empty() && result.back().bottom == y0 &&
                     result.size() - bandStart == spans.size();
        for (size_t i = 0; alike && i < spans.size(); i++)
            alike = result[bandStart + i].left == spans[i].left &&
                    result[bandStart + i].right == spans[i].right;
        if (alike) {
            for (size_t i = bandStart; i < result.size(); i++)
                result[i].bottom = y1;
            continue;
        }
        bandStart = result.size();
        for (const Span &span : spans)
            result.push_back({span.left, y0, span.right, y1});
    }
    out->swap(result);
}

// ---- region objects ----

Region *LookupRegion(HRGN region)
{
    return (Region *)LookupObject(region, KIND_REGION);
}

// The rectangle with its edges in order, as the region calls take one.
static RECT Ordered(int left, int top, int right, int bottom)
{
    RECT rect = {std::min(left, right), std::min(top, bottom), std::max(left, right),
                 std::max(top, bottom)};
    return rect;
}

static HRGN NewRegion(const RectList &rects)
{
    if (InjectedFailure("CreateRectRgn"))
        return NULL;
    Region *region = new Region();
    region->rects = rects;
    Register(&region->header, KIND_REGION);
    return (HRGN)region;
}

HRGN WINAPI CreateRectRgn(int left, int top, int right, int bottom)
{
    RectList rects;
    RectsOfRect(&rects, Ordered(left, top, right, bottom));
    return NewRegion(rects);
}

HRGN WINAPI CreateRectRgnIndirect(const RECT *rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : NULL;
}

BOOL WINAPI SetRectRgn(HRGN handle, int left, int top, int right, int bottom)
{
    Region *region = LookupRegion(handle);
    if (!region)
        return FALSE;
    RectsOfRect(&region->rects, Ordered(left, top, right, bottom));
    return TRUE;
}

int WINAPI CombineRgn(HRGN destination, HRGN a, HRGN b, int mode)
{
    Region *out = LookupRegion(destination), *first = LookupRegion(a);
    Region *second = mode == RGN_COPY ? first : LookupRegion(b);
    if (!out || !first || !second || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    CombineRects(&out->rects, first->rects, second->rects, mode);
    return RectsKind(out->rects);
}

int WINAPI OffsetRgn(HRGN handle, int x, int y)
{
    Region *region = LookupRegion(handle);
    if (!region)
        return ERROR;
    OffsetRects(&region->rects, x, y);
    return RectsKind(region->rects);
}

int WINAPI GetRgnBox(HRGN handle, LPRECT rect)
{
    Region *region = LookupRegion(handle);
    if (!rect)
        return ERROR;
    SetRectEmpty(rect);
    if (!region)
        return ERROR;
    *rect = RectsBounds(region->rects);
    return RectsKind(region->rects);
}

static bool RectsHavePoint(const RectList &rects, int x, int y)
{
    POINT point = {x, y};
    for (const RECT &rect : rects)
        if (PtInRect(&rect, point))
            return true;
    return false;
}

static bool RectsMeet(const RectList &rects, const RECT &rect)
{
    RECT part;
    for (const RECT &own : rects)
        if (IntersectRect(&part, &own, &rect))
            return true;
    return false;
}

BOOL WINAPI PtInRegion(HRGN handle, int x, int y)
{
    Region *region = LookupRegion(handle);
    return region && RectsHavePoint(region->rects, x, y);
}

BOOL WINAPI RectInRegion(HRGN handle, const RECT *rect)
{
    Region *region = LookupRegion(handle);
    return region && rect &&
           RectsMeet(region->rects, Ordered(rect->left, rect->top, rect->right, rect->bottom));
}

BOOL WINAPI EqualRgn(HRGN a, HRGN b)
{
    Region *first = LookupRegion(a), *second = LookupRegion(b);
    if (!first || !second || first->rects.size() != second->rects.size())
        return FALSE;
    return first->rects.empty() ||
           memcmp(first->rects.data(), second->rects.data(), first->rects.size() * sizeof(RECT)) ==
               0;
}

// The header and the rectangles, in the system's order; with no buffer,
// the size they need.
DWORD WINAPI GetRegionData(HRGN handle, DWORD size, LPRGNDATA data)
{
    Region *region = LookupRegion(handle);
    if (!region)
        return 0;
    DWORD rectBytes = (DWORD)(region->rects.size() * sizeof(RECT));
    DWORD needed = (DWORD)sizeof(RGNDATAHEADER) + rectBytes;
    if (!data)
        return needed;
    if (size < needed)
        return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = (DWORD)region->rects.size();
    data->rdh.nRgnSize = rectBytes;
    data->rdh.rcBound = RectsBounds(region->rects);
    if (rectBytes)
        memcpy(data->Buffer, region->rects.data(), rectBytes);
    return size;
}

// Only a region without a transform, or with the identity, is made.
HRGN WINAPI ExtCreateRegion(const XFORM *transform, DWORD size, const RGNDATA *data)
{
    if (transform && (transform->eM11 != 1 || transform->eM12 != 0 || transform->eM21 != 0 ||
                      transform->eM22 != 1 || transform->eDx != 0 || transform->eDy != 0))
        return NULL;
    if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES ||
        data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
        (size - data->rdh.dwSize) / sizeof(RECT) < data->rdh.nCount)
        return NULL;
    RectList rects, one;
    const char *at = (const char *)data + data->rdh.dwSize;
    for (DWORD i = 0; i < data->rdh.nCount; i++) {
        RECT rect;
        memcpy(&rect, at + i * sizeof(RECT), sizeof rect);
        RectsOfRect(&one, rect);
        CombineRects(&rects, rects, one, RGN_OR);
    }
    return NewRegion(rects);
}

// ---- the clipping of contexts ----

// Every rectangle a clipping call takes or gives in logical units goes
// through these two, by the context's mapping.
static void LogicalToDevice(Dc *dc, RECT *rect)
{
    *rect = MapRect(dc, *rect);
}

// A device rectangle's first and last pixels taken back to logical units.
static void DeviceToLogical(Dc *dc, RECT *rect)
{
    if (IsRectEmpty(rect))
        return;
    POINT first = DeviceToLogical(dc, rect->left, rect->top);
    POINT last = DeviceToLogical(dc, rect->right - 1, rect->bottom - 1);
    rect->left = std::min(first.x, last.x);
    rect->right = std::max(first.x, last.x) + 1;
    rect->top = std::min(first.y, last.y);
    rect->bottom = std::max(first.y, last.y) + 1;
}

// All the pixels of the context's device: the bitmap, the client area or
// the screen.
static RECT DeviceBounds(Dc *dc)
{
    RECT bounds = {0, 0, 0, 0};
    if (dc->dcKind == DC_MEMORY)
        SetRect(&bounds, 0, 0, dc->state.bitmap->width, dc->state.bitmap->height);
    else if (dc->dcKind == DC_SCREEN)
        SetRect(&bounds, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    else if (dc->window && !dc->window->destroyed)
        SetRect(&bounds, 0, 0, dc->window->clientWidth, dc->window->clientHeight);
    return bounds;
}

static bool ClipsChildren(Window *window, std::vector<Window *> *shown)
{
    if (!(window->style & WS_CLIPCHILDREN))
        return false;
    ChildrenOf(window, shown);
    shown->erase(std::remove_if(shown->begin(), shown->end(),
                                [](Window *child) { return !child->visible; }),
                 shown->end());
    return !shown->empty();
}

// The system region when it is one rectangle or none: true, with it in
// *rect; false when it is more.
static bool SimpleSystemRect(Dc *dc, RECT *rect)
{
    *rect = DeviceBounds(dc);
    if (dc->dcKind == DC_MEMORY || dc->dcKind == DC_SCREEN)
        return true;
    Window *window = dc->window;
    if (!window || window->destroyed || !WindowShows(window)) {
        SetRectEmpty(rect);
        return true;
    }
    std::vector<Window *> shown;
    if (ClipsChildren(window, &shown))
        return false;
    if (dc->painting) {
        if (dc->paintRegion.size() > 1)
            return false;
        if (dc->paintRegion.empty() || !ClipRect(rect, dc->paintRegion[0]))
            SetRectEmpty(rect);
    }
    return true;
}

static void SystemRects(Dc *dc, RectList *out)
{
    RECT simple;
    if (SimpleSystemRect(dc, &simple)) {
        RectsOfRect(out, simple);
        return;
    }
    Window *window = dc->window;
    RectsOfRect(out, DeviceBounds(dc));
    std::vector<Window *> shown;
    RectList child;
    if (ClipsChildren(window, &shown))
        for (Window *each : shown) {
            RECT area = {each->x, each->y, each->x + each->width, each->y + each->height};
            RectsOfRect(&child, area);
            CombineRects(out, *out, child, RGN_DIFF);
        }
    if (dc->painting)
        CombineRects(out, *out, dc->paintRegion, RGN_AND);
}

// When more than one rectangle, they are in dc->drawn.
int DrawingClip(Dc *dc, RECT *box)
{
    bool simple = SimpleSystemRect(dc, box);
    if (simple && (!dc->hasClipRegion || dc->clipRegion.size() <= 1)) {
        if (dc->hasClipRegion && (dc->clipRegion.empty() || !ClipRect(box, dc->clipRegion[0])))
            SetRectEmpty(box);
        return IsRectEmpty(box) ? 0 : 1;
    }
    SystemRects(dc, &dc->drawn);
    if (dc->hasClipRegion)
        CombineRects(&dc->drawn, dc->drawn, dc->clipRegion, RGN_AND);
    *box = RectsBounds(dc->drawn);
    return (int)dc->drawn.size();
}

static int KindOfCount(int count)
{
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void ClipSurface(Dc *dc, Surface *surface, bool forWriting)
{
    SetRect(&surface->clip, 0, 0, surface->width, surface->height);
    surface->clipRects = NULL;
    surface->clipCount = 0;
    Window *window = surface->window;
    if (!forWriting) {
        // a minimised window gives nothing: the destination keeps its pixels;
        // one hidden gives black, as nothing of it is on the screen
        if (window && window->iconic) {
            SetRectEmpty(&surface->clip);
        } else if (window && !WindowShows(window)) {
            static std::vector<uint32_t> black;
            if (black.size() < (size_t)surface->width + 1)
                black.resize((size_t)surface->width + 1);
            surface->row0 = (uint8_t *)black.data();
            surface->stride = 0;
        }
        return;
    }
    RECT box;
    int count = DrawingClip(dc, &box);
    if (count == 0 || !ClipRect(&box, surface->clip)) {
        SetRectEmpty(&surface->clip);
        return;
    }
    surface->clip = box;
    if (count > 1) {
        surface->clipRects = dc->drawn.data();
        surface->clipCount = count;
    }
}

void SaveClip(Dc *dc)
{
    dc->savedClips.push_back({dc->hasClipRegion, dc->clipRegion});
}

void RestoreClip(Dc *dc, int target)
{
    if (target < 1 || (size_t)target > dc->savedClips.size())
        return;
    Dc::SavedClip &saved = dc->savedClips[(size_t)target - 1];
    dc->hasClipRegion = saved.hasClip;
    dc->clipRegion.swap(saved.clip);
    dc->savedClips.resize((size_t)target - 1);
}

// The clip region combined with rects by mode; with none yet, the whole
// device stands for it. Gives the kind of the clipping that results.
static int CombineClip(Dc *dc, const RectList &rects, int mode)
{
    if (mode == RGN_COPY) {
        dc->clipRegion = rects;
    } else {
        RectList base;
        if (dc->hasClipRegion)
            base.swap(dc->clipRegion);
        else
            RectsOfRect(&base, DeviceBounds(dc));
        CombineRects(&dc->clipRegion, base, rects, mode);
    }
    dc->hasClipRegion = true;
    RECT box;
    return KindOfCount(DrawingClip(dc, &box));
}

int WINAPI ExtSelectClipRgn(HDC dc, HRGN handle, int mode)
{
    Dc *record = LookupDc(dc);
    if (!record || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    RECT box;
    if (!handle) {
        if (mode != RGN_COPY)
            return ERROR;
        record->hasClipRegion = false;
        record->clipRegion.clear();
        return KindOfCount(DrawingClip(record, &box));
    }
    Region *region = LookupRegion(handle);
    if (!region)
        return ERROR;
    return CombineClip(record, region->rects, mode);
}

int WINAPI SelectClipRgn(HDC dc, HRGN region)
{
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

// A rectangle in logical units, as IntersectClipRect and ExcludeClipRect take it.
static int CombineClipRect(HDC dc, int left, int top, int right, int bottom, int mode)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return ERROR;
    RECT rect = Ordered(left, top, right, bottom);
    LogicalToDevice(record, &rect);
    RectList rects;
    RectsOfRect(&rects, rect);
    return CombineClip(record, rects, mode);
}

int WINAPI IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return CombineClipRect(dc, left, top, right, bottom, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return CombineClipRect(dc, left, top, right, bottom, RGN_DIFF);
}

// 1 and a copy of the clip region, in device pixels, when there is one; 0
// when there is none.
int WINAPI GetClipRgn(HDC dc, HRGN handle)
{
    Dc *record = LookupDc(dc);
    Region *region = LookupRegion(handle);
    if (!record || !region)
        return -1;
    if (!record->hasClipRegion)
        return 0;
    region->rects = record->clipRegion;
    return 1;
}

int WINAPI GetClipBox(HDC dc, LPRECT rect)
{
    Dc *record = LookupDc(dc);
    if (!rect)
        return ERROR;
    SetRectEmpty(rect);
    if (!record)
        return ERROR;
    RECT box;
    int count = DrawingClip(record, &box);
    if (count == 0)
        return NULLREGION;
    DeviceToLogical(record, &box);
    *rect = box;
    return KindOfCount(count);
}

static POINT DcOrigin(Dc *dc)
{
    POINT origin = {0, 0};
    if ((dc->dcKind == DC_WINDOW || dc->dcKind == DC_PAINT) && dc->window &&
        !dc->window->destroyed)
        origin = ClientOrigin(dc->window);
    return origin;
}

// SYSRGN (4): the system region in screen coordinates. CLIPRGN (1) and
// APIRGN (3): the clip region, as GetClipRgn gives it, there being no meta
// region. METARGN (2): none.
int WINAPI GetRandomRgn(HDC dc, HRGN handle, INT which)
{
    Dc *record = LookupDc(dc);
    Region *region = LookupRegion(handle);
    if (!record || !region)
        return -1;
    switch (which) {
    case 1:
    case 3:
        return GetClipRgn(dc, handle);
    case 2:
        return 0;
    case SYSRGN: {
        SystemRects(record, &region->rects);
        POINT origin = DcOrigin(record);
        OffsetRects(&region->rects, origin.x, origin.y);
        return 1;
    }
    default:
        return -1;
    }
}

BOOL WINAPI GetDCOrgEx(HDC dc, LPPOINT origin)
{
    Dc *record = LookupDc(dc);
    if (!record || !origin)
        return FALSE;
    *origin = DcOrigin(record);
    return TRUE;
}

BOOL WINAPI RectVisible(HDC dc, const RECT *rect)
{
    Dc *record = LookupDc(dc);
    if (!record || !rect)
        return FALSE;
    RECT device = Ordered(rect->left, rect->top, rect->right, rect->bottom), box, part;
    LogicalToDevice(record, &device);
    int count = DrawingClip(record, &box);
    if (count <= 1)
        return count == 1 && IntersectRect(&part, &box, &device);
    return RectsMeet(record->drawn, device);
}

BOOL WINAPI PtVisible(HDC dc, int x, int y)
{
    RECT pixel = {x, y, x + 1, y + 1};
    return RectVisible(dc, &pixel);
}
