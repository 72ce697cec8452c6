// window_test.cpp - windows, messages, paint generation, timers on the
// virtual clock, minimising and cursors of the native layer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform_test.h"

namespace {

// One message as the window procedure got it, which includes messages sent directly and never
// queued.
struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Shared by all windows of the test class and filled in order of arrival. It grows until cleared,
// so tests clear it just before the step whose messages they count.
std::vector<Received> received;
RECT dpiSuggested;  // the rectangle of the last WM_DPICHANGED
// While true, WM_PAINT is answered with BeginPaint and EndPaint, which validate the window;
// otherwise it goes on to DefWindowProcA.
bool paintWithBeginPaint = true;
bool eraseHandled = false;  // answer WM_ERASEBKGND with 1 without drawing

// Logs the message before acting on it. Messages sent from inside the handling therefore come
// later in the log: WM_PAINT stands before the WM_ERASEBKGND that its own BeginPaint causes.
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Received entry = {window, message, wParam, lParam};
    received.push_back(entry);
    if (message == WM_PAINT && paintWithBeginPaint) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_ERASEBKGND && eraseHandled)
        return 1;
    // The rectangle behind lParam belongs to the sender and is good only during the message, so
    // its contents are copied and not its address.
    if (message == WM_DPICHANGED)
        dpiSuggested = *(const RECT *)lParam;
    return DefWindowProcA(window, message, wParam, lParam);
}

std::vector<UINT> Messages(void)
{
    std::vector<UINT> messages;
    for (const Received &entry : received)
        messages.push_back(entry.message);
    return messages;
}

int Count(UINT message)
{
    int count = 0;
    // The comparison counts as 1 or 0, so the sum is the number of matching entries.
    for (const Received &entry : received)
        count += entry.message == message;
    return count;
}

// Dispatches what is waiting; returns how many messages were dispatched.
int Pump(void)
{
    MSG msg;
    int count = 0;
    // The limit of 100 matters because WM_PAINT is offered again until the window is validated; a
    // procedure that never validates would keep this loop going for ever.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE) && count < 100) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        count++;
    }
    return count;
}

// Registers the class anew for each test and takes it away afterwards, so a test that leaves a
// device context or timer behind fails by itself and does not disturb the next.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
        windowClass.lpszClassName = "PlatformTestWindow";
        // Room for two 8-byte values, at offsets 0 and 8; offset 16 is the first one past the end.
        windowClass.cbWndExtra = 16;
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        // The log and the switches are globals that outlive the fixture, so they are put back
        // here.
        received.clear();
        paintWithBeginPaint = true;
        eraseHandled = false;
    }

    void TearDown() override
    {
        // A test may have destroyed the window already, or a child may have gone with its parent,
        // so each handle is checked first. This also skips the NULL of a creation that failed.
        for (HWND window : created)
            if (IsWindow(window))
                DestroyWindow(window);
        // Empties the queue so that nothing posted here reaches the next test.
        Pump();
        // A class can be unregistered only once it has no windows, so this must follow the loop
        // above.
        EXPECT_TRUE(UnregisterClassA("PlatformTestWindow", GetModuleHandleA(NULL)));
        EXPECT_EQ(PlatformLiveDCs(), 0);
        EXPECT_EQ(PlatformLiveTimers(), 0);
    }

    // Windows are placed at (10, 20), which the DPI test relies on. The handle is remembered for
    // TearDown even if the test destroys the window itself.
    HWND Create(DWORD style, int width, int height, HMENU menu = NULL)
    {
        HWND window = CreateWindowExA(0, "PlatformTestWindow", "test", style, 10, 20, width, height,
                                      NULL, menu, GetModuleHandleA(NULL), NULL);
        created.push_back(window);
        return window;
    }

    std::vector<HWND> created;
};

