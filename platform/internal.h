// internal.h - what the layer's own files share: the object records behind
// the handles, the window record, drawing surfaces and the failure switches.
// Nothing here is seen by programs that use the layer.
#ifndef TUMBO_PLATFORM_INTERNAL_H
#define TUMBO_PLATFORM_INTERNAL_H

#include <windows.h>

#include <stdint.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// ---- the sanitizer ----

// LAYER_POISONS: built with AddressSanitizer, whose interface the layer uses
// to mark the memory it keeps for later (records and pixels) as not to be
// touched meanwhile.
#if defined(__SANITIZE_ADDRESS__)
#define LAYER_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAYER_POISONS 1
#endif
#endif
#ifdef LAYER_POISONS
#include <sanitizer/asan_interface.h>
#endif

// ---- registries ----

// A set of addresses, as the registries of live objects and windows keep
// them: open addressing with linear probing, so a look-up hashes once and
// nothing is allocated but when the table grows. Iterate over slots, skipping
// the null ones.
struct AddressSet {
    std::vector<const void *> slots;  // a power of two of them, at most half used
    size_t count;
};

bool AddressSetHas(const AddressSet &set, const void *address);
void AddressSetAdd(AddressSet *set, const void *address);
void AddressSetRemove(AddressSet *set, const void *address);

// Records of deleted objects, kept for new ones (objects.cpp). Plain, so that
// what rests stays reachable until the program ends.
struct RestingRecords {
    static const size_t RESTING = 64;  // at least, before one is taken
    static const size_t KEPT = 1024;   // at most; beyond, the oldest is freed
    void *records[KEPT];               // a ring, oldest at first
    size_t first, count;
};

// Memory for a record of bytes that has rested long enough, or null for a
// fresh one (made with operator new); its return, the object destroyed.
void *TakeRestingRecord(RestingRecords *resting, size_t bytes);
void RestRecord(RestingRecords *resting, void *record, size_t bytes);

// ---- GDI objects ----

enum ObjectKind {
    KIND_BITMAP = 1,
    KIND_BRUSH,
    KIND_PEN,
    KIND_FONT,
    KIND_PALETTE,
    KIND_DC,
    KIND_REGION,
};

// Every GDI object and device context starts with this header; a handle is the
// address of its record, checked against the registry before use.
struct GdiObject {
    int kind;
    bool stock;
    int selectCount;     // device contexts holding it selected
    bool deletePending;  // deleted while selected: goes when deselected
};

struct Bitmap {
    GdiObject header;
    int width;
    int height;
    int bitsPixel;       // 1 (one byte per pixel, 0 or 1 internally) or 32
    uint8_t *bits;
    ptrdiff_t stride;    // bytes from one row to the next, top-down
    uint8_t *row0;       // address of the top row
    bool dibSection;     // bits belong to the program's view (bmBits)
    bool bottomUp;
    struct Dc *selectedIn;
    // a write was left out while pixels were off: its pixels may not be what
    // drawing would have made
    bool leftOut;
    // a loaded picture's pixels, shared with the resource until the bitmap
    // is first written; bits points into them meanwhile
    std::shared_ptr<const std::vector<uint32_t>> shared;
};

struct Brush {
    GdiObject header;
    COLORREF color;
    bool hollow;
};

struct Pen {
    GdiObject header;
    COLORREF color;
    int style;
    int width;
};

struct Font {
    GdiObject header;
    LOGFONTA logFont;
};

struct Palette {
    GdiObject header;
};

// ---- regions (region.cpp) ----

// A set of pixels as disjoint rectangles in the system's order: bands from
// top to bottom, the rectangles of a band sharing its top and bottom and
// going left to right, rectangles that touch in a band joined, and a band
// that touches the one above it with the same rectangles joined with it.
// Two lists of the same pixels are the same list.
typedef std::vector<RECT> RectList;

struct Region {
    GdiObject header;
    RectList rects;
};

Region *LookupRegion(HRGN region);  // null when not a live region
// rect as a list: nothing when it is empty.
void RectsOfRect(RectList *out, const RECT &rect);
// out = a combined with b by mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF,
// RGN_COPY); out may be a or b.
void CombineRects(RectList *out, const RectList &a, const RectList &b, int mode);
void OffsetRects(RectList *rects, int dx, int dy);
RECT RectsBounds(const RectList &rects);  // empty for none
int RectsKind(const RectList &rects);     // NULLREGION, SIMPLEREGION or COMPLEXREGION

