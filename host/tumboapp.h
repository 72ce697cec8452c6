/*
 * tumboapp.h - the sample host TumboAPP: menu command identifiers (shared
 * with the resource script) and the host's procedures and state.
 */
#ifndef TUMBOAPP_H
#define TUMBOAPP_H

/* Menu commands. */
#define IDM_TEXTFRAMEWALK 101
#define IDM_PLAYRESOURCE 102
#define IDM_PLAYFILE 103
#define IDM_ABOUT 104
#define IDM_EXIT 105
/* Enabled only while a play is in progress, the reverse of the other commands: EnableCommands
   grays it when idle. */
#define IDM_PAUSE 106
#define IDM_CHARACTERFILE 107
#define IDM_TUMBO 108
#define IDM_STOP 109
/* Needs the playToonFrameW slot; playToonFrame alone leaves it grayed. */
#define IDM_MULTILINGUAL 110
/* His size: follow the screen, or a fixed percentage (commands.cpp's table). */
#define IDM_SIZEFOLLOW 111
#define IDM_SIZE100 112
#define IDM_SIZE150 113
#define IDM_SIZE200 114

#ifndef RC_INVOKED

#include "tumbo95.h"

/* The library's entry points, typed after the public header's declarations. */
typedef decltype(&Tumbo_Size) TumboSizeProc;
/* decltype does not evaluate its operand, so these typedefs take the signatures from the header
   without making the program link against the library. */
typedef decltype(&Tumbo_Paint) TumboPaintProc;
typedef decltype(&Tumbo_Timer) TumboTimerProc;
typedef decltype(&Tumbo_EndFrame) TumboEndFrameProc;
typedef decltype(&TumboPlayToonFrame) TumboPlayToonFrameProc;
typedef decltype(&TumboPlayToonStep) TumboPlayToonStepProc;
typedef decltype(&TumboPlayToonFile) TumboPlayToonFileProc;
typedef decltype(&TumboPlayToonResource) TumboPlayToonResourceProc;
typedef decltype(&IsTumboPlaying) IsTumboPlayingProc;
typedef decltype(&PauseTumboPlayback) PauseTumboPlaybackProc;
typedef decltype(&ContinueTumboPlayback) ContinueTumboPlaybackProc;
typedef decltype(&TumboStopPlayback) TumboStopPlaybackProc;
typedef decltype(&TumboLoadCharacterFile) TumboLoadCharacterFileProc;
typedef decltype(&TumboPaintWindow) TumboPaintWindowProc;
typedef decltype(&TumboPlayToonFileW) TumboPlayToonFileWProc;
typedef decltype(&TumboLoadCharacterFileW) TumboLoadCharacterFileWProc;
typedef decltype(&TumboPlayToonFrameW) TumboPlayToonFrameWProc;
typedef decltype(&TumboPlayToonStepW) TumboPlayToonStepWProc;
typedef decltype(&TumboSetScale) TumboSetScaleProc;
typedef decltype(&TumboHitTest) TumboHitTestProc;

/* The loaded library and its bound entry points; a null slot is not bound. */
struct LibraryBinding {
    HMODULE module;
    TumboSizeProc tumboSize;
    TumboPaintProc tumboPaint;
    TumboTimerProc tumboTimer;
    TumboEndFrameProc tumboEndFrame;
    TumboPlayToonFrameProc playToonFrame;
    TumboPlayToonStepProc playToonStep;
    TumboPlayToonFileProc playToonFile;
    TumboPlayToonResourceProc playToonResource;
    IsTumboPlayingProc isPlaying;
    PauseTumboPlaybackProc pausePlayback;
    ContinueTumboPlaybackProc continuePlayback;
    TumboStopPlaybackProc stopPlayback;
    TumboLoadCharacterFileProc loadCharacterFile;
    TumboPaintWindowProc paintWindow;
    TumboPlayToonFileWProc playToonFileW;
    TumboLoadCharacterFileWProc loadCharacterFileW;
    TumboPlayToonFrameWProc playToonFrameW;
    /* Either this slot or playToonStep is enough for a click on the window to start a walk. */
    TumboPlayToonStepWProc playToonStepW;
    TumboSetScaleProc setScale;
    /* Only a result of exactly 1 brings up the hand; with a null slot the cursor stays the class's
       arrow. */
    TumboHitTestProc hitTest;
};

extern LibraryBinding library;

/* binding.cpp */
void BindEngine(HWND window);
void UnbindEngine(HWND window);

/* window.cpp */
ATOM RegisterHostClass(HINSTANCE instance);
/* WM_CREATE arrives inside this call, so BindEngine has already run when it returns. The class
   must be registered first. */
HWND CreateHostWindow(HINSTANCE instance);
/* Finds the submenus by position, 0 for the options and 1 for the sizes, so the menu resource must
   keep that order. */
void EnableCommands(HWND window, int on);
/* The caption buffer holds 511 characters and a terminator. The title takes 24 and the separator
   3, so a page is cut after 484. */
void ShowSpokenPage(HWND window, const WCHAR *page);
INT_PTR CALLBACK AboutBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

/* commands.cpp */
extern ToonFrame stepFrame;
extern int poseCounter;
void OnCommand(HWND window, HINSTANCE instance, WPARAM wParam);
void WalkToClick(HWND window, LPARAM lParam);
/* Asked first on each left click; a nonzero result uses the click up, and WalkToClick is not
   called. */
int ClickOnHim(HWND window, LPARAM lParam);

#endif /* RC_INVOKED */

#endif /* TUMBOAPP_H */
