// host_test.cpp - TumboAPP's main window, menu, background, about box and
// binding, driven inside this test program with the host's own code and
// resources. The library it binds is chosen per test by the folder the
// loader searches: the real TUMBO95.DLL (engine/), a recording stand-in with
// every name (fake/), one without the wide entry points (older/), one with
// only some names (partial/), or none at all.
// A second group starts the real TumboAPP.exe and talks to it by messages.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "fakeengine.h"
#include "tumboapp.h"

namespace {

// ---- message boxes and dialogs, caught as they open -------------------------

struct SeenBox {
    std::string caption;
    std::string text;  // the message box's text control (id 0xFFFF)
    bool warningIcon;
    HWND owner;
    POINT clientCorner;  // on the screen
};

std::vector<SeenBox> seenBoxes;
// What happens to a box once it is recorded; OK closes it by default.
std::function<void(HWND)> onBox;

void CloseWithOk(HWND box)
{
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The icon of a box sits in a static control whose identifier differs between
// systems: look for it by its style.
BOOL CALLBACK FindIcon(HWND child, LPARAM found)
{
    if (ClassOf(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON *>(found) = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        return FALSE;
    }
    return TRUE;
}

LRESULT CALLBACK CatchBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    HWND box = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && ClassOf(box) == "#32770") {
        SeenBox seen;
        char text[256] = "";
        GetWindowTextA(box, text, sizeof text);
        seen.caption = text;
        text[0] = '\0';
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        seen.text = text;
        HICON icon = NULL;
        EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&icon));
        seen.warningIcon = icon != NULL && icon == LoadIconA(NULL, IDI_WARNING);
        seen.owner = GetWindow(box, GW_OWNER);
        seen.clientCorner = {0, 0};
        ClientToScreen(box, &seen.clientCorner);
        seenBoxes.push_back(seen);
        if (onBox) {
            onBox(box);
        }
    }
    return CallNextHookEx(NULL, code, wParam, lParam);
}

// ---- the watchdog: no test may hang on a box left open ----------------------

DWORD testThread;
volatile LONG watchdogArmedAt;  // tick count when the running test started, 0 when idle
volatile LONG watchdogFired;
std::vector<HANDLE> startedPrograms;
const DWORD watchdogLimit = 120000;