TEST_F(Windows, CreationSendsCreateThenSizeWithTheClientSize)
{
    HWND window = Create(WS_POPUP, 300, 200);
    ASSERT_TRUE(window != NULL);
    // These four arrive during CreateWindowExA itself, without a message loop. WM_SIZE is third,
    // hence received[2] below.
    std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(received[2].lParam, MAKELPARAM(300, 200));
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(Windows, FramedWindowsLoseTheirFrameFromTheClientArea)
{
    struct Case {
        DWORD style;
        bool menu;
    } cases[] = {
        {WS_POPUP, false},
        {WS_POPUP | WS_BORDER, false},
        {WS_OVERLAPPEDWINDOW, false},
        {WS_OVERLAPPEDWINDOW, true},
        {WS_POPUP | WS_CAPTION, false},
    };
    for (const Case &c : cases) {
        // The menu handle 1 names no real menu; it only has to differ from NULL for the window to
        // count as having one.
        HWND window = Create(c.style, 400, 300, c.menu ? (HMENU)(uintptr_t)1 : NULL);
        RECT client, frame = {0, 0, 0, 0};
        GetClientRect(window, &client);
        // the frame AdjustWindowRect adds is what the client area lost
        frame.right = client.right;
        // Works backwards: AdjustWindowRect enlarges a client rectangle to its window, so feeding
        // it the client size must give back the 400 by 300 asked for.
        frame.bottom = client.bottom;
        AdjustWindowRect(&frame, c.style, c.menu);
        EXPECT_EQ(frame.right - frame.left, 400) << std::hex << c.style;
        EXPECT_EQ(frame.bottom - frame.top, 300) << std::hex << c.style;
        // A bare popup has no frame and keeps its full width, while each of the other styles has
        // to lose some area.
        if (c.style == WS_POPUP)
            EXPECT_EQ(client.right, 400);
        else
            EXPECT_LT(client.right * client.bottom, 400 * 300) << std::hex << c.style;
    }
}

TEST_F(Windows, CreateRefusedByTheProcedureGivesNoWindow)
{
    struct Refuse {
        static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        {
            // Returning -1 from WM_CREATE is how a procedure calls off the creation, and
            // CreateWindowA then gives NULL.
            if (message == WM_CREATE)
                return -1;
            return DefWindowProcA(window, message, wParam, lParam);
        }
    };
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = Refuse::Proc;
    windowClass.lpszClassName = "PlatformRefusing";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    EXPECT_TRUE(CreateWindowA("PlatformRefusing", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL,
                              NULL) == NULL);
    EXPECT_TRUE(CreateWindowA("NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL,
                              NULL) == NULL);
    // Succeeds only if the refused window has really gone, since a class with windows left cannot
    // be unregistered.
    EXPECT_TRUE(UnregisterClassA("PlatformRefusing", NULL));
}

TEST_F(Windows, DestroySendsDestroyAndTheHandleDies)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 50, 50);
    // The timer and the message posted below are there to be lost; both must vanish with the
    // window.
    EXPECT_NE(SetTimer(window, 7, 100, NULL), 0u);
    PostMessageA(window, WM_USER, 0, 0);
    received.clear();
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_EQ(Count(WM_DESTROY), 1);
    EXPECT_EQ(Count(WM_NCDESTROY), 1);
    EXPECT_FALSE(IsWindow(window));
    // its posted messages and timers went with it
    received.clear();
    // Ten times the timer's period, so one that had survived would certainly be due.
    PlatformAdvanceClock(1000);
    EXPECT_EQ(Pump(), 0);
    // A dead handle is refused quietly: destroying it again fails, and sending to it returns 0.
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0);
    // the windows made next never take its handle, though their records may
    // take its memory
    for (int i = 0; i < 8; i++) {
        HWND next = Create(WS_POPUP, 50, 50);
        EXPECT_NE(next, window);
        EXPECT_FALSE(IsWindow(window));
        DestroyWindow(next);
    }
}

// A window class whose taker destroys the target from its WM_DESTROY; every
// window of it records hearing WM_DESTROY.
struct TakesWith {
    // Static because a window procedure gets no context of its own. The test sets these before it
    // destroys the parent, and the procedure reads them during that call.
    static inline HWND taker, target;
    static inline std::vector<HWND> heard;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_DESTROY) {
            // Noted before the target is destroyed, so a window told twice appears twice, even
            // when the second telling comes from inside the first.
            heard.push_back(window);
            if (window == taker)
                DestroyWindow(target);
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

// A child's WM_DESTROY may take another window with it while its parent
// goes through its children, or ask again for its own end: every window goes,
// and each hears WM_DESTROY once.
TEST_F(Windows, AChildMayTakeItsSiblingOrItsParentOrItselfWithIt)
{
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = TakesWith::Proc;
    windowClass.lpszClassName = "PlatformTakesWith";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    enum { SIBLING, PARENT, ITSELF };
    for (int taken : {SIBLING, PARENT, ITSELF}) {
        HWND parent = CreateWindowA("PlatformTakesWith", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                    NULL, NULL, NULL, NULL);
        HWND first = CreateWindowA("PlatformTakesWith", "", WS_CHILD, 0, 0, 10, 10, parent, NULL,
                                   NULL, NULL);
        HWND second = CreateWindowA("PlatformTakesWith", "", WS_CHILD, 0, 0, 10, 10, parent, NULL,
                                    NULL, NULL);
        TakesWith::taker = first;
        // The first child is the taker in each round. The target is its later sibling, the parent
        // whose destruction is already under way, or the taker itself.
        TakesWith::target = taken == SIBLING ? second : taken == PARENT ? parent : first;
        TakesWith::heard.clear();
        EXPECT_TRUE(DestroyWindow(parent));
        for (HWND window : {parent, first, second})
            EXPECT_FALSE(IsWindow(window)) << taken;
        // Sorting brings equal handles together, so std::unique returns the end only if there are
        // none. With that, a size of 3 means that parent and both children each heard it once.
        std::vector<HWND> heard = TakesWith::heard;
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(std::unique(heard.begin(), heard.end()), heard.end()) << taken;
        EXPECT_EQ(heard.size(), 3u) << taken;
    }
    EXPECT_TRUE(UnregisterClassA("PlatformTakesWith", NULL));
}

TEST_F(Windows, WindowLongsHoldUserDataInstanceAndExtraBytes)
{
    HWND window = Create(WS_POPUP, 10, 10);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
    // The call returns the value it replaces, here the initial 0.
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 12345), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 12345);
    EXPECT_EQ((HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE), GetModuleHandleA(NULL));
    // Offset 8 is the second slot of the 16 extra bytes, and the negative value shows that the
    // sign is kept.
    EXPECT_EQ(SetWindowLongPtrA(window, 8, -5), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, 8), -5);
    EXPECT_EQ(GetWindowLongPtrA(window, 16), 0);  // past the extra bytes
}

