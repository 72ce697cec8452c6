/*
 * kitdriver - the Windows half of the developer kit's check (check-kit.sh),
 * run under Wine.
 *
 * kitdriver play PROGRAM
 *     Starts the kit's minimal host, clicks into its window and waits until a
 *     bubble has come up (WM_TOON_SPEAK: the caption names the page) and the
 *     play has reached WM_TOON_DONE (the host's caption says so); clicks again
 *     and closes the window mid-play: the program must end with exit code 0.
 * kitdriver version VERSION FILE...
 *     Reads each file's version resource as installers and Explorer do and
 *     checks the version, product name, description, copyright and file name.
 */
#include <windows.h>

#include <stdio.h>
#include <string.h>

static const char HOST_CLASS[] = "TumboMinimalHost";

typedef struct HostSearch {
    DWORD process;
    HWND found;
} HostSearch;

static BOOL CALLBACK MatchHost(HWND window, LPARAM lParam)
{
    HostSearch *search = (HostSearch *)lParam;
    DWORD process = 0;
    char name[64] = "";
    GetWindowThreadProcessId(window, &process);
    GetClassNameA(window, name, sizeof name);
    if (process == search->process && strcmp(name, HOST_CLASS) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

/* Waits until the caption of window contains text; 0 after the timeout. */
static int AwaitCaption(HWND window, const char *text, int seconds)
{
    char caption[128];
    int waited;
    for (waited = 0; waited < seconds * 10; waited++) {
        caption[0] = 0;
        GetWindowTextA(window, caption, sizeof caption);
        if (strstr(caption, text))
            return 1;
        Sleep(100);
    }
    printf("kitdriver: the caption is \"%s\", still without \"%s\" after %d s\n", caption, text, seconds);
    return 0;
}

static void Click(HWND window, int x, int y)
{
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

static int Play(char *program)
{
    STARTUPINFOA startup;
    PROCESS_INFORMATION started;
    HostSearch search;
    DWORD exitCode = 1;
    int ok = 0;
    int waited;

    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    if (!CreateProcessA(NULL, program, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) {
        printf("kitdriver: cannot start %s (error %lu)\n", program, GetLastError());
        return 0;
    }
    search.process = started.dwProcessId;
    search.found = NULL;
    for (waited = 0; waited < 300 && !search.found; waited++) {
        EnumWindows(MatchHost, (LPARAM)&search);
        if (!search.found)
            Sleep(100);
    }
    if (!search.found) {
        printf("kitdriver: %s shows no window of class %s\n", program, HOST_CLASS);
    } else {
        /* near the left edge, so that the walks in and out are short */
        Click(search.found, 100, 150);
        if (AwaitCaption(search.found, "playing", 10) && AwaitCaption(search.found, "page", 30) &&
            AwaitCaption(search.found, "done", 120)) {
            Click(search.found, 100, 150);
            if (AwaitCaption(search.found, "playing", 10)) {
                PostMessageA(search.found, WM_CLOSE, 0, 0);
                ok = 1;
            }
        }
    }
    if (WaitForSingleObject(started.hProcess, ok ? 20000 : 0) != WAIT_OBJECT_0) {
        if (ok)
            printf("kitdriver: %s did not end when its window closed\n", program);
        TerminateProcess(started.hProcess, 1);
        ok = 0;
    } else if (ok && (!GetExitCodeProcess(started.hProcess, &exitCode) || exitCode != 0)) {
        printf("kitdriver: %s ended with exit code %lu\n", program, exitCode);
        ok = 0;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return ok;
}

static int CheckVersion(const char *version, const char *path)
{
    static const char *const names[] = {"FileVersion", "ProductVersion", "ProductName",
                                        "FileDescription", "LegalCopyright", "OriginalFilename"};
    static char data[8192];
    const char *fileName = strrchr(path, '\\') ? strrchr(path, '\\') + 1 : path;
    DWORD ignored;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    unsigned i;
    int ok = 1;

    if (size == 0 || size > sizeof data || !GetFileVersionInfoA(path, 0, sizeof data, data)) {
        printf("kitdriver: %s has no version resource\n", path);
        return 0;
    }
    for (i = 0; i < sizeof names / sizeof names[0]; i++) {
        char key[64];
        char *value = NULL;
        UINT length = 0;
        snprintf(key, sizeof key, "\\StringFileInfo\\040904B0\\%s", names[i]);
        if (!VerQueryValueA(data, key, (void **)&value, &length) || length <= 1) {
            printf("kitdriver: %s: no %s\n", path, names[i]);
            ok = 0;
        } else if ((i < 2 && strcmp(value, version) != 0) ||
                   (i == 2 && strcmp(value, "Tumbo") != 0) ||
                   (i == 5 && _stricmp(value, fileName) != 0)) {
            printf("kitdriver: %s: %s is \"%s\"\n", path, names[i], value);
            ok = 0;
        }
    }
    return ok;
}

int main(int argc, char **argv)
{
    int ok = 1;
    int i;
    if (argc == 3 && strcmp(argv[1], "play") == 0)
        return Play(argv[2]) ? 0 : 1;
    if (argc >= 4 && strcmp(argv[1], "version") == 0) {
        for (i = 3; i < argc; i++)
            ok = CheckVersion(argv[2], argv[i]) && ok;
        return ok ? 0 : 1;
    }
    fputs("usage: kitdriver play PROGRAM | kitdriver version VERSION FILE...\n", stderr);
    return 2;
}