BOOL CALLBACK CloseDialog(HWND window, LPARAM)
{
    if (ClassOf(window) == "#32770") {
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
}

DWORD WINAPI Watchdog(LPVOID)
{
    for (;;) {
        Sleep(1000);
        LONG armedAt = watchdogArmedAt;
        // signed: armedAt may lie a millisecond ahead of the clock (its low bit is set)
        LONG elapsed = static_cast<LONG>(GetTickCount() - static_cast<DWORD>(armedAt));
        if (armedAt == 0 || elapsed < static_cast<LONG>(watchdogLimit)) {
            continue;
        }
        watchdogFired = 1;
        fprintf(stderr, "watchdog: the test hangs; closing its dialogs and programs\n");
        EnumThreadWindows(testThread, CloseDialog, 0);
        for (HANDLE program : startedPrograms) {
            TerminateProcess(program, 99);
        }
        Sleep(30000);
        if (watchdogArmedAt == armedAt) {
            fprintf(stderr, "watchdog: still hanging, giving up\n");
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}

struct WatchdogListener : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override
    {
        watchdogFired = 0;
        watchdogArmedAt = static_cast<LONG>(GetTickCount() | 1);
    }
    void OnTestEnd(const testing::TestInfo &) override { watchdogArmedAt = 0; }
};

// ---- the host window under test ---------------------------------------------

std::string TestFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(NULL, path, sizeof path);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            continue;  // the host's quit; a modal loop must not see it
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

const std::string engineFolder = "engine";
const std::string fakeFolder = "fake";
const std::string olderFolder = "older";
const std::string partialFolder = "partial";
const std::string noLibrary = "";

FakeEngineRecord *FakeRecord()
{
    HMODULE module = GetModuleHandleA("TUMBO95.DLL");
    auto get = reinterpret_cast<GetFakeEngineRecordProc>(
        reinterpret_cast<void (*)(void)>(GetProcAddress(module, "GetFakeEngineRecord")));
    return get != NULL ? get() : NULL;
}

struct MenuItem {
    UINT id;
    const char *text;
};

const MenuItem menuItems[] = {
    {IDM_TEXTFRAMEWALK, "&Text Frame Walk"},
    {IDM_MULTILINGUAL, "&Multilingual Text Frame Walk"},
    {IDM_PLAYRESOURCE, "&Play Toon Resource"},
    {IDM_PLAYFILE, "Play &Sample Toon File"},
    {IDM_ABOUT, "&About this Sample.."},
    {IDM_EXIT, "E&xit"},
    {IDM_PAUSE, "&Pause Playback"},
    {IDM_CHARACTERFILE, "Character..."},
    {IDM_TUMBO, "Tumbo"},
    {IDM_STOP, "Stop Playback"},
    {IDM_SIZEFOLLOW, "&Follow the Screen"},
    {IDM_SIZE100, "&100 %"},
    {IDM_SIZE150, "1&50 %"},
    {IDM_SIZE200, "&200 %"},
};

const UINT sizeCommands[] = {IDM_SIZEFOLLOW, IDM_SIZE100, IDM_SIZE150, IDM_SIZE200};

bool Grayed(HWND window, UINT id)
{
    return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0;
}

// Commands on: 101..104, the multilingual walk, the character commands and
// his sizes enabled, Pause and Stop grayed; off: the other way round. Exit is
// enabled in both. The multilingual walk, the character commands, the sizes
// and Stop stay grayed without their entry points.
void ExpectCommands(HWND window, bool on)
{
    for (UINT id : {IDM_TEXTFRAMEWALK, IDM_PLAYRESOURCE, IDM_PLAYFILE, IDM_ABOUT}) {
        EXPECT_EQ(!on, Grayed(window, id)) << "command " << id;
    }
    EXPECT_EQ(on, Grayed(window, IDM_PAUSE));
    EXPECT_FALSE(Grayed(window, IDM_EXIT));
    bool characters = on && (library.loadCharacterFile != NULL || library.loadCharacterFileW != NULL);
    EXPECT_EQ(!(on && library.playToonFrameW != NULL), Grayed(window, IDM_MULTILINGUAL));
    EXPECT_EQ(!characters, Grayed(window, IDM_CHARACTERFILE));
    EXPECT_EQ(!characters, Grayed(window, IDM_TUMBO));
    EXPECT_EQ(on || library.stopPlayback == NULL, Grayed(window, IDM_STOP));
    for (UINT id : sizeCommands) {
        EXPECT_EQ(!(on && library.setScale != NULL), Grayed(window, id)) << "command " << id;
    }
}

bool Checked(HWND window, UINT id)
{
    return (GetMenuState(GetMenu(window), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

std::string PauseText(HWND window)
{
    char text[64] = "";
    GetMenuStringA(GetMenu(window), IDM_PAUSE, text, sizeof text, MF_BYCOMMAND);
    return text;
}

class HostWindow : public testing::Test {
protected:
    HWND window = NULL;

    // Opens the main window with TUMBO95.DLL taken from folder (none when empty),
    // sized to the given client area at the screen's top-left corner.
    void Open(const std::string &folder, int width = 600, int height = 400)
    {
        static ATOM registered = RegisterHostClass(GetModuleHandleA(NULL));
        ASSERT_NE(0, registered);
        SetDllDirectoryA(folder.empty() ? "" : (TestFolder() + folder).c_str());
        window = CreateHostWindow(GetModuleHandleA(NULL));
        ASSERT_NE(nullptr, window);
        RECT frame = {0, 0, width, height};
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, TRUE);
        SetWindowPos(window, HWND_TOP, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_SHOWWINDOW);
        UpdateWindow(window);
        PumpMessages();
    }

    void Close()
    {
        if (window != NULL && IsWindow(window)) {
            DestroyWindow(window);
        }
        window = NULL;
        PumpMessages();
    }

    void SetUp() override
    {
        seenBoxes.clear();
        onBox = CloseWithOk;
        poseCounter = 0;
        ZeroMemory(&stepFrame, sizeof stepFrame);
    }

    void TearDown() override
    {
        Close();
        EXPECT_EQ(nullptr, GetModuleHandleA("TUMBO95.DLL")) << "the library outlived the window";
        EXPECT_EQ(0, watchdogFired) << "a box was left open";
    }

    void Command(UINT id) { SendMessageA(window, WM_COMMAND, id, 0); }
    void Click(int x, int y) { SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
};

// ---- the window, its menu and the binding -----------------------------------

TEST_F(HostWindow, ClassTitleAndMenuAfterBinding)
{
    Open(engineFolder);
    EXPECT_TRUE(seenBoxes.empty());
    ASSERT_NE(nullptr, library.module);
    EXPECT_EQ("TumboAPP", ClassOf(window));
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ("Tumbo Sample Application", title);

    HMENU bar = GetMenu(window);
    ASSERT_EQ(4, GetMenuItemCount(bar));
    char text[64] = "";
    GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Options", text);
    GetMenuStringA(bar, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ("&Size", text);
    HMENU options = GetSubMenu(bar, 0);
    ASSERT_EQ(10, GetMenuItemCount(options));
    EXPECT_NE(0u, GetMenuState(options, 4, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_NE(0u, GetMenuState(options, 7, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(IDM_PAUSE, GetMenuItemID(bar, 2));
    EXPECT_EQ(IDM_STOP, GetMenuItemID(bar, 3));
    const struct {
        UINT id;
        int position;
    } popup[] = {{IDM_TEXTFRAMEWALK, 0}, {IDM_MULTILINGUAL, 1}, {IDM_PLAYRESOURCE, 2},
                 {IDM_PLAYFILE, 3},      {IDM_CHARACTERFILE, 5}, {IDM_TUMBO, 6},
                 {IDM_ABOUT, 8},         {IDM_EXIT, 9}};
    for (const auto &item : popup) {
        EXPECT_EQ(item.id, GetMenuItemID(options, item.position));
    }
    HMENU size = GetSubMenu(bar, 1);
    ASSERT_EQ(5, GetMenuItemCount(size));
    EXPECT_NE(0u, GetMenuState(size, 1, MF_BYPOSITION) & MF_SEPARATOR);
    const struct {
        UINT id;
        int position;
    } sizes[] = {{IDM_SIZEFOLLOW, 0}, {IDM_SIZE100, 2}, {IDM_SIZE150, 3}, {IDM_SIZE200, 4}};
    for (const auto &item : sizes) {
        EXPECT_EQ(item.id, GetMenuItemID(size, item.position));
    }
    for (const MenuItem &item : menuItems) {
        GetMenuStringA(bar, item.id, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(item.text, text) << "command " << item.id;
    }
    ExpectCommands(window, true);

    // The resource itself holds the same state: only Pause and Stop grayed,
    // and he follows the screen.
    HMENU resource = LoadMenuA(GetModuleHandleA(NULL), "MENU");
    ASSERT_NE(nullptr, resource);
    for (const MenuItem &item : menuItems) {
        UINT state = GetMenuState(resource, item.id, MF_BYCOMMAND);
        EXPECT_EQ(item.id == IDM_PAUSE || item.id == IDM_STOP, (state & MF_GRAYED) != 0) << "command " << item.id;
        EXPECT_EQ(item.id == IDM_SIZEFOLLOW, (state & MF_CHECKED) != 0) << "command " << item.id;
    }
    DestroyMenu(resource);
}

TEST_F(HostWindow, MissingLibraryIsReportedOnceAndLeavesTheCommandsOff)
{
    Open(noLibrary);
    ASSERT_EQ(1u, seenBoxes.size());
    EXPECT_EQ("Tumbo95.dll - LoadLibrary function failed!", seenBoxes[0].text);
    EXPECT_EQ("Load Error in TumboAPP", seenBoxes[0].caption);
    EXPECT_TRUE(seenBoxes[0].warningIcon);
    EXPECT_EQ(window, seenBoxes[0].owner);
    EXPECT_EQ(nullptr, library.module);
    ExpectCommands(window, false);

    // Everything meant for the library is swallowed; Pause does nothing.
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } const swallowed[] = {
        {WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200)}, {WM_TIMER, IDT_WALK, 0}, {WM_TOON_ENDFRAME, 0, 0},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10)}, {WM_COMMAND, IDM_PAUSE, 0},
        {WM_COMMAND, IDM_TEXTFRAMEWALK, 0}, {WM_COMMAND, IDM_MULTILINGUAL, 0},
        {WM_COMMAND, IDM_PLAYRESOURCE, 0}, {WM_COMMAND, IDM_PLAYFILE, 0},
        {WM_COMMAND, IDM_CHARACTERFILE, 0}, {WM_COMMAND, IDM_TUMBO, 0}, {WM_COMMAND, IDM_STOP, 0},
        {WM_COMMAND, IDM_SIZE200, 0},
    };
    for (const Message &m : swallowed) {
        EXPECT_EQ(0, SendMessageA(window, m.message, m.wParam, m.lParam)) << "message " << m.message;
    }
    EXPECT_EQ(0, poseCounter);
    EXPECT_EQ("&Pause Playback", PauseText(window));
    EXPECT_TRUE(Checked(window, IDM_SIZEFOLLOW));
    ExpectCommands(window, false);
    EXPECT_EQ(1u, seenBoxes.size());

    // Still usable for the about box and Exit.
    Command(IDM_ABOUT);
    ASSERT_EQ(2u, seenBoxes.size());
    EXPECT_EQ("About this Sample..", seenBoxes[1].caption);
    Command(IDM_EXIT);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(HostWindow, PartialLibraryBindsTheNamesItOffers)
{
    Open(partialFolder);
    ASSERT_NE(nullptr, library.module);
    ASSERT_NE(nullptr, FakeRecord());
    EXPECT_TRUE(seenBoxes.empty());
    struct Slot {
        const char *name;
        bool bound;
    } const slots[] = {
        {"Tumbo_Size", library.tumboSize != NULL},
        {"Tumbo_Paint", library.tumboPaint != NULL},
        {"Tumbo_Timer", library.tumboTimer != NULL},
        {"Tumbo_EndFrame", library.tumboEndFrame != NULL},
        {"TumboPlayToonFrame", library.playToonFrame != NULL},
        {"TumboPlayToonStep", library.playToonStep != NULL},
        {"TumboPlayToonFile", library.playToonFile != NULL},
        {"TumboPlayToonResource", library.playToonResource != NULL},
        {"IsTumboPlaying", library.isPlaying != NULL},
        {"PauseTumboPlayback", library.pausePlayback != NULL},
        {"ContinueTumboPlayback", library.continuePlayback != NULL},
        {"TumboStopPlayback", library.stopPlayback != NULL},
        {"TumboLoadCharacterFile", library.loadCharacterFile != NULL},
        {"TumboPaintWindow", library.paintWindow != NULL},
        {"TumboPlayToonFileW", library.playToonFileW != NULL},
        {"TumboLoadCharacterFileW", library.loadCharacterFileW != NULL},
        {"TumboPlayToonFrameW", library.playToonFrameW != NULL},
        {"TumboPlayToonStepW", library.playToonStepW != NULL},
        {"TumboSetScale", library.setScale != NULL},
        {"TumboHitTest", library.hitTest != NULL},
    };
    for (const Slot &slot : slots) {
        bool offered = GetProcAddress(library.module, slot.name) != NULL;
        EXPECT_EQ(offered, slot.bound) << slot.name;
    }
    EXPECT_EQ(nullptr, library.pausePlayback);  // the stand-in leaves these out
    EXPECT_EQ(nullptr, library.playToonStep);
    EXPECT_EQ(nullptr, library.stopPlayback);
    EXPECT_EQ(nullptr, library.loadCharacterFile);
    ExpectCommands(window, true);

    // What needs a missing name does nothing: clicks, the resource toon, Pause.
    FakeEngineRecord *record = FakeRecord();
    record->playing = 1;
    Click(100, 100);
    Command(IDM_PLAYRESOURCE);
    Command(IDM_PAUSE);
    EXPECT_EQ(0, poseCounter);
    EXPECT_EQ(0, record->playingCalls);
    EXPECT_EQ(0, record->continueCalls);
    EXPECT_EQ("&Pause Playback", PauseText(window));
    ExpectCommands(window, true);

    // What is there works.
    Command(IDM_TEXTFRAMEWALK);
    EXPECT_EQ(1, record->frameCalls);
    ExpectCommands(window, false);
    Command(IDM_STOP);
    ExpectCommands(window, false);
}

// The wide entry points, and his sizes and the hit test that came after them,
// are bound where the library offers them; a library without them keeps the
// commands that have an ANSI form.
TEST_F(HostWindow, WideEntryPointsAreBoundWhereOffered)
{
    for (const std::string &folder : {fakeFolder, olderFolder}) {
        SCOPED_TRACE(folder);
        Open(folder);
        ASSERT_NE(nullptr, library.module);
        bool wide = folder == fakeFolder;
        EXPECT_EQ(wide, library.playToonFileW != NULL);
        EXPECT_EQ(wide, library.loadCharacterFileW != NULL);
        EXPECT_EQ(wide, library.playToonFrameW != NULL);
        EXPECT_EQ(wide, library.playToonStepW != NULL);
        EXPECT_EQ(wide, library.setScale != NULL);
        EXPECT_EQ(wide, library.hitTest != NULL);
        EXPECT_NE(nullptr, library.playToonFile);
        EXPECT_NE(nullptr, library.loadCharacterFile);
        EXPECT_NE(nullptr, library.playToonStep);
        ExpectCommands(window, true);
        EXPECT_EQ(!wide, Grayed(window, IDM_MULTILINGUAL));
        Close();
    }
    EXPECT_TRUE(seenBoxes.empty());
}

TEST_F(HostWindow, BindingTwiceLoadsOnceAndUnbindingReleases)
{
    Open(fakeFolder);
    HMODULE module = library.module;
    ASSERT_NE(nullptr, module);
    BindEngine(window);
    EXPECT_EQ(module, library.module);
    EXPECT_TRUE(seenBoxes.empty());

    UnbindEngine(window);
    EXPECT_EQ(nullptr, library.module);
    EXPECT_EQ(nullptr, library.tumboSize);
    EXPECT_EQ(nullptr, library.continuePlayback);
    EXPECT_EQ(nullptr, library.playToonFileW);
    EXPECT_EQ(nullptr, library.loadCharacterFileW);
    EXPECT_EQ(nullptr, library.playToonFrameW);
    EXPECT_EQ(nullptr, library.playToonStepW);
    EXPECT_EQ(nullptr, library.setScale);
    EXPECT_EQ(nullptr, library.hitTest);
    EXPECT_EQ(nullptr, GetModuleHandleA("TUMBO95.DLL")) << "bound twice, released once";
    ExpectCommands(window, false);
    UnbindEngine(window);
    EXPECT_EQ(nullptr, library.module);
}

// ---- routing to the library --------------------------------------------------

TEST_F(HostWindow, MessagesAreForwardedToTheLibrary)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);

    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(321, 123));
    EXPECT_EQ(MAKELPARAM(321, 123), record->sizeParam);
    EXPECT_EQ(window, record->window);

    // Every timer goes to the library, its own or not.
    for (UINT id : {1000u, 1001u, 1002u, 1003u, 999u, 4711u}) {
        SendMessageA(window, WM_TIMER, id, 0);
        EXPECT_EQ(id, record->timerId);
    }
    EXPECT_EQ(6, record->timerCalls);

    SendMessageA(window, WM_TOON_ENDFRAME, 0, 0);
    EXPECT_EQ(1, record->endFrameCalls);

    int paints = record->paintCalls;
    InvalidateRect(window, NULL, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(paints + 1, record->paintCalls);
}

// ---- the two states of the menu ----------------------------------------------

TEST_F(HostWindow, ToonDoneSwitchesTheCommandsOnWhateverStartedThePlay)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    struct Start {
        const char *name;
        std::function<void()> start;
        int *calls;
    } const starts[] = {
        {"text frame walk", [&] { Command(IDM_TEXTFRAMEWALK); }, &record->frameCalls},
        {"multilingual walk", [&] { Command(IDM_MULTILINGUAL); }, &record->frameWCalls},
        {"toon resource", [&] { Command(IDM_PLAYRESOURCE); }, &record->resourceCalls},
        {"click", [&] { Click(50, 60); }, &record->stepCalls},
    };
    for (const Start &s : starts) {
        SCOPED_TRACE(s.name);
        int calls = *s.calls;
        s.start();
        EXPECT_EQ(calls + 1, *s.calls);
        ExpectCommands(window, false);
        SendMessageA(window, WM_TOON_DONE, 0, 0);
        ExpectCommands(window, true);
    }
}

TEST_F(HostWindow, RefusedPlaysLeaveTheCommandsOn)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    record->refusePlays = 1;
    Command(IDM_TEXTFRAMEWALK);
    Command(IDM_PLAYRESOURCE);
    Command(IDM_MULTILINGUAL);
    EXPECT_EQ(1, record->frameWCalls);
    EXPECT_EQ(2, record->frameCalls);
    EXPECT_EQ(1, record->resourceCalls);
    ExpectCommands(window, true);
    // A click switches them off before the library is asked.
    Click(50, 60);
    ExpectCommands(window, false);
}

// ---- the commands --------------------------------------------------------------

TEST_F(HostWindow, PlayCommandsPassTheirArguments)
{
    Open(fakeFolder, 600, 400);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    Command(IDM_TEXTFRAMEWALK);
    EXPECT_EQ(300, record->frameX);
    EXPECT_EQ(200, record->frameY);
    EXPECT_EQ(7, record->framePose);
    EXPECT_EQ(1, record->frameBlink);
    EXPECT_STREQ("Tumbo's animations provided by Dorvo Software!", record->frameText);
    EXPECT_EQ(window, record->window);

    Command(IDM_PLAYRESOURCE);
    EXPECT_EQ(GetModuleHandleA(NULL), record->resourceModule);
    EXPECT_STREQ("intro", record->resourceName);
}

// He greets in seven languages, more than a bubble holds, through the wide
// entry point only: a library without it leaves the command grayed.
TEST_F(HostWindow, MultilingualWalkSaysTheGreetingInTheWideForm)
{
    Open(fakeFolder, 600, 400);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    Command(IDM_MULTILINGUAL);
    EXPECT_EQ(1, record->frameWCalls);
    EXPECT_EQ(1, record->frameCalls);
    EXPECT_EQ(300, record->frameX);
    EXPECT_EQ(200, record->frameY);
    EXPECT_EQ(1, record->frameBlink);
    EXPECT_EQ(window, record->window);
    EXPECT_GT(record->frameTextLength, 2 * 71) << "more than two bubbles of the ANSI form";
    std::wstring text(record->frameTextW);
    for (const wchar_t *word : {L"Hello", L"Zażółć gęślą jaźń", L"Здравствуйте", L"Γειά σας", L"ようこそ",
                                L"欢迎", L"어서 오세요"}) {
        EXPECT_NE(std::wstring::npos, text.find(word)) << "the greeting lacks word " << text.size();
    }
    ExpectCommands(window, false);
    Close();

    Open(olderFolder);
    record = FakeRecord();
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(Grayed(window, IDM_MULTILINGUAL));
    Command(IDM_MULTILINGUAL);
    EXPECT_EQ(0, record->frameCalls);
    ExpectCommands(window, true);
}

std::wstring Caption(HWND window)
{
    WCHAR text[600] = L"";
    GetWindowTextW(window, text, 600);
    return text;
}

// Each page he says shows in the caption, its line breaks as spaces, and the
// library's timing holds (the answer is 0); the title comes back when the
// play ends or is stopped.
TEST_F(HostWindow, SpokenPagesShowInTheCaptionUntilThePlayEnds)
{
    Open(fakeFolder);
    const struct {
        const wchar_t *page;
        const wchar_t *caption;
    } pages[] = {
        {L"Hello, and welcome!", L"Tumbo Sample Application - Hello, and welcome!"},
        {L"Здравствуйте!\r\nΓειά σας!", L"Tumbo Sample Application - Здравствуйте!  Γειά σας!"},
        {L"ようこそ!", L"Tumbo Sample Application - ようこそ!"},
        {L"", L"Tumbo Sample Application - "},
    };
    for (const std::function<void()> &end : std::vector<std::function<void()>>{
             [&] { SendMessageA(window, WM_TOON_DONE, 0, 0); }, [&] { Command(IDM_STOP); }}) {
        Command(IDM_MULTILINGUAL);
        WPARAM index = 0;
        for (const auto &p : pages) {
            EXPECT_EQ(0, SendMessageW(window, WM_TOON_SPEAK, index++, reinterpret_cast<LPARAM>(p.page)));
            EXPECT_EQ(p.caption, Caption(window));
        }
        end();
        EXPECT_EQ(L"Tumbo Sample Application", Caption(window));
        ExpectCommands(window, true);
    }
    // a page longer than a caption is cut, not overrun
    std::wstring page(2000, L'ж');
    EXPECT_EQ(0, SendMessageW(window, WM_TOON_SPEAK, 0, reinterpret_cast<LPARAM>(page.c_str())));
    std::wstring caption = Caption(window);
    EXPECT_EQ(511u, caption.size());
    EXPECT_EQ(L'ж', caption.back());
}

// What the real library's WM_TOON_SPEAK brings, recorded after the host's
// own window procedure has answered it.
struct SpokenPage {
    WPARAM index;
    std::wstring text;
    std::wstring caption;  // as the host left it
    LRESULT answer;
};
std::vector<SpokenPage> spokenPages;
WNDPROC hostProc;

LRESULT CALLBACK RecordSpokenPages(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT answer = CallWindowProcW(hostProc, window, message, wParam, lParam);
    if (message == WM_TOON_SPEAK) {
        spokenPages.push_back({wParam, reinterpret_cast<const WCHAR *>(lParam), Caption(window), answer});
    }
    return answer;
}

// With the real library the greeting comes up page after page, each in the
// caption as it comes, at the library's pace; the title is back at the end.
TEST_F(HostWindow, TheLibrarysPagesComeUpInTheCaptionInTurn)
{
    Open(engineFolder);
    ASSERT_NE(nullptr, library.playToonFrameW);
    spokenPages.clear();
    hostProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordSpokenPages)));
    Command(IDM_MULTILINGUAL);
    ExpectCommands(window, false);
    while (Grayed(window, IDM_TEXTFRAMEWALK) && !watchdogFired) {
        PumpMessages();
        Sleep(10);
    }
    ExpectCommands(window, true);
    EXPECT_EQ(L"Tumbo Sample Application", Caption(window));
    ASSERT_GE(spokenPages.size(), 2u);
    std::wstring said;
    for (size_t i = 0; i < spokenPages.size(); i++) {
        const SpokenPage &page = spokenPages[i];
        EXPECT_EQ(i, page.index);
        EXPECT_EQ(0, page.answer);
        std::wstring shown = page.text;
        for (wchar_t &c : shown) {
            c = (c == L'\r' || c == L'\n') ? L' ' : c;
        }
        EXPECT_EQ(L"Tumbo Sample Application - " + shown, page.caption);
        said += shown + L" ";
    }
    for (const wchar_t *word : {L"Hello", L"Zażółć", L"Здравствуйте", L"Γειά", L"ようこそ", L"欢迎", L"어서"}) {
        EXPECT_NE(std::wstring::npos, said.find(word)) << "not said: word " << said.size();
    }
}

TEST_F(HostWindow, CancelledOpenDialogDoesNothing)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    onBox = [](HWND box) { PostMessageA(box, WM_COMMAND, IDCANCEL, 0); };
    Command(IDM_PLAYFILE);
    ASSERT_EQ(1u, seenBoxes.size());
    EXPECT_EQ("Open Toon File", seenBoxes[0].caption);
    EXPECT_EQ(0, record->fileCalls);
    ExpectCommands(window, true);
}

