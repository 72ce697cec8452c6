// commands.cpp - the sample's menu commands, his size and the click tour:
// each one exercises one way of making the character perform, through the
// entry points bound in binding.cpp, and does nothing when those are not
// bound. Paths are wide from the Open dialog on; a library without the wide
// entry points gets the path in the ANSI code page, or its short form.
#include "tumboapp.h"

#include <commdlg.h>
#include <stddef.h>
#include <stdio.h>

ToonFrame stepFrame;
int poseCounter;

static OPENFILENAMEW openDialog;
static WCHAR toonFileName[MAX_PATH];
static WCHAR characterFileName[MAX_PATH];

// A welcome in English, Polish, Russian, Greek, Japanese, Chinese and
// Korean, longer than one bubble holds: he says it a page at a time. Written
// with escapes so that every compiler reads the same characters.
static const WCHAR greeting[] =
    L"Hello, and welcome to Tumbo! "
    L"Witaj! Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144. "
    L"\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435! "
    L"\u0393\u03b5\u03b9\u03ac \u03c3\u03b1\u03c2! "
    L"\u3088\u3046\u3053\u305d! "
    L"\u6b22\u8fce\u5149\u4e34! "
    L"\uc5b4\uc11c \uc624\uc138\uc694! "
    L"That is hello in seven languages, and more than one bubble can hold, "
    L"so he says it a bubble at a time.";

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

static int PlayGreeting(HWND window)
{
    if (library.playToonFrameW == NULL) {
        return 0;
    }
    RECT client;
    GetClientRect(window, &client);
    int x = (client.right - client.left) / 2;
    int y = (client.bottom - client.top) / 2;
    return library.playToonFrameW(window, x, y, 3, 1, greeting);
}

// Asks for a file of the kind filter names; its name lands in fileName.
static int PromptFile(HWND window, const WCHAR *filter, const WCHAR *title, WCHAR *fileName,
                      DWORD fileNameSize)
{
    fileName[0] = L'\0';
    ZeroMemory(&openDialog, sizeof openDialog);
    // The settings record of the original Open dialog, without the later
    // members: 76 bytes on 32-bit Windows, and the same layout on 64-bit.
    openDialog.lStructSize =
        offsetof(OPENFILENAMEW, lpTemplateName) + sizeof openDialog.lpTemplateName;
    openDialog.hwndOwner = window;
    openDialog.lpstrFilter = filter;
    openDialog.lpstrCustomFilter = NULL;
    openDialog.nFilterIndex = 1;
    openDialog.lpstrFile = fileName;
    openDialog.nMaxFile = fileNameSize;
    openDialog.lpstrInitialDir = NULL;
    openDialog.lpstrTitle = title;
    openDialog.Flags = OFN_FILEMUSTEXIST;
    return GetOpenFileNameW(&openDialog);
}

// The path for a library that takes ANSI paths only: as it is when the ANSI
// code page holds every character, else its short form if that is ANSI. A
// path with no such form is refused in a box.
static int AnsiPath(HWND window, const WCHAR *path, char *ansi, int size)
{
    BOOL lossy = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, ansi, size, NULL, &lossy) > 0 &&
        !lossy) {
        return 1;
    }
    WCHAR shortPath[MAX_PATH];
    DWORD length = GetShortPathNameW(path, shortPath, MAX_PATH);
    lossy = FALSE;
    if (length > 0 && length < MAX_PATH &&
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, shortPath, -1, ansi, size, NULL, &lossy) > 0 &&
        !lossy) {
        return 1;
    }
    WCHAR text[MAX_PATH + 80];
    wsprintfW(text, L"%s - This Tumbo95.dll Cannot Open the File's Name!", path);
    MessageBoxW(window, text, L"TumboAPP", MB_OK | MB_ICONWARNING);
    return 0;
}

static int PlayToonFile(HWND window, const WCHAR *path)
{
    if (library.playToonFileW != NULL) {
        return library.playToonFileW(window, path);
    }
    char ansi[MAX_PATH];
    return AnsiPath(window, path, ansi, sizeof ansi) && library.playToonFile(window, ansi);
}

static int PromptToonFile(HWND window)
{
    return PromptFile(window, L"Tumbo Toon Files (*.tnf)\0*.tnf\0\0", L"Open Toon File",
                      toonFileName, MAX_PATH);
}

// A pack the library refuses leaves the character in use as it was: the
// library says why in its own box.
static void LoadCharacterPack(HWND window)
{
    if (library.loadCharacterFile == NULL && library.loadCharacterFileW == NULL) {
        return;
    }
    if (!PromptFile(window, L"Tumbo Character Packs (*.tch)\0*.tch\0\0", L"Open Character Pack",
                    characterFileName, MAX_PATH)) {
        return;
    }
    char ansi[MAX_PATH];
    if (library.loadCharacterFileW != NULL) {
        library.loadCharacterFileW(characterFileName);
    } else if (AnsiPath(window, characterFileName, ansi, sizeof ansi)) {
        library.loadCharacterFile(ansi);
    }
}

