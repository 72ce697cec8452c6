// testhost.cpp - the test host window, timer driving and message box capture.
#include "testhost.h"

#include <stdio.h>
#include <string.h>

#include <fstream>

#include "engine.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>

#include "platform_test.h"
#endif

// Stands in for a real host of the engine: one plain window whose procedure notes what the engine
// sends into hostEvents and then runs the callbacks a test has set there. CreateTestHost clears
// that record, so callbacks are set after it. Timer messages are ignored, and time moves when
// TickTimer or FinishWalk calls Tumbo_Timer. Message boxes are collected by one of two platform
// halves, hooks on Windows or the layer's own record elsewhere, and both are emptied through
// TakeMessageBoxes. EngineTest ties the order together: engine, window, then dropped boxes, and on
// the way out the window goes before the engine.
HostEvents hostEvents;

static const char HOST_CLASS[] = "TumboTestHost";
static bool engineAttached = false;
// posted to a message box's owner while the box is up
static const UINT WM_TEST_BOX_UP = WM_APP + 1;

static void RunBoxHandler(HWND owner)
{
    if (!hostEvents.onBox)
        return;
    // The handler is copied out and the field cleared before the call, so it runs once even if it
    // opens another box, and a new onBox it sets is not wiped afterwards.
    std::function<void(HWND)> handler = hostEvents.onBox;
    hostEvents.onBox = nullptr;
    handler(owner);
}