// The wide name of a file of the test folder.
std::wstring WideTestPath(const std::wstring &name)
{
    std::string folder = TestFolder();
    WCHAR wide[MAX_PATH];
    int length = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide, MAX_PATH);
    return std::wstring(wide, length > 0 ? length - 1 : 0) + name;
}

void WriteTestFile(const std::wstring &path, const std::string &bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, NULL);
    CloseHandle(file);
}

std::string ReadAnsiFile(const char *path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        return "";
    }
    char bytes[64];
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, NULL);
    CloseHandle(file);
    return std::string(bytes, got);
}

// Types path into the open dialog's file name field and presses OK.
void ChooseInDialog(const std::wstring &path)
{
    onBox = [path](HWND box) {
        if (ClassOf(box) != "#32770" || GetDlgItem(box, 0xFFFF) != NULL) {
            CloseWithOk(box);  // a message box
            return;
        }
        // the file name field: of the Explorer-style dialog, and of the older one
        SetDlgItemTextW(box, 0x47C, path.c_str());
        SetDlgItemTextW(box, 0x480, path.c_str());
        PostMessageA(box, WM_COMMAND, IDOK, 0);
    };
}

// Both open dialogs hand the chosen path on in its wide form, whatever its
// characters; a library without the wide entry points gets the ANSI path, or
// the short one that names the same file when the ANSI code page lacks a
// character.
TEST_F(HostWindow, OpenDialogsHandTheChosenPathOnWideOrAnsi)
{
    CreateDirectoryW(WideTestPath(L"Мультфильмы").c_str(), NULL);
    const struct Case {
        const char *name;
        UINT command;
        const wchar_t *file;
        const std::string &folder;
    } cases[] = {
        {"toon, wide", IDM_PLAYFILE, L"Мультфильмы\\动画.tnf", fakeFolder},
        {"pack, wide", IDM_CHARACTERFILE, L"Мультфильмы\\动画.tch", fakeFolder},
        {"toon, ANSI", IDM_PLAYFILE, L"café.tnf", olderFolder},
        {"pack, ANSI", IDM_CHARACTERFILE, L"café.tch", olderFolder},
        {"toon, short", IDM_PLAYFILE, L"Мультфильмы\\动画.tnf", olderFolder},
        {"pack, short", IDM_CHARACTERFILE, L"Мультфильмы\\动画.tch", olderFolder},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring path = WideTestPath(c.file);
        WriteTestFile(path, c.name);
        Open(c.folder);
        FakeEngineRecord *record = FakeRecord();
        ASSERT_NE(nullptr, record);
        seenBoxes.clear();
        ChooseInDialog(path);
        Command(c.command);
        ASSERT_EQ(1u, seenBoxes.size()) << "the dialog, and no other box";
        bool toon = c.command == IDM_PLAYFILE;
        EXPECT_EQ(toon ? "Open Toon File" : "Open Character Pack", seenBoxes[0].caption);
        EXPECT_EQ(1, toon ? record->fileCalls : record->characterCalls);
        const WCHAR *widePath = toon ? record->filePathW : record->characterPathW;
        const char *ansiPath = toon ? record->filePath : record->characterPath;
        if (c.folder == fakeFolder) {
            EXPECT_EQ(1, toon ? record->fileWCalls : record->characterWCalls);
            EXPECT_EQ(path, widePath);
        } else {
            EXPECT_EQ(c.name, ReadAnsiFile(ansiPath)) << ansiPath;
            char ansi[MAX_PATH] = "";
            WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, MAX_PATH, NULL, NULL);
            EXPECT_EQ(c.file[0] == L'c', strcmp(ansi, ansiPath) == 0) << "the path as it is, when ANSI";
        }
        EXPECT_EQ(0, record->characterNull);
        ExpectCommands(window, !toon);
        Close();
        DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(WideTestPath(L"Мультфильмы").c_str());
}

