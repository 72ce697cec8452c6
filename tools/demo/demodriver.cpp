// demodriver - plays TumboAPP through its commands for `make demo` and takes
// screenshots. It finds the running program's main window by its class,
// sends it the same WM_COMMAND and mouse messages a user's menu choices and
// clicks would, and saves the window's part of the screen as BMP files in the
// folder it is given (run-demo.sh turns them into PNG).
//
// usage: demodriver <output folder> [character pack]
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "tumboapp.h"

namespace {

std::string outputFolder;
std::string characterPack;  // chosen in the Character... dialog
HWND hostWindow;
DWORD hostProcess;

struct DialogSearch {
    const char *caption;  // null: any
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam)
{
    DialogSearch *search = reinterpret_cast<DialogSearch *>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (process == hostProcess && IsWindowVisible(window) && strcmp(name, "#32770") == 0 &&
        (search->caption == NULL || strcmp(caption, search->caption) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindDialog(const char *caption)
{
    DialogSearch search = {caption, NULL};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Saves the screen under the main window as a 24-bit BMP.
void Screenshot(const char *name)
{
    RECT frame;
    GetWindowRect(hostWindow, &frame);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;

    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    HDC screen = GetDC(NULL);
    void *bits = NULL;
    HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC shotDc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(shotDc, shot);
    BitBlt(shotDc, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    GdiFlush();

    DWORD rowBytes = ((width * 3 + 3) / 4) * 4;
    DWORD imageBytes = rowBytes * height;
    BITMAPFILEHEADER file;
    ZeroMemory(&file, sizeof file);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + imageBytes;
    std::string path = outputFolder + "\\" + name + ".bmp";
    FILE *out = fopen(path.c_str(), "wb");
    if (out != NULL) {
        fwrite(&file, sizeof file, 1, out);
        fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
        fwrite(bits, 1, imageBytes, out);
        fclose(out);
    } else {
        fprintf(stderr, "demodriver: cannot write %s\n", path.c_str());
    }

    SelectObject(shotDc, old);
    DeleteDC(shotDc);
    DeleteObject(shot);
    ReleaseDC(NULL, screen);
}

void Command(UINT id)
{
    PostMessageA(hostWindow, WM_COMMAND, id, 0);
}

void Click(int x, int y)
{
    PostMessageA(hostWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(hostWindow, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void CloseDialog(const char *caption)
{
    HWND dialog = FindDialog(caption);
    if (dialog != NULL) {
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        Sleep(300);
    }
}

// Types the pack's name into the open dialog of Character... and opens it.
void ChooseCharacter(void)
{
    HWND dialog = NULL;
    for (int waited = 0; dialog == NULL && waited < 10000; waited += 100) {
        Sleep(100);
        dialog = FindDialog("Open Character Pack");
    }
    if (dialog == NULL) {
        fprintf(stderr, "demodriver: no Open Character Pack dialog appeared\n");
        return;
    }
    // the file name field: of the Explorer-style dialog, and of the older one
    SetDlgItemTextA(dialog, 0x47C, characterPack.c_str());
    SetDlgItemTextA(dialog, 0x480, characterPack.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

// The tour: what to do, how long to let it run, and the picture to take then.
enum Action { NOTHING, COMMAND, CLICK, CLOSE_ABOUT, CHOOSE_CHARACTER };

struct Scene {
    Action action;
    UINT command;
    int x, y;
    DWORD wait;
    const char *shot;  // null: none
};

// The waits let each play end before the next starts (a play started while
// another runs is outside the library's protocol, and the program's menu never
// allows it): a text frame lasts about 13.5 s, a step of the tour about 9.5 s.
const Scene scenes[] = {
    {NOTHING, 0, 0, 0, 1500, "01-window"},
    {COMMAND, IDM_ABOUT, 0, 0, 1000, "02-about"},
    {CLOSE_ABOUT, 0, 0, 0, 500, NULL},
    {COMMAND, IDM_TEXTFRAMEWALK, 0, 0, 5500, "03-text-frame"},
    {NOTHING, 0, 0, 0, 10000, NULL},
    {CLICK, 0, 560, 330, 6500, "04-click-tour"},
    {NOTHING, 0, 0, 0, 5000, NULL},
    {CLICK, 0, 200, 180, 7000, "05-click-tour"},
    {CLICK, 0, 0, 0, 5000, NULL},  // a click while he is still talking: it is skipped
    {COMMAND, IDM_PLAYRESOURCE, 0, 0, 6000, "06-toon"},
    {COMMAND, IDM_PAUSE, 0, 0, 1500, "07-paused"},
    {COMMAND, IDM_PAUSE, 0, 0, 12000, "08-toon"},
    {COMMAND, IDM_STOP, 0, 0, 1000, NULL},
    {CHOOSE_CHARACTER, IDM_CHARACTERFILE, 0, 0, 1500, NULL},
    {COMMAND, IDM_TEXTFRAMEWALK, 0, 0, 5500, "09-second-character"},
    {NOTHING, 0, 0, 0, 10000, NULL},
    {COMMAND, IDM_TUMBO, 0, 0, 500, NULL},
    {COMMAND, IDM_SIZE200, 0, 0, 500, NULL},
    {COMMAND, IDM_TEXTFRAMEWALK, 0, 0, 5500, "10-twice-his-size"},
    {NOTHING, 0, 0, 0, 10000, NULL},
    {COMMAND, IDM_SIZEFOLLOW, 0, 0, 500, NULL},
    {COMMAND, IDM_EXIT, 0, 0, 1000, NULL},
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: demodriver <output folder> [character pack]\n");
        return 2;
    }
    outputFolder = argv[1];
    characterPack = argc == 3 ? argv[2] : "";
    CreateDirectoryA(outputFolder.c_str(), NULL);

    for (int waited = 0; hostWindow == NULL; waited += 100) {
        if (waited > 60000) {
            fprintf(stderr, "demodriver: no TumboAPP window appeared\n");
            return 1;
        }
        Sleep(100);
        hostWindow = FindWindowA("TumboAPP", NULL);
    }
    GetWindowThreadProcessId(hostWindow, &hostProcess);
    Sleep(1000);
    HWND loadError = FindDialog("Load Error in TumboAPP");
    if (loadError != NULL) {
        Screenshot("00-load-error");
        CloseDialog("Load Error in TumboAPP");
    }

    // The toon's design canvas is 750 x 500: give the window that client area.
    RECT frame = {0, 0, 750, 500};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
    SetWindowPos(hostWindow, HWND_TOP, 0, 0, frame.right - frame.left, frame.bottom - frame.top, 0);

    for (const Scene &scene : scenes) {
        switch (scene.action) {
        case COMMAND:
            Command(scene.command);
            break;
        case CLICK:
            Click(scene.x, scene.y);
            break;
        case CLOSE_ABOUT:
            CloseDialog("About this Sample..");
            break;
        case CHOOSE_CHARACTER:
            if (characterPack.empty()) {
                continue;
            }
            Command(scene.command);
            ChooseCharacter();
            break;
        case NOTHING:
            break;
        }
        Sleep(scene.wait);
        if (scene.shot != NULL && IsWindow(hostWindow)) {
            Screenshot(scene.shot);
            printf("%s\\%s.bmp\n", outputFolder.c_str(), scene.shot);
        }
    }
    return 0;
}