TEST_F(Windows, SendMessageRunsTheProcedureBeforeItReturns)
{
    HWND window = Create(WS_POPUP, 10, 10);
    received.clear();
    SendMessageA(window, WM_APP + 3, 11, 22);
    // Nothing is pumped here, so the entry can only have come from the direct call.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, (UINT)(WM_APP + 3));
    EXPECT_EQ(received[0].wParam, 11u);
    EXPECT_EQ(received[0].lParam, 22);
}

TEST_F(Windows, PostedMessagesComeInOrderAndPeekCanLeaveThem)
{
    HWND window = Create(WS_POPUP, 10, 10);
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostMessageA(window, WM_USER + 2, 0, 0);
    MSG msg;
    // PM_NOREMOVE leaves the message in place, as the last removal below confirms.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)(WM_USER + 1));
    // The range covers one message number, so the second message is taken out from behind the
    // first, which stays queued.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)(WM_USER + 2));
    ASSERT_TRUE(PeekMessageA(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)(WM_USER + 1));
    EXPECT_EQ(msg.hwnd, window);
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

TEST_F(Windows, QuitEndsTheMessageLoopAfterPostedMessages)
{
    HWND window = Create(WS_POPUP, 10, 10);
    PostMessageA(window, WM_USER, 0, 0);
    // The quit message waits behind what is already posted: WM_USER comes out first, then
    // GetMessageA returns FALSE with the exit code in wParam.
    PostQuitMessage(3);
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, NULL, 0, 0), TRUE);
    EXPECT_EQ(msg.message, (UINT)WM_USER);
    EXPECT_EQ(GetMessageA(&msg, NULL, 0, 0), FALSE);
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    // nothing left, and time does not pass by itself
    EXPECT_EQ(GetMessageA(&msg, NULL, 0, 0), -1);
}

TEST_F(Windows, PaintComesOnlyWhenTheQueueIsOtherwiseEmpty)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    // The window has needed painting since it was created, yet this later message is delivered
    // first.
    PostMessageA(window, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_USER);
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
    // WM_PAINT stays until the window is validated
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
    // Dispatching reaches BeginPaint in the procedure, which validates the window and stops the
    // repeats.
    DispatchMessageA(&msg);
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

TEST_F(Windows, BeginPaintErasesWithTheClassBrushWhenAsked)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    // Takes the paint due from creation out of the way, so the counts below belong to
    // InvalidateRect alone.
    Pump();
    PlatformFillWindow(window, RGB(1, 2, 3));
    received.clear();

    // Right and bottom are exclusive, so the part covers pixels 5 to 9 each way: (6, 6) lies
    // inside, (4, 4) and (10, 10) just outside.
    RECT part = {5, 5, 10, 10};
    InvalidateRect(window, &part, FALSE);
    Pump();
    EXPECT_EQ(Count(WM_PAINT), 1);
    EXPECT_EQ(Count(WM_ERASEBKGND), 0);
    EXPECT_EQ(PlatformWindowPixel(window, 6, 6), RGB(1, 2, 3));

    received.clear();
    InvalidateRect(window, &part, TRUE);
    Pump();
    EXPECT_EQ(Count(WM_ERASEBKGND), 1);
    // the paint context is clipped to the update rectangle
    EXPECT_EQ(PlatformWindowPixel(window, 6, 6), RGB(128, 128, 128));
    EXPECT_EQ(PlatformWindowPixel(window, 10, 10), RGB(1, 2, 3));
    EXPECT_EQ(PlatformWindowPixel(window, 4, 4), RGB(1, 2, 3));
}