static void LoadTumbo(void)
{
    if (library.loadCharacterFileW != NULL) {
        library.loadCharacterFileW(NULL);
    } else if (library.loadCharacterFile != NULL) {
        library.loadCharacterFile(NULL);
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
    ShowSpokenPage(window, NULL);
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

// His sizes on the Size menu, in percent of his pictures; 0 follows the
// window's DPI. The menu's check mark is the one record of the choice.
static const struct SizeChoice {
    UINT command;
    int percent;
} sizeChoices[] = {
    {IDM_SIZEFOLLOW, 0},
    {IDM_SIZE100, 100},
    {IDM_SIZE150, 150},
    {IDM_SIZE200, 200},
};

// The items are grayed while he plays; a size the library refuses all the
// same leaves the check where it was and says so in the caption.
static void ChooseSize(HWND window, UINT command)
{
    if (library.setScale == NULL) {
        return;
    }
    int percent = 0;
    for (const SizeChoice &choice : sizeChoices) {
        if (choice.command == command) {
            percent = choice.percent;
        }
    }
    if (!library.setScale(window, percent)) {
        ShowSpokenPage(window, L"His size cannot change now");
        return;
    }
    HMENU bar = GetMenu(window);
    for (const SizeChoice &choice : sizeChoices) {
        CheckMenuItem(bar, choice.command, MF_BYCOMMAND | (choice.command == command ? MF_CHECKED : MF_UNCHECKED));
    }
    ShowSpokenPage(window, NULL);
}

typedef UINT(WINAPI *GetDpiForWindowProc)(HWND window);

// The window's DPI: its own where the system knows one per window, else the
// screen's.
static int WindowDpi(HWND window)
{
    FARPROC proc = GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
    GetDpiForWindowProc getDpiForWindow =
        reinterpret_cast<GetDpiForWindowProc>(reinterpret_cast<void (*)(void)>(proc));
    int dpi = getDpiForWindow != NULL ? static_cast<int>(getDpiForWindow(window)) : 0;
    if (dpi <= 0) {
        HDC dc = GetDC(window);
        dpi = GetDeviceCaps(dc, LOGPIXELSX);
        ReleaseDC(window, dc);
    }
    return dpi > 0 ? dpi : 96;
}

// The percentage he is drawn at: the size chosen on the menu, else the
// window's DPI against 96; a library without sizes draws him at 100.
static int HisPercent(HWND window)
{
    if (library.setScale == NULL) {
        return 100;
    }
    HMENU bar = GetMenu(window);
    for (const SizeChoice &choice : sizeChoices) {
        if (choice.percent != 0 && (GetMenuState(bar, choice.command, MF_BYCOMMAND) & MF_CHECKED) != 0) {
            return choice.percent;
        }
    }
    return (WindowDpi(window) * 100 + 48) / 96;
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
    case IDM_MULTILINGUAL:
        if (PlayGreeting(window)) {
            EnableCommands(window, 0);
        }
        break;
    case IDM_PLAYFILE:
        if (library.playToonFile == NULL && library.playToonFileW == NULL) {
            break;
        }
        if (PromptToonFile(window) && PlayToonFile(window, toonFileName)) {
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
        LoadTumbo();
        break;
    case IDM_STOP:
        StopPlayback(window);
        break;
    case IDM_SIZEFOLLOW:
    case IDM_SIZE100:
    case IDM_SIZE150:
    case IDM_SIZE200:
        ChooseSize(window, LOWORD(wParam));
        break;
    default:
        break;
    }
}

// Nine clicks make a tour: the first brings him in from the nearer side,
// each of the first eight leaves him in the next pose, the ninth sends him off.
// He comes from and goes to a point beside the window as far as his half
// width and a little more, 150 pixels at 100 %.
// The record holds the line also when the wide form says it.
void WalkToClick(HWND window, LPARAM lParam)
{
    if (library.playToonStep == NULL && library.playToonStepW == NULL) {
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
    int offside = (150 * HisPercent(window) + 50) / 100;
    int targetX = clickX;
    int targetY = clickY;
    if (poseCounter == 0) {
        stepFrame.y = clickY;
        stepFrame.x = clickX < width / 2 ? -offside : width + offside;
    } else if (poseCounter == 8) {
        targetY = stepFrame.y;
        targetX = stepFrame.x < width / 2 ? -offside : width + offside;
        stepFrame.text[0] = '\0';
        stepFrame.seconds = 1;
        poseCounter = -1;
    }
    poseCounter++;
    if (library.playToonStepW != NULL) {
        WCHAR line[sizeof stepFrame.text];
        MultiByteToWideChar(CP_ACP, 0, stepFrame.text, -1, line, sizeof stepFrame.text);
        library.playToonStepW(window, &stepFrame, targetX, targetY, line);
    } else {
        library.playToonStep(window, &stepFrame, targetX, targetY);
    }
}

// A click on him is no click on the stage and does not count in the tour:
// standing between its steps he laughs where he stands, and the next click
// beside him goes on with the tour. While he plays the library refuses the
// line, and the click does nothing. Returns whether the click hit him.
int ClickOnHim(HWND window, LPARAM lParam)
{
    int clickX = static_cast<short>(LOWORD(lParam));
    int clickY = static_cast<short>(HIWORD(lParam));
    if (library.hitTest == NULL || library.hitTest(window, clickX, clickY) != 1) {
        return 0;
    }
    // Only the tour leaves him standing: the record holds where he stands.
    ToonFrame laugh = stepFrame;
    laugh.pose = 7;
    laugh.seconds = 2;
    laugh.blink = 0;
    snprintf(laugh.text, sizeof laugh.text, "That tickles!");
    int started = 0;
    if (library.playToonStepW != NULL) {
        started = library.playToonStepW(window, &laugh, stepFrame.x, stepFrame.y, L"That tickles!");
    } else if (library.playToonStep != NULL) {
        started = library.playToonStep(window, &laugh, stepFrame.x, stepFrame.y);
    }
    if (started) {
        EnableCommands(window, 0);
    }
    return 1;
}
