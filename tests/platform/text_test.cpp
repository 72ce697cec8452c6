// text_test.cpp - fonts and DrawTextA and DrawTextW of the native layer,
// checked by the pixels they leave in a memory bitmap: text inside its
// rectangle and nowhere else, centred lines, line breaks, measuring,
// two-colour glyphs, and Unicode text with the linked face.
#include <windows.h>

#include <gtest/gtest.h>

#include <string.h>

#include <set>
#include <string>
#include <vector>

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

// On a single line a line break is a character the face lacks, as the
// system measures it: the missing character's width each.
TEST_F(Text, OnASingleLineLineBreaksAreCharacters)
{
    struct Case {
        const char *text;
        int width;
    } cases[] = {{"ab", 13}, {"a\r\nb", 23}, {"a\nb", 18}, {"a\rb", 18}};
    for (const Case &c : cases) {
        RECT rect = {0, 0, 200, 100};
        EXPECT_EQ(DrawTextA(dc, c.text, -1, &rect, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX), lineHeight);
        EXPECT_EQ(rect.right, c.width) << c.text;
    }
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

// ---- wide text ----

const WCHAR *Wide(const char16_t *text)
{
    return (const WCHAR *)text;
}

int WideLength(const char16_t *text)
{
    return lstrlenW(Wide(text));
}

std::vector<COLORREF> Pixels(HDC dc, int width, int height)
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels.push_back(GetPixel(dc, x, y));
    return pixels;
}

// The colours a context's first width x height pixels hold.
std::set<COLORREF> Colours(HDC dc, int width, int height)
{
    std::vector<COLORREF> pixels = Pixels(dc, width, height);
    return std::set<COLORREF>(pixels.begin(), pixels.end());
}

// The 8-bit calls take Windows-1252 and draw as the wide ones do with the
// same characters: the same extents, the same lines, the same pixels.
TEST_F(Text, EightBitAndWideCallsDrawTheSame)
{
    struct Case {
        const char *narrow;
        const char16_t *wide;
    } cases[] = {
        {"Caf\xe9 cr\xe8me \x93quoted\x94 \x80 5 \x85 na\xefve \x96 \x97", u"Café crème “quoted” € 5 … naïve – —"},
        {"\x8a\x9a\x8e\x9e\x8c\x9c\x9f \x81\x8d\x8f\x90\x9d \x01\x7f", u"ŠšŽžŒœŸ \u0081\u008D\u008F\u0090\u009D \u0001\u007F"},
        {"Hello! I am Tumbo, and this line is long enough to wrap\xa0" "around.",
         u"Hello! I am Tumbo, and this line is long enough to wrap\u00A0around."},
        {"First\r\nSecond & \xabthird\xbb", u"First\r\nSecond & «third»"},
    };
    for (const Case &c : cases) {
        int length = (int)strlen(c.narrow);
        ASSERT_EQ(WideLength(c.wide), length) << c.narrow;
        SIZE narrowExtent, wideExtent;
        ASSERT_TRUE(GetTextExtentPoint32A(dc, c.narrow, length, &narrowExtent));
        ASSERT_TRUE(GetTextExtentPoint32W(dc, Wide(c.wide), length, &wideExtent));
        EXPECT_EQ(narrowExtent.cx, wideExtent.cx) << c.narrow;
        for (UINT format : {BUBBLE_FORMAT, BUBBLE_FORMAT | DT_CALCRECT, (UINT)DT_LEFT}) {
            RECT narrowRect = {40, 5, 160, 100}, wideRect = narrowRect;
            Clear(WHITE);
            int narrowHeight = DrawTextA(dc, c.narrow, -1, &narrowRect, format);
            std::vector<COLORREF> narrowPixels = Pixels(dc, WIDTH, HEIGHT);
            Clear(WHITE);
            int wideHeight = DrawTextW(dc, Wide(c.wide), -1, &wideRect, format);
            EXPECT_EQ(narrowHeight, wideHeight) << c.narrow;
            EXPECT_TRUE(EqualRect(&narrowRect, &wideRect)) << c.narrow;
            EXPECT_TRUE(Pixels(dc, WIDTH, HEIGHT) == narrowPixels) << c.narrow << " " << format;
        }
        Clear(WHITE);
        TextOutA(dc, 3, 50, c.narrow, length);
        std::vector<COLORREF> narrowPixels = Pixels(dc, WIDTH, HEIGHT);
        Clear(WHITE);
        TextOutW(dc, 3, 50, Wide(c.wide), length);
        EXPECT_TRUE(Pixels(dc, WIDTH, HEIGHT) == narrowPixels) << c.narrow;
    }
}

