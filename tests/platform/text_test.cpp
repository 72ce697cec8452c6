// text_test.cpp - fonts and DrawTextA of the native layer, checked by the
// pixels they leave in a memory bitmap: text inside its rectangle and nowhere
// else, centred lines, line breaks, measuring, and two-colour glyphs.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>

#include "platform_test.h"

namespace {

const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF GREEN = RGB(0, 255, 0);

// A 200 x 120 colour canvas with the bubble's font selected.
class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        liveObjects = PlatformLiveGdiObjects();
        liveDcs = PlatformLiveDCs();
        HDC screen = GetDC(NULL);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, WIDTH, HEIGHT);
        ReleaseDC(NULL, screen);
        oldBitmap = SelectObject(dc, bitmap);
        font = CreateFontA(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Serif");
        ASSERT_TRUE(font != NULL);
        oldFont = SelectObject(dc, font);
        Clear(WHITE);
        TEXTMETRICA metrics;
        ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
        lineHeight = metrics.tmHeight;
    }

    void TearDown() override
    {
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
        DeleteObject(font);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_EQ(PlatformLiveDCs(), liveDcs);
        EXPECT_EQ(PlatformLiveGdiObjects(), liveObjects);
    }

    void Clear(COLORREF color)
    {
        RECT all = {0, 0, WIDTH, HEIGHT};
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }

    // Pixels that are not the given background colour, inside and outside rect.
    void CountInk(const RECT &rect, COLORREF background, int *inside, int *outside)
    {
        *inside = *outside = 0;
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) {
                if (GetPixel(dc, x, y) == background)
                    continue;
                POINT point = {x, y};
                (PtInRect(&rect, point) ? *inside : *outside) += 1;
            }
    }

    // The first and last row and column holding ink, as a rectangle.
    RECT InkBounds(COLORREF background)
    {
        RECT bounds = {WIDTH, HEIGHT, -1, -1};
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++)
                if (GetPixel(dc, x, y) != background) {
                    if (x < bounds.left)
                        bounds.left = x;
                    if (y < bounds.top)
                        bounds.top = y;
                    if (x + 1 > bounds.right)
                        bounds.right = x + 1;
                    if (y + 1 > bounds.bottom)
                        bounds.bottom = y + 1;
                }
        return bounds;
    }

    static const int WIDTH = 200;
    static const int HEIGHT = 120;
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HFONT font = NULL;
    HGDIOBJ oldBitmap = NULL;
    HGDIOBJ oldFont = NULL;
    int lineHeight = 0;
    int liveObjects = 0;
    int liveDcs = 0;
};

const UINT BUBBLE_FORMAT = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;

