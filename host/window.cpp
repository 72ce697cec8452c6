// window.cpp - the main window of TumboAPP: its class, its message routing to
// the library, the tiled background, the caption that shows what he says, the
// hand over him, the two states of the menu and the about box. The library is
// reached only through the slots of binding.cpp. The window is a Unicode
// window, so its caption holds any text he says; the program is aware of each
// screen's DPI (its manifest), so the window follows a move to another screen.
#include "tumboapp.h"

static HBITMAP backgroundBitmap;
static const WCHAR hostTitle[] = L"Tumbo Sample Application";

static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

ATOM RegisterHostClass(HINSTANCE instance)
{
    WNDCLASSW windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(NULL, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    windowClass.lpszMenuName = L"Menu";
    windowClass.lpszClassName = L"TumboAPP";
    return RegisterClassW(&windowClass);
}

HWND CreateHostWindow(HINSTANCE instance)
{
    return CreateWindowExW(0, L"TumboAPP", hostTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, instance, NULL);
}

// The caption while a bubble is up: the title and the page he says, its line
// breaks as spaces; a null page puts the title back.
void ShowSpokenPage(HWND window, const WCHAR *page)
{
    if (page == NULL) {
        SetWindowTextW(window, hostTitle);
        return;
    }
    WCHAR caption[512];
    int length = 0;
    for (const WCHAR *c = hostTitle; *c != L'\0'; c++) {
        caption[length++] = *c;
    }
    caption[length++] = L' ';
    caption[length++] = L'-';
    caption[length++] = L' ';
    for (const WCHAR *c = page; *c != L'\0' && length < 511; c++) {
        caption[length++] = (*c == L'\r' || *c == L'\n' || *c == L'\t') ? L' ' : *c;
    }
    caption[length] = L'\0';
    SetWindowTextW(window, caption);
}

static void TileBackground(HWND window, HDC paintDc, HBITMAP bitmap)
{
    RECT client;
    GetClientRect(window, &client);

    HDC memoryDc = CreateCompatibleDC(paintDc);
    HGDIOBJ oldBitmap = SelectObject(memoryDc, bitmap);
    SetMapMode(memoryDc, GetMapMode(paintDc));

    BITMAP info;
    if (GetObjectA(bitmap, sizeof info, &info) == 0) {
        info.bmWidth = 0;
        info.bmHeight = 0;
    }
    POINT tile = {info.bmWidth, info.bmHeight};
    DPtoLP(paintDc, &tile, 1);
    POINT origin = {0, 0};
    DPtoLP(memoryDc, &origin, 1);

    // A missing bitmap, or a mapping mode that turns the tile size to nothing
    // or upside down, would never reach the far edge: draw nothing then.
    if (tile.x > 0 && tile.y > 0) {
        for (int y = origin.y; y < client.bottom; y += tile.y) {
            for (int x = origin.x; x < client.right; x += tile.x) {
                BitBlt(paintDc, x, y, tile.x, tile.y, memoryDc, origin.x, origin.y, SRCCOPY);
            }
        }
    }

    SelectObject(memoryDc, oldBitmap);
    DeleteDC(memoryDc);
}

// The window is painted whether or not the library is there: the background
// is ours, only the character is the library's. A library older than
// TumboPaintWindow is painted through Tumbo_Paint.
static void PaintHostWindow(HWND window)
{
    PAINTSTRUCT paint;
    HDC paintDc = BeginPaint(window, &paint);
    TileBackground(window, paintDc, backgroundBitmap);
    if (library.paintWindow != NULL) {
        library.paintWindow(window, paintDc);
    } else if (library.tumboPaint != NULL) {
        library.tumboPaint(paintDc);
    }
    EndPaint(window, &paint);
}

// The hand while the cursor is over him, where a click makes him react; his
// bubble and the rest of the window keep the class's arrow.
static int SetHandOverHim(HWND window)
{
    POINT cursor;
    if (library.hitTest == NULL || !GetCursorPos(&cursor) || !ScreenToClient(window, &cursor) ||
        library.hitTest(window, cursor.x, cursor.y) != 1) {
        return 0;
    }
    SetCursor(LoadCursorA(NULL, IDC_HAND));
    return 1;
}

static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    switch (message) {
    case WM_CREATE:
        BindEngine(window);
        backgroundBitmap = LoadBitmapA(instance, "backgr");
        return 0;
    case WM_DESTROY:
        UnbindEngine(window);
        if (backgroundBitmap != NULL) {
            DeleteObject(backgroundBitmap);
            backgroundBitmap = NULL;
        }
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        if (library.tumboSize != NULL) {
            library.tumboSize(window, lParam);
        }
        return 0;
    case WM_PAINT:
        PaintHostWindow(window);
        return 0;
    case WM_COMMAND:
        OnCommand(window, instance, wParam);
        return 0;
    case WM_TIMER:
        if (library.tumboTimer != NULL) {
            library.tumboTimer(window, static_cast<UINT>(wParam));
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (!ClickOnHim(window, lParam) && (library.playToonStep != NULL || library.playToonStepW != NULL)) {
            WalkToClick(window, lParam);
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && SetHandOverHim(window)) {
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_DPICHANGED: {
        // The suggested rectangle keeps the window's place and its size at
        // the new DPI; the library hears the new size through WM_SIZE. The
        // whole window is painted again, as he may be drawn at another size.
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(window, NULL, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(window, NULL, FALSE);
        return 0;
    }
    case WM_TOON_DONE:
        ShowSpokenPage(window, NULL);
        EnableCommands(window, 1);
        return 0;
    case WM_TOON_SPEAK:
        // shown, and the library keeps its own timing
        ShowSpokenPage(window, reinterpret_cast<const WCHAR *>(lParam));
        return 0;
    case WM_TOON_ENDFRAME:
        if (library.tumboEndFrame != NULL) {
            library.tumboEndFrame(window);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Commands on is the idle state, off a play in progress. IDM_EXIT stays as it is.
// The character commands, the multilingual walk, his sizes and Stop stay
// grayed without their entry point.
void EnableCommands(HWND window, int on)
{
    static const UINT popupCommands[] = {IDM_TEXTFRAMEWALK, IDM_PLAYRESOURCE, IDM_PLAYFILE,
                                         IDM_ABOUT};
    static const UINT sizeCommands[] = {IDM_SIZEFOLLOW, IDM_SIZE100, IDM_SIZE150, IDM_SIZE200};
    const UINT enabled = MF_BYCOMMAND | MF_ENABLED;
    const UINT grayed = MF_BYCOMMAND | MF_GRAYED | MF_DISABLED;
    int characters = on && (library.loadCharacterFile != NULL || library.loadCharacterFileW != NULL);
    int greeting = on && library.playToonFrameW != NULL;
    int stop = !on && library.stopPlayback != NULL;
    int sizes = on && library.setScale != NULL;

    HMENU bar = GetMenu(window);
    HMENU options = GetSubMenu(bar, 0);
    HMENU size = GetSubMenu(bar, 1);
    EnableMenuItem(bar, IDM_PAUSE, on ? grayed : enabled);
    EnableMenuItem(bar, IDM_STOP, stop ? enabled : grayed);
    for (UINT command : popupCommands) {
        EnableMenuItem(options, command, on ? enabled : grayed);
    }
    EnableMenuItem(options, IDM_CHARACTERFILE, characters ? enabled : grayed);
    EnableMenuItem(options, IDM_TUMBO, characters ? enabled : grayed);
    EnableMenuItem(options, IDM_MULTILINGUAL, greeting ? enabled : grayed);
    for (UINT command : sizeCommands) {
        EnableMenuItem(size, command, sizes ? enabled : grayed);
    }
    DrawMenuBar(window);
}

INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return 1;
    case WM_COMMAND:
        // Only OK (or Enter) closes the box; Escape and the close box do nothing.
        if (wParam == IDOK) {
            EndDialog(dialog, 1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}