// A window is black until drawn on, whatever memory its framebuffer is made
// from (a closed window's is used again): a first fill shows exactly where
// it reached.
TEST_F(Windows, AFirstFillShowsOnBlackWhereverItReaches)
{
    struct Case {
        RECT fill;
        POINT inside, outside;  // outside.x < 0: the fill covers the window
    };
    // The fills cover the window exactly, run past all its edges, miss the bottom row, miss the
    // left column, and lie in the middle. The points checked sit at the border of each fill where
    // it matters: with the bottom row missed, (39, 28) is blue and (39, 29) black.
    const Case cases[] = {
        {{0, 0, 40, 30}, {39, 29}, {-1, 0}},
        {{-5, -5, 100, 100}, {0, 0}, {-1, 0}},
        {{0, 0, 40, 29}, {39, 28}, {39, 29}},
        {{1, 0, 40, 30}, {1, 0}, {0, 29}},
        {{10, 10, 20, 20}, {15, 15}, {0, 0}},
    };
    HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
    for (const Case &c : cases) {
        HWND used = Create(WS_POPUP | WS_VISIBLE, 40, 30);  // leaves red memory behind
        HDC dc = GetDC(used);
        RECT all = {0, 0, 40, 30};
        FillRect(dc, &all, red);
        ReleaseDC(used, dc);
        DestroyWindow(used);

        // It may get the memory of the red window just closed, so red showing outside the fill
        // would mean that the framebuffer was not cleared.
        HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);  // not painted yet
        dc = GetDC(window);
        FillRect(dc, &c.fill, blue);
        ReleaseDC(window, dc);
        EXPECT_EQ(PlatformWindowPixel(window, c.inside.x, c.inside.y), RGB(0, 0, 200));
        if (c.outside.x >= 0) {
            EXPECT_EQ(PlatformWindowPixel(window, c.outside.x, c.outside.y), RGB(0, 0, 0));
        }
        DestroyWindow(window);
    }
    DeleteObject(red);
    DeleteObject(blue);
}

TEST_F(Windows, PaintStructReportsTheUpdateRectangleAndErase)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    Pump();
    // The update area is the smallest rectangle round both: left 1 and top 2 come from a, right 12
    // and bottom 20 from b.
    RECT a = {1, 2, 5, 6}, b = {10, 3, 12, 20};
    InvalidateRect(window, &a, TRUE);
    InvalidateRect(window, &b, FALSE);
    // Makes the procedure answer WM_ERASEBKGND with 1, which tells BeginPaint that nothing is left
    // for the caller to erase.
    eraseHandled = true;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ASSERT_TRUE(dc != NULL);
    EXPECT_EQ(paint.rcPaint.left, 1);
    EXPECT_EQ(paint.rcPaint.top, 2);
    EXPECT_EQ(paint.rcPaint.right, 12);
    EXPECT_EQ(paint.rcPaint.bottom, 20);
    EXPECT_FALSE(paint.fErase);  // the procedure erased
    EndPaint(window, &paint);
    MSG msg;
    // BeginPaint validates even when called outside WM_PAINT, so no paint message is left waiting.
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
}

TEST_F(Windows, ValidateAndUpdateWindow)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    ValidateRect(window, NULL);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    InvalidateRect(window, NULL, TRUE);
    received.clear();
    // Sends WM_PAINT straight to the procedure, so it is counted without any pumping, and none
    // remains in the queue.
    UpdateWindow(window);
    EXPECT_EQ(Count(WM_PAINT), 1);
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    // nothing to update: nothing sent
    received.clear();
    UpdateWindow(window);
    EXPECT_EQ(Count(WM_PAINT), 0);
}

TEST_F(Windows, HiddenWindowsGetNoPaint)
{
    HWND window = Create(WS_POPUP, 40, 30);
    InvalidateRect(window, NULL, TRUE);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE));
    // and show nothing drawn into them
    HDC dc = GetDC(window);
    // CLR_INVALID is how SetPixel says that it set nothing.
    EXPECT_EQ(SetPixel(dc, 1, 1, RGB(255, 0, 0)), CLR_INVALID);
    ReleaseDC(window, dc);
    EXPECT_EQ(PlatformWindowWriteCount(window), 0);
    // ShowWindow returns whether the window was visible before, hence FALSE now and TRUE for the
    // second call below.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    ASSERT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_PAINT);
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));
}

TEST_F(Windows, MoveWindowSendsTheNewClientSize)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    Pump();
    received.clear();
    ASSERT_TRUE(MoveWindow(window, 0, 0, 120, 90, TRUE));
    EXPECT_EQ(Count(WM_SIZE), 1);
    for (const Received &entry : received)
        if (entry.message == WM_SIZE) {
            EXPECT_EQ(entry.wParam, (WPARAM)SIZE_RESTORED);
            EXPECT_EQ(entry.lParam, MAKELPARAM(120, 90));
        }
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 90);
    // The last pixel of the new size is readable, and the first one beyond its right edge is not.
    EXPECT_NE(PlatformWindowPixel(window, 119, 89), CLR_INVALID);
    EXPECT_EQ(PlatformWindowPixel(window, 120, 0), CLR_INVALID);
    received.clear();
    Pump();
    // The resize itself only marks the window; the paint comes with this pump.
    EXPECT_EQ(Count(WM_PAINT), 1);

    received.clear();
    // With SWP_NOMOVE the two zeros are ignored, and only the size of 60 by 70 counts.
    SetWindowPos(window, NULL, 0, 0, 60, 70, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(Count(WM_SIZE), 1);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 60);
    EXPECT_EQ(client.bottom, 70);
}

