// scale_test.cpp - his size: one table of scales, each fixed for the window,
// against what must hold at it (his picture's size and proportions on screen,
// his strides, the face cells where his face is, the bubble and its font,
// nothing of him left when the play is over); the resampling itself; the
// calls that fix a size refused where they must be; and what a point of the
// window shows of him.
#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "playtools.h"
#include "testhost.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

const int SCALES[] = {100, 125, 150, 200, 300};
const int POSE = 2;  // the frame play's pose 3

int At(int length, int percent)
{
    return (length * percent + 50) / 100;
}

Picture Cut(const Picture &from, int x, int y, int width, int height)
{
    return PictureOf(width, height, [&](int px, int py) { return from.At(x + px, y + py); });
}

// The box of a picture's pixels that are not black.
struct Box {
    int left, top, right, bottom;  // right and bottom past the last pixel
};

Box FigureBox(const Picture &picture)
{
    Box box = {picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            if (picture.At(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

class Scales : public EngineTest {
protected:
    Scales() : EngineTest(900, 640) {}
    void Restart()
    {
        AttachTestEngine();
        if (IsWindow(window))
            DestroyTestHost(window);
        window = CreateTestHost(hostWidth, hostHeight);
        PaintBackdrop(window, hostWidth, hostHeight);
    }
    Picture Window() { return ReadWindow(window, 0, 0, hostWidth, hostHeight); }
    // The longest stride of the walk planned now.
    static double LongestStride()
    {
        double longest = 0;
        for (int k = 1; k < engine.walkStepCount; k++) {
            double dx = engine.walkPath[k].x - engine.walkPath[k - 1].x;
            double dy = engine.walkPath[k].y - engine.walkPath[k - 1].y;
            longest = std::max(longest, dx * dx + dy * dy);
        }
        return longest > 0 ? sqrt(longest) : 0;
    }
};

// How a scale comes to the window: fixed by the host, or its DPI (the
// layer's; under Wine the prefix's DPI is the system's, see the Wine tests).
struct Way {
    const char *name;
    bool dpi;
};
#ifdef _WIN32
const Way WAYS[] = {{"fixed", false}};
#else
const Way WAYS[] = {{"fixed", false}, {"the window's DPI", true}};
#endif

TEST_F(Scales, AtEveryScaleHeIsDrawnAtThatSize)
{
    Restart();
    Picture normalPose = ReadBitmap(engine.spriteTable[20 + POSE]);
    Box normal = FigureBox(normalPose);
    for (const Way &way : WAYS)
    for (int percent : SCALES) {
        SCOPED_TRACE(std::to_string(percent) + " %, " + way.name);
        Restart();
#ifndef _WIN32
        if (way.dpi)
            PlatformSetWindowDpi(window, (UINT)(96 * percent / 100));
        else
#endif
            ASSERT_EQ(TumboSetScale(window, percent), 1);
        ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, POSE + 1, 1, "Hello there, at any size"), 1);
        EXPECT_LE(LongestStride(), At(20, percent)) << "strides within 20 pixels at the scale";
        hostEvents.answerEndFrame = false;
        FinishWalk(window);

        // he stands in his pose, his picture at the scale, centred on the point
        const Sprite &him = engine.character;
        EXPECT_EQ(him.width, At(130, percent));
        EXPECT_EQ(him.height, At(130, percent));
        EXPECT_EQ(engine.directFrame.x, 450 - At(65, percent)) << "walked to where the point is his centre";
        EXPECT_EQ(engine.directFrame.y, 330 - At(65, percent));
        EXPECT_EQ(him.drawnX, engine.walkPath[engine.walkStepCount].x);
        Picture pose = ReadBitmap(engine.scaledPictures[20 + POSE]);
        EXPECT_EQ(Difference(Window(), Expected(hostWidth, hostHeight, {{&pose, him.drawnX, him.drawnY}})),
                  "");
        Box box = FigureBox(pose);
        EXPECT_NEAR(box.left, normal.left * percent / 100.0, 2.0) << "the figure keeps its proportions";
        EXPECT_NEAR(box.right, normal.right * percent / 100.0, 2.0);
        EXPECT_NEAR(box.top, normal.top * percent / 100.0, 2.0);
        EXPECT_NEAR(box.bottom, normal.bottom * percent / 100.0, 2.0);

        // the blink: the eye cell of the sheet at the scale, where his eye is
        hostEvents.answerEndFrame = true;
        Tumbo_EndFrame(window);
        int cell = At(10, percent), pitch = At(11, percent);
        int eyeX = him.drawnX + At(FACE_EYE_CELLS[POSE].x, percent);
        int eyeY = him.drawnY + At(FACE_EYE_CELLS[POSE].y, percent);
        Picture sheet = ReadBitmap(engine.scaledPictures[PACK_SHEET]);
        EXPECT_EQ(sheet.width, 4 * pitch + cell);
        EXPECT_EQ(sheet.height, 7 * pitch + cell);
        Picture shown = Window();
        EXPECT_EQ(Difference(Cut(shown, eyeX, eyeY, cell, cell), Cut(sheet, 0, POSE * pitch, cell, cell)), "")
            << "the closed eye";
        Picture eyeClosed = PictureOf(pose.width, pose.height, [&](int x, int y) {
            int cx = x - (eyeX - him.drawnX), cy = y - (eyeY - him.drawnY);
            return cx >= 0 && cy >= 0 && cx < cell && cy < cell ? sheet.At(cx, POSE * pitch + cy) : pose.At(x, y);
        });
        EXPECT_EQ(Difference(shown, Expected(hostWidth, hostHeight, {{&eyeClosed, him.drawnX, him.drawnY}})), "")
            << "the cell drops in without a seam";

        // the talk: the bubble at the scale, its font too
        ASSERT_EQ(StepPlay(window), "delay");
        EXPECT_EQ(engine.bubble.width, At(160, percent));
        EXPECT_EQ(engine.bubble.height, At(95, percent));
        LOGFONTA font;
        ASSERT_TRUE(engine.bubbleFont && GetObjectA(engine.bubbleFont, sizeof font, &font));
        EXPECT_EQ(font.lfHeight, -At(14, percent));
        RECT area;
        ASSERT_TRUE(BubbleTextArea(&area));
        EXPECT_GE(area.left, engine.bubble.drawnX);
        EXPECT_LE(area.right, engine.bubble.drawnX + engine.bubble.width);

        // and when it is over nothing of him is left
        std::vector<std::string> rest = RunPlay(window);
        ASSERT_FALSE(rest.empty());
        EXPECT_EQ(rest.back(), "done");
        EXPECT_EQ(Difference(Window(), Expected(hostWidth, hostHeight, {})), "");
        EXPECT_EQ(engine.scale, percent);
    }
}

#ifndef _WIN32
// The test host, painting its backdrop before him as a real host paints.
WNDPROC testHostProc;

LRESULT CALLBACK PaintingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return CallWindowProcA(testHostProc, window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    Picture backdrop = PictureOf(client.right, client.bottom, BackdropPixel);
    DrawPicture(dc, backdrop);
    Tumbo_Paint(dc);
    EndPaint(window, &paint);
    return 0;
}

// A new DPI in the middle of a play, as Windows brings it: the window's DPI
// changes and the host's resize for it reaches the library. He is taken off
// and drawn again at the new size where he stood, and the play goes on.
TEST_F(Scales, ADpiChangeMidPlayLeavesNothingOfHimBehind)
{
    struct Case {
        const char *name;
        int kind;        // PlayKinds(): a toon, a frame, a step
        int walkTicks;   // into the first walk; -1: in the talk
        std::vector<UINT> dpis;
    } cases[] = {
        {"toon, walking, to 200 %", 0, 5, {192}},
        {"toon, walking, 300 then 125 then 100 %", 0, 5, {288, 120, 96}},
        {"frame, talking, to 150 %", 1, -1, {144}},
        {"step, walking, to 200 and back", 2, 3, {192, 96}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        testHostProc = (WNDPROC)SetWindowLongPtrA(window, GWLP_WNDPROC, (LONG_PTR)PaintingHostProc);
        int idle = PlatformLiveGdiObjects() - KeptObjectCount();
        ASSERT_NE(PlayKinds()[c.kind].start(window), 0);
        if (c.walkTicks >= 0) {
            TickTimer(window, IDT_WALK, c.walkTicks);
        } else {
            ASSERT_TRUE(RunUntil(window, "talk"));
        }
        for (UINT dpi : c.dpis) {
            int centreX = engine.character.drawnX + HalfCharacter();
            int centreY = engine.character.drawnY + HalfCharacter();
            PlatformSetWindowDpi(window, dpi);
            Tumbo_Size(window, MAKELPARAM(hostWidth, hostHeight));
            Picture off = Window();
            TickTimer(window, IDT_MOUTH);
            EXPECT_EQ(Difference(Window(), off), "") << "no face cell alone before the repaint";
            PumpMessages();
            int percent = (int)(dpi * 100 + 48) / 96;
            ASSERT_EQ(engine.scale, percent);
            EXPECT_NEAR(engine.character.drawnX + HalfCharacter(), centreX, 1) << "he stays where he stood";
            EXPECT_NEAR(engine.character.drawnY + HalfCharacter(), centreY, 1);
            Picture him = ReadBitmap(engine.character.source);
            EXPECT_EQ(him.width, At(130, percent));
            std::vector<Placed> shown = {{&him, engine.character.drawnX, engine.character.drawnY}};
            Picture bubble;
            if (!engine.bubbleHidden) {
                bubble = ReadBitmap(engine.bubble.source);
                EXPECT_EQ(bubble.width, At(160, percent));
                shown.push_back({&bubble, engine.bubble.drawnX, engine.bubble.drawnY});
            }
            // the window shows him once, at the new size, and nothing of the old
            Picture window_ = Window();
            Picture expected = Expected(hostWidth, hostHeight, shown);
            // the line in the bubble is the text's own, and the mouth's cell
            // the shape of the moment: only outside both
            const Sprite &b = engine.bubble;
            const PackPoint &mouth = FACE_MOUTH_CELLS[engine.facePose];
            int mouthX = engine.character.drawnX + At(mouth.x, percent);
            int mouthY = engine.character.drawnY + At(mouth.y, percent), cell = At(10, percent);
            for (int y = 0; y < hostHeight; y++)
                for (int x = 0; x < hostWidth; x++) {
                    bool inBubble = !engine.bubbleHidden && x >= b.drawnX && y >= b.drawnY &&
                                    x < b.drawnX + bubble.width && y < b.drawnY + bubble.height;
                    bool inMouth = engine.faceShapes[1] && x >= mouthX && y >= mouthY &&
                                   x < mouthX + cell && y < mouthY + cell;
                    if (!inBubble && !inMouth && window_.At(x, y) != expected.At(x, y)) {
                        ADD_FAILURE() << "at " << x << ", " << y;
                        y = hostHeight;
                        break;
                    }
                }
        }
        std::vector<std::string> rest = RunPlay(window);
        ASSERT_FALSE(rest.empty());
        if (c.kind != 2) {
            EXPECT_EQ(rest.back(), "done");
            EXPECT_EQ(Difference(Window(), Expected(hostWidth, hostHeight, {})), "") << "nothing of him is left";
        }
        EXPECT_EQ(PlatformLiveGdiObjects() - KeptObjectCount(), idle) << "nothing leaks";
    }
}
#endif

// A toon's points are design coordinates: in a window as many times the
// design's size as his scale, he stands where an enlargement puts him.
TEST_F(Scales, AToonInAWindowTwiceItsDesignAtTwiceHisSizeIsAnEnlargement)
{
    std::string script = ToonScript(450, 320, 3, {{225, 165, 2, 1, 0, "Hello"}});
    int at[2][2];
    for (int twice = 0; twice < 2; twice++) {
        Restart();
        MoveWindow(window, 0, 0, 450 * (twice + 1), 320 * (twice + 1), TRUE);
        ASSERT_EQ(TumboSetScale(window, 100 * (twice + 1)), 1);
        ASSERT_EQ(PlayToonScript(window, "enlarged", script), 1);
        ASSERT_EQ(StepPlay(window), "walk");
        at[twice][0] = engine.position.x;
        at[twice][1] = engine.position.y;
    }
    EXPECT_EQ(at[0][0], 225 - 65) << "at 100 % the frame's point is his centre";
    EXPECT_EQ(at[0][1], 165 - 65);
    EXPECT_EQ(at[1][0], 2 * at[0][0]) << "at 200 % in a window twice as large, twice as far";
    EXPECT_EQ(at[1][1], 2 * at[0][1]);
}

TEST_F(Scales, AtTwiceHisSizeTheLargePicturesAreDrawnAsTheyAre)
{
    Restart();
    ASSERT_EQ(TumboSetScale(window, 200), 1);
    ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, POSE + 1, 0, NULL), 1);
    ASSERT_EQ(engine.largeState, 1);
    for (int i = 0; i < PACK_MAX_PICTURES; i++)
        EXPECT_EQ(engine.scaledPictures[i], engine.largePictures[i]) << "picture " << i;
    EXPECT_EQ(engine.scaledOwned, 0);
}

// Black is the transparent colour: resampled, the figure must neither take
// it into its edge (a dark fringe) nor lose pixels inside to it (holes).
TEST(Resampling, EdgesStayCleanAndBlackStaysExactlyTransparent)
{
    // a red disc with a navy ring on black, and a white hole through it
    const int size = 40;
    std::vector<uint32_t> disc((size_t)size * size, 0);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double d = std::hypot(x + 0.5 - 20, y + 0.5 - 20);
            disc[(size_t)y * size + x] = d < 3 ? 0 : d < 16 ? 0xFF0000 : d < 18 ? 0x000080 : 0;
        }
    for (int newSize : {20, 30, 50, 60, 120}) {
        SCOPED_TRACE(std::to_string(newSize) + " pixels");
        std::vector<uint32_t> made((size_t)newSize * newSize, 0xDEADBE);
        ResamplePixels(disc.data(), size, size, made.data(), newSize, newSize);
        for (int y = 0; y < newSize; y++)
            for (int x = 0; x < newSize; x++) {
                uint32_t c = made[(size_t)y * newSize + x];
                double d = std::hypot((x + 0.5) * size / newSize - 20, (y + 0.5) * size / newSize - 20);
                // every colour made lies between the figure's own: red and navy
                uint32_t r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
                EXPECT_TRUE(c == 0 || (g == 0 && r + b >= 128 && b <= 128)) << x << ", " << y << ": " << std::hex << c;
                if (d > 4.5 && d < 15) {
                    EXPECT_EQ(c, 0xFF0000u) << x << ", " << y << ": no hole inside";
                }
                if (d > 19.5 || d < 1.5) {
                    EXPECT_EQ(c, 0u) << x << ", " << y << ": transparent outside";
                }
            }
    }
    // at its own size a picture is copied exactly
    std::vector<uint32_t> same(disc.size());
    ResamplePixels(disc.data(), size, size, same.data(), size, size);
    EXPECT_EQ(same, disc);
}

