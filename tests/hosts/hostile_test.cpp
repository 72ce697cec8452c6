// hostile_test.cpp - hosts written the way real programs get written: one
// paint routine for all windows that hands every paint to him with his
// window's handle, an update region of many pieces, a buffer of just the
// update rectangle behind a viewport origin, a new step begun while the
// window is hidden.
//
// What must hold in every one: his figure where the play puts him, nothing
// of him or of old content anywhere else, and the window clean once he has
// gone.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "hostwindow.h"
#include "testhost.h"

namespace {

const int WIDTH = 640, HEIGHT = 400;
const int FRAME_X = 300, FRAME_Y = 200, FRAME_POSE = 3;
const char FRAME_TEXT[] = "A hostile host paints as it pleases.";

Picture ContentPicture(int width, int height, int generation)
{
    return HostContentPicture(width, height, generation);
}

void PaintContent(HDC dc, int width, int height, int generation)
{
    DrawHostContent(dc, width, height, generation);
}

// One window of a hostile host; without a paint of its own it paints its
// content, then him.
struct Hostile : HostWindow {
    int width = WIDTH, height = HEIGHT;
    int generation = 0;
};

std::map<HWND, Hostile> hostiles;

class Hostiles : public ::testing::Test {
protected:
    void SetUp() override { AttachTestEngine(); }
    void TearDown() override
    {
        for (HWND window : opened)
            if (IsWindow(window))
                TumboStopPlayback(window);
        for (auto window = opened.rbegin(); window != opened.rend(); ++window)
            if (IsWindow(*window))
                DestroyWindow(*window);
        for (HWND window : opened) {
            ForgetHostWindow(window);
            hostiles.erase(window);
        }
        PumpMessages();
    }

    // A window painted before it is returned; a child when parent is given.
    HWND Open(int x, int y, int width, int height, int generation = 0, UINT classStyle = 0,
              HWND parent = NULL)
    {
        DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
        HWND window = CreateWindowExA(0, HostWindowClass(classStyle), "hostile", style, x, y, width,
                                      height, parent, NULL, GetModuleHandleA(NULL), NULL);
        Hostile &host = hostiles[window];
        host.paint = [](HWND painted, HDC dc, const RECT &) {
            const Hostile &shown = hostiles[painted];
            PaintContent(dc, shown.width, shown.height, shown.generation);
            TumboPaintWindow(painted, dc);
        };
        KeepHostWindow(window, &host);
        host.width = width;
        host.height = height;
        host.generation = generation;
        opened.push_back(window);
        Repaint(window);
        return window;
    }

    static void Repaint(HWND window)
    {
        InvalidateRect(window, NULL, FALSE);
        UpdateWindow(window);
    }

    static Picture Shown(HWND window)
    {
        const Hostile &host = hostiles[window];
        return ReadWindow(window, 0, 0, host.width, host.height);
    }

    static Picture ContentOf(HWND window)
    {
        const Hostile &host = hostiles[window];
        return ContentPicture(host.width, host.height, host.generation);
    }

    // The window's content with him standing as he is drawn.
    static Picture WithHim(HWND window)
    {
        return Over(ContentOf(window), ReadBitmap(engine.character.source), engine.character.drawnX,
                    engine.character.drawnY);
    }

    // Ticks the walk under way to its end; true when it ended.
    static bool WalkToEnd(HWND window)
    {
        int before = hostiles[window].endFrames;
        for (int i = 0; i < 1000 && hostiles[window].endFrames == before; i++)
            Tumbo_Timer(window, IDT_WALK);
        return hostiles[window].endFrames > before;
    }

    // From the end of a frame play's walk in: he speaks and walks out.
    static void SpeakAndLeave(HWND window)
    {
        Tumbo_EndFrame(window);
        Tumbo_Timer(window, IDT_TALK_DELAY);
        Tumbo_Timer(window, IDT_TALK);
        EXPECT_TRUE(WalkToEnd(window));
        Tumbo_EndFrame(window);
        EXPECT_EQ(hostiles[window].dones, 1);
    }