// Whether or not anything was drawn before the resize: what was drawn stays
// in the top-left corner, black around it, and what is drawn after lands.
TEST_F(Windows, AResizedWindowKeepsWhatItShowedInTheCorner)
{
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    for (bool drawn : {false, true}) {
        HWND window = Create(WS_POPUP | WS_VISIBLE, 20, 10);
        // The first rectangle lies in the old area and ends at pixel 3. The second begins at (30,
        // 20), outside the old 20 by 10, so drawing it needs the enlarged framebuffer.
        RECT corner = {0, 0, 4, 4}, late = {30, 20, 32, 22};
        HDC dc = GetDC(window);
        if (drawn)
            FillRect(dc, &corner, (HBRUSH)GetStockObject(WHITE_BRUSH));
        ReleaseDC(window, dc);
        // Enlarges the window without asking for a repaint, so the pixels read next were not
        // redrawn by the procedure.
        ASSERT_TRUE(MoveWindow(window, 0, 0, 40, 30, FALSE));
        EXPECT_EQ(PlatformWindowPixel(window, 3, 3), drawn ? white : black) << drawn;
        EXPECT_EQ(PlatformWindowPixel(window, 4, 3), black) << drawn;
        EXPECT_EQ(PlatformWindowPixel(window, 39, 29), black) << drawn;
        dc = GetDC(window);
        FillRect(dc, &late, (HBRUSH)GetStockObject(WHITE_BRUSH));
        ReleaseDC(window, dc);
        EXPECT_EQ(PlatformWindowPixel(window, 31, 21), white) << drawn;
        EXPECT_EQ(PlatformWindowPixel(window, 3, 3), drawn ? white : black) << drawn;
        EXPECT_EQ(PlatformWindowPixel(window, 29, 19), black) << drawn;
        DestroyWindow(window);
    }
}

TEST_F(Windows, MinimisingEmptiesTheClientAreaAndRestoringRepaints)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    Pump();
    received.clear();
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    ASSERT_EQ(Count(WM_SIZE), 1);
    // Also requires WM_SIZE to be the last message that minimising sends.
    EXPECT_EQ(received.back().wParam, (WPARAM)SIZE_MINIMIZED);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_TRUE(IsRectEmpty(&client));
    // nothing reaches a minimised window
    int writes = PlatformWindowWriteCount(window);
    HDC dc = GetDC(window);
    RECT all = {0, 0, 40, 30};
    // The call is made as usual, but the write count checked below must not move.
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(window, dc);
    EXPECT_EQ(PlatformWindowWriteCount(window), writes);

    received.clear();
    PlatformSetIconic(window, FALSE);
    EXPECT_FALSE(IsIconic(window));
    ASSERT_EQ(Count(WM_SIZE), 1);
    // The size from before comes back with the message; the window did not forget it while its
    // client area was empty.
    EXPECT_EQ(received.back().lParam, MAKELPARAM(40, 30));
    Pump();
    EXPECT_EQ(Count(WM_PAINT), 1);
    EXPECT_EQ(Count(WM_ERASEBKGND), 1);
}

TEST_F(Windows, WindowTimersFallDueOnTheVirtualClock)
{
    HWND window = Create(WS_POPUP, 10, 10);
    // The clock is not set back between tests, so time is measured from here.
    DWORD start = GetTickCount();
    EXPECT_EQ(SetTimer(window, 1000, 100, NULL), 1000u);
    received.clear();
    // One millisecond short of the period, to show that the timer does not fire early.
    PlatformAdvanceClock(99);
    EXPECT_EQ(Pump(), 0);
    PlatformAdvanceClock(1);
    EXPECT_EQ(GetTickCount() - start, 100u);
    EXPECT_EQ(Pump(), 1);
    ASSERT_EQ(Count(WM_TIMER), 1);
    EXPECT_EQ(received[0].wParam, 1000u);
    EXPECT_EQ(received[0].window, window);

    // many periods at once still give one message
    received.clear();
    // Ten periods pass with nobody pumping, and they are merged into a single WM_TIMER instead of
    // queueing ten.
    PlatformAdvanceClock(1000);
    EXPECT_EQ(Pump(), 1);
    // and the period goes on from there
    PlatformAdvanceClock(100);
    // The next message is due a full period after the late one.
    EXPECT_EQ(Pump(), 1);
    EXPECT_TRUE(KillTimer(window, 1000));
    PlatformAdvanceClock(500);
    EXPECT_EQ(Pump(), 0);
    EXPECT_FALSE(KillTimer(window, 1000));
}

