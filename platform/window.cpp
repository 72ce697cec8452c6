// window.cpp - window classes and windows of the native layer: making and
// destroying them, showing, hiding, minimising, moving and sizing them, the
// contexts they keep, their children, longs, text, focus and parent, the
// dots per inch they are drawn at and the threads they belong to.
//
// Every window keeps its client area in a framebuffer of its own, black when
// the window is made, and made only when first drawn or read; windows do not
// overlap on the screen but for children, which lie at their position in
// their parent's client area. A child's pixels are its own: what is read of
// the parent where a child lies is the parent's framebuffer, where on the
// system it would be the child as the screen shows it. A window hidden, or
// in a hidden or minimised parent, shows nothing drawn into it (region.cpp).
// Framed windows use fixed metrics (internal.h):
// a thick frame is 4 pixels on each side, a thin border 1, a caption 20 and a
// menu bar 20. A window's messages go through message.cpp; its timers and
// posted messages go with it when it is destroyed.
#include <string.h>
#include <strings.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <unordered_map>

#include "internal.h"
#include "platform_test.h"

static const uint32_t WINDOW_MAGIC = 0x574E4457;  // "WDNW"
static const int DEFAULT_WIDTH = 640;
static const int DEFAULT_HEIGHT = 480;

struct WindowClass {
    std::string name;
    ATOM atom;
    UINT style;
    WNDPROC proc;
    int windowExtra;
    HINSTANCE instance;
    HCURSOR cursor;
    HBRUSH background;
};

static std::vector<WindowClass> classes;
static ATOM nextAtom = 0xC000;
// Live windows by handle. A handle is a number never given out before, as
// the system's carry a use count: a handle kept past its window's end names
// no window, even when a new window's record takes the old one's memory.
// Made once and never freed, so the windows stay reachable to the end.
static std::unordered_map<uintptr_t, Window *> &windows =
    *new std::unordered_map<uintptr_t, Window *>();
static uintptr_t lastWindowNumber;
// The window looked up last: most calls name the window the call before named.
static uintptr_t lastLookedUp;
static Window *lastLookedUpWindow;
static RestingRecords restingWindows;      // the records of closed windows
std::vector<Window *> windowOrder;  // creation order, for paint order

// ---- classes ----