// Character... loads the pack chosen in the open dialog, Tumbo the built-in
// character; both wait while a play runs, and Stop ends it: the commands are
// on again and Pause reads Pause, though no WM_TOON_DONE comes.
TEST_F(HostWindow, CharacterCommandsAndStopPlayback)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    std::wstring pack = WideTestPath(L"mascot.tch");
    WriteTestFile(pack, "pack");
    ChooseInDialog(pack);
    Command(IDM_CHARACTERFILE);
    ASSERT_EQ(1u, seenBoxes.size());
    EXPECT_EQ("Open Character Pack", seenBoxes[0].caption);
    EXPECT_EQ(1, record->characterCalls);
    EXPECT_EQ(1, record->characterWCalls);
    EXPECT_EQ(0, record->characterNull);
    EXPECT_EQ(pack, record->characterPathW);
    Command(IDM_TUMBO);
    EXPECT_EQ(2, record->characterCalls);
    EXPECT_EQ(2, record->characterWCalls);
    EXPECT_EQ(1, record->characterNull);
    DeleteFileW(pack.c_str());

    Command(IDM_TEXTFRAMEWALK);
    ExpectCommands(window, false);
    record->playing = 1;
    Command(IDM_PAUSE);
    EXPECT_EQ("&Continue Playback", PauseText(window));
    Command(IDM_STOP);
    EXPECT_EQ(1, record->stopCalls);
    EXPECT_EQ(window, record->window);
    EXPECT_EQ("&Pause Playback", PauseText(window));
    ExpectCommands(window, true);
}

