// brush.cpp - brushes and pens of the native layer, and FillRect.
//
// A brush is a solid colour or hollow; wherever the layer takes a brush, a
// system colour's index + 1 stands for that colour (GetSysColorBrush). A pen
// is kept for what it describes. The fill draws on the surface dc.cpp gives,
// its rectangle mapped to device pixels (mapping.cpp).
#include "internal.h"

// ---- brushes and pens ----

HBRUSH WINAPI CreateSolidBrush(COLORREF color)
{
    Brush *brush = new Brush();
    brush->color = color & 0xFFFFFF;
    Register(&brush->header, KIND_BRUSH);
    return (HBRUSH)brush;
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH *description)
{
    if (!description)
        return NULL;
    if (description->lbStyle == BS_NULL)
        return (HBRUSH)GetStockObject(NULL_BRUSH);
    return CreateSolidBrush(description->lbColor);
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color)
{
    Pen *pen = new Pen();
    pen->style = style;
    pen->width = width;
    pen->color = color & 0xFFFFFF;
    Register(&pen->header, KIND_PEN);
    return (HPEN)pen;
}

// The colour of a brush, or of a system colour given as index + 1.
static bool BrushColour(HBRUSH brush, COLORREF *color)
{
    if ((uintptr_t)brush > 0 && (uintptr_t)brush <= 31) {
        *color = SystemColour((int)(uintptr_t)brush - 1);
        return true;
    }
    Brush *record = (Brush *)LookupObject(brush, KIND_BRUSH);
    if (!record || record->hollow)
        return false;
    *color = record->color;
    return true;
}

// A fill that covers the whole of a window not drawn on yet, as its first
// background is, makes the window's framebuffer without clearing it first.
static void TakeWindowToCover(Dc *dc, const RECT &rect)
{
    Window *window = dc->window;
    if (dc->dcKind == DC_MEMORY || !window || window->destroyed || window->pixels ||
        window->iconic || !window->visible || window->clientWidth <= 0 || window->clientHeight <= 0)
        return;
    RECT all = {0, 0, window->clientWidth, window->clientHeight};
    RECT covered = rect, clip;
    if (DrawingClip(dc, &clip) != 1 || !ClipRect(&covered, clip))
        return;  // nothing drawn, or not one rectangle
    if (covered.left <= 0 && covered.top <= 0 && covered.right >= all.right &&
        covered.bottom >= all.bottom)
        WindowPixelsToCover(window);
}

int WINAPI FillRect(HDC dc, const RECT *rect, HBRUSH brush)
{
    Dc *record = LookupDc(dc);
    COLORREF color;
    if (!record || !rect || !BrushColour(brush, &color))
        return 0;
    RECT area = MapRect(record, *rect);
    TakeWindowToCover(record, area);
    Surface surface = DcSurface(record, true);
    if (!surface.present)
        return 1;
    RECT written = {0, 0, 0, 0};
    bool leftOut = LeavePixelsOut(surface, NULL);
    for (int i = 0; i < ClipPartCount(surface); i++) {
        RECT part = area;
        if (ClipRect(&part, ClipPart(surface, i))) {
            if (!leftOut)
                FillSurface(surface, part, color);
            UnionRect(&written, &written, &part);
        }
    }
    if (surface.window && !IsRectEmpty(&written))
        NotifyWindowWrite(surface.window, written);
    return 1;
}