TEST_F(Windows, SettingATimerAgainRestartsItsPeriod)
{
    HWND window = Create(WS_POPUP, 10, 10);
    SetTimer(window, 5, 100, NULL);
    PlatformAdvanceClock(80);
    // Using the same id replaces the timer: 80 of the first 100 ms have passed, and a new wait of
    // 50 starts here.
    EXPECT_EQ(SetTimer(window, 5, 50, NULL), 5u);
    PlatformAdvanceClock(40);
    // 120 ms after the start the first setting would have fired at 100, while the new one is due
    // at 130.
    EXPECT_EQ(Pump(), 0);
    PlatformAdvanceClock(10);
    EXPECT_EQ(Pump(), 1);
    EXPECT_EQ(PlatformLiveTimers(), 1);
    // Just fired, so a full period of 50 remains; with no timer left the answer is -1.
    EXPECT_EQ(PlatformNextTimerDue(), 50);
    KillTimer(window, 5);
    EXPECT_EQ(PlatformNextTimerDue(), -1);
}

TEST_F(Windows, TimersQueueBehindPaintAndPostedMessages)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 10, 10);
    SetTimer(window, 1, 10, NULL);
    PlatformAdvanceClock(10);
    PostMessageA(window, WM_USER, 0, 0);
    received.clear();
    Pump();
    // The timer was due before WM_USER was posted and still comes last. WM_ERASEBKGND is never
    // queued: BeginPaint sends it while WM_PAINT is being handled.
    std::vector<UINT> expected = {WM_USER, WM_PAINT, WM_ERASEBKGND, WM_TIMER};
    EXPECT_EQ(Messages(), expected);
    KillTimer(window, 1);
}

TEST_F(Windows, FailedSetTimerReturnsZero)
{
    HWND window = Create(WS_POPUP, 10, 10);
    // Arranges for one failure, so the first SetTimer returns 0 and leaves no timer, and the same
    // call then succeeds.
    ASSERT_TRUE(PlatformFailNext("SetTimer", 1));
    EXPECT_EQ(SetTimer(window, 1, 10, NULL), 0u);
    EXPECT_EQ(PlatformLiveTimers(), 0);
    EXPECT_EQ(SetTimer(window, 1, 10, NULL), 1u);
    // A handle that names no window is refused as well.
    EXPECT_EQ(SetTimer((HWND)(uintptr_t)0x1234, 1, 10, NULL), 0u);
    KillTimer(window, 1);
}

TEST_F(Windows, WritesIntoAWindowReachTheHook)
{
    struct Log {
        HWND window;
        std::vector<RECT> rects;
        COLORREF seen;  // the pixel at (5, 5) when the hook ran
    } log = {NULL, {}, 0};
    // A static member serves as a plain function pointer; it can capture nothing, so the log
    // travels through the context argument.
    struct Hook {
        static void Call(HWND window, const RECT *written, void *context)
        {
            Log *log = (Log *)context;
            log->window = window;
            log->rects.push_back(*written);
            // Read from inside the hook to show that the pixels are already in place when it runs,
            // not written afterwards.
            log->seen = PlatformWindowPixel(window, 5, 5);
        }
    };
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    Pump();
    int before = PlatformWindowWriteCount(window);
    // Set after the pump, so the painting due from creation is not logged.
    PlatformSetWindowWriteHook(Hook::Call, &log);
    HDC dc = GetDC(window);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Starts left of the window on purpose: the hook must be given the part that landed, from 0
    // and not from -5.
    RECT area = {-5, 2, 8, 9};
    FillRect(dc, &area, red);
    SetPixel(dc, 30, 20, RGB(0, 0, 255));
    SetPixel(dc, 300, 20, RGB(0, 0, 255));  // outside: no write
    ReleaseDC(window, dc);
    DeleteObject(red);
    // Removed while the log still exists, since the hook holds its address.
    PlatformSetWindowWriteHook(NULL, NULL);

    EXPECT_EQ(log.window, window);
    ASSERT_EQ(log.rects.size(), 2u);
    EXPECT_EQ(log.rects[0].left, 0);
    EXPECT_EQ(log.rects[0].top, 2);
    EXPECT_EQ(log.rects[0].right, 8);
    EXPECT_EQ(log.rects[0].bottom, 9);
    EXPECT_EQ(log.rects[1].left, 30);
    // Holds what the second call saw; the blue pixel at (30, 20) leaves the red at (5, 5) alone.
    EXPECT_EQ(log.seen, RGB(255, 0, 0));
    EXPECT_EQ(PlatformWindowWriteCount(window) - before, 2);
    EXPECT_EQ(PlatformWindowPixel(window, 30, 20), RGB(0, 0, 255));
}