TEST_F(HostWindow, PauseItemTogglesOnWhetherHeIsPlaying)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    struct Case {
        int playing;
        int pauseCalls, continueCalls;
        const char *text;
    } const cases[] = {
        {1, 1, 0, "&Continue Playback"},
        {0, 1, 1, "&Pause Playback"},
        {0, 1, 2, "&Pause Playback"},
        {1, 2, 2, "&Continue Playback"},
    };
    for (const Case &c : cases) {
        record->playing = c.playing;
        Command(IDM_PAUSE);
        EXPECT_EQ(c.pauseCalls, record->pauseCalls);
        EXPECT_EQ(c.continueCalls, record->continueCalls);
        EXPECT_EQ(c.text, PauseText(window));
        EXPECT_FALSE(Grayed(window, IDM_PAUSE));
        EXPECT_EQ(IDM_PAUSE, GetMenuItemID(GetMenu(window), 2));
    }
}

// The same tour through the wide entry point, which says the record's line,
// and through the ANSI one of an older library.
TEST_F(HostWindow, ClickTourRunsNineStepsAndStartsAgain)
{
    for (const std::string &folder : {fakeFolder, olderFolder}) {
        SCOPED_TRACE(folder);
        poseCounter = 0;
        ZeroMemory(&stepFrame, sizeof stepFrame);
        Open(folder, 600, 400);
        FakeEngineRecord *record = FakeRecord();
        ASSERT_NE(nullptr, record);
        struct Step {
            int clickX, clickY;
            int startX, startY;    // the record as the library gets it
            int targetX, targetY;  // where he is sent
            int pose, seconds;
            const char *text;
        } const tour[] = {
            {400, 100, 750, 100, 400, 100, 0, 5, "Walked to x=400, y=100, and now standing in Pose 1"},
            {-5, 50, 400, 100, -5, 50, 1, 5, "Walked to x=-5, y=50, and now standing in Pose 2"},
            {10, 20, -5, 50, 10, 20, 2, 5, "Walked to x=10, y=20, and now standing in Pose 3"},
            {30, 40, 10, 20, 30, 40, 3, 5, "Walked to x=30, y=40, and now standing in Pose 4"},
            {50, 60, 30, 40, 50, 60, 4, 5, "Walked to x=50, y=60, and now standing in Pose 5"},
            {70, 80, 50, 60, 70, 80, 5, 5, "Walked to x=70, y=80, and now standing in Pose 6"},
            {90, 99, 70, 80, 90, 99, 6, 5, "Walked to x=90, y=99, and now standing in Pose 7"},
            {299, 77, 90, 99, 299, 77, 7, 5, "Walked to x=299, y=77, and now standing in Pose 8"},
            // the ninth click sends him off the side nearer his last point
            {500, 300, 299, 77, -150, 77, 8, 1, ""},
            // and the tenth starts a new tour; the middle counts as the right half
            {300, 222, 750, 222, 300, 222, 0, 5, "Walked to x=300, y=222, and now standing in Pose 1"},
        };
        for (const Step &s : tour) {
            SCOPED_TRACE(s.text);
            Click(s.clickX, s.clickY);
            EXPECT_EQ(s.startX, record->step.x);
            EXPECT_EQ(s.startY, record->step.y);
            EXPECT_EQ(s.targetX, record->stepX);
            EXPECT_EQ(s.targetY, record->stepY);
            EXPECT_EQ(s.pose, record->step.pose);
            EXPECT_EQ(s.seconds, record->step.seconds);
            EXPECT_EQ(1, record->step.blink);
            EXPECT_STREQ(s.text, record->step.text);
            WCHAR line[80];
            MultiByteToWideChar(CP_ACP, 0, s.text, -1, line, 80);
            EXPECT_EQ(folder == fakeFolder ? std::wstring(line) : L"", std::wstring(record->stepTextW));
            SendMessageA(window, WM_TOON_DONE, 0, 0);
        }
        EXPECT_EQ(1, poseCounter);
        EXPECT_EQ(10, record->stepCalls);
        EXPECT_EQ(folder == fakeFolder ? 10 : 0, record->stepWCalls);
        Close();
    }
}