// The Unicode font of the bubble, and the linked faces by their own names.
class WideText : public Text {
protected:
    void SetUp() override
    {
        Text::SetUp();
        times = CreateFontW(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Wide(u"Times New Roman"));
        linked = CreateFontW(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Wide(u"Droid Sans Fallback"));
        serif = CreateFontW(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Wide(u"DejaVu Serif"));
        ASSERT_TRUE(times != NULL && linked != NULL && serif != NULL);
        SelectObject(dc, times);
        SetBkMode(dc, TRANSPARENT);
    }

    void TearDown() override
    {
        SelectObject(dc, font);
        DeleteObject(times);
        DeleteObject(linked);
        DeleteObject(serif);
        Text::TearDown();
    }

    // The pixels of a text drawn alone at (10, 10).
    std::vector<COLORREF> Drawn(const char16_t *text)
    {
        Clear(WHITE);
        TextOutW(dc, 10, 10, Wide(text), WideLength(text));
        return Pixels(dc, WIDTH, HEIGHT);
    }

    HFONT times = NULL;
    HFONT linked = NULL;
    HFONT serif = NULL;
};

TEST_F(WideText, MetricsAreTheSystems)
{
    struct Case {
        HFONT font;
        int height, ascent;
        WCHAR first, last, defaultChar, breakChar;
    } cases[] = {
        {times, 15, 12, 0x21, 0xFB02, 0x20, 0x21},
        {linked, 19, 15, 0x00, 0xFFFD, 0x01, 0x02},
        {serif, 16, 13, 0x20, 0xFFFF, 0x1F, 0x20},
    };
    for (const Case &c : cases) {
        SelectObject(dc, c.font);
        TEXTMETRICW m;
        ASSERT_TRUE(GetTextMetricsW(dc, &m));
        EXPECT_EQ(m.tmHeight, c.height);
        EXPECT_EQ(m.tmAscent, c.ascent);
        EXPECT_EQ(m.tmFirstChar, c.first);
        EXPECT_EQ(m.tmLastChar, c.last);
        EXPECT_EQ(m.tmDefaultChar, c.defaultChar);
        EXPECT_EQ(m.tmBreakChar, c.breakChar);
    }
}

// An ideograph the face lacks comes from the linked face, at its full
// width, and is drawn in two colours on the face's own baseline.
TEST_F(WideText, WhatTheFaceLacksComesFromTheLinkedFace)
{
    const char16_t *ideographs = u"\u4E00\u3042\uFF01";
    WORD own[3], other[3];
    ASSERT_EQ(GetGlyphIndicesW(dc, Wide(ideographs), 3, own, GGI_MARK_NONEXISTING_GLYPHS), 3u);
    SelectObject(dc, linked);
    ASSERT_EQ(GetGlyphIndicesW(dc, Wide(ideographs), 3, other, GGI_MARK_NONEXISTING_GLYPHS), 3u);
    SelectObject(dc, times);
    WORD letter;
    ASSERT_EQ(GetGlyphIndicesW(dc, Wide(u"A"), 1, &letter, GGI_MARK_NONEXISTING_GLYPHS), 1u);
    EXPECT_NE(letter, 0xFFFF);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(own[i], 0xFFFF) << i;
        EXPECT_NE(other[i], 0xFFFF) << i;
    }
    // unmarked, a character the face lacks is glyph 0
    ASSERT_EQ(GetGlyphIndicesW(dc, Wide(ideographs), 3, own, 0), 3u);
    EXPECT_EQ(own[0], 0);
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, Wide(ideographs), 3, &extent));
    EXPECT_EQ(extent.cx, 3 * 14);
    EXPECT_EQ(extent.cy, lineHeight);
    // the horizontal stroke of U+4E00 is one row of ink at half the ascent
    Drawn(u"\u4E00");
    RECT ink = InkBounds(WHITE);
    EXPECT_EQ(ink.bottom - ink.top, 1);
    EXPECT_EQ(ink.top, 10 + 6);
    EXPECT_EQ(ink.left, 11);
    EXPECT_EQ(ink.right, 23);
    Drawn(ideographs);
    EXPECT_EQ(Colours(dc, WIDTH, HEIGHT), (std::set<COLORREF>{WHITE, BLACK}));
}