TEST_F(Scales, AFixedSizeIsRefusedWhereItMustBe)
{
    Restart();
    struct Case {
        const char *name;
        HWND window;
        int percent;
        int result;
    } cases[] = {
        {"below 50 %", window, 49, 0},   {"above 400 %", window, 401, 0},  {"negative", window, -100, 0},
        {"no window", NULL, 100, 0},     {"not a window", (HWND)(uintptr_t)0x7FFF0, 150, 0},
        {"50 %", window, 50, 1},         {"400 %", window, 400, 1},       {"following the DPI", window, 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TumboSetScale(c.window, c.percent), c.result) << c.name;
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 300, 1, 0, NULL), 1);
    EXPECT_EQ(TumboSetScale(window, 150), 0) << "during a play";
    EXPECT_EQ(engine.scale, 100);
}

// What a point of the window shows: him, his bubble, or neither.
TEST_F(Scales, AHitTestSaysWhatThePointShows)
{
    for (int percent : {100, 200}) {
        SCOPED_TRACE(std::to_string(percent) + " %");
        Restart();
        EXPECT_EQ(TumboHitTest(window, 450, 330), 0) << "nothing plays";
        ASSERT_EQ(TumboSetScale(window, percent), 1);
        ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, POSE + 1, 0, "Hello"), 1);
        hostEvents.answerEndFrame = false;
        FinishWalk(window);
        const Sprite &him = engine.character;
        Picture pose = ReadBitmap(engine.scaledPictures[20 + POSE]);
        // a row through his body with a gap of transparent pixels between
        // pixels of him: its first and last pixel of him, and the gap
        int row = -1, first = -1, last = -1, gap = -1;
        for (int y = pose.height - 1; y >= 0 && gap < 0; y--) {
            row = y;
            first = last = gap = -1;
            for (int x = 0; x < pose.width; x++)
                if (pose.At(x, row)) {
                    if (first < 0)
                        first = x;
                    else if (last < x - 1 && gap < 0)
                        gap = last + 1;
                    last = x;
                }
        }
        ASSERT_GE(gap, 0) << "a gap between his legs";
        HWND other = CreateTestHost(200, 200);
        struct Case {
            const char *name;
            HWND window;
            int x, y;
            int result;
        } cases[] = {
            {"on him", window, him.drawnX + first, him.drawnY + row, 1},
            {"on his last pixel", window, him.drawnX + last, him.drawnY + row, 1},
            {"in a gap inside his outline", window, him.drawnX + gap, him.drawnY + row, 0},
            {"just outside", window, him.drawnX + first - 1, him.drawnY + row, 0},
            {"just past him", window, him.drawnX + last + 1, him.drawnY + row, 0},
            {"above his picture", window, him.drawnX + first, him.drawnY - 1, 0},
            {"another window", other, him.drawnX + first, him.drawnY + row, 0},
            {"outside the client area", window, -1, -1, 0},
        };
        for (const Case &c : cases)
            EXPECT_EQ(TumboHitTest(c.window, c.x, c.y), c.result) << c.name;
        DestroyTestHost(other);

        hostEvents.answerEndFrame = true;
        Tumbo_EndFrame(window);
        ASSERT_EQ(StepPlay(window), "delay");
        const Sprite &bubble = engine.bubble;
        Picture picture = ReadBitmap(bubble.source);
        EXPECT_EQ(TumboHitTest(window, bubble.drawnX + picture.width / 2, bubble.drawnY + picture.height / 2), 2)
            << "on the bubble";
        EXPECT_EQ(TumboHitTest(window, bubble.drawnX, bubble.drawnY), 0) << "its transparent corner";
        EXPECT_EQ(TumboHitTest(window, him.drawnX + first, him.drawnY + row), 1) << "on him while he speaks";
        std::vector<unsigned char> before = EngineBytes();
        TumboHitTest(window, him.drawnX + first, him.drawnY + row);
        EXPECT_TRUE(before == EngineBytes()) << "a hit test changes nothing";
        RunPlay(window);
        EXPECT_EQ(TumboHitTest(window, him.drawnX + first, him.drawnY + row), 0) << "he has left";
    }
}

}  // namespace