// ---- his size, and clicks on him ----------------------------------------------

// Each size is handed to the library and checked on the menu; a size it
// refuses leaves the check where it was and says so in the caption, and the
// next size chosen puts the title back. An older library leaves the sizes
// grayed.
TEST_F(HostWindow, SizeMenuSetsHisSizeAndChecksTheChoice)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    const struct {
        UINT command;
        int refused;
        int percent;  // handed to the library
        UINT checked;
        const wchar_t *caption;
    } choices[] = {
        {IDM_SIZE200, 0, 200, IDM_SIZE200, L"Tumbo Sample Application"},
        {IDM_SIZE150, 0, 150, IDM_SIZE150, L"Tumbo Sample Application"},
        {IDM_SIZE100, 1, 100, IDM_SIZE150, L"Tumbo Sample Application - His size cannot change now"},
        {IDM_SIZEFOLLOW, 0, 0, IDM_SIZEFOLLOW, L"Tumbo Sample Application"},
        {IDM_SIZE100, 0, 100, IDM_SIZE100, L"Tumbo Sample Application"},
    };
    int calls = 0;
    for (const auto &c : choices) {
        SCOPED_TRACE(c.percent);
        record->refuseScale = c.refused;
        Command(c.command);
        EXPECT_EQ(++calls, record->scaleCalls);
        EXPECT_EQ(c.percent, record->scalePercent);
        EXPECT_EQ(window, record->window);
        for (UINT id : sizeCommands) {
            EXPECT_EQ(id == c.checked, Checked(window, id)) << "command " << id;
        }
        EXPECT_EQ(c.caption, Caption(window));
        ExpectCommands(window, true);
    }
    Close();

    Open(olderFolder);
    ExpectCommands(window, true);
    Command(IDM_SIZE200);
    EXPECT_TRUE(Checked(window, IDM_SIZEFOLLOW));
    EXPECT_FALSE(Checked(window, IDM_SIZE200));
}

// The tour's first click brings him in from beside the window as far as his
// half width and a little more at his size: 150 pixels at 100 %, and at the
// DPI the window has (96 under the test's screen) when he follows it.
TEST_F(HostWindow, TourComesInFromAsFarAsHisSize)
{
    HDC screen = GetDC(NULL);
    ASSERT_EQ(96, GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(NULL, screen);
    const struct {
        const std::string &folder;
        UINT command;
        int clickX;
        int startX;
    } cases[] = {
        {fakeFolder, IDM_SIZEFOLLOW, 100, -150}, {fakeFolder, IDM_SIZE100, 400, 750},
        {fakeFolder, IDM_SIZE150, 100, -225},    {fakeFolder, IDM_SIZE200, 400, 900},
        {olderFolder, IDM_SIZE200, 400, 750},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startX);
        poseCounter = 0;
        Open(c.folder, 600, 400);
        FakeEngineRecord *record = FakeRecord();
        ASSERT_NE(nullptr, record);
        Command(c.command);
        Click(c.clickX, 100);
        EXPECT_EQ(c.startX, record->step.x);
        Close();
    }
}