// What Droid Sans Fallback lacks comes from the next one that has it, the
// Hangul syllables from NanumGothic at its own widths, but what the first
// has comes from it: its ideographs, the first syllable and the last two. A
// control character comes from no linked face, though NanumGothic has blank
// ones. The widths are the system's.
TEST_F(WideText, WhatTheLinkedFaceLacksComesFromTheNextOne)
{
    HFONT hangul = CreateFontW(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Wide(u"NanumGothic"));
    ASSERT_TRUE(hangul != NULL);
    struct Case {
        char16_t character;
        bool inLinked, inHangul;
        int extent;
    } cases[] = {
        {0x4E16, true, true, 14},  {0xAC00, true, true, 14},   {0xAC01, false, true, 13},
        {0xC548, false, true, 13}, {0xB155, false, true, 13},  {0xD7A1, false, true, 13},
        {0xD7A2, true, true, 14},  {0x0001, false, true, 5},   {0x0F00, false, false, 5},
    };
    std::vector<COLORREF> missing = Drawn(u"\u0F00");
    for (const Case &c : cases) {
        char16_t text[2] = {c.character, 0};
        WORD own, inLinked, inHangul;
        ASSERT_EQ(GetGlyphIndicesW(dc, Wide(text), 1, &own, GGI_MARK_NONEXISTING_GLYPHS), 1u);
        SelectObject(dc, linked);
        ASSERT_EQ(GetGlyphIndicesW(dc, Wide(text), 1, &inLinked, GGI_MARK_NONEXISTING_GLYPHS), 1u);
        SelectObject(dc, hangul);
        ASSERT_EQ(GetGlyphIndicesW(dc, Wide(text), 1, &inHangul, GGI_MARK_NONEXISTING_GLYPHS), 1u);
        SelectObject(dc, times);
        EXPECT_EQ(own, 0xFFFF) << std::hex << (int)c.character;
        EXPECT_EQ(inLinked != 0xFFFF, c.inLinked) << std::hex << (int)c.character;
        EXPECT_EQ(inHangul != 0xFFFF, c.inHangul) << std::hex << (int)c.character;
        SIZE extent;
        ASSERT_TRUE(GetTextExtentPoint32W(dc, Wide(text), 1, &extent));
        EXPECT_EQ(extent.cx, c.extent) << std::hex << (int)c.character;
        bool boxed = !c.inLinked && (!c.inHangul || c.character < 0x20);
        EXPECT_EQ(Drawn(text) == missing, boxed) << std::hex << (int)c.character;
    }
    // a Korean word is drawn in two colours within the line, its ink where
    // the system puts it
    Drawn(u"\uC548\uB155");
    RECT ink = InkBounds(WHITE);
    EXPECT_EQ(ink.left, 11);
    EXPECT_EQ(ink.right, 34);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.bottom, 10 + lineHeight);
    EXPECT_EQ(Colours(dc, WIDTH, HEIGHT), (std::set<COLORREF>{WHITE, BLACK}));
    DeleteObject(hangul);
}

