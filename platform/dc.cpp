// dc.cpp - device contexts of the native layer and their state: memory
// contexts, saving and restoring a context's state (all of it: the objects
// it holds, its colours and modes, and the coordinate spaces, alignment and
// current position mapping.cpp keeps), the device it reports, and the
// surface of pixels it draws on.
//
// Colour surfaces hold 32-bit 0x00RRGGBB pixels, monochrome ones one byte per
// pixel, 0 (black) or 1 (white). A memory context draws on the bitmap
// selected into it, a window's context on the window's framebuffer; the
// records of contexts come from the registry (objects.cpp), the contexts of
// windows from paint.cpp.
#include <string.h>

#include "internal.h"
#include "platform_test.h"

static int displayBits = 32;  // what the display reports; bitmaps are 32-bit whatever it says

// ---- colours and pixels ----

uint32_t ColourToPixel(COLORREF color)
{
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

COLORREF PixelToColour(uint32_t pixel)
{
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

int ColourToMono(COLORREF color)
{
    int sum = (int)GetRValue(color) + GetGValue(color) + GetBValue(color);
    return sum >= 384 ? 1 : 0;
}

void PutPixel(const Surface &surface, int x, int y, uint32_t value)
{
    uint8_t *row = surface.row0 + y * surface.stride;
    if (surface.colour)
        memcpy(row + 4 * (size_t)x, &value, 4);
    else
        row[x] = (uint8_t)value;
}

uint32_t ReadPixel(const Surface &surface, int x, int y)
{
    const uint8_t *row = surface.row0 + y * surface.stride;
    if (!surface.colour)
        return row[x];
    uint32_t value;
    memcpy(&value, row + 4 * (size_t)x, 4);
    return value & 0xFFFFFF;
}

// ---- drawing without pixels ----

bool pixelsOff;

extern "C" void PlatformDrawPixels(BOOL draw)
{
    pixelsOff = !draw;
}

static bool OutOfDate(const Surface &surface)
{
    return surface.present && (surface.window || (surface.bitmap && surface.bitmap->leftOut));
}

bool LeavePixelsOut(const Surface &out, const Surface *in)
{
    if (!pixelsOff || !(OutOfDate(out) || (in && OutOfDate(*in))))
        return false;
    if (out.bitmap)
        out.bitmap->leftOut = true;
    return true;
}

// ---- the surface of a context ----

Surface DcSurface(Dc *dc, bool forWriting)
{
    Surface surface;
    memset(&surface, 0, sizeof surface);
    if (dc->dcKind == DC_MEMORY) {
        Bitmap *bitmap = dc->state.bitmap;
        if (forWriting && !OwnPixels(bitmap))
            return surface;
        surface.present = true;
        surface.bitmap = bitmap;
        surface.colour = bitmap->bitsPixel != 1;
        surface.row0 = bitmap->row0;
        surface.stride = bitmap->stride;
        surface.width = bitmap->width;
        surface.height = bitmap->height;
        ClipSurface(dc, &surface, forWriting);
        return surface;
    }
    Window *window = dc->window;
    if (!window || window->destroyed || !WindowPixels(window))
        return surface;
    surface.present = true;
    surface.colour = true;
    surface.window = window;
    surface.width = window->clientWidth;
    surface.height = window->clientHeight;
    surface.row0 = (uint8_t *)window->pixels;
    surface.stride = 4 * (ptrdiff_t)window->clientWidth;
    ClipSurface(dc, &surface, forWriting);  // region.cpp
    return surface;
}

// ---- memory contexts and saved states ----

HDC WINAPI CreateCompatibleDC(HDC dc)
{
    if (InjectedFailure("CreateCompatibleDC"))
        return NULL;
    Dc *source = NULL;
    if (dc) {
        source = LookupDc(dc);
        if (!source)
            return NULL;
    }
    Dc *memory = NewDc(DC_MEMORY, NULL);
    memory->compatibleColour = true;
    return (HDC)memory;
}

BOOL WINAPI DeleteDC(HDC dc)
{
    Dc *record = LookupDc(dc);
    if (!record || record->kept)  // a kept context goes with its window or class
        return FALSE;
    FreeDc(record);
    return TRUE;
}

int WINAPI SaveDC(HDC dc)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return 0;
    DcState state = record->state;
    if (state.bitmap)
        state.bitmap->header.selectCount++;
    state.brush->header.selectCount++;
    state.pen->header.selectCount++;
    state.font->header.selectCount++;
    record->saved.push_back(state);
    SaveClip(record);  // region.cpp
    return (int)record->saved.size();
}

BOOL WINAPI RestoreDC(HDC dc, int savedDc)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return FALSE;
    int depth = (int)record->saved.size();
    int target = savedDc < 0 ? depth + 1 + savedDc : savedDc;
    if (target < 1 || target > depth)
        return FALSE;
    // a saved bitmap that another context took meanwhile cannot come back
    Bitmap *savedBitmap = record->saved[target - 1].bitmap;
    if (savedBitmap && savedBitmap->selectedIn && savedBitmap->selectedIn != record)
        return FALSE;
    DcState restored = record->saved[target - 1];
    // the saved copies' references move to the current state
    DcState old = record->state;
    record->state = restored;
    if (restored.bitmap && !restored.bitmap->header.stock)
        restored.bitmap->selectedIn = record;
    if (old.bitmap)
        DeselectBitmap(record, old.bitmap);
    if (restored.bitmap && !restored.bitmap->header.stock)
        restored.bitmap->selectedIn = record;
    Deselect(&old.brush->header);
    Deselect(&old.pen->header);
    Deselect(&old.font->header);
    for (int i = depth - 1; i >= target; i--) {
        DcState &state = record->saved[i];
        if (state.bitmap)
            Deselect(&state.bitmap->header);
        Deselect(&state.brush->header);
        Deselect(&state.pen->header);
        Deselect(&state.font->header);
    }
    record->saved.resize(target - 1);
    RestoreClip(record, target);  // region.cpp
    return TRUE;
}

