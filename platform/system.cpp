// system.cpp - cursors, icons and system values of the native layer: the
// stock cursors and icons, the current cursor, the system metrics, the ANSI
// code page and the system colours.
//
// The screen is 1024 by 768 pixels; the frame metrics are those window.cpp
// frames windows with. Cursor and icon resources are not modelled.
#include "internal.h"
#include "platform_test.h"

static const int SCREEN_WIDTH = 1024;
static const int SCREEN_HEIGHT = 768;

// ---- cursors and icons ----

struct CursorRecord {
    int id;
    bool icon;
};

static CursorRecord cursorRecords[] = {
    {32512, false}, {32513, false}, {32514, false}, {32515, false}, {32516, false},
    {32640, false}, {32641, false}, {32642, false}, {32643, false}, {32644, false},
    {32645, false}, {32646, false}, {32648, false}, {32649, false}, {32650, false},
    {32651, false}, {32512, true},  {32513, true},  {32514, true},  {32515, true},
    {32516, true},  {32517, true},  {32518, true},
};

static HCURSOR currentCursor = (HCURSOR)&cursorRecords[0];

static HICON StockCursor(LPCSTR name, bool icon)
{
    if (!IS_INTRESOURCE(name))
        return NULL;
    int id = (int)(uintptr_t)name;
    for (CursorRecord &record : cursorRecords)
        if (record.id == id && record.icon == icon)
            return (HICON)&record;
    return NULL;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (instance)
        return NULL;  // cursor resources are not modelled
    return StockCursor(name, false);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (instance)
        return NULL;
    return StockCursor(name, true);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor)
{
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    return previous;
}

HCURSOR WINAPI GetCursor(void)
{
    return currentCursor;
}

int WINAPI ShowCursor(BOOL show)
{
    static int counter = 0;
    counter += show ? 1 : -1;
    return counter;
}

extern "C" HCURSOR PlatformCurrentCursor(void)
{
    return currentCursor;
}

// ---- system values ----

int WINAPI GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return SCREEN_WIDTH;
    case SM_CYSCREEN:
        return SCREEN_HEIGHT;
    case SM_CYCAPTION:
        return CAPTION_HEIGHT;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return THIN_BORDER;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return THICK_FRAME;
    case SM_CYMENU:
        return MENU_HEIGHT;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    default:
        return 0;
    }
}

// The ANSI code page: Windows-1252, as a Western system has it (kernel.cpp
// converts it).
UINT WINAPI GetACP(void)
{
    return 1252;
}

COLORREF SystemColour(int index)
{
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_MENU:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_BTNFACE:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_SCROLLBAR:
        return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
        return RGB(160, 160, 160);
    case COLOR_APPWORKSPACE:
        return RGB(171, 171, 171);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_INACTIVECAPTION:
        return RGB(191, 205, 219);
    default:
        return RGB(0, 0, 0);
    }
}

DWORD WINAPI GetSysColor(int index)
{
    return SystemColour(index);
}

HBRUSH WINAPI GetSysColorBrush(int index)
{
    // a fresh brush per call would leak; the system colour's index form is
    // accepted wherever the layer takes a brush
    return (HBRUSH)(uintptr_t)(index + 1);
}