    std::vector<HWND> opened;
};

// One paint routine for all the host's windows, which hands every paint to
// him with the handle of his window: the paint of another window is no paint
// of his. It must neither show him there nor give him that window's pixels
// as what lies under him.
TEST_F(Hostiles, APaintOfAnotherWindowIsNotHis)
{
    HWND his = Open(0, 0, WIDTH, HEIGHT, 0);
    HWND other = Open(0, HEIGHT, WIDTH, 300, 5);
    hostiles[other].paint = [his](HWND window, HDC dc, const RECT &) {
        PaintContent(dc, WIDTH, 300, hostiles[window].generation);
        TumboPaintWindow(his, dc);
    };
    ASSERT_EQ(TumboPlayToonFrame(his, FRAME_X, FRAME_Y, FRAME_POSE, 0, NULL), 1);
    ASSERT_TRUE(WalkToEnd(his));
    Picture standing = WithHim(his);
    ASSERT_EQ(Difference(Shown(his), standing), "");
    Repaint(other);
    EXPECT_EQ(Difference(Shown(other), ContentOf(other)), "") << "he was drawn in the other window";
    EXPECT_EQ(Difference(Shown(his), standing), "") << "his window";
    SpeakAndLeave(his);
    EXPECT_EQ(Difference(Shown(his), ContentOf(his)), "")
        << "the other window's pixels were left where he stood";
}

// An update region of a hundred thin bands over him and his bubble (a host
// that invalidates the rows of a list one by one). Between the bands the
// window still shows him: that is no background of his.
TEST_F(Hostiles, AnUpdateRegionOfManyBandsLeavesNoGhost)
{
    HWND window = Open(0, 0, WIDTH, HEIGHT);
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, FRAME_TEXT), 1);
    ASSERT_TRUE(WalkToEnd(window));
    Tumbo_EndFrame(window);
    Tumbo_Timer(window, IDT_TALK_DELAY);  // the bubble stands
    Picture speaking = Shown(window);
    HRGN bands = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < HEIGHT; y += 4) {
        HRGN band = CreateRectRgn(0, y, WIDTH, y + 2);
        CombineRgn(bands, bands, band, RGN_OR);
        DeleteObject(band);
    }
    InvalidateRgn(window, bands, FALSE);
    DeleteObject(bands);
    UpdateWindow(window);
    EXPECT_EQ(Difference(Shown(window), speaking), "") << "after the paint of the bands";
    Tumbo_Timer(window, IDT_TALK);
    ASSERT_TRUE(WalkToEnd(window));
    Tumbo_EndFrame(window);
    EXPECT_EQ(Difference(Shown(window), ContentOf(window)), "") << "after he has gone";
}

// The memory context of a well-known class library: a bitmap of just the
// update rectangle, its viewport origin set so that the host draws in client
// coordinates, copied to the screen at the rectangle.
TEST_F(Hostiles, ABufferOfTheUpdateRectangleBehindAViewportOrigin)
{
    HWND window = Open(0, 0, WIDTH, HEIGHT);
    hostiles[window].paint = [](HWND window, HDC dc, const RECT &paint) {
        int w = paint.right - paint.left, h = paint.bottom - paint.top;
        HDC buffer = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(buffer, bitmap);
        SetViewportOrgEx(buffer, -paint.left, -paint.top, NULL);
        PaintContent(buffer, WIDTH, HEIGHT, hostiles[window].generation);
        TumboPaintWindow(window, buffer);
        BitBlt(dc, paint.left, paint.top, w, h, buffer, paint.left, paint.top, SRCCOPY);
        SelectObject(buffer, old);
        DeleteObject(bitmap);
        DeleteDC(buffer);
    };
    ASSERT_EQ(TumboPlayToonFrame(window, FRAME_X, FRAME_Y, FRAME_POSE, 0, NULL), 1);
    ASSERT_TRUE(WalkToEnd(window));
    Picture standing = WithHim(window);
    ASSERT_EQ(Difference(Shown(window), standing), "");
    RECT around = {200, 100, 420, 320};  // a part of the window, him in it
    InvalidateRect(window, &around, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(Difference(Shown(window), standing), "") << "after the paint of a rectangle";
    SpeakAndLeave(window);
    EXPECT_EQ(Difference(Shown(window), ContentOf(window)), "") << "after he has gone";
}

// A step begun while the window is hidden, far from where he stood in the
// pose of the last step: when the window shows again he stands at the
// step's start in his standing picture, as a step begun in a shown window
// shows him, not in the last step's pose.
TEST_F(Hostiles, AStepBegunWhileHiddenShowsHisStandingPicture)
{
    HWND window = Open(0, 0, WIDTH, HEIGHT);
    ToonFrame step;
    memset(&step, 0, sizeof step);
    step.x = 150;
    step.y = 200;
    step.pose = 5;
    step.seconds = 1;
    ASSERT_NE(TumboPlayToonStep(window, &step, 250, 200), 0);
    ASSERT_TRUE(WalkToEnd(window));
    Tumbo_EndFrame(window);
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Tumbo_Timer(window, IDT_TALK);
    ASSERT_EQ(hostiles[window].dones, 1);
    ASSERT_EQ(engine.character.source, engine.spriteTable[20 + 5]) << "in the step's pose";

    ShowWindow(window, SW_HIDE);
    step.x = 500;  // the next step starts far from where he stands
    ASSERT_NE(TumboPlayToonStep(window, &step, 450, 250), 0);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    ASSERT_EQ(engine.character.source, engine.spriteTable[0]);
    EXPECT_EQ(Difference(Shown(window), WithHim(window)), "") << "not his standing picture";
    ASSERT_TRUE(WalkToEnd(window));
    TumboStopPlayback(window);
    EXPECT_EQ(Difference(Shown(window), ContentOf(window)), "") << "after the stop";
}

}  // namespace