TEST_F(Windows, CopiesOutOfAWindowAreCountedAsReads)
{
    HWND window = Create(WS_POPUP | WS_VISIBLE, 40, 30);
    Pump();
    HDC dc = GetDC(window);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 10);
    // The former bitmap is kept so that it can be selected again below; a bitmap should not be
    // deleted while a context holds it.
    HGDIOBJ old = SelectObject(memory, bitmap);
    int reads = PlatformWindowReadCount(window), writes = PlatformWindowWriteCount(window);
    BitBlt(memory, 0, 0, 10, 10, dc, 5, 5, SRCCOPY);
    StretchBlt(memory, 0, 0, 10, 10, dc, 0, 0, 20, 20, SRCCOPY);
    BitBlt(memory, 0, 0, 10, 10, dc, 100, 100, SRCCOPY);  // outside: nothing read
    BitBlt(dc, 0, 0, 10, 10, memory, 0, 0, SRCCOPY);      // a write
    BitBlt(dc, 0, 0, 10, 10, NULL, 0, 0, WHITENESS);      // a write without a source
    // The BitBlt and the StretchBlt from inside the window count once each. The copy from (100,
    // 100) finds no pixels in a window of 40 by 30 and counts as nothing.
    EXPECT_EQ(PlatformWindowReadCount(window) - reads, 2);
    EXPECT_EQ(PlatformWindowWriteCount(window) - writes, 2);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, dc);
}

TEST_F(Windows, CursorsAreRememberedAcrossSetCursor)
{
    HCURSOR arrow = LoadCursorA(NULL, IDC_ARROW);
    HCURSOR wait = LoadCursorA(NULL, IDC_WAIT);
    ASSERT_TRUE(arrow != NULL);
    ASSERT_TRUE(wait != NULL);
    EXPECT_NE(arrow, wait);
    // Loading a system cursor again gives the same handle, so handles can be compared.
    EXPECT_EQ(LoadCursorA(NULL, IDC_ARROW), arrow);
    HCURSOR previous = SetCursor(wait);
    EXPECT_EQ(PlatformCurrentCursor(), wait);
    // Each SetCursor returns the cursor it replaces; NULL is a valid setting, meaning no cursor.
    EXPECT_EQ(SetCursor(NULL), wait);
    EXPECT_TRUE(PlatformCurrentCursor() == NULL);
    // The cursor is shared by all tests, so the earlier one is put back.
    SetCursor(previous);
    EXPECT_TRUE(LoadIconA(NULL, IDI_APPLICATION) != NULL);
    EXPECT_TRUE(LoadCursorA(NULL, MAKEINTRESOURCEA(1)) == NULL);
}

typedef UINT(WINAPI *DpiProc)(HWND);

// The DPI of a window as a host finds it, through the system library at run
// time, and as its contexts give it.
struct SeenDpi {
    UINT found;
    int windowContext;
    int paintContext;
    int memoryContext;
};

SeenDpi DpiOf(HWND window)
{
    // Looked up by name at run time, as a program does that must also run where the function is
    // lacking. A failed lookup makes `found` 0, which no step below expects.
    DpiProc dpiForWindow =
        (DpiProc)(void *)GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
    SeenDpi seen = {dpiForWindow ? dpiForWindow(window) : 0, 0, 0, 0};
    HDC dc = GetDC(window);
    seen.windowContext = GetDeviceCaps(dc, LOGPIXELSX);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), seen.windowContext);
    // Made from the window's context, to see whether a memory context takes over the window's DPI.
    HDC memory = CreateCompatibleDC(dc);
    seen.memoryContext = GetDeviceCaps(memory, LOGPIXELSX);
    DeleteDC(memory);
    ReleaseDC(window, dc);
    PAINTSTRUCT paint;
    // Called outside WM_PAINT, which is enough to get a paint context. This one is asked for the
    // vertical value, the window's own for both.
    HDC painting = BeginPaint(window, &paint);
    seen.paintContext = GetDeviceCaps(painting, LOGPIXELSY);
    EndPaint(window, &paint);
    return seen;
}

TEST_F(Windows, AWindowIsAtItsOwnDpiOrElseItsParentsOrElse96)
{
    HWND parent = Create(WS_OVERLAPPEDWINDOW, 300, 200);
    HWND child = CreateWindowExA(0, "PlatformTestWindow", "", WS_CHILD, 0, 0, 50, 40, parent, NULL,
                                 GetModuleHandleA(NULL), NULL);
    created.push_back(child);
    // The steps build on one another, so their order counts. The child follows its parent to 144,
    // keeps its own 120 when the parent goes back to 96, and falls to 96 once its own setting is
    // cleared.
    struct Step {
        HWND window;
        UINT dpi;     // set on the window, 0 putting the default back
        HWND looked;  // whose DPI is then seen
        UINT seen;
    } steps[] = {
        {NULL, 0, parent, 96}, {NULL, 0, child, 96},     {parent, 144, parent, 144},
        {NULL, 0, child, 144}, {child, 120, child, 120}, {parent, 0, parent, 96},
        {NULL, 0, child, 120}, {child, 0, child, 96},
    };
    for (const Step &step : steps) {
        // Steps without a window change nothing and only look.
        if (step.window)
            PlatformSetWindowDpi(step.window, step.dpi);
        SeenDpi seen = DpiOf(step.looked);
        EXPECT_EQ(seen.found, step.seen);
        EXPECT_EQ(seen.windowContext, (int)step.seen);
        EXPECT_EQ(seen.paintContext, (int)step.seen);
        // Memory contexts stay at 96 in every step, whatever the window is set to.
        EXPECT_EQ(seen.memoryContext, 96);
    }
    // a handle that names no window has none
    DestroyWindow(child);
    EXPECT_EQ(GetDpiForWindow(child), 0u);
    EXPECT_EQ(GetDpiForWindow((HWND)(uintptr_t)0x1234), 0u);
    EXPECT_EQ(GetDpiForWindow(NULL), 0u);
}

