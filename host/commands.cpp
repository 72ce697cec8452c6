// commands.cpp - the sample's menu commands and the click tour: each one
// exercises one way of making the character perform, through the entry
// points bound in binding.cpp, and does nothing when those are not bound.
#include "tumboapp.h"

#include <commdlg.h>
#include <stddef.h>
#include <stdio.h>

ToonFrame stepFrame;
int poseCounter;

static OPENFILENAMEA openDialog;
static char toonFileName[256];
static char characterFileName[256];

static int PlayTextFrame(HWND window)
{
    if (library.playToonFrame == NULL) {
        return 0;
    }
    RECT client;
    GetClientRect(window, &client);
    int x = (client.right - client.left) / 2;
    int y = (client.bottom - client.top) / 2;
    return library.playToonFrame(window, x, y, 7, 1,
                                 "Tumbo's animations provided by Dorvo Software!");
}

// Asks for a file of the kind filter names; its name lands in fileName.
static int PromptFile(HWND window, const char *filter, const char *title, char *fileName,
                      DWORD fileNameSize)
{
    fileName[0] = '\0';
    ZeroMemory(&openDialog, sizeof openDialog);
    // The settings record of the original Open dialog, without the later
    // members: 76 bytes on 32-bit Windows, and the same layout on 64-bit.
    openDialog.lStructSize =
        offsetof(OPENFILENAMEA, lpTemplateName) + sizeof openDialog.lpTemplateName;
    openDialog.hwndOwner = window;
    openDialog.lpstrFilter = filter;
    openDialog.lpstrCustomFilter = NULL;
    openDialog.nFilterIndex = 1;
    openDialog.lpstrFile = fileName;
    openDialog.nMaxFile = fileNameSize;
    openDialog.lpstrInitialDir = NULL;
    openDialog.lpstrTitle = title;
    openDialog.Flags = OFN_FILEMUSTEXIST;
    return GetOpenFileNameA(&openDialog);
}

static int PromptToonFile(HWND window)
{
    return PromptFile(window, "Tumbo Toon Files (*.tnf)\0*.tnf\0\0", "Open Toon File",
                      toonFileName, sizeof toonFileName);
}

// A pack the library refuses leaves the character in use as it was: the
// library says why in its own box.
static void LoadCharacterPack(HWND window)
{
    if (library.loadCharacterFile == NULL) {
        return;
    }
    if (PromptFile(window, "Tumbo Character Packs (*.tch)\0*.tch\0\0", "Open Character Pack",
                   characterFileName, sizeof characterFileName)) {
        library.loadCharacterFile(characterFileName);
    }
}

// The library sends no WM_TOON_DONE for a play it is told to stop: the
// commands come back here, and Pause reads Pause again.
static void StopPlayback(HWND window)
{
    if (library.stopPlayback == NULL) {
        return;
    }
    library.stopPlayback(window);
    ModifyMenuA(GetMenu(window), IDM_PAUSE, MF_BYCOMMAND | MF_STRING, IDM_PAUSE,
                "&Pause Playback");
    EnableCommands(window, 1);
}

static void TogglePause(HWND window)
{
    if (library.isPlaying == NULL || library.pausePlayback == NULL ||
        library.continuePlayback == NULL) {
        return;
    }
    const char *text;
    if (library.isPlaying()) {
        library.pausePlayback(window);
        text = "&Continue Playback";
    } else {
        library.continuePlayback(window);
        text = "&Pause Playback";
    }
    ModifyMenuA(GetMenu(window), IDM_PAUSE, MF_BYCOMMAND | MF_STRING | MF_ENABLED, IDM_PAUSE, text);
    DrawMenuBar(window);
}

void OnCommand(HWND window, HINSTANCE instance, WPARAM wParam)
{
    switch (LOWORD(wParam)) {
    case IDM_TEXTFRAMEWALK:
        if (PlayTextFrame(window)) {
            EnableCommands(window, 0);
        }
        break;
    case IDM_PLAYRESOURCE:
        if (library.playToonResource != NULL &&
            library.playToonResource(window, instance, "intro")) {
            EnableCommands(window, 0);
        }
        break;
    case IDM_PLAYFILE:
        if (library.playToonFile == NULL) {
            break;
        }
        if (PromptToonFile(window) && library.playToonFile(window, toonFileName)) {
            EnableCommands(window, 0);
        }
        break;
    case IDM_ABOUT:
        DialogBoxParamA(instance, "About", window, AboutBoxProc, 0);
        break;
    case IDM_EXIT:
        DestroyWindow(window);
        break;
    case IDM_PAUSE:
        TogglePause(window);
        break;
    case IDM_CHARACTERFILE:
        LoadCharacterPack(window);
        break;
    case IDM_TUMBO:
        if (library.loadCharacterFile != NULL) {
            library.loadCharacterFile(NULL);
        }
        break;
    case IDM_STOP:
        StopPlayback(window);
        break;
    default:
        break;
    }
}

// Nine clicks make a tour: the first brings him in from the nearer side,
// each of the first eight leaves him in the next pose, the ninth sends him off.
void WalkToClick(HWND window, LPARAM lParam)
{
    if (library.playToonStep == NULL) {
        return;
    }
    EnableCommands(window, 0);
    stepFrame.seconds = 5;
    stepFrame.blink = 1;
    int clickX = static_cast<short>(LOWORD(lParam));
    int clickY = static_cast<short>(HIWORD(lParam));
    stepFrame.pose = poseCounter;
    snprintf(stepFrame.text, sizeof stepFrame.text,
             "Walked to x=%i, y=%i, and now standing in Pose %i", clickX, clickY, poseCounter + 1);

    RECT client;
    GetClientRect(window, &client);
    int width = client.right - client.left;
    int targetX = clickX;
    int targetY = clickY;
    if (poseCounter == 0) {
        stepFrame.y = clickY;
        stepFrame.x = clickX < width / 2 ? -150 : width + 150;
    } else if (poseCounter == 8) {
        targetY = stepFrame.y;
        targetX = stepFrame.x < width / 2 ? -150 : width + 150;
        stepFrame.text[0] = '\0';
        stepFrame.seconds = 1;
        poseCounter = -1;
    }
    poseCounter++;
    library.playToonStep(window, &stepFrame, targetX, targetY);
}
