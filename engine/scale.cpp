// scale.cpp - his size in the window he plays in: the percentage a host fixed
// for a window, else the window's DPI against 96; and what a point of the
// window shows of him.
#include "engine.h"

int WINAPI TumboSetScale(HWND window, int percent)
{
    (void)window;
    (void)percent;
    return 0;
}

int WINAPI TumboHitTest(HWND window, int x, int y)
{
    (void)window;
    (void)x;
    (void)y;
    return 0;
}
