// speech.cpp - what he says: texts in the ANSI code page, UTF-8 and UTF-16
// made into one wide text, and that text laid out in pages of the bubble.
#include "engine.h"

int WINAPI TumboPlayToonFileW(HWND window, const WCHAR *path)
{
    (void)window;
    (void)path;
    return 0;
}

int WINAPI TumboLoadCharacterFileW(const WCHAR *path)
{
    (void)path;
    return 0;
}

int WINAPI TumboPlayToonFrameW(HWND window, int x, int y, int pose, int blink, const WCHAR *text)
{
    (void)window, (void)x, (void)y, (void)pose, (void)blink, (void)text;
    return 0;
}

int WINAPI TumboPlayToonStepW(HWND window, ToonFrame *step, int x, int y, const WCHAR *text)
{
    (void)window, (void)step, (void)x, (void)y, (void)text;
    return 0;
}
