// bubble_test.cpp - the speech bubble: its side and place, the picture and
// the line drawn over the window, and the window given back when it goes.
#include <limits.h>

#include <algorithm>
#include <vector>

#include "talkwindow.h"

namespace {

// Shows a line in the ANSI code page as a talk shows it.
void ShowLine(HWND window, const char *line)
{
    // LayOutPage has to run between the two, as ShowBubble is given the page text and not the line
    // itself. The bubble's place is not set here; the tests call PlaceBubble first.
    SetSpeech(TEXT_ANSI, line);
    LayOutPage();
    ShowBubble(window, engine.pageText);
}

const int BUBBLE_WIDTH = 160, BUBBLE_HEIGHT = 95;

// The window as it should show a bubble picture at (x, y), black transparent.
Picture WithBubble(const Picture &window, const Picture &bubble, int x, int y)
{
    Picture expected = window;
    for (int row = 0; row < bubble.height; row++)
        for (int column = 0; column < bubble.width; column++) {
            // Pixels past the window's edge are skipped, so a bubble hanging over a side never
            // indexes outside the picture.
            int tx = x + column, ty = y + row;
            if (bubble.At(column, row) != 0 && tx >= 0 && ty >= 0 && tx < window.width &&
                ty < window.height)
                expected.pixels[(size_t)ty * window.width + tx] = bubble.At(column, row);
        }
    return expected;
}

struct Changes {
    int count = 0, black = 0;
    // Starts inside out, so the first differing pixel sets all four edges. With no difference it
    // stays that way, so tests check that black is above zero before they trust the bounds.
    RECT bounds = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
};

Changes ChangesBetween(const Picture &actual, const Picture &expected)
{
    // Walks the size of actual and reads expected at the same places, so both pictures must be
    // equally large.
    Changes changes;
    for (int y = 0; y < actual.height; y++)
        for (int x = 0; x < actual.width; x++)
            if (actual.At(x, y) != expected.At(x, y)) {
                changes.count++;
                if (actual.At(x, y) == 0)
                    changes.black++;
                changes.bounds.left = std::min<LONG>(changes.bounds.left, x);
                changes.bounds.top = std::min<LONG>(changes.bounds.top, y);
                // Right and bottom lie one past the last pixel: a single change at (5, 7) gives 5,
                // 7, 6, 8.
                changes.bounds.right = std::max<LONG>(changes.bounds.right, x + 1);
                changes.bounds.bottom = std::max<LONG>(changes.bounds.bottom, y + 1);
            }
    return changes;
}

class BubbleWindow : public TalkWindow {
protected:
    // the character drawn at (x, y) in a window of w x 300, his last walk
    // going the way side says
    void Stand(int w, int x, int y, int side)
    {
        // Closing and opening again gives each case of a loop a new window.
        Close();
        Open(w, 300, x, y);
        // This is only the wished side, 1 for right of the character and 2 for left. PlaceBubble
        // writes the side really used to bubblePlacement, which may differ.
        engine.bubbleSide = side;
    }
    Picture Bubble(int side)
    {
        // The names run opposite to the sides: the bubble standing on the right uses
        // bubbleLeftBitmap.
        return ReadBitmap(side == 1 ? engine.bubbleLeftBitmap : engine.bubbleRightBitmap);
    }
};

struct PlaceCase {
    const char *name;
    // anchorX is the point the bubble points at, in window pixels, and preferred goes into
    // bubbleSide, with 0 for no walk yet.
    int clientWidth, anchorX, preferred;
    int side, x;
};

// On the right x is the anchor plus 15; on the left it is the anchor less 15 and the width of 160.
// So 500 gives 325 and 100 gives 115. Quarters of 640 fall at 160 and 480, and the two "exactly"
// rows sit on them. The gap of 15 does not count for the fit: 480 + 160 is just 640, although the
// bubble then starts at 495. In the last row 40 lies in the first quarter of 190, which asks for
// the right, but 200 is too wide, so it ends on the left.
const PlaceCase placeCases[] = {
    {"right of the last three quarters goes left", 640, 500, 1, 2, 325},
    {"left of the first quarter goes right", 640, 100, 2, 1, 115},
    {"right where it fits", 640, 300, 1, 1, 315},
    {"left where it fits", 640, 300, 2, 2, 125},
    {"no walk yet counts as left", 640, 300, 0, 2, 125},
    {"exactly three quarters and exactly the width keep the right", 640, 480, 1, 1, 495},
    {"exactly a quarter and exactly nothing to spare keep the left", 640, 160, 2, 2, -15},
    {"too little room on the right", 400, 250, 1, 2, 75},
    {"too little room on the left", 400, 120, 2, 1, 135},
    {"too narrow for either side keeps the side it reached", 190, 40, 2, 2, -135},
};

TEST_F(BubbleWindow, ItStandsBesideTheHeadOnTheSideThatFits)
{
    for (const PlaceCase &c : placeCases) {
        SCOPED_TRACE(c.name);
        // The anchor lies 65 to the right of and 35 below the point the character is drawn at, so
        // 65 is taken off to put it at anchorX.
        Stand(c.clientWidth, c.anchorX - 65, 120, c.preferred);
        PlaceBubble(window);
        EXPECT_EQ(engine.bubblePlacement, c.side);
        EXPECT_EQ(engine.bubble.x, c.x);
        EXPECT_EQ(engine.bubble.drawnX, c.x);
        // Comes to 105: the anchor is at 155 and the bubble's top 50 rows above it.
        EXPECT_EQ(engine.bubble.y, 120 + 35 - 50) << "the tail's tip level with the anchor";
        EXPECT_EQ(engine.bubble.drawnY, engine.bubble.y);
        EXPECT_EQ(engine.bubble.source,
                  c.side == 1 ? engine.bubbleLeftBitmap : engine.bubbleRightBitmap);
        EXPECT_EQ(engine.bubble.width, BUBBLE_WIDTH);
        EXPECT_EQ(engine.bubble.height, BUBBLE_HEIGHT);
    }
}

struct ShowCase {
    int side, characterX, textLeft;  // textLeft: from the bubble's left edge
};

// Both positions keep the wished side. Drawn at 100 the anchor is 165, the bubble starts at 180
// and its text at 210; drawn at 400 the anchor is 465, the bubble starts at 290 and its text at
// 300.
const ShowCase showCases[] = {{1, 100, 30}, {2, 400, 10}};

TEST_F(BubbleWindow, ThePictureAndTheLineGoUpAndTheWindowComesBackExactly)
{
    for (const ShowCase &c : showCases) {
        SCOPED_TRACE("side " + std::to_string(c.side));
        Stand(640, c.characterX, 150, c.side);
        // Taken before anything is shown. It is both the base for plain and what the window must
        // return to after each hide.
        Picture before = Window();
        PlaceBubble(window);
        ASSERT_EQ(engine.bubblePlacement, c.side);
        int x = engine.bubble.x, y = engine.bubble.y;
        Picture plain = WithBubble(before, Bubble(c.side), x, y);

        // An empty line shows the picture alone, so the window can be compared pixel by pixel;
        // written text is judged by its bounds instead.
        ShowLine(window, "");
        EXPECT_EQ(engine.bubbleHidden, 0);
        EXPECT_EQ(Difference(Window(), plain), "");
        HideBubble(window);
        EXPECT_EQ(engine.bubbleHidden, 1);
        EXPECT_EQ(Difference(Window(), before), "");

        // Shown a second time after a hide. x, y and plain are reused, so the bubble has to land
        // on the same spot again.
        PlaceBubble(window);
        ShowLine(window, "Hello world, here I am!");
        Changes text = ChangesBetween(Window(), plain);
        EXPECT_GT(text.black, 20) << "the line is written";
        EXPECT_GE(text.bounds.left, x + c.textLeft);
        // The text rectangle is 120 wide on either side, though its left edge differs.
        EXPECT_LE(text.bounds.right, x + c.textLeft + 120);
        EXPECT_GE(text.bounds.top, y + 26);
        EXPECT_LE(text.bounds.bottom, y + 94);
        HideBubble(window);
        EXPECT_EQ(Difference(Window(), before), "");
    }
}

// The text rectangle reaches two rows below the bubble; a line too long for
// it must still leave everything outside the bubble's white alone, or hiding
// the bubble would leave white on the window.
TEST_F(BubbleWindow, ALineTooLongForTheBubbleIsCutInsideIt)
{
    // Three ways to overflow: too many rows, one word with no place to break, and a long sentence
    // that wraps.
    const char *lines[] = {
        "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8",
        "Wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
        "Now this is a line of seventy-one characters, which is all a frame has.",
    };
    for (const ShowCase &c : showCases) {
        for (const char *line : lines) {
            SCOPED_TRACE(line);
            Stand(640, c.characterX, 150, c.side);
            Picture before = Window();
            PlaceBubble(window);
            int x = engine.bubble.x, y = engine.bubble.y;
            Picture plain = WithBubble(before, Bubble(c.side), x, y);
            ShowLine(window, line);
            Changes text = ChangesBetween(Window(), plain);
            EXPECT_GT(text.black, 0);
            // The text must stay at least one pixel inside the picture at the left, right and
            // bottom, here columns 1 to 158 and rows up to 93 of the bubble.
            EXPECT_GE(text.bounds.left, x + 1);
            EXPECT_LE(text.bounds.right, x + BUBBLE_WIDTH - 1);
            EXPECT_LE(text.bounds.bottom, y + BUBBLE_HEIGHT - 1) << "below the bubble's white";
            HideBubble(window);
            EXPECT_EQ(Difference(Window(), before), "");
        }
    }
}

TEST_F(BubbleWindow, ALineWithCrLfIsWrittenOnTwoCentredLines)
{
    Stand(640, 100, 150, 1);
    Picture before = Window();
    PlaceBubble(window);
    int x = engine.bubble.x, y = engine.bubble.y;
    Picture plain = WithBubble(before, Bubble(1), x, y);
    ShowLine(window, "Hello\r\nHello");
    Picture shown = Window();

    // the rows holding black text, split into bands by empty rows
    struct Band {
        int top, bottom, left, right;
    };
    std::vector<Band> bands;
    bool inBand = false;
    for (int row = y; row < y + BUBBLE_HEIGHT; row++) {
        int left = INT_MAX, right = INT_MIN;
        // A text pixel is black now but not in plain, which leaves out black that belongs to the
        // picture or the window behind it.
        for (int column = x; column < x + BUBBLE_WIDTH; column++)
            if (shown.At(column, row) == 0 && plain.At(column, row) != 0) {
                left = std::min(left, column);
                right = std::max(right, column + 1);
            }
        // left untouched means the row holds no text, so the current band ends and the next row
        // with text starts a new one.
        if (left == INT_MAX) {
            inBand = false;
            continue;
        }
        if (!inBand)
            bands.push_back({row, row + 1, left, right});
        Band &band = bands.back();
        band.bottom = row + 1;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        inBand = true;
    }
    // One band per written line; a line break that was ignored would give one.
    ASSERT_EQ(bands.size(), 2u);
    for (const Band &band : bands) {
        // The same word twice must cover the same columns. That alone would also hold for text set
        // to the left, so the check of the middle below is the one that shows centring.
        EXPECT_EQ(band.left, bands[0].left);
        EXPECT_EQ(band.right, bands[0].right);
        // centred in the text rectangle, x + 30 .. x + 150
        EXPECT_NEAR((band.left + band.right) / 2.0, x + 90, 3.0);
    }
    HideBubble(window);
    EXPECT_EQ(Difference(Window(), before), "");
}

TEST_F(BubbleWindow, AfterARepaintHidingLeavesTheWindowAsTheRepaintDrewIt)
{
    Stand(640, 100, 150, 1);
    PlaceBubble(window);
    ShowLine(window, "Hello");
    // the host repaints its backdrop and the character over the bubble
    PaintBackdrop(window, width, height);
    StandAt(100, 150, 0);
    // Taken after the repaint, which has already covered the bubble: hiding has to keep these
    // pixels and bring back nothing older.
    Picture repainted = Window();
    HideBubble(window);
    EXPECT_EQ(Difference(Window(), repainted), "");
}

struct MissingCase {
    const char *name;
    bool loseLeft, loseRight;
    int side;
    bool shown;
};

// Side 1 draws with bubbleLeftBitmap and side 2 with bubbleRightBitmap, so losing the picture of
// the other side, as in the last row, still shows a bubble.
const MissingCase missingCases[] = {
    {"both pictures", true, true, 1, false},
    {"the one for the right side", true, false, 1, false},
    {"the one for the left side", false, true, 2, false},
    {"only the other one", false, true, 1, true},
};

TEST_F(BubbleWindow, AMissingPictureShowsNoBubbleAndHidingWritesNothing)
{
    for (const MissingCase &c : missingCases) {
        SCOPED_TRACE(c.name);
        // The anchor is 315 here, inside the middle half of the window with room for 160 on both
        // sides, so the wished side is kept in every case.
        Stand(640, 250, 150, c.side);
        Picture bubble = Bubble(1);
        if (c.loseLeft) {
            DeleteObject(engine.bubbleLeftBitmap);
            engine.bubbleLeftBitmap = NULL;
        }
        if (c.loseRight) {
            DeleteObject(engine.bubbleRightBitmap);
            engine.bubbleRightBitmap = NULL;
        }
        UseScaledPictures();
        // Read after the pictures are changed and before the talk begins, so later differences
        // come from the talk alone.
        Picture before = Window();
        SetFrame(0, 0, "Hello");
        Begin();
        EndDelay();
        // bubbleHidden follows the course of the talk and not what is drawn: it is 0 here even
        // when no picture could be shown, and Stop sets it back to 1.
        EXPECT_EQ(engine.bubbleHidden, 0);
        EXPECT_EQ(engine.bubblePlacement, c.side);
        if (c.shown) {
            EXPECT_EQ(engine.bubble.x, 250 + 65 + 15) << "placed by the other picture's size";
            EXPECT_NE(Difference(Window(), before), "");
        } else {
            EXPECT_EQ(Difference(Window(), before), "") << "neither bubble nor line";
        }
        Stop();
        EXPECT_EQ(engine.bubbleHidden, 1);
        EXPECT_EQ(Difference(Window(), before), "");
    }
}

#ifndef _WIN32

TEST_F(BubbleWindow, ShowingAndHidingKeepsNoContextAndNoMoreObjects)
{
    Stand(640, 100, 150, 1);
    Picture before = Window();
    int contexts = PlatformLiveDCs();
    int objects = 0;
    for (int round = 0; round < 4; round++) {
        SCOPED_TRACE(round);
        // The sides alternate 1, 2, 1, 2. With the anchor at 165 the left bubble starts at -10, so
        // showing and hiding over the window's edge is covered too.
        engine.bubbleSide = 1 + round % 2;
        if (round == 3) {
            // the line in the system's font: the kept font is made again and fails
            FreeBubbleFont();
            PlatformFailNext("CreateFontA", 1);
        }
        PlaceBubble(window);
        ShowLine(window, "Hello world");
        EXPECT_EQ(PlatformLiveDCs(), contexts);
        HideBubble(window);
        EXPECT_EQ(PlatformLiveDCs(), contexts);
        // The baseline is taken after the first round, since showing a line makes a font that is
        // kept. In round 3 that font is freed and not replaced, hence one object fewer.
        if (round == 0)
            objects = PlatformLiveGdiObjects();
        EXPECT_EQ(PlatformLiveGdiObjects(), objects - (round == 3 ? 1 : 0)) << "no font is kept";
        EXPECT_EQ(Difference(Window(), before), "");
    }
    // a window context that cannot be had draws nothing and holds nothing
    PlatformFailNext("GetDC", 10);
    PlaceBubble(window);
    ShowLine(window, "Hello world");
    HideBubble(window);
    // Cleared before the window is read again, so that a failure left over cannot hit the check
    // itself.
    PlatformClearFailures();
    EXPECT_EQ(Difference(Window(), before), "");
    // Not an exact count, because the kept font was lost in round 3 and need not have been made
    // again.
    EXPECT_LE(PlatformLiveGdiObjects(), objects);
    // the library's detach gives back all that is left
    int attached = objects;
    DetachTestEngine();
    EXPECT_LT(PlatformLiveGdiObjects(), attached);
    // The fixture gets an attached engine back for its tear-down.
    AttachTestEngine();
}

TEST(BubbleObjects, DetachAfterATalkLeavesNoObject)
{
    HWND window = CreateTestHost(640, 300);
    // The engine is detached before counting, so the baseline holds nothing of its own. The window
    // is made before the first count and destroyed after the last, and so weighs the same in both.
    DetachTestEngine();
    int objects = PlatformLiveGdiObjects();
    int contexts = PlatformLiveDCs();
    AttachTestEngine();
    PlaceCharacter(window, 100, 100);
    engine.directMode = 1;
    strcpy(engine.directFrame.text, "Hello there");
    engine.directFrame.blink = 1;
    Talk(window, engine.directFrame.text, 2);
    // The timers are called by hand, one tick each for the delay and the mouth, so the talk has
    // drawn something before it is stopped and the engine detached.
    Tumbo_Timer(window, IDT_TALK_DELAY);
    Tumbo_Timer(window, IDT_MOUTH);
    Talk(window, NULL, 0);
    DetachTestEngine();
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    EXPECT_EQ(PlatformLiveDCs(), contexts);
    DestroyTestHost(window);
}

#endif

}  // namespace