// The hand shows only while the cursor is over him (the library's answer 1),
// asked at the cursor's client point; over his bubble, elsewhere in the
// window and over the frame the class's arrow stays.
TEST_F(HostWindow, CursorIsAHandOnlyOverHim)
{
    Open(fakeFolder);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    HCURSOR hand = LoadCursorA(NULL, IDC_HAND);
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    POINT cursor = {120, 80};
    ClientToScreen(window, &cursor);
    ASSERT_TRUE(SetCursorPos(cursor.x, cursor.y));
    PumpMessages();
    const struct {
        WORD hit;  // where the system finds the cursor
        int answer;
        bool asked;
        HCURSOR shown;
    } cases[] = {
        {HTCLIENT, 1, true, hand}, {HTCLIENT, 2, true, arrow}, {HTCLIENT, 0, true, arrow},
        {HTCAPTION, 1, false, arrow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        SetCursor(NULL);
        record->hitAnswer = c.answer;
        record->hitX = record->hitY = -1;
        int calls = record->hitCalls;
        SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(c.hit, WM_MOUSEMOVE));
        EXPECT_EQ(c.asked ? calls + 1 : calls, record->hitCalls);
        EXPECT_EQ(c.asked ? 120 : -1, record->hitX);
        EXPECT_EQ(c.asked ? 80 : -1, record->hitY);
        EXPECT_EQ(c.shown, GetCursor());
    }
}

// A click on him is no step of the tour: standing between its steps he
// laughs where he stands, without counting a step, and the next click beside
// him (his bubble included) goes on with the tour. While he plays, a click on
// him does nothing: the library refuses the line.
TEST_F(HostWindow, ClickOnHimMakesHimLaughWhereHeStands)
{
    Open(fakeFolder, 600, 400);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    Click(400, 100);
    SendMessageA(window, WM_TOON_DONE, 0, 0);
    ASSERT_EQ(1, poseCounter);

    record->hitAnswer = 1;
    Click(410, 90);
    EXPECT_EQ(410, record->hitX);
    EXPECT_EQ(90, record->hitY);
    EXPECT_EQ(2, record->stepCalls);
    EXPECT_EQ(400, record->step.x);
    EXPECT_EQ(100, record->step.y);
    EXPECT_EQ(400, record->stepX);
    EXPECT_EQ(100, record->stepY);
    EXPECT_EQ(7, record->step.pose);
    EXPECT_EQ(2, record->step.seconds);
    EXPECT_EQ(0, record->step.blink);
    EXPECT_STREQ("That tickles!", record->step.text);
    EXPECT_EQ(std::wstring(L"That tickles!"), record->stepTextW);
    EXPECT_EQ(1, poseCounter);
    ExpectCommands(window, false);
    SendMessageA(window, WM_TOON_DONE, 0, 0);
    ExpectCommands(window, true);

    record->hitAnswer = 2;
    Click(50, 60);
    EXPECT_EQ(3, record->stepCalls);
    EXPECT_EQ(400, record->step.x);
    EXPECT_EQ(50, record->stepX);
    EXPECT_EQ(1, record->step.pose);
    EXPECT_STREQ("Walked to x=50, y=60, and now standing in Pose 2", record->step.text);
    EXPECT_EQ(2, poseCounter);

    // still walking there
    record->hitAnswer = 1;
    record->refusePlays = 1;
    Click(55, 65);
    EXPECT_EQ(4, record->stepCalls);
    EXPECT_EQ(2, poseCounter);
    ExpectCommands(window, false);
}

// Moved to a screen of another DPI, the window takes the rectangle the
// system suggests, and the library hears its new size.
TEST_F(HostWindow, DpiChangeTakesTheSuggestedRectangle)
{
    Open(fakeFolder, 600, 400);
    FakeEngineRecord *record = FakeRecord();
    ASSERT_NE(nullptr, record);
    RECT suggested = {40, 30, 40 + 930, 30 + 660};
    EXPECT_EQ(0, SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)));
    RECT frame;
    GetWindowRect(window, &frame);
    EXPECT_EQ(suggested.left, frame.left);
    EXPECT_EQ(suggested.top, frame.top);
    EXPECT_EQ(suggested.right, frame.right);
    EXPECT_EQ(suggested.bottom, frame.bottom);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_GT(client.right, 600);
    EXPECT_EQ(MAKELPARAM(client.right, client.bottom), record->sizeParam);
    EXPECT_EQ(window, record->window);
}