static LRESULT CALLBACK TestHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TOON_DONE:
        hostEvents.doneCount++;
        hostEvents.order.push_back(message);
        if (hostEvents.onDone)
            hostEvents.onDone(window);
        return 0;
    case WM_TOON_SPEAK:
        // Noted before onSpeak runs, so the callback finds its own page as the last entry of
        // spoken.
        hostEvents.spoken.push_back({(int)wParam, Utf8Of((const WCHAR *)lParam)});
        return hostEvents.onSpeak ? hostEvents.onSpeak(window, (int)wParam, (const WCHAR *)lParam) : 0;
    case WM_TOON_ENDFRAME:
        // Counted before the engine is answered, so anything Tumbo_EndFrame or onEndFrame sets off
        // already sees this frame in the count. With answerEndFrame off, the answer is left to the
        // test.
        hostEvents.endFrameCount++;
        hostEvents.order.push_back(message);
        if (hostEvents.answerEndFrame)
            Tumbo_EndFrame(window);
        if (hostEvents.onEndFrame)
            hostEvents.onEndFrame(window);
        return 0;
    case WM_SIZE:
        Tumbo_Size(window, lParam);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the window as painted. Without it Windows would keep producing
        // WM_PAINT and the loop in PumpMessages would not end.
        HDC dc = BeginPaint(window, &paint);
        Tumbo_Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        // the tests drive the engine's timers themselves
        return 0;
    case WM_TEST_BOX_UP:
        RunBoxHandler(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

static void RegisterHostClass(void)
{
    // A class name can be registered once per process, so every later host reuses the first
    // registration.
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = TestHostProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    windowClass.lpszClassName = HOST_CLASS;
    RegisterClassA(&windowClass);
    registered = true;
}

HWND CreateTestHost(int width, int height)
{
    RegisterHostClass();
    // Reset before the window exists, because creating it already calls TestHostProc, and what
    // arrives then belongs to the new host.
    hostEvents = HostEvents();
    HWND window = CreateWindowExA(0, HOST_CLASS, "Tumbo test host", WS_POPUP | WS_VISIBLE, 0, 0,
                                  width, height, NULL, NULL, GetModuleHandleA(NULL), NULL);
    PumpMessages();
    return window;
}

void DestroyTestHost(HWND window)
{
    DestroyWindow(window);
    PumpMessages();
}

void PumpMessages(void)
{
    MSG message;
    // The NULL window takes messages for every window of this thread, and messages posted while
    // dispatching are handled in the same call. An empty queue ends the loop without waiting.
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

HINSTANCE TestModule(void)
{
    return GetModuleHandleA(NULL);
}

void AttachTestEngine(void)
{
    // engineAttached keeps attach and detach paired: a second attach detaches first for a clean
    // start, and a test that has detached the engine itself can still go through a normal
    // tear-down.
    if (engineAttached)
        DetachEngine();
    AttachEngine(TestModule());
    engineAttached = true;
}

void DetachTestEngine(void)
{
    if (engineAttached)
        DetachEngine();
    engineAttached = false;
}

void EngineTest::SetUp()
{
    AttachTestEngine();
    window = CreateTestHost(hostWidth, hostHeight);
    // A fatal failure here makes Google Test skip the test's body, but TearDown still runs.
    ASSERT_TRUE(window != NULL);
    TakeMessageBoxes();
}

void EngineTest::TearDown()
{
    // The window goes first, so messages sent while it is destroyed still reach an attached
    // engine.
    DestroyTestHost(window);
    DetachTestEngine();
#ifndef _WIN32
    PlatformSetWindowWriteHook(NULL, NULL);
    PlatformClearFailures();
#endif
}

void TickTimer(HWND window, UINT timerId, int count)
{
    for (int i = 0; i < count; i++)
        Tumbo_Timer(window, timerId);
}

int FinishWalk(HWND window, int limit)
{
    // Compared with the count on entry, so frames ended earlier do not stop the loop. If the count
    // is 2 and the fifth tick brings it to 3, the result is 5; a walk that never ends returns
    // limit.
    int before = hostEvents.endFrameCount;
    int ticks = 0;
    while (hostEvents.endFrameCount == before && ticks < limit) {
        Tumbo_Timer(window, IDT_WALK);
        ticks++;
    }
    return ticks;
}

static std::string ScratchFolder(void)
{
#ifdef _WIN32
    char temp[MAX_PATH];
    // The path from GetTempPathA ends in a backslash, so the folder name can follow directly.
    GetTempPathA(sizeof temp, temp);
    std::string folder = std::string(temp) + "tumbo-tests-" + std::to_string(_getpid());
    CreateDirectoryA(folder.c_str(), NULL);
    return folder + "\\";
#else
    std::string folder = "/tmp/tumbo-tests-" + std::to_string(getpid());
    std::string command = "mkdir -p " + folder;
    if (system(command.c_str()) != 0)
        return "/tmp/";
    return folder + "/";
#endif
}

std::string ScratchPath(const std::string &name)
{
    // The folder is made on the first call and kept for the rest of the run.
    static std::string folder = ScratchFolder();
    return folder + name;
}

void WriteFileBytes(const std::string &path, const std::vector<unsigned char> &bytes)
{
    // Binary mode keeps Windows from turning each 0x0A byte into two; trunc drops what an older
    // file held.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
}

bool LengthenFile(const std::string &path, uint64_t length)
{
#ifdef _WIN32
    // OPEN_EXISTING makes a missing file an error instead of creating it, as truncate does in the
    // other branch.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    // The length is passed as two 32-bit halves: 0x140000000 gives 1 as the high and 0x40000000 as
    // the low half.
    LONG high = (LONG)(length >> 32);
    // A low half of 0xFFFFFFFF looks the same as INVALID_SET_FILE_POINTER, so GetLastError decides
    // whether the move really failed.
    bool lengthened = (SetFilePointer(file, (LONG)(uint32_t)length, &high, FILE_BEGIN) !=
                           INVALID_SET_FILE_POINTER ||
                       GetLastError() == NO_ERROR) &&
                      SetEndOfFile(file);
    CloseHandle(file);
    return lengthened;
#else
    return truncate(path.c_str(), (off_t)length) == 0;
#endif
}

// Message boxes.
#ifdef _WIN32

// Under Wine (and Windows) a hook on the thread sees every message box as it
// is activated, reads it and closes it, so no test waits for a click.
static std::vector<CapturedBox> capturedBoxes;
// The box last read. CatchBox writes it under boxLock, but both threads also read it without the
// lock as a quick way out.
static HWND volatile lastCaught;
// the hooks catch boxes on the test's thread, the watchdog on its own
static CRITICAL_SECTION boxLock;
static HHOOK boxHook;

struct IconSearch {
    HICON shown;
};

static BOOL CALLBACK FindIconControl(HWND child, LPARAM data)
{
    char className[32];
    GetClassNameA(child, className, sizeof className);
    // The box's text is a Static control too; it yields no icon, so the search goes on to the next
    // child.
    if (_stricmp(className, "Static") != 0)
        return TRUE;
    HICON icon = (HICON)SendMessageA(child, STM_GETICON, 0, 0);
    if (icon) {
        ((IconSearch *)data)->shown = icon;
        return FALSE;
    }
    return TRUE;
}

static UINT IconOfBox(HWND box)
{
    IconSearch search = {NULL};
    EnumChildWindows(box, FindIconControl, (LPARAM)&search);
    if (!search.shown)
        return 0;
    struct {
        LPCSTR id;
        UINT flag;
    } icons[] = {{IDI_HAND, MB_ICONERROR},
                 {IDI_EXCLAMATION, MB_ICONWARNING},
                 {IDI_ASTERISK, MB_ICONINFORMATION},
                 {IDI_QUESTION, MB_ICONQUESTION}};
    // LoadIconA with no module returns the shared handle of a system icon, so comparing handles is
    // enough. An icon matching none of the four gives 0xFFFFFFFF, while 0 means no icon at all.
    for (auto &icon : icons)
        if (LoadIconA(NULL, icon.id) == search.shown)
            return icon.flag;
    return 0xFFFFFFFF;
}

// Reads the box and closes it, once: the owner's message comes first, and
// the box's loop dispatches it. The box is read outside the lock, since
// reading it from the watchdog's thread waits for the test's thread.
static void CatchBox(HWND box)
{
    char className[32];
    GetClassNameA(box, className, sizeof className);
    if (strcmp(className, "#32770") != 0 || box == lastCaught)
        return;
    char text[1024] = "";
    char caption[256] = "";
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    GetWindowTextA(box, caption, sizeof caption);
    CapturedBox captured;
    captured.text = text;
    captured.caption = caption;
    captured.icon = IconOfBox(box);
    captured.owner = GetWindow(box, GW_OWNER);
    EnterCriticalSection(&boxLock);
    // Checked again under the lock, since both threads may have passed the first test while
    // reading the same box; the second one then records and posts nothing.
    if (box != lastCaught) {
        lastCaught = box;
        capturedBoxes.push_back(captured);
        if (captured.owner)
            PostMessageA(captured.owner, WM_TEST_BOX_UP, 0, 0);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    LeaveCriticalSection(&boxLock);
}

static HHOOK filterHook;

static LRESULT CALLBACK BoxHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
        CatchBox((HWND)wParam);
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

// A loaded Wine may show a box without activating it; its modal loop still
// hands every message it takes to this filter.
static LRESULT CALLBACK BoxFilterProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX) {
        const MSG *message = (const MSG *)lParam;
        // The message may be for a button inside the box, so the search climbs to the top-level
        // window.
        HWND box = message->hwnd ? GetAncestor(message->hwnd, GA_ROOT) : NULL;
        if (box)
            CatchBox(box);
    }
    return CallNextHookEx(filterHook, code, wParam, lParam);
}

// Catches any box the hooks missed, so that no test hangs on one.
static unsigned __stdcall BoxWatchdog(void *mainThread)
{
    for (;;) {
        Sleep(3000);
        HWND box = NULL;
        // Passing the previous find back in steps through all top-level dialogs. Other programs
        // use the same class, hence the process and thread checks.
        while ((box = FindWindowExA(NULL, box, "#32770", NULL)) != NULL) {
            DWORD process = 0;
            DWORD thread = GetWindowThreadProcessId(box, &process);
            if (process == GetCurrentProcessId() && thread == (DWORD)(uintptr_t)mainThread &&
                box != lastCaught) {
                fprintf(stderr, "watchdog: catching a message box the hooks missed\n");
                CatchBox(box);
            }
        }
    }
    return 0;
}

static bool StartBoxCapture(void)
{
    // The lock must exist before the hooks and the watchdog start, as CatchBox enters it from
    // either thread.
    InitializeCriticalSection(&boxLock);
    boxHook = SetWindowsHookExA(WH_CBT, BoxHookProc, NULL, GetCurrentThreadId());
    filterHook = SetWindowsHookExA(WH_MSGFILTER, BoxFilterProc, NULL, GetCurrentThreadId());
    _beginthreadex(NULL, 0, BoxWatchdog, (void *)(uintptr_t)GetCurrentThreadId(), 0, NULL);
    return boxHook != NULL;
}

// Runs during static initialisation, so the hooks belong to the thread that starts the program. It
// has to stay below capturedBoxes, which is then already constructed.
static bool boxCaptureStarted = StartBoxCapture();

std::vector<CapturedBox> TakeMessageBoxes(void)
{
    (void)boxCaptureStarted;
    std::vector<CapturedBox> boxes;
    EnterCriticalSection(&boxLock);
    // The swap hands over the boxes and empties the list in one step under the lock, so none is
    // lost or returned twice.
    boxes.swap(capturedBoxes);
    LeaveCriticalSection(&boxLock);
    return boxes;
}

#else

static void OnLayerBox(HWND owner, void *context)
{
    (void)context;
    RunBoxHandler(owner);
}

static bool StartBoxHook(void)
{
    PlatformSetMessageBoxHook(OnLayerBox, NULL);
    return true;
}

static bool boxHookStarted = StartBoxHook();

std::vector<CapturedBox> TakeMessageBoxes(void)
{
    (void)boxHookStarted;
    std::vector<CapturedBox> boxes;
    int count = PlatformMessageBoxCount();
    for (int i = 0; i < count; i++) {
        const PlatformMessageBox *record = PlatformMessageBoxAt(i);
        CapturedBox captured;
        captured.text = record->text;
        captured.caption = record->caption;
        // Keeping just the icon bits gives the same MB_ICON values that IconOfBox returns on
        // Windows.
        captured.icon = record->flags & MB_ICONMASK;
        captured.owner = record->owner;
        boxes.push_back(captured);
    }
    // Cleared after the loop, because record points into the layer's list.
    PlatformClearMessageBoxes();
    return boxes;
}

#endif

// Joins surrogate pairs before encoding: D83D DE00 becomes 0x1F600 and is written as F0 9F 98 80.
// A lone surrogate is encoded as three bytes like any other unit, and NULL gives an empty string.
// Reading text[i + 1] stays in bounds because text[i] is not the terminator.
std::string Utf8Of(const WCHAR *text)
{
    std::string utf8;
    for (size_t i = 0; text && text[i]; i++) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            i++;
        }
        if (c < 0x80) {
            utf8 += (char)c;
        } else if (c < 0x800) {
            utf8 += (char)(0xC0 | c >> 6);
            utf8 += (char)(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += (char)(0xE0 | c >> 12);
            utf8 += (char)(0x80 | (c >> 6 & 0x3F));
            utf8 += (char)(0x80 | (c & 0x3F));
        } else {
            utf8 += (char)(0xF0 | c >> 18);
            utf8 += (char)(0x80 | (c >> 12 & 0x3F));
            utf8 += (char)(0x80 | (c >> 6 & 0x3F));
            utf8 += (char)(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

std::vector<WCHAR> WideOf(const std::string &utf8)
{
    std::vector<WCHAR> wide;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char lead = (unsigned char)utf8[i];
        // count is the number of bytes after the lead, and the shifted mask keeps the lead's own
        // bits. For E2 82 AC, count is 2 and the values run 0x02, 0x82, 0x20AC. A sequence cut off
        // by the end of the string uses the bytes there are.
        int count = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        uint32_t c = count == 0 ? lead : lead & (0x3F >> count);
        for (int k = 1; k <= count && i + k < utf8.size(); k++)
            c = c << 6 | ((unsigned char)utf8[i + k] & 0x3F);
        i += (size_t)count + 1;
        if (c >= 0x10000) {
            // The reverse of the joining in Utf8Of: 0x1F600 less 0x10000 is 0xF600, which splits
            // into 0x3D and 0x200 and gives D83D DE00.
            wide.push_back((WCHAR)(0xD800 + ((c - 0x10000) >> 10)));
            wide.push_back((WCHAR)(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            wide.push_back((WCHAR)c);
        }
    }
    // The terminator counts in size(), so even an empty text gives one element and data() can be
    // passed as a string.
    wide.push_back(0);
    return wide;
}