// The letters the face lacks (the Vietnamese ones above all, and the rest of
// Latin, Greek and Cyrillic) come from DejaVu Serif, the first linked face,
// and so do the signs it shares with NanumGothic, at its own widths; an
// ideograph it lacks comes from Droid Sans Fallback still. The widths are the
// system's.
TEST_F(WideText, LettersTheFaceLacksComeFromTheSerifFace)
{
    HFONT hangul = CreateFontW(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, Wide(u"NanumGothic"));
    ASSERT_TRUE(hangul != NULL);
    struct Case {
        char16_t character;
        bool inSerif, inLinked, inHangul;
        int extent;
    } cases[] = {
        {0x1EBF, true, false, false, 9},  {0x1EC7, true, false, false, 8},
        {0x1EA0, true, false, false, 10}, {0x1EF9, true, false, false, 8},
        {0x1F00, true, false, false, 9},  {0x0462, true, false, false, 11},
        {0xFFFD, true, false, false, 14}, {0x2025, true, false, true, 9},
        {0x02D0, true, false, true, 5},   {0x4E00, false, true, true, 14},
    };
    std::vector<COLORREF> missing = Drawn(u"\u0F00");
    for (const Case &c : cases) {
        char16_t text[2] = {c.character, 0};
        WORD own, inSerif, inLinked, inHangul;
        ASSERT_EQ(GetGlyphIndicesW(dc, Wide(text), 1, &own, GGI_MARK_NONEXISTING_GLYPHS), 1u);
        SelectObject(dc, serif);
        ASSERT_EQ(GetGlyphIndicesW(dc, Wide(text), 1, &inSerif, GGI_MARK_NONEXISTING_GLYPHS), 1u);
        SelectObject(dc, linked);
        ASSERT_EQ(GetGlyphIndicesW(dc, Wide(text), 1, &inLinked, GGI_MARK_NONEXISTING_GLYPHS), 1u);
        SelectObject(dc, hangul);
        ASSERT_EQ(GetGlyphIndicesW(dc, Wide(text), 1, &inHangul, GGI_MARK_NONEXISTING_GLYPHS), 1u);
        SelectObject(dc, times);
        EXPECT_EQ(own, 0xFFFF) << std::hex << (int)c.character;
        EXPECT_EQ(inSerif != 0xFFFF, c.inSerif) << std::hex << (int)c.character;
        EXPECT_EQ(inLinked != 0xFFFF, c.inLinked) << std::hex << (int)c.character;
        EXPECT_EQ(inHangul != 0xFFFF, c.inHangul) << std::hex << (int)c.character;
        SIZE extent;
        ASSERT_TRUE(GetTextExtentPoint32W(dc, Wide(text), 1, &extent));
        EXPECT_EQ(extent.cx, c.extent) << std::hex << (int)c.character;
        EXPECT_FALSE(Drawn(text) == missing) << std::hex << (int)c.character;
    }
    // a Vietnamese line is drawn in two colours within the line, its ink
    // where the system puts it
    const char16_t *vietnamese = u"Ti\u1EBFng Vi\u1EC7t";
    SIZE extent;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, Wide(vietnamese), WideLength(vietnamese), &extent));
    EXPECT_EQ(extent.cx, 66);
    Drawn(vietnamese);
    RECT ink = InkBounds(WHITE);
    EXPECT_EQ(ink.left, 11);
    EXPECT_EQ(ink.right, 72);
    EXPECT_EQ(ink.top, 10);
    EXPECT_EQ(ink.bottom, 10 + lineHeight);
    EXPECT_EQ(Colours(dc, WIDTH, HEIGHT), (std::set<COLORREF>{WHITE, BLACK}));
    DeleteObject(hangul);
}