TEST_F(Windows, TheSystemLibrariesAreTheLayers)
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    ASSERT_TRUE(user32 != NULL);
    // Case and the missing extension make no difference, and all the library names lead to the
    // same module handle.
    for (const char *name : {"USER32.DLL", "user32", "gdi32.dll", "Kernel32.dll"})
        EXPECT_EQ(GetModuleHandleA(name), user32) << name;
    EXPECT_TRUE(GetModuleHandleA("user33.dll") == NULL);
    // One suffix away from a name that exists, so a lookup by prefix would be caught.
    EXPECT_TRUE(GetProcAddress(user32, "GetDpiForWindowEx") == NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_PROC_NOT_FOUND);
}

TEST_F(Windows, AChangedDpiIsSentWithTheWindowRectangleScaled)
{
    HWND window = Create(WS_OVERLAPPEDWINDOW, 300, 201);
    HWND child = CreateWindowExA(0, "PlatformTestWindow", "", WS_CHILD, 0, 0, 50, 40, window, NULL,
                                 GetModuleHandleA(NULL), NULL);
    created.push_back(child);
    received.clear();
    PlatformSetWindowDpi(window, 144);
    // The log is shared with the child, so a single entry also shows that the child was sent
    // nothing.
    ASSERT_EQ(Messages(), std::vector<UINT>{WM_DPICHANGED});
    EXPECT_EQ(received[0].window, window);
    EXPECT_EQ(received[0].wParam, MAKEWPARAM(144, 144));
    EXPECT_EQ(dpiSuggested.left, 10);
    EXPECT_EQ(dpiSuggested.top, 20);
    // 144 is one and a half times 96: the width of 300 becomes 450 and the height of 201 becomes
    // 301.5, while the corner stays at (10, 20).
    EXPECT_EQ(dpiSuggested.right, 10 + 450);
    EXPECT_EQ(dpiSuggested.bottom, 20 + 302);  // 301.5 rounded
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 300);  // the window sizes itself, or not
    // the same DPI again, or a child's setting equal to what it follows, is no change
    received.clear();
    PlatformSetWindowDpi(window, 144);
    // The child already follows its parent at 144, so giving it that value explicitly does not
    // alter what it sees.
    PlatformSetWindowDpi(child, 144);
    EXPECT_TRUE(received.empty());
    PlatformSetWindowDpi(window, 0);
    ASSERT_EQ(Messages(), std::vector<UINT>{WM_DPICHANGED});
    EXPECT_EQ(received[0].wParam, MAKEWPARAM(96, 96));
    // Scaled from the size the window has now and not from a remembered one: 300 * 96 / 144 = 200.
    EXPECT_EQ(dpiSuggested.right, 10 + 200);  // from the 300 it kept at 144
}

TEST(Rectangles, InflateOffsetAndFriends)
{
    RECT rect;
    SetRect(&rect, 10, 20, 170, 115);
    // Negative amounts shrink every side: left 10 + 20 = 30, right 170 - 20 = 150, top 20 + 12 =
    // 32, bottom 115 - 12 = 103.
    InflateRect(&rect, -20, -12);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.top, 32);
    EXPECT_EQ(rect.right, 150);
    EXPECT_EQ(rect.bottom, 103);
    // Moves without resizing, so the right edge goes to 120 and the bottom to 111, the limits of
    // the overlap below.
    OffsetRect(&rect, -30, 8);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 111);
    RECT other = {100, 100, 200, 200}, both;
    EXPECT_TRUE(IntersectRect(&both, &rect, &other));
    EXPECT_EQ(both.left, 100);
    EXPECT_EQ(both.top, 100);
    EXPECT_EQ(both.right, 120);
    EXPECT_EQ(both.bottom, 111);
    // The right edge is exclusive: with right at 120, x = 119 is the last column inside.
    POINT inside = {119, 110}, outside = {120, 110};
    EXPECT_TRUE(PtInRect(&both, inside));
    EXPECT_FALSE(PtInRect(&both, outside));
}

}  // namespace