struct Window;

enum DcKind {
    DC_MEMORY,
    DC_WINDOW,  // GetDC of a window
    DC_PAINT,   // BeginPaint
    DC_SCREEN,  // GetDC(NULL): nothing is kept
};

struct DcState {
    COLORREF bkColor;
    COLORREF textColor;
    int bkMode;
    int stretchMode;
    int mapMode;
    Bitmap *bitmap;
    Brush *brush;
    Pen *pen;
    Font *font;
    // the coordinate spaces (mapping.cpp): logical to device is the world
    // transform, then window to viewport, then the layout
    POINT windowOrg = {0, 0};
    SIZE windowExt = {1, 1};
    POINT viewportOrg = {0, 0};
    SIZE viewportExt = {1, 1};
    int graphicsMode = GM_COMPATIBLE;
    XFORM world = {1, 0, 0, 1, 0, 0};
    DWORD layout = 0;
    UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    int rop2 = R2_COPYPEN;
    POINT position = {0, 0};  // the current position, logical
};

struct Dc {
    GdiObject header;
    DcKind dcKind;
    Window *window;     // window and paint contexts; null once the window is gone
    bool compatibleColour;  // memory context: made from a colour context
    DcState state;
    std::vector<DcState> saved;

    // ---- clipping (region.cpp; the update region from paint.cpp) ----
    // The program's clip region, in device pixels (SelectClipRgn and its
    // kin), and one kept beside each saved state.
    struct SavedClip {
        bool hasClip;
        RectList clip;
    };
    bool hasClipRegion;
    RectList clipRegion;
    std::vector<SavedClip> savedClips;
    // In a paint (BeginPaint's context, or a kept one until EndPaint): the
    // update region it was given, which narrows its system region.
    bool painting;
    RectList paintRegion;
    // The clipping worked out last for drawing: what a Surface points into.
    RectList drawn;
    // A context of a class with CS_OWNDC or CS_CLASSDC: it lives with its
    // window or class, and ReleaseDC, EndPaint and DeleteDC leave it.
    bool kept;
};

GdiObject *LookupObject(HGDIOBJ handle, int kind);  // null when not a live object of kind
Dc *LookupDc(HDC dc);
Font *DefaultFont(void);
void RegisterFont(Font *font);
Font *CurrentFont(Dc *dc);
// Enters object, of kind, in the registry of live objects.
void Register(GdiObject *object, int kind);
// Makes the stock objects at first use; what is made before them is not
// counted among the objects made.
void MakeStockObjects(void);
// The one-pixel monochrome bitmap every fresh memory context holds.
Bitmap *DefaultBitmap(void);
// Records for bitmaps, taken from the resting ones when one has rested long
// enough, and their return.
Bitmap *MakeBitmapRecord(void);
void FreeBitmapRecord(Bitmap *bitmap);
// A context of kind (of window, for a window's or a paint context) holding
// the stock objects, and its end, with what it holds and has saved.
Dc *NewDc(DcKind kind, Window *window);
void FreeDc(Dc *dc);
// A context lets go of object (of bitmap, for dc): an object deleted while
// selected goes with the last.
void Deselect(GdiObject *object);
void DeselectBitmap(Dc *dc, Bitmap *bitmap);

// ---- coordinate spaces (mapping.cpp) ----

// True when a context's logical units are its device pixels: MM_TEXT with
// both origins at 0, no world transform, laid out left to right.
bool MapsPlainly(const Dc *dc);
// The width of the surface a context's layout mirrors in: a window's
// client area, a memory context's bitmap.
int MirrorWidth(const Dc *dc);
// A logical point in device pixels (as LPtoDP), and a device point in
// logical units (as DPtoLP). These and the mappings of areas cost a check
// alone for a context that maps plainly.
POINT LogicalToDevice(const Dc *dc, int x, int y);
POINT DeviceToLogical(const Dc *dc, int x, int y);
// An area of x, y, width, height in logical units as device pixels, each
// extent negative where the mapping reverses its axis (a mirrored context
// reverses x). A blit of a context laid out with its bitmaps' orientation
// preserved keeps the orientation: the area moves but is not reversed.
struct DeviceArea {
    int x, y, width, height;
};
DeviceArea MapArea(const Dc *dc, int x, int y, int width, int height, bool blit);
// A logical rectangle as the device pixels it covers, ordered.
RECT MapRect(const Dc *dc, const RECT &rect);
// A context made on a window takes the window's layout.
Dc *WithWindowLayout(Dc *dc);