// A character no face has shows the font's own missing-character picture, as
// the system shows it; each half of a surrogate pair is one such character.
TEST_F(WideText, WhatNoFaceHasIsTheFacesMissingPicture)
{
    std::vector<COLORREF> missing = Drawn(u"\u0001");
    for (const char16_t *lacking : {u"\u0915", u"\u1200", u"\u0F00", u"\u13A0"}) {
        SIZE extent;
        GetTextExtentPoint32W(dc, Wide(lacking), 1, &extent);
        EXPECT_EQ(extent.cx, 5);
        EXPECT_TRUE(Drawn(lacking) == missing);
    }
    SIZE pair;
    GetTextExtentPoint32W(dc, Wide(u"\U0010FFFD"), 2, &pair);
    EXPECT_EQ(pair.cx, 10);
    EXPECT_TRUE(Drawn(u"\U0010FFFD") == Drawn(u"\u1200\u1200"));
    WORD indices[2];
    ASSERT_EQ(GetGlyphIndicesW(dc, Wide(u"\U0010FFFD"), 2, indices, GGI_MARK_NONEXISTING_GLYPHS), 2u);
    EXPECT_EQ(indices[0], 0xFFFF);
    EXPECT_EQ(indices[1], 0xFFFF);
}

// East Asian text breaks between characters where the line is full, but
// not before closing punctuation, small kana or the prolonged sound mark,
// after opening punctuation, or within an ellipsis; other scripts between
// words; a zero width space is a place to break. Each case is drawn as the bubble draws it and held against its
// lines drawn one by one.
TEST_F(WideText, LinesBreakWhereTheSystemBreaksThem)
{
    struct Case {
        const char16_t *text;
        std::vector<const char16_t *> lines;
    } cases[] = {
        {u"欢迎使用我们的程序，祝你今天愉快。", {u"欢迎使用我们的程", u"序，祝你今天愉", u"快。"}},
        {u"一二三四五六七八、九十。", {u"一二三四五六七", u"八、九十。"}},
        {u"「一二三四五六七ー八", {u"「一二三四五六", u"七ー八"}},
        {u"三四五六）七八（九十", {u"三四五六）七八", u"（九十"}},
        {u"四ッ五六七八九……十", {u"四ッ五六七八", u"九……十"}},
        {u"東京でTumboを使う。Version 2.5です。", {u"東京でTumboを使", u"う。Version 2.5で", u"す。"}},
        {u"Hello 世界! Привет, καλημέρα — 안녕 ようこそ。",
         {u"Hello 世界!", u"Привет, καλημέρα", u"— 안녕 ようこそ。"}},
        {u"Příliš žluťoučký kůň úpěl ďábelské ódy", {u"Příliš žluťoučký kůň", u"úpěl ďábelské ódy"}},
        // Hangul breaks between syllables too, within a word, as the system breaks it
        {u"안녕하세요, 만나서 반갑습니다", {u"안녕하세요, 만나서", u"반갑습니다"}},
        {u"대한민국의 수도는 서울입니다. 오늘은 날씨가 좋아서 공원에 갔습니다. 정말 즐거웠어요!",
         {u"대한민국의 수도는", u"서울입니다. 오늘은", u"날씨가 좋아서 공원", u"에 갔습니다. 정말 즐", u"거웠어요!"}},
        // the space after a zero width space begins no line
        {u"一二三四五六七八\u200B 九", {u"一二三四五六七八\u200B", u"九"}},
    };
    for (const Case &c : cases) {
        RECT area = {40, 0, 160, HEIGHT};
        Clear(WHITE);
        int height = DrawTextW(dc, Wide(c.text), -1, &area, BUBBLE_FORMAT | DT_NOCLIP);
        EXPECT_EQ(height, (int)c.lines.size() * lineHeight);
        std::vector<COLORREF> drawn = Pixels(dc, WIDTH, HEIGHT);
        Clear(WHITE);
        for (size_t i = 0; i < c.lines.size(); i++) {
            RECT place = {40, (int)i * lineHeight, 160, HEIGHT};
            DrawTextW(dc, Wide(c.lines[i]), -1, &place,
                      DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        }
        EXPECT_TRUE(Pixels(dc, WIDTH, HEIGHT) == drawn) << (int)(c.text[0]);
    }
}

}  // namespace