// The figures the system gives for the same font file: each scaled from the
// font on its own and rounded, a cell height made the em height that fits.
TEST_F(Text, MetricsAreTheSystemsForTheSameFont)
{
    struct Case {
        int height;  // as asked: negative the em height, positive the cell
        int cell, ascent, internal, external, average, widest;
    } cases[] = {
        {-14, 15, 12, 2, 1, 8, 17},
        {-13, 15, 12, 1, 1, 7, 15},
        {15, 15, 12, 1, 1, 7, 15},  // em 13: at 14 the font would round to 16
        {16, 15, 12, 2, 1, 8, 17},  // em 14
        {0, 15, 12, 2, 1, 8, 17},   // the default, a cell of 16
        {-48, 53, 43, 5, 2, 27, 57},
    };
    for (const Case &c : cases) {
        HFONT sized = CreateFontA(c.height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Serif");
        HGDIOBJ old = SelectObject(dc, sized);
        TEXTMETRICA m;
        ASSERT_TRUE(GetTextMetricsA(dc, &m));
        EXPECT_EQ(m.tmHeight, c.cell) << c.height;
        EXPECT_EQ(m.tmAscent, c.ascent) << c.height;
        EXPECT_EQ(m.tmAscent + m.tmDescent, m.tmHeight) << c.height;
        EXPECT_EQ(m.tmInternalLeading, c.internal) << c.height;
        EXPECT_EQ(m.tmExternalLeading, c.external) << c.height;
        EXPECT_EQ(m.tmAveCharWidth, c.average) << c.height;
        EXPECT_EQ(m.tmMaxCharWidth, c.widest) << c.height;
        EXPECT_EQ(m.tmWeight, FW_NORMAL) << c.height;
        EXPECT_EQ(m.tmPitchAndFamily, FF_ROMAN | 0x07) << "variable pitch, vector, TrueType";
        SelectObject(dc, old);
        DeleteObject(sized);
    }
}

// Widths as the system measures them with the bubble's font: its hinted
// advances, not the outline's nor the black-and-white picture's.
TEST_F(Text, ExtentsAreTheSystems)
{
    struct Case {
        const char *text;
        int width;
    } cases[] = {
        {"Hello there! This line", 122},
        {"line checks how the", 111},
        {"checks how the", 86},
        {"Hello", 31},
        {"i", 4},
        {"cccc", 24},  // drawn 28 wide: the pen moves 7 a character
        {"AV", 20},    // no kerning
        {"", 0},
    };
    for (const Case &c : cases) {
        SIZE extent;
        ASSERT_TRUE(GetTextExtentPoint32A(dc, c.text, (int)strlen(c.text), &extent));
        EXPECT_EQ(extent.cx, c.width) << c.text;
        EXPECT_EQ(extent.cy, lineHeight) << c.text;
    }
}

TEST_F(Text, BubbleLineIsDrawnInsideItsRectangleOnly)
{
    RECT rect = {40, 26, 160, 97};  // the bubble's 120 x 71 text rectangle
    const char *line = "Hello! I am Tumbo, and this line is long enough to wrap around.";
    int height = DrawTextA(dc, line, -1, &rect, BUBBLE_FORMAT);
    EXPECT_GE(height, 2 * lineHeight);
    int inside, outside;
    CountInk(rect, WHITE, &inside, &outside);
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    RECT ink = InkBounds(WHITE);
    EXPECT_GE(ink.top, rect.top);
    EXPECT_LT(ink.top, rect.top + lineHeight);  // the first line at the top
}

TEST_F(Text, GlyphsHaveTwoColoursOnly)
{
    Clear(GREEN);
    SetTextColor(dc, RGB(0, 0, 128));
    SetBkColor(dc, WHITE);
    RECT rect = {0, 0, WIDTH, HEIGHT};
    DrawTextA(dc, "Quick brown fox & co.", -1, &rect, BUBBLE_FORMAT);
    std::set<COLORREF> colours;
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++)
            colours.insert(GetPixel(dc, x, y));
    std::set<COLORREF> expected = {GREEN, WHITE, RGB(0, 0, 128)};
    EXPECT_EQ(colours, expected);
}

TEST_F(Text, TransparentModeLeavesTheBackground)
{
    Clear(GREEN);
    SetBkMode(dc, TRANSPARENT);
    RECT rect = {10, 10, 190, 60};
    DrawTextA(dc, "Tumbo", -1, &rect, DT_LEFT | DT_SINGLELINE);
    int whites = 0, blacks = 0;
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            COLORREF pixel = GetPixel(dc, x, y);
            whites += pixel == WHITE;
            blacks += pixel == BLACK;
        }
    EXPECT_EQ(whites, 0);
    EXPECT_GT(blacks, 20);
}

TEST_F(Text, LinesAreCentred)
{
    Clear(GREEN);
    RECT rect = {20, 10, 180, 60};
    DrawTextA(dc, "Hi there", -1, &rect, BUBBLE_FORMAT);
    RECT ink = InkBounds(GREEN);
    SIZE extent;
    GetTextExtentPoint32A(dc, "Hi there", 8, &extent);
    // the opaque cell is centred: equal margins, give or take a pixel
    int left = ink.left - rect.left, right = rect.right - ink.right;
    EXPECT_LE(abs(left - right), 1) << left << " " << right;
    EXPECT_EQ(ink.right - ink.left, extent.cx);
    EXPECT_EQ(ink.top, rect.top);
    EXPECT_EQ(ink.bottom, rect.top + lineHeight);
}

TEST_F(Text, CarriageReturnLineFeedBreaksTheLine)
{
    RECT rect = {0, 0, WIDTH, HEIGHT};
    SetBkMode(dc, TRANSPARENT);
    int height = DrawTextA(dc, "First\r\nSecond", -1, &rect, BUBBLE_FORMAT);
    EXPECT_EQ(height, 2 * lineHeight);
    // ink in both line bands, and each band centred on its own
    RECT firstBand = {0, 0, WIDTH, lineHeight}, secondBand = {0, lineHeight, WIDTH, 2 * lineHeight};
    int first, second, dummy;
    CountInk(firstBand, WHITE, &first, &dummy);
    CountInk(secondBand, WHITE, &second, &dummy);
    EXPECT_GT(first, 10);
    EXPECT_GT(second, 10);
    RECT single = {0, 0, WIDTH, HEIGHT};
    EXPECT_EQ(DrawTextA(dc, "First\r\nSecond", -1, &single, DT_CALCRECT | DT_NOPREFIX), 2 * lineHeight);
    EXPECT_EQ(DrawTextA(dc, "One line\r\n", -1, &single, DT_CALCRECT), lineHeight);
}