// One field of a context's state set, giving the old value, or failure when
// dc is no context or the new value is not valid; and read.
template <typename T>
T SetStateField(HDC dc, T DcState::*field, T value, bool valid, T failure)
{
    Dc *record = LookupDc(dc);
    if (!record || !valid)
        return failure;
    T old = record->state.*field;
    record->state.*field = value;
    return old;
}

template <typename T>
T GetStateField(HDC dc, T DcState::*field, T failure)
{
    Dc *record = LookupDc(dc);
    return record ? record->state.*field : failure;
}

// A view of the pixels a context draws on, with the rectangle it may touch.
struct Surface {
    bool present;
    bool colour;        // 32-bit 0x00RRGGBB, else one byte per pixel 0/1
    uint8_t *row0;
    ptrdiff_t stride;
    int width;
    int height;
    RECT clip;          // within 0..width, 0..height
    Window *window;     // set when the pixels are a window's framebuffer
    Bitmap *bitmap;     // set when they are a bitmap's
    // When the clipping is more than one rectangle: those, disjoint, clip
    // being their bounds; drawing goes once for each. Else null: clip alone.
    const RECT *clipRects;
    int clipCount;
};

// The rectangles of a surface's clipping, for a drawing that goes once for each.
inline int ClipPartCount(const Surface &surface)
{
    return surface.clipRects ? surface.clipCount : 1;
}
inline const RECT &ClipPart(const Surface &surface, int index)
{
    return surface.clipRects ? surface.clipRects[index] : surface.clip;
}
// Sets the clipping of a surface dc.cpp made for dc: for writing, the
// context's system region and clip region; for reading, all of its pixels
// (a hidden window's read black).
void ClipSurface(Dc *dc, Surface *surface, bool forWriting);
// The clipping of dc for drawing, in device pixels: how many rectangles it
// is (0 when nothing is drawn), *box their bounds.
int DrawingClip(Dc *dc, RECT *box);
// The clip region of a context saved beside its state, and brought back
// with the state of depth target (1 the first saved).
void SaveClip(Dc *dc);
void RestoreClip(Dc *dc, int target);

Surface DcSurface(Dc *dc, bool forWriting);
uint32_t ColourToPixel(COLORREF color);  // 0x00BBGGRR -> 0x00RRGGBB
COLORREF PixelToColour(uint32_t pixel);
int ColourToMono(COLORREF color);          // nearest of black (0) and white (1)
void PutPixel(const Surface &surface, int x, int y, uint32_t value);
uint32_t ReadPixel(const Surface &surface, int x, int y);
// Fills rect (already clipped) with colour, converted to the surface's format.
void FillSurface(const Surface &surface, const RECT &rect, COLORREF color);
bool ClipRect(RECT *rect, const RECT &clip);
// Blits, fills and DIB reads and writes go pixel by pixel, the general path
// (PlatformUseGeneralRaster).
extern bool generalRaster;

// Drawing without pixels (PlatformDrawPixels): while pixels are off, a call
// writes none into a window, nor into a bitmap a write was left out of
// before, nor from either of them; it does all else. A bitmap written so is
// marked as left out, for good: what drawing would have made there is not
// known. Every other write goes on as ever, so a picture made from pictures
// is exact.
extern bool pixelsOff;
// True when a call writing out and reading in (null for none) leaves its
// pixels out, out's bitmap then marked.
bool LeavePixelsOut(const Surface &out, const Surface *in);

// Tells the test hook that a drawing call wrote rect of a window.
void NotifyWindowWrite(Window *window, const RECT &rect);
// Counts a copy that read pixels of a window.
void NotifyWindowRead(Window *window);

// ---- windows ----

// Framed windows use fixed metrics, which GetSystemMetrics reports.
static const int THICK_FRAME = 4;
static const int THIN_BORDER = 1;
static const int CAPTION_HEIGHT = 20;
static const int MENU_HEIGHT = 20;