static WindowClass *FindClass(LPCSTR name)
{
    for (WindowClass &windowClass : classes) {
        if (IS_INTRESOURCE(name)) {
            if (windowClass.atom == (ATOM)(uintptr_t)name)
                return &windowClass;
        } else if (strcasecmp(windowClass.name.c_str(), name) == 0) {
            return &windowClass;
        }
    }
    return NULL;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA *description)
{
    if (!description || !description->lpszClassName || IS_INTRESOURCE(description->lpszClassName) ||
        !description->lpfnWndProc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (FindClass(description->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass windowClass;
    windowClass.name = description->lpszClassName;
    windowClass.atom = nextAtom++;
    windowClass.style = description->style;
    windowClass.proc = description->lpfnWndProc;
    windowClass.windowExtra = description->cbWndExtra > 0 ? description->cbWndExtra : 0;
    windowClass.instance = description->hInstance;
    windowClass.cursor = description->hCursor;
    windowClass.background = description->hbrBackground;
    classes.push_back(windowClass);
    return windowClass.atom;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA *description)
{
    if (!description || description->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSA plain;
    plain.style = description->style;
    plain.lpfnWndProc = description->lpfnWndProc;
    plain.cbClsExtra = description->cbClsExtra;
    plain.cbWndExtra = description->cbWndExtra;
    plain.hInstance = description->hInstance;
    plain.hIcon = description->hIcon;
    plain.hCursor = description->hCursor;
    plain.hbrBackground = description->hbrBackground;
    plain.lpszMenuName = description->lpszMenuName;
    plain.lpszClassName = description->lpszClassName;
    return RegisterClassA(&plain);
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    (void)instance;
    WindowClass *windowClass = FindClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // like the system, a class with windows cannot go
    for (const auto &entry : windows)
        if (strcasecmp(entry.second->className.c_str(), windowClass->name.c_str()) == 0)
            return FALSE;
    classes.erase(classes.begin() + (windowClass - classes.data()));
    return TRUE;
}

// ---- windows ----

Window *LookupWindow(HWND handle)
{
    Window *window = lastLookedUpWindow;
    if ((uintptr_t)handle != lastLookedUp || !window) {
        auto found = windows.find((uintptr_t)handle);
        if (found == windows.end())
            return NULL;
        window = found->second;
        lastLookedUp = (uintptr_t)handle;
        lastLookedUpWindow = window;
    }
    if (window->magic != WINDOW_MAGIC || window->destroyed)
        return NULL;
    return window;
}

HWND WindowHandle(Window *window)
{
    return window->handle;
}

static DWORD EffectiveStyle(DWORD style)
{
    // a top-level overlapped window always has a caption
    if (!(style & (WS_POPUP | WS_CHILD)))
        style |= WS_CAPTION | WS_CLIPSIBLINGS;
    return style;
}

static void FrameInsets(DWORD style, bool menu, RECT *insets)
{
    style = EffectiveStyle(style);
    int border = (style & WS_THICKFRAME) ? THICK_FRAME
                 : (style & (WS_BORDER | WS_DLGFRAME)) ? THIN_BORDER
                                                       : 0;
    int top = border;
    if ((style & WS_CAPTION) == WS_CAPTION)
        top += CAPTION_HEIGHT;
    if (menu && !(style & WS_CHILD))
        top += MENU_HEIGHT;
    SetRect(insets, border, top, border, border);
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    (void)exStyle;
    if (!rect)
        return FALSE;
    RECT insets;
    FrameInsets(style, menu != FALSE, &insets);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    return AdjustWindowRectEx(rect, style, menu, 0);
}

// Framebuffers of closed or resized windows are kept with the pixel memory
// of bitmaps, for the next window of the same size.
static uint32_t *TakeFramebuffer(size_t pixels)
{
    return (uint32_t *)TakePixelMemory(4 * (pixels + 1), true);
}

static void GiveBackFramebuffer(uint32_t *framebuffer, size_t pixels)
{
    GiveBackPixelMemory((uint8_t *)framebuffer, 4 * (pixels + 1));
}

// Sets the window rectangle and resizes the framebuffer, keeping what fits.
static bool SetGeometry(Window *window, int x, int y, int width, int height)
{
    RECT insets;
    FrameInsets(window->style, window->menu != NULL, &insets);
    int clientWidth = width - insets.left - insets.right;
    int clientHeight = height - insets.top - insets.bottom;
    if (clientWidth < 0)
        clientWidth = 0;
    if (clientHeight < 0)
        clientHeight = 0;
    window->x = x;
    window->y = y;
    window->width = width;
    window->height = height;
    if (clientWidth == window->clientWidth && clientHeight == window->clientHeight)
        return false;
    if (!window->pixels) {  // nothing drawn yet: black at any size
        window->clientWidth = clientWidth;
        window->clientHeight = clientHeight;
        return true;
    }
    // what the old framebuffer showed stays in the top-left corner, black
    // around it
    uint32_t *pixels = TakeFramebuffer((size_t)clientWidth * clientHeight);
    if (!pixels)
        clientWidth = clientHeight = 0;  // no memory: a window that shows nothing
    size_t kept = (size_t)std::min(clientWidth, window->clientWidth);
    for (int row = 0; kept > 0 && row < clientHeight && row < window->clientHeight; row++)
        memcpy(pixels + (size_t)row * clientWidth,
               window->pixels + (size_t)row * window->clientWidth, 4 * kept);
    GiveBackFramebuffer(window->pixels, (size_t)window->clientWidth * window->clientHeight);
    window->pixels = pixels;
    window->clientWidth = clientWidth;
    window->clientHeight = clientHeight;
    return true;
}

// A window's framebuffer is made when it is first drawn or read: a window
// that is made and closed, or resized, before anything draws on it costs
// no memory to clear.
uint32_t *WindowPixels(Window *window)
{
    if (!window->pixels)
        window->pixels = TakeFramebuffer((size_t)window->clientWidth * window->clientHeight);
    return window->pixels;
}

uint32_t *WindowPixelsToCover(Window *window)
{
    if (!window->pixels) {
        size_t pixels = (size_t)window->clientWidth * window->clientHeight;
        window->pixels = (uint32_t *)TakePixelMemory(4 * (pixels + 1), false);
        if (window->pixels)
            window->pixels[pixels] = 0;
    }
    return window->pixels;
}

static void InvalidateAll(Window *window, bool erase)
{
    RECT all = {0, 0, window->clientWidth, window->clientHeight};
    InvalidateRect(WindowHandle(window), &all, erase);
}

void ChildrenOf(Window *window, std::vector<Window *> *children)
{
    children->clear();
    for (Window *other : windowOrder)
        if (other->parent == window->handle && (other->style & WS_CHILD) && !other->destroyed)
            children->push_back(other);
}

// A window comes on the screen: it is repainted whole, and so are its
// visible children, which come with it.
static void InvalidateShown(Window *window)
{
    InvalidateAll(window, true);
    std::vector<Window *> children;
    ChildrenOf(window, &children);
    for (Window *child : children)
        if (child->visible)
            InvalidateShown(child);
}

// A child goes off the screen: its parent is repainted where it lay.
static void InvalidateUnder(Window *child)
{
    Window *parent = (child->style & WS_CHILD) ? LookupWindow(child->parent) : NULL;
    if (!parent || parent->destroying)
        return;
    RECT area = {child->x, child->y, child->x + child->width, child->y + child->height};
    InvalidateRect(WindowHandle(parent), &area, TRUE);
}

// ---- kept contexts ----

// A class with CS_OWNDC gives each window a context of its own, one with
// CS_CLASSDC one context its windows share: made with the first of them,
// gone with the last (as on the system, which keeps what was set on it
// until the class's last window is destroyed).
static Dc *KeptDcFor(Window *window)
{
    if (window->classStyle & CS_CLASSDC) {
        for (Window *other : windowOrder)
            if (other != window && other->keptDc && !other->destroyed &&
                (other->classStyle & CS_CLASSDC) && other->className == window->className)
                return other->keptDc;
    } else if (!(window->classStyle & CS_OWNDC)) {
        return NULL;
    }
    Dc *dc = NewDc(DC_WINDOW, window);
    dc->kept = true;
    return dc;
}

static void DropKeptDc(Window *window)
{
    Dc *dc = window->keptDc;
    window->keptDc = NULL;
    if (!dc)
        return;
    for (Window *other : windowOrder)
        if (other != window && other->keptDc == dc)
            return;  // the class's other windows keep it
    FreeDc(dc);
}

static void SendSize(Window *window)
{
    if (window->iconic)
        SendMessageA(WindowHandle(window), WM_SIZE, SIZE_MINIMIZED, 0);
    else
        SendMessageA(WindowHandle(window), WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(window->clientWidth, window->clientHeight));
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param)
{
    WindowClass *windowClass = FindClass(className);
    if (!windowClass) {
        SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
        return NULL;
    }
    if (parent && !LookupWindow(parent))
        return NULL;
    if ((style & WS_CHILD) && !parent)
        return NULL;
    void *memory = TakeRestingRecord(&restingWindows, sizeof(Window));
    Window *window = memory ? new (memory) Window() : new Window();
    window->magic = WINDOW_MAGIC;
    window->className = windowClass->name;
    window->classStyle = windowClass->style;
    window->classBackground = windowClass->background;
    window->classCursor = windowClass->cursor;
    window->proc = windowClass->proc;
    window->style = EffectiveStyle(style) & ~(DWORD)(WS_VISIBLE | WS_MINIMIZE);
    window->exStyle = exStyle;
    window->title = windowName ? windowName : "";
    window->parent = parent;
    window->menu = (style & WS_CHILD) ? NULL : menu;
    window->id = (style & WS_CHILD) ? (LONG_PTR)(uintptr_t)menu : 0;
    window->instance = instance;
    window->extra.assign((size_t)windowClass->windowExtra, 0);
    window->thread = std::this_thread::get_id();
    window->keptDc = KeptDcFor(window);
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = DEFAULT_WIDTH;
        height = DEFAULT_HEIGHT;
    }
    // above the small numbers programs use for a handle that is no window
    window->handle = (HWND)(uintptr_t)(0x10000 + 16 * ++lastWindowNumber);
    windows[(uintptr_t)window->handle] = window;
    windowOrder.push_back(window);
    SetGeometry(window, x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);

    HWND handle = WindowHandle(window);
    CREATESTRUCTA create;
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = (LONG)style;
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;
    if (!SendMessageA(handle, WM_NCCREATE, 0, (LPARAM)&create)) {
        DestroyWindow(handle);
        return NULL;
    }
    if (SendMessageA(handle, WM_CREATE, 0, (LPARAM)&create) == -1) {
        DestroyWindow(handle);
        return NULL;
    }
    if (!LookupWindow(handle))
        return NULL;
    SendSize(window);
    if (LookupWindow(handle))
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(x, y));
    if (LookupWindow(handle) && (style & WS_MINIMIZE))
        ShowWindow(handle, SW_SHOWMINNOACTIVE);
    else if (LookupWindow(handle) && (style & WS_VISIBLE))
        ShowWindow(handle, SW_SHOW);
    return LookupWindow(handle) ? handle : NULL;
}

BOOL WINAPI DestroyWindow(HWND handle)
{
    Window *window = LookupWindow(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // called again from a handler of its own destruction (its own, a child's
    // or a sibling's WM_DESTROY): the first call finishes it, and each
    // message is sent once
    if (window->destroying)
        return TRUE;
    window->destroying = true;
    if (window->visible) {
        window->visible = false;
        InvalidateUnder(window);
        SendMessageA(handle, WM_SHOWWINDOW, FALSE, 0);
    }
    SendMessageA(handle, WM_DESTROY, 0, 0);
    // children go after their parent has heard WM_DESTROY; by handle, as
    // one child's destruction may take another's record with it
    std::vector<HWND> children;
    for (Window *other : windowOrder)
        if (other->parent == handle && !other->destroyed)
            children.push_back(WindowHandle(other));
    for (HWND child : children)
        if (LookupWindow(child))
            DestroyWindow(child);
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    window->destroyed = true;
    RemoveTimersOf(handle);
    for (auto &entry : queues) {
        std::deque<MSG> &posted = entry.second.posted;
        for (size_t i = 0; i < posted.size();) {
            if (posted[i].hwnd == handle)
                posted.erase(posted.begin() + i);
            else
                i++;
        }
    }
    DropKeptDc(window);
    ForgetWindowDcs(window);
    windows.erase((uintptr_t)handle);
    if (lastLookedUp == (uintptr_t)handle)
        lastLookedUpWindow = NULL;
    for (size_t i = 0; i < windowOrder.size(); i++) {
        if (windowOrder[i] == window) {
            windowOrder.erase(windowOrder.begin() + i);
            break;
        }
    }
    GiveBackFramebuffer(window->pixels, (size_t)window->clientWidth * window->clientHeight);
    window->~Window();
    RestRecord(&restingWindows, window, sizeof(Window));
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window)
{
    return LookupWindow(window) != NULL;
}

// Visible: shown, and every parent of a child up the chain shown too.
BOOL WINAPI IsWindowVisible(HWND handle)
{
    Window *window = LookupWindow(handle);
    while (window && window->visible && (window->style & WS_CHILD))
        window = LookupWindow(window->parent);
    return window && window->visible;
}

bool WindowShows(Window *window)
{
    while (window && window->visible && !window->iconic && (window->style & WS_CHILD))
        window = LookupWindow(window->parent);
    return window && window->visible && !window->iconic;
}

BOOL WINAPI IsIconic(HWND handle)
{
    Window *window = LookupWindow(handle);
    return window && window->iconic;
}

BOOL WINAPI IsZoomed(HWND handle)
{
    (void)handle;
    return FALSE;
}

BOOL WINAPI ShowWindow(HWND handle, int command)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    BOOL wasVisible = window->visible;
    bool show = command != SW_HIDE;
    if (show != (wasVisible != FALSE)) {
        SendMessageA(handle, WM_SHOWWINDOW, show, 0);
        if (!LookupWindow(handle))
            return wasVisible;
        window->visible = show;
        if (show)
            InvalidateShown(window);
        else
            InvalidateUnder(window);
    }
    switch (command) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        if (!window->iconic) {
            window->iconic = true;
            SendSize(window);
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_MAXIMIZE:
        if (window->iconic) {
            window->iconic = false;
            SendSize(window);
            if (LookupWindow(handle))
                InvalidateShown(window);
        }
        break;
    default:
        break;
    }
    return wasVisible;
}

extern "C" void PlatformSetIconic(HWND window, BOOL iconic)
{
    ShowWindow(window, iconic ? SW_MINIMIZE : SW_RESTORE);
}

static BOOL Reposition(Window *window, int x, int y, int width, int height, bool move,
                       bool size, bool redraw)
{
    HWND handle = WindowHandle(window);
    int oldX = window->x, oldY = window->y;
    if (!move) {
        x = window->x;
        y = window->y;
    }
    if (!size) {
        width = window->width;
        height = window->height;
    }
    bool resized = SetGeometry(window, x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
    if (resized && !window->iconic)
        SendSize(window);
    if (LookupWindow(handle) && (x != oldX || y != oldY))
        SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(x, y));
    // a new size is repainted whole, as for a class with CS_HREDRAW and CS_VREDRAW
    if (LookupWindow(handle) && resized && redraw)
        InvalidateAll(window, true);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    return Reposition(window, x, y, width, height, true, true, repaint != FALSE);
}

BOOL WINAPI SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    (void)insertAfter;
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    Reposition(window, x, y, cx, cy, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE),
               !(flags & SWP_NOREDRAW));
    if (LookupWindow(handle) && (flags & SWP_SHOWWINDOW))
        ShowWindow(handle, SW_SHOWNA);
    if (LookupWindow(handle) && (flags & SWP_HIDEWINDOW))
        ShowWindow(handle, SW_HIDE);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND handle, LPRECT rect)
{
    Window *window = LookupWindow(handle);
    if (!window || !rect)
        return FALSE;
    if (window->iconic)
        SetRect(rect, 0, 0, 0, 0);
    else
        SetRect(rect, 0, 0, window->clientWidth, window->clientHeight);
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND handle, LPRECT rect)
{
    Window *window = LookupWindow(handle);
    if (!window || !rect)
        return FALSE;
    SetRect(rect, window->x, window->y, window->x + window->width, window->y + window->height);
    return TRUE;
}