TEST_F(Text, CalcRectMeasuresWithoutDrawing)
{
    struct Case {
        const char *text;
        int width;  // of the rectangle given
        int lines;
    } cases[] = {
        {"Tumbo", 200, 1},
        {"Tumbo walks", 200, 1},
        {"one two three four five six seven", 60, 0},  // several
        {"a\r\nb\r\nc", 200, 3},
        {"", 200, 1},  // an empty line's height, with an empty rectangle
    };
    for (const Case &c : cases) {
        RECT rect = {5, 7, 5 + c.width, 100};
        int height = DrawTextA(dc, c.text, -1, &rect, DT_CALCRECT | BUBBLE_FORMAT);
        EXPECT_EQ(rect.left, 5) << c.text;
        EXPECT_EQ(rect.top, 7) << c.text;
        EXPECT_EQ(rect.bottom - rect.top, *c.text ? height : 0) << c.text;
        if (c.lines)
            EXPECT_EQ(height, c.lines * lineHeight) << c.text;
        else
            EXPECT_GT(height, 2 * lineHeight) << c.text;
        EXPECT_LE(rect.right - rect.left, c.width) << c.text;
    }
    // a count of nothing measures nothing and leaves the rectangle
    RECT untouched = {5, 7, 205, 100};
    EXPECT_EQ(DrawTextA(dc, "Tumbo", 0, &untouched, DT_CALCRECT | BUBBLE_FORMAT), 0);
    EXPECT_EQ(untouched.right, 205);
    EXPECT_EQ(untouched.bottom, 100);
    RECT rect = {0, 0, 200, 100};
    DrawTextA(dc, "Tumbo", -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    SIZE extent;
    GetTextExtentPoint32A(dc, "Tumbo", 5, &extent);
    EXPECT_EQ(rect.right, extent.cx);
    EXPECT_EQ(rect.bottom, lineHeight);
    // nothing was drawn
    int inside, outside;
    RECT all = {0, 0, WIDTH, HEIGHT};
    CountInk(all, WHITE, &inside, &outside);
    EXPECT_EQ(inside, 0);
}

TEST_F(Text, WordBreakingKeepsEachLineWithinTheWidth)
{
    RECT rect = {0, 0, 70, HEIGHT};
    SetBkMode(dc, TRANSPARENT);
    int height = DrawTextA(dc, "one two three four five", -1, &rect, DT_LEFT | DT_WORDBREAK);
    EXPECT_GE(height, 3 * lineHeight);
    int inside, outside;
    CountInk(rect, WHITE, &inside, &outside);
    EXPECT_EQ(outside, 0);
    // a word wider than the line stays whole and is cut at the edge
    Clear(WHITE);
    RECT narrow = {0, 0, 20, HEIGHT};
    EXPECT_EQ(DrawTextA(dc, "Extraordinary words", -1, &narrow, DT_LEFT | DT_WORDBREAK),
              2 * lineHeight);
    CountInk(narrow, WHITE, &inside, &outside);
    EXPECT_EQ(outside, 0);
}

TEST_F(Text, AmpersandsArePrefixesUnlessToldOtherwise)
{
    RECT rect = {0, 0, 200, 100};
    RECT plain = rect, prefixed = rect, literal = rect;
    DrawTextA(dc, "A&B", -1, &prefixed, DT_CALCRECT | DT_SINGLELINE);
    DrawTextA(dc, "AB", -1, &plain, DT_CALCRECT | DT_SINGLELINE);
    DrawTextA(dc, "A&B", -1, &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(prefixed.right, plain.right);
    EXPECT_GT(literal.right, plain.right);
}

TEST_F(Text, SerifAndSansFacesDiffer)
{
    RECT rect = {0, 0, 200, 40};
    SIZE serif, sans;
    GetTextExtentPoint32A(dc, "Tumbo the turtle", 16, &serif);
    HFONT arial = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, arial);
    GetTextExtentPoint32A(dc, "Tumbo the turtle", 16, &sans);
    SelectObject(dc, font);
    DeleteObject(arial);
    EXPECT_NE(serif.cx, sans.cx);
    (void)rect;
}

TEST_F(Text, FontFailureIsInjectable)
{
    ASSERT_TRUE(PlatformFailNext("CreateFontA", 1));
    EXPECT_TRUE(CreateFontA(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Serif") == NULL);
}

}  // namespace