// The program declares itself aware of each screen's DPI, per monitor (its
// second version where the system has it), in its manifest.
TEST(TumboAppManifest, DeclaresPerMonitorDpiAwareness)
{
    HMODULE program = GetModuleHandleA(NULL);
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(nullptr, found);
    std::string manifest(static_cast<const char *>(LockResource(LoadResource(program, found))),
                         SizeofResource(program, found));
    EXPECT_NE(std::string::npos, manifest.find(">true/pm</dpiAware>"));
    EXPECT_NE(std::string::npos, manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"));
}

// ---- the background ------------------------------------------------------------

// Reads a device context's pixels, top-down, as 0xRRGGBB.
std::vector<DWORD> ReadPixels(HDC source, int width, int height)
{
    BITMAPINFO info;
    ZeroMemory(&info, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    HBITMAP copy = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC copyDc = CreateCompatibleDC(source);
    HGDIOBJ old = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD *>(bits), static_cast<DWORD *>(bits) + width * height);
    SelectObject(copyDc, old);
    DeleteDC(copyDc);
    DeleteObject(copy);
    for (DWORD &pixel : pixels) {
        pixel &= 0xFFFFFF;
    }
    return pixels;
}

TEST_F(HostWindow, BackgroundIsTiledFromTheTopLeftCorner)
{
    const int width = 500, height = 330;  // not whole tiles: the last ones are cut
    HDC screen = GetDC(NULL);
    HDC tileDc = CreateCompatibleDC(screen);
    HBITMAP tile = LoadBitmapA(GetModuleHandleA(NULL), "BACKGR");
    ASSERT_NE(nullptr, tile);
    BITMAP size;
    GetObjectA(tile, sizeof size, &size);
    ASSERT_EQ(140, size.bmWidth);
    ASSERT_EQ(140, size.bmHeight);
    HGDIOBJ old = SelectObject(tileDc, tile);
    std::vector<DWORD> tilePixels = ReadPixels(tileDc, 140, 140);
    SelectObject(tileDc, old);
    DeleteDC(tileDc);
    DeleteObject(tile);
    ReleaseDC(NULL, screen);

    // The same with the library (which draws nothing here) and without.
    for (const std::string &folder : {fakeFolder, noLibrary}) {
        SCOPED_TRACE(folder.empty() ? "no library" : folder);
        Open(folder, width, height);
        RECT dirty;
        EXPECT_FALSE(GetUpdateRect(window, &dirty, FALSE)) << "the paint left the window invalid";
        HDC windowDc = GetDC(window);
        std::vector<DWORD> pixels = ReadPixels(windowDc, width, height);
        ReleaseDC(window, windowDc);
        int wrong = 0;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                if (pixels[y * width + x] != tilePixels[(y % 140) * 140 + x % 140] && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(0, wrong);
        Close();
    }
}

TEST(Background, TileIsTheFourBitStuccoInVgaColours)
{
    HRSRC found = FindResourceA(GetModuleHandleA(NULL), "BACKGR", MAKEINTRESOURCEA(2));
    ASSERT_NE(nullptr, found);
    const BITMAPINFOHEADER *header =
        static_cast<const BITMAPINFOHEADER *>(LockResource(LoadResource(GetModuleHandleA(NULL), found)));
    EXPECT_EQ(140, header->biWidth);
    EXPECT_EQ(140, header->biHeight);
    EXPECT_EQ(4, header->biBitCount);
    const RGBQUAD *palette = reinterpret_cast<const RGBQUAD *>(header + 1);
    const DWORD vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; i++) {
        DWORD rgb = palette[i].rgbRed << 16 | palette[i].rgbGreen << 8 | palette[i].rgbBlue;
        EXPECT_EQ(vga[i], rgb) << "colour " << i;
    }
}

// ---- the about box -------------------------------------------------------------

bool stillOpen;

// Runs only once an attempt to close the box has been handled and the box is
// still there (a timer comes after every message posted before it).
void CALLBACK NoticeStillOpen(HWND box, UINT, UINT_PTR, DWORD)
{
    KillTimer(box, 1);
    stillOpen = true;
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(HostWindow, AboutBoxClosesOnlyWithOk)
{
    Open(fakeFolder);
    struct Attempt {
        const char *name;
        UINT message;
        WPARAM wParam;
        bool closes;
    } const attempts[] = {
        {"OK button", BM_CLICK, 0, true},
        {"Enter", WM_KEYDOWN, VK_RETURN, true},
        {"Escape", WM_KEYDOWN, VK_ESCAPE, false},
        {"cancel command", WM_COMMAND, IDCANCEL, false},
        {"close box", WM_SYSCOMMAND, SC_CLOSE, false},
    };
    for (const Attempt &a : attempts) {
        SCOPED_TRACE(a.name);
        seenBoxes.clear();
        stillOpen = false;
        onBox = [&a](HWND box) {
            HWND target = a.message == BM_CLICK ? GetDlgItem(box, IDOK) : box;
            PostMessageA(target, a.message, a.wParam, 0);
            SetTimer(box, 1, 10, NoticeStillOpen);
        };
        INT_PTR result = DialogBoxParamA(GetModuleHandleA(NULL), "About", window, AboutBoxProc, 0);
        EXPECT_EQ(1, result);
        EXPECT_EQ(!a.closes, stillOpen);
        ASSERT_EQ(1u, seenBoxes.size());
    }

    // Shown by the command: captioned, owned by the window, and placed at (0, 0)
    // of its client area, which the system takes for the box's own client area.
    seenBoxes.clear();
    onBox = CloseWithOk;
    Command(IDM_ABOUT);
    ASSERT_EQ(1u, seenBoxes.size());
    EXPECT_EQ("About this Sample..", seenBoxes[0].caption);
    EXPECT_EQ(window, seenBoxes[0].owner);
    POINT corner = {0, 0};
    ClientToScreen(window, &corner);
    EXPECT_EQ(corner.x, seenBoxes[0].clientCorner.x);
    EXPECT_EQ(corner.y, seenBoxes[0].clientCorner.y);
}

// ---- the program itself ----------------------------------------------------------

struct FoundWindow {
    DWORD process;
    const char *className;
    const char *caption;  // null: any
    HWND window;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM lParam)
{
    FoundWindow *find = reinterpret_cast<FoundWindow *>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (process == find->process && IsWindowVisible(window) && ClassOf(window) == find->className &&
        (find->caption == NULL || strcmp(caption, find->caption) == 0)) {
        find->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindProgramWindow(DWORD process, const char *className, const char *caption = NULL)
{
    FoundWindow find = {process, className, caption, NULL};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&find));
    return find.window;
}

// Waits (as long as the watchdog lets it) for a window of the program to show.
HWND WaitForProgramWindow(DWORD process, const char *className, const char *caption = NULL)
{
    for (;;) {
        HWND window = FindProgramWindow(process, className, caption);
        if (window != NULL || watchdogFired) {
            return window;
        }
        Sleep(20);
    }
}

void WaitUntilGone(HWND window)
{
    while (IsWindow(window) && !watchdogFired) {
        Sleep(20);
    }
}

TEST(TumboAppProgram, StartsShowsItsWindowAndExits)
{
    struct Case {
        const char *folder;
        bool libraryMissing;
    } const cases[] = {
        {"engine", false},
        {"nolib", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        std::string folder = TestFolder() + c.folder;
        std::string program = folder + "\\TumboAPP.exe";
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started;
        ASSERT_TRUE(CreateProcessA(program.c_str(), NULL, NULL, NULL, FALSE, 0, NULL, folder.c_str(), &startup,
                                   &started));
        startedPrograms.push_back(started.hProcess);
        DWORD process = started.dwProcessId;

        if (c.libraryMissing) {
            HWND box = WaitForProgramWindow(process, "#32770");
            ASSERT_NE(nullptr, box);
            char text[128] = "";
            GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
            EXPECT_STREQ("Tumbo95.dll - LoadLibrary function failed!", text);
            GetWindowTextA(box, text, sizeof text);
            EXPECT_STREQ("Load Error in TumboAPP", text);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            WaitUntilGone(box);
        }
        HWND window = WaitForProgramWindow(process, "TumboAPP");
        ASSERT_NE(nullptr, window);
        char title[64] = "";
        GetWindowTextA(window, title, sizeof title);
        EXPECT_STREQ("Tumbo Sample Application", title);
        EXPECT_EQ(nullptr, FindProgramWindow(process, "#32770"));

        PostMessageA(window, WM_COMMAND, IDM_ABOUT, 0);
        HWND about = WaitForProgramWindow(process, "#32770", "About this Sample..");
        ASSERT_NE(nullptr, about);
        PostMessageA(about, WM_COMMAND, IDOK, 0);
        WaitUntilGone(about);

        PostMessageA(window, WM_COMMAND, IDM_EXIT, 0);
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(started.hProcess, watchdogLimit));
        DWORD exitCode = 1;
        GetExitCodeProcess(started.hProcess, &exitCode);
        EXPECT_EQ(0u, exitCode);
        startedPrograms.pop_back();
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    EXPECT_EQ(0, watchdogFired);
}

}  // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new WatchdogListener);
    testThread = GetCurrentThreadId();
    SetWindowsHookExA(WH_CBT, CatchBoxes, NULL, testThread);
    CloseHandle(CreateThread(NULL, 0, Watchdog, NULL, 0, NULL));
    return RUN_ALL_TESTS();
}