POINT ClientOrigin(Window *window)
{
    RECT insets;
    FrameInsets(window->style, window->menu != NULL, &insets);
    POINT origin = {window->x + insets.left, window->y + insets.top};
    Window *parent = LookupWindow(window->parent);
    if (parent && (window->style & WS_CHILD)) {
        POINT parentOrigin = ClientOrigin(parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

BOOL WINAPI ClientToScreen(HWND handle, LPPOINT point)
{
    Window *window = LookupWindow(handle);
    if (!window || !point)
        return FALSE;
    POINT origin = ClientOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND handle, LPPOINT point)
{
    Window *window = LookupWindow(handle);
    if (!window || !point)
        return FALSE;
    POINT origin = ClientOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

HWND WINAPI GetParent(HWND handle)
{
    Window *window = LookupWindow(handle);
    return window ? window->parent : NULL;
}

HWND WINAPI GetDesktopWindow(void)
{
    return NULL;
}

// ---- dots per inch ----

static const UINT DEFAULT_DPI = 96;

UINT WindowDpi(const Window *window)
{
    while (window && !window->dpi && (window->style & WS_CHILD))
        window = LookupWindow(window->parent);
    return window && window->dpi ? window->dpi : DEFAULT_DPI;
}

UINT WINAPI GetDpiForWindow(HWND handle)
{
    Window *window = LookupWindow(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return WindowDpi(window);
}

// A window whose DPI the setting changes hears WM_DPICHANGED, as on a move
// to a screen of another DPI, with its rectangle scaled to the new DPI about
// its top left corner as the size the system suggests. Sizing it is the
// window's own affair; the children that follow it hear nothing.
extern "C" void PlatformSetWindowDpi(HWND handle, UINT dpi)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return;
    UINT before = WindowDpi(window);
    window->dpi = dpi;
    UINT after = WindowDpi(window);
    if (after == before || window->destroying)
        return;
    RECT suggested = {window->x, window->y,
                      window->x + MulDiv(window->width, (int)after, (int)before),
                      window->y + MulDiv(window->height, (int)after, (int)before)};
    SendMessageA(handle, WM_DPICHANGED, MAKEWPARAM(after, after), (LPARAM)&suggested);
}

static HWND focusWindow;

HWND WINAPI SetFocus(HWND handle)
{
    HWND previous = LookupWindow(focusWindow) ? focusWindow : NULL;
    focusWindow = handle;
    return previous;
}

HWND WINAPI GetFocus(void)
{
    return LookupWindow(focusWindow) ? focusWindow : NULL;
}

HWND WINAPI SetActiveWindow(HWND handle)
{
    return SetFocus(handle);
}

BOOL WINAPI SetForegroundWindow(HWND handle)
{
    return LookupWindow(handle) != NULL;
}

BOOL WINAPI EnableWindow(HWND handle, BOOL enable)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    BOOL wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable)
        window->style &= ~(DWORD)WS_DISABLED;
    else
        window->style |= WS_DISABLED;
    return wasDisabled;
}

BOOL WINAPI SetWindowTextA(HWND handle, LPCSTR text)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return FALSE;
    window->title = text ? text : "";
    return TRUE;
}

int WINAPI GetWindowTextA(HWND handle, LPSTR text, int size)
{
    Window *window = LookupWindow(handle);
    if (!window || !text || size <= 0)
        return 0;
    int length = (int)window->title.size();
    if (length > size - 1)
        length = size - 1;
    memcpy(text, window->title.data(), (size_t)length);
    text[length] = 0;
    return length;
}

HMENU WINAPI GetMenu(HWND handle)
{
    Window *window = LookupWindow(handle);
    return window ? window->menu : NULL;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND handle, int index)
{
    Window *window = LookupWindow(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_WNDPROC: {
        LONG_PTR value;
        memcpy(&value, &window->proc, sizeof value);
        return value;
    }
    case GWLP_HINSTANCE:
        return (LONG_PTR)window->instance;
    case GWLP_HWNDPARENT:
        return (LONG_PTR)window->parent;
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        return (LONG_PTR)(LONG)(window->style | (window->visible ? WS_VISIBLE : 0) |
                                (window->iconic ? WS_MINIMIZE : 0));
    case GWL_EXSTYLE:
        return (LONG_PTR)(LONG)window->exStyle;
    default:
        break;
    }
    if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= window->extra.size()) {
        LONG_PTR value;
        memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
    SetLastError(1413);  // ERROR_INVALID_INDEX
    return 0;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    Window *window = LookupWindow(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtrA(handle, index);
    switch (index) {
    case GWLP_USERDATA:
        window->userData = value;
        return old;
    case GWLP_WNDPROC:
        memcpy(&window->proc, &value, sizeof value);
        return old;
    case GWLP_HINSTANCE:
        window->instance = (HINSTANCE)value;
        return old;
    case GWLP_ID:
        window->id = value;
        return old;
    case GWL_STYLE:
        window->style = (DWORD)value & ~(DWORD)(WS_VISIBLE | WS_MINIMIZE);
        return old;
    case GWL_EXSTYLE:
        window->exStyle = (DWORD)value;
        return old;
    default:
        break;
    }
    if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= window->extra.size()) {
        memcpy(window->extra.data() + index, &value, sizeof value);
        return old;
    }
    SetLastError(1413);
    return 0;
}

LONG WINAPI GetWindowLongA(HWND handle, int index)
{
    if (index >= 0) {
        Window *window = LookupWindow(handle);
        if (!window || (size_t)index + sizeof(LONG) > window->extra.size())
            return 0;
        LONG value;
        memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
    return (LONG)GetWindowLongPtrA(handle, index);
}

LONG WINAPI SetWindowLongA(HWND handle, int index, LONG value)
{
    if (index >= 0) {
        Window *window = LookupWindow(handle);
        if (!window || (size_t)index + sizeof(LONG) > window->extra.size())
            return 0;
        LONG old;
        memcpy(&old, window->extra.data() + index, sizeof old);
        memcpy(window->extra.data() + index, &value, sizeof value);
        return old;
    }
    return (LONG)SetWindowLongPtrA(handle, index, value);
}

// ---- threads ----

// A thread's identifier: a small number given to each thread the first time
// it asks, so that it stays the same for the life of the program.
static DWORD ThreadNumber(std::thread::id thread)
{
    static std::mutex lock;
    static std::map<std::thread::id, DWORD> numbers;
    std::lock_guard<std::mutex> guard(lock);
    auto found = numbers.find(thread);
    if (found != numbers.end())
        return found->second;
    DWORD number = (DWORD)numbers.size() + 1;
    numbers[thread] = number;
    return number;
}

DWORD WINAPI GetCurrentThreadId(void)
{
    return ThreadNumber(std::this_thread::get_id());
}

DWORD WINAPI GetCurrentProcessId(void)
{
    return 1;
}

DWORD WINAPI GetWindowThreadProcessId(HWND handle, LPDWORD processId)
{
    Window *window = LookupWindow(handle);
    if (!window)
        return 0;
    if (processId)
        *processId = GetCurrentProcessId();
    return ThreadNumber(window->thread);
}
