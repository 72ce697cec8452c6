/* header_check.c - the layer's headers compile as C under the project's
   warnings; the test program links this file in so every build checks it. */
#include <windows.h>

#include "platform_test.h"

int PlatformHeaderCheckedAsC(void);

int PlatformHeaderCheckedAsC(void)
{
    RECT rect;
    POINT point = {1, 2};
    SetRect(&rect, 0, 0, 4, 4);
    return PtInRect(&rect, point) && GetRValue(RGB(1, 2, 3)) == 1 && LOWORD(0x10002) == 2 &&
           HIWORD(0x10002) == 1 && MAKEINTRESOURCEA(2) == RT_BITMAP;
}
