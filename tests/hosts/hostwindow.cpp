// hostwindow.cpp - the host tests' window procedure and pictures.
#include "hostwindow.h"

#include <string.h>

#include <map>
#include <string>

#include "engine.h"
#include "testhost.h"
#include "tumbo95.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

// Routes the messages of each host window to the record registered for its handle, and supplies
// the pictures the tests compare. KeepHostWindow puts a record in this map, HostWindowProc looks
// it up on each message, and ForgetHostWindow removes the entry. The map holds plain pointers and
// owns nothing. Expected pictures are computed from HostContent, while actual ones are read back
// from the window by ShownWindow. Stale and WalkToEnd drive a window through that procedure and
// then look at its pixels or counters.
static std::map<HWND, HostWindow *> records;

static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto found = records.find(window);
    // Messages sent during window creation arrive before a record can be kept, so NULL is normal
    // here.
    HostWindow *record = found != records.end() ? found->second : NULL;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint runs even without a record: it validates the update region, and otherwise
        // WM_PAINT would keep coming.
        HDC dc = BeginPaint(window, &paint);
        if (record && record->paint) {
            // Running a copy keeps the callable alive if the routine assigns a new one to
            // record->paint.
            auto paintProc = record->paint;  // it may replace itself
            paintProc(window, dc, paint.rcPaint);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Tumbo_Size(window, lParam);
        return 0;
    case WM_TIMER:
        if (!record || !record->forwardTimers)
            break;
        Tumbo_Timer(window, (UINT)wParam);
        return 0;
    case WM_TOON_ENDFRAME:
        if (record) {
            // Counted before the hook and the answer, so both already see the new total; answer is
            // read after the hook, which may still change it.
            record->endFrames++;
            auto hook = record->onEndFrame;
            if (hook)
                hook(window);
            if (record->answer)
                Tumbo_EndFrame(window);
        }
        return 0;
    case WM_TOON_SPEAK:
        if (record) {
            record->pages++;
            auto hook = record->onSpeak;
            if (hook)
                return hook(window, (int)wParam, (const WCHAR *)lParam);
        }
        return 0;
    case WM_DPICHANGED:
        if (record && record->followDpi) {
            const RECT *suggested = (const RECT *)lParam;
            SetWindowPos(window, NULL, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        break;
    case WM_TOON_DONE:
        if (record) {
            record->dones++;
            auto hook = record->onDone;
            if (hook)
                hook(window);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

const char *HostWindowClass(UINT style)
{
    // Map entries stay put as others are added, so the returned c_str() remains valid. Each style
    // is registered once; style 0 gives "TumboHostWindow0".
    static std::map<UINT, std::string> names;
    std::string &name = names[style];
    if (name.empty()) {
        name = "TumboHostWindow" + std::to_string(style);
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.style = style;
        windowClass.lpfnWndProc = HostWindowProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = name.c_str();
        RegisterClassA(&windowClass);
    }
    return name.c_str();
}

void KeepHostWindow(HWND window, HostWindow *record)
{
    records[window] = record;
}

void ForgetHostWindow(HWND window)
{
    records.erase(window);
}

int EnterDevicePixels(HDC dc)
{
    int saved = SaveDC(dc);
    // ModifyWorldTransform works only in advanced mode, and GM_COMPATIBLE is accepted only once
    // the transform is identity, hence this order.
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, NULL, MWT_IDENTITY);
    SetGraphicsMode(dc, GM_COMPATIBLE);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, NULL);
    SetWindowOrgEx(dc, 0, 0, NULL);
    return saved;
}

uint32_t HostContent(int x, int y, int generation)
{
    // For non-negative arguments red and green stay within 40..239 and blue within 90..249, so no
    // channel spills into the next. At (10, 20), generation 1, they are 120, 170 and 160.
    uint32_t r = 40 + (x * 3 + generation * 50) % 200, g = 40 + (y * 5 + generation * 30) % 200;
    uint32_t b = 90 + ((x + y) * 7 + generation * 20) % 160;
    return r << 16 | g << 8 | b;
}

Picture HostContentPicture(int width, int height, int generation)
{
    return PictureOf(width, height,
                     [generation](int x, int y) { return HostContent(x, y, generation); });
}

void DrawHostContent(HDC dc, int width, int height, int generation)
{
    DrawPicture(dc, HostContentPicture(width, height, generation));
}

void MakeDoubleBuffer(HWND window, int width, int height, DoubleBuffer *buffer)
{
    HDC dc = GetDC(window);
    buffer->dc = CreateCompatibleDC(dc);
    // Made from the window's context, because a new memory context holds a monochrome bitmap and
    // would yield another one.
    buffer->bitmap = CreateCompatibleBitmap(dc, width, height);
    buffer->old = SelectObject(buffer->dc, buffer->bitmap);
    ReleaseDC(window, dc);
}

void FreeDoubleBuffer(DoubleBuffer *buffer)
{
    // An unused or already freed buffer has a NULL dc, so a repeated call does nothing.
    if (!buffer->dc)
        return;
    SelectObject(buffer->dc, buffer->old);
    DeleteObject(buffer->bitmap);
    DeleteDC(buffer->dc);
    *buffer = DoubleBuffer();
}

Picture ShownWindow(HWND window)
{
    RECT client = {0, 0, 0, 0};
    GetClientRect(window, &client);
    int width = client.right, height = client.bottom;
    HDC dc = GetDC(window);
    int saved = EnterDevicePixels(dc);
    // Follows the SaveDC in EnterDevicePixels, so RestoreDC brings the host's clipping back too.
    SelectClipRgn(dc, NULL);
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info = TopDown32(width, height);
    void *bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // GDI may batch drawing; flush before reading the bits directly.
    GdiFlush();
    const uint32_t *pixels = (const uint32_t *)bits;
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(pixels, pixels + (size_t)width * height);
    // The top byte carries no colour and is cleared so that whole pixels can be compared.
    for (uint32_t &pixel : picture.pixels)
        pixel &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    RestoreDC(dc, saved);
    ReleaseDC(window, dc);
    return picture;
}

Picture Over(Picture onto, const Picture &picture, int x, int y)
{
    for (int row = 0; row < picture.height; row++)
        for (int column = 0; column < picture.width; column++) {
            int tx = x + column, ty = y + row;
            uint32_t pixel = picture.At(column, row);
            // Pixels beyond the edges are dropped: with x = -2, columns 0 and 1 vanish and column
            // 2 lands at 0.
            if (pixel != 0 && tx >= 0 && ty >= 0 && tx < onto.width && ty < onto.height)
                onto.pixels[(size_t)ty * onto.width + tx] = pixel;
        }
    return onto;
}

int LooseObjects(void)
{
#ifndef _WIN32
    return PlatformLiveGdiObjects() - KeptObjectCount();
#else
    return 0;
#endif
}

int LooseContexts(void)
{
#ifndef _WIN32
    return PlatformLiveDCs() - KeptContextCount();
#else
    return 0;
#endif
}

RECT ClientOf(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return client;
}

void Repaint(HWND window)
{
    InvalidateRect(window, NULL, FALSE);
    UpdateWindow(window);
}

std::string Stale(HWND window)
{
    PumpMessages();
    // Must be read before Repaint, which overwrites any stale pixels.
    Picture shown = ShownWindow(window);
    Repaint(window);
    return Difference(shown, ShownWindow(window));
}

bool WalkToEnd(HWND window, const HostWindow &record)
{
    // Compared with the starting count, so earlier ends don't matter. The record must be the one
    // kept for this window, since HostWindowProc raises its count.
    int before = record.endFrames;
    for (int i = 0; i < 1000 && record.endFrames == before; i++)
        Tumbo_Timer(window, IDT_WALK);
    return record.endFrames > before;
}