// ---- context attributes ----

int WINAPI SetStretchBltMode(HDC dc, int mode)
{
    return SetStateField(dc, &DcState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE, 0);
}

int WINAPI GetStretchBltMode(HDC dc)
{
    return GetStateField(dc, &DcState::stretchMode, 0);
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF color)
{
    return SetStateField(dc, &DcState::bkColor, color & 0xFFFFFF, true, CLR_INVALID);
}

COLORREF WINAPI GetBkColor(HDC dc)
{
    return GetStateField(dc, &DcState::bkColor, CLR_INVALID);
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color)
{
    return SetStateField(dc, &DcState::textColor, color & 0xFFFFFF, true, CLR_INVALID);
}

COLORREF WINAPI GetTextColor(HDC dc)
{
    return GetStateField(dc, &DcState::textColor, CLR_INVALID);
}

int WINAPI SetBkMode(HDC dc, int mode)
{
    return SetStateField(dc, &DcState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE, 0);
}

int WINAPI GetBkMode(HDC dc)
{
    return GetStateField(dc, &DcState::bkMode, 0);
}

// ---- the device ----

extern "C" void PlatformSetDisplayBits(int bits)
{
    displayBits = bits;
}

int WINAPI GetDeviceCaps(HDC dc, int index)
{
    Dc *record = LookupDc(dc);
    if (!record)
        return 0;
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        return 271;
    case VERTSIZE:
        return 203;
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
        return displayBits;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY:
        if ((record->dcKind == DC_WINDOW || record->dcKind == DC_PAINT) && record->window)
            return (int)WindowDpi(record->window);
        return 96;
    default:
        return 0;
    }
}

BOOL WINAPI GdiFlush(void)
{
    return TRUE;
}