struct Window {
    uint32_t magic;
    HWND handle;
    std::string className;
    UINT classStyle;
    HBRUSH classBackground;
    HCURSOR classCursor;
    WNDPROC proc;
    DWORD style;
    DWORD exStyle;
    std::string title;
    HWND parent;
    HMENU menu;
    HINSTANCE instance;
    LONG_PTR userData;
    LONG_PTR id;
    std::vector<uint8_t> extra;
    int x, y, width, height;       // window rectangle
    int clientWidth, clientHeight; // while restored
    uint32_t *pixels;  // client framebuffer, 0x00RRGGBB, top-down; null until first used
    bool visible;
    bool iconic;
    bool needsPaint;   // the update region is not empty
    bool needsErase;
    RectList update;   // the update region, in client pixels
    std::thread::id thread;
    int writes;
    int reads;
    bool destroying;  // DestroyWindow has begun: a nested call leaves it to that one
    bool destroyed;
    // ---- kept contexts and children ----
    // CS_OWNDC: the window's own context; CS_CLASSDC: the one its class's
    // windows share. Null for other classes.
    Dc *keptDc;
    UINT dpi;  // as PlatformSetWindowDpi set it; 0 for none
};

Window *LookupWindow(HWND window);
// The window's framebuffer, made black at first use; null when there is no
// memory for it.
uint32_t *WindowPixels(Window *window);
// The same for a caller about to write every pixel: a new framebuffer is not
// cleared first.
uint32_t *WindowPixelsToCover(Window *window);
HWND WindowHandle(Window *window);
// The screen position of a window's client origin.
POINT ClientOrigin(Window *window);
// True when the window and every parent of a child up the chain are visible
// and not minimised: what it draws then reaches the screen.
bool WindowShows(Window *window);
// The dots per inch a window is drawn at: its own setting, else a child's
// parent's, else 96 (PlatformSetWindowDpi).
UINT WindowDpi(const Window *window);
// The windows whose parent is window and that are WS_CHILD.
void ChildrenOf(Window *window, std::vector<Window *> *children);
COLORREF SystemColour(int index);
// Windows whose framebuffer goes away: contexts on them stop drawing.
void ForgetWindowDcs(Window *window);
// The live windows in the order they were made, which is the order they paint in.
extern std::vector<Window *> windowOrder;

// ---- messages and timers ----

struct Timer {
    HWND window;  // null for a thread timer
    UINT_PTR id;
    UINT period;
    uint64_t due;
    bool pending;
    TIMERPROC proc;
    std::thread::id thread;
};

struct Queue {
    std::deque<MSG> posted;
    bool quit;
    int quitCode;
};

extern std::map<std::thread::id, Queue> queues;  // one a thread (message.cpp)
extern std::vector<Timer> timers;                 // timer.cpp
extern uint64_t clockNow;                         // the virtual clock, in milliseconds
// A window's timers go with the window.
void RemoveTimersOf(HWND handle);

// ---- failure injection ----

// True when the next call of api is to fail (and counts it off).
bool InjectedFailure(const char *api);

// ---- modules and resources ----

HMODULE ModuleOfAddress(const void *address);
HMODULE MainModule(void);
void ForgetModuleResources(HMODULE module);

// ---- DIB decoding shared by LoadBitmapA, CreateDIBitmap and SetDIBits ----

// Converts a packed DIB (header, colour table, bits) of size bytes into
// 0x00RRGGBB pixels, top-down; false when the format is not one we read.
bool DecodeDib(const uint8_t *dib, size_t size, const uint8_t *bitsOrNull, int *width,
               int *height, std::vector<uint32_t> *pixels);
Bitmap *NewBitmap(int width, int height, int bitsPixel);
// Memory for the pixels of a bitmap or a window, zeroed when asked, and its
// return; kept memory of the same size is used again.
uint8_t *TakePixelMemory(size_t bytes, bool zeroed);
void GiveBackPixelMemory(uint8_t *memory, size_t bytes);
// A 32-bit bitmap showing pixels (width x height, top-down) until written.
Bitmap *NewSharedBitmap(int width, int height,
                        const std::shared_ptr<const std::vector<uint32_t>> &pixels);
HBITMAP BitmapHandle(Bitmap *bitmap);
// A bitmap sharing a loaded picture's pixels gets a copy of its own, to be
// written; false when there is no memory for it.
bool OwnPixels(Bitmap *bitmap);
size_t BitmapBytes(const Bitmap *bitmap);  // the size of its pixels

#endif  // TUMBO_PLATFORM_INTERNAL_H
