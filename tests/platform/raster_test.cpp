// raster_test.cpp - raster operations between memory bitmaps, written against
// the Windows API alone so the same tests run natively against our layer and
// under Wine against the real GDI: the colour/monochrome conversions, the
// AND/OR composition of a black-keyed picture, clipping at offsets, StretchBlt
// at 1:1, enlarging, shrinking a row in the modes that keep pixels, and the
// saved states of a device context.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const COLORREF BLACK = RGB(0, 0, 0);
const COLORREF WHITE = RGB(255, 255, 255);
const COLORREF RED = RGB(255, 0, 0);
const COLORREF GREEN = RGB(0, 255, 0);
const COLORREF BLUE = RGB(0, 0, 255);
const COLORREF NAVY = RGB(0, 0, 128);

// A memory context with its own bitmap selected, given back on destruction.
struct Canvas {
    // The canvas owns dc and bitmap; old is the bitmap the context came with, kept only so that it
    // can be put back. A copied Canvas would release the same handles twice, so the helpers fill
    // one through a pointer.
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    int width = 0;
    int height = 0;

    ~Canvas()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the original goes
        // back first and the canvas's own bitmap is deleted last. A canvas that was never filled
        // has NULL handles and skips both steps.
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap)
            DeleteObject(bitmap);
    }

    // Setup goes pixel by pixel through SetPixel, so the starting picture does not depend on the
    // block transfers being tested.
    void Fill(COLORREF color)
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                SetPixel(dc, x, y, color);
    }

    // Takes the pixels row by row from the top, left to right. The vector must hold at least width
    // * height entries, as the index is not checked: on a canvas 3 wide, pixel (1, 1) reads entry
    // 4.
    void Set(const std::vector<COLORREF> &pixels)
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                SetPixel(dc, x, y, pixels[(size_t)(y * width + x)]);
    }

    // Reads back in the same row order that Set writes, so the result compares directly with a
    // literal picture. On a monochrome canvas it can hold only BLACK and WHITE.
    std::vector<COLORREF> Get() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                pixels.push_back(GetPixel(dc, x, y));
        return pixels;
    }
};

// A bitmap in the display's format, as CreateCompatibleBitmap of a screen
// context makes it.
void MakeColour(Canvas *canvas, int width, int height)
{
    HDC screen = GetDC(NULL);
    canvas->dc = CreateCompatibleDC(screen);
    // The bitmap has to be made from the screen context: canvas->dc still holds its default
    // monochrome bitmap at this point, and would give a 1-bit one.
    canvas->bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(NULL, screen);
    canvas->old = SelectObject(canvas->dc, canvas->bitmap);
    canvas->width = width;
    canvas->height = height;
}

// A monochrome bitmap, as CreateCompatibleBitmap of a fresh memory context
// makes it.
void MakeMono(Canvas *canvas, int width, int height)
{
    canvas->dc = CreateCompatibleDC(NULL);
    // This depends on the context being fresh. Once a colour bitmap is selected into it, the same
    // call makes colour bitmaps.
    canvas->bitmap = CreateCompatibleBitmap(canvas->dc, width, height);
    canvas->old = SelectObject(canvas->dc, canvas->bitmap);
    canvas->width = width;
    canvas->height = height;
}

std::string Describe(const std::vector<COLORREF> &pixels)
{
    std::string text;
    char buffer[16];
    for (COLORREF pixel : pixels) {
        // A COLORREF keeps red in its low byte, so the digits read blue, green, red: RED prints as
        // 0000ff and NAVY as 800000. Even a full eight-digit value with its space and terminator
        // fits the buffer.
        snprintf(buffer, sizeof buffer, "%06lx ", (unsigned long)pixel);
        text += buffer;
    }
    return text;
}

TEST(RasterContext, FreshMemoryContextHasTheDefaultAttributes)
{
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_TRUE(dc != NULL);
    EXPECT_EQ(GetBkColor(dc), WHITE);
    EXPECT_EQ(GetTextColor(dc), BLACK);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    // Under MM_TEXT with untouched origins, device and logical units coincide, so both points must
    // come back unchanged, the negative coordinate included.
    POINT points[2] = {{3, 4}, {-7, 9}};
    EXPECT_TRUE(DPtoLP(dc, points, 2));
    EXPECT_EQ(points[0].x, 3);
    EXPECT_EQ(points[0].y, 4);
    EXPECT_EQ(points[1].x, -7);
    EXPECT_EQ(points[1].y, 9);
    DeleteDC(dc);
}

TEST(RasterContext, CompatibleBitmapTakesTheFormatOfTheContext)
{
    BITMAP info;
    HDC fresh = CreateCompatibleDC(NULL);
    HBITMAP mono = CreateCompatibleBitmap(fresh, 8, 3);
    // GetObjectA returns the number of bytes it stored, so a full record is required before any
    // field of info is read.
    ASSERT_EQ(GetObjectA(mono, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 3);

    HDC screen = GetDC(NULL);
    HBITMAP colour = CreateCompatibleBitmap(screen, 5, 2);
    ReleaseDC(NULL, screen);
    ASSERT_EQ(GetObjectA(colour, sizeof info, &info), (int)sizeof info);
    // The colour depth depends on the display, so the test asks only for more than one bit per
    // pixel.
    EXPECT_GT(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 2);

    // a memory context holding a colour bitmap makes colour bitmaps
    HGDIOBJ old = SelectObject(fresh, colour);
    HBITMAP second = CreateCompatibleBitmap(fresh, 4, 4);
    ASSERT_EQ(GetObjectA(second, sizeof info, &info), (int)sizeof info);
    EXPECT_GT(info.bmBitsPixel, 1);
    // The colour bitmap must leave the context before it can be deleted below.
    SelectObject(fresh, old);

    DeleteObject(second);
    DeleteObject(colour);
    DeleteObject(mono);
    DeleteDC(fresh);
}

TEST(RasterContext, GetObjectWantsAWholeBitmapRecord)
{
    Canvas canvas;
    MakeColour(&canvas, 7, 9);
    BITMAP info;
    // The filler makes sure that the 7 and 9 checked at the end were written by the full-size call
    // and are not leftovers.
    memset(&info, 0x55, sizeof info);
    // With a NULL buffer the call only reports the size that the record needs.
    EXPECT_EQ(GetObjectA(canvas.bitmap, 0, NULL), (int)sizeof(BITMAP));
    // one byte short of the record gets nothing
    EXPECT_EQ(GetObjectA(canvas.bitmap, (int)sizeof info - 1, &info), 0);
    EXPECT_EQ(GetObjectA(canvas.bitmap, (int)sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 9);
}

TEST(RasterContext, SelectObjectReturnsThePreviousBitmapAndHoldsItAlone)
{
    HDC first = CreateCompatibleDC(NULL);
    HDC second = CreateCompatibleDC(NULL);
    // Monochrome bitmaps fit any memory context, so when second is refused b further down, its
    // format cannot be the cause.
    HBITMAP a = CreateBitmap(2, 2, 1, 1, NULL);
    HBITMAP b = CreateBitmap(2, 2, 1, 1, NULL);
    HGDIOBJ original = SelectObject(first, a);
    ASSERT_TRUE(original != NULL);
    EXPECT_EQ(SelectObject(first, b), (HGDIOBJ)a);
    EXPECT_EQ(GetCurrentObject(first, OBJ_BITMAP), (HGDIOBJ)b);
    // b is held by first: a second context cannot take it
    EXPECT_EQ(SelectObject(second, b), (HGDIOBJ)NULL);
    // Putting the original back releases b, which is why the same selection into second succeeds
    // on the next line.
    EXPECT_EQ(SelectObject(first, original), (HGDIOBJ)b);
    HGDIOBJ secondOriginal = SelectObject(second, b);
    EXPECT_TRUE(secondOriginal != NULL);
    SelectObject(second, secondOriginal);
    DeleteDC(second);
    DeleteDC(first);
    DeleteObject(b);
    DeleteObject(a);
}

TEST(RasterContext, RestoreDcBringsBackTheSavedAttributes)
{
    HDC dc = CreateCompatibleDC(NULL);
    // SaveDC returns the new depth of the stack of saved states, counted from 1.
    int first = SaveDC(dc);
    EXPECT_EQ(first, 1);
    SetBkColor(dc, RED);
    SetTextColor(dc, GREEN);
    SetMapMode(dc, MM_TEXT);
    int second = SaveDC(dc);
    EXPECT_EQ(second, 2);
    SetBkColor(dc, BLUE);
    SetBkMode(dc, TRANSPARENT);

    // -1 means the most recently saved state. This pops level 2, saved with RED on GREEN text and
    // before the change to TRANSPARENT, so BLUE and the new mode are both undone.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkColor(dc), RED);
    EXPECT_EQ(GetTextColor(dc), GREEN);
    EXPECT_EQ(GetBkMode(dc), OPAQUE);

    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetBkColor(dc), WHITE);
    EXPECT_EQ(GetTextColor(dc), BLACK);
    // nothing left to restore
    EXPECT_FALSE(RestoreDC(dc, -1));

    // restoring an older level drops the newer ones
    SaveDC(dc);
    SetBkColor(dc, RED);
    SaveDC(dc);
    SetBkColor(dc, GREEN);
    // A positive argument names a level by its number. Level 1 was saved while the background was
    // WHITE; level 2, saved with RED, is dropped along with it, so the stack is empty and the next
    // restore fails.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetBkColor(dc), WHITE);
    EXPECT_FALSE(RestoreDC(dc, -1));
    DeleteDC(dc);
}

TEST(RasterConversion, ColourToMonochromeKeysOnTheSourceBackground)
{
    // A source pixel equal to the source context's background becomes white and any other becomes
    // black. The match is on the exact colour, not on brightness: NAVY is dark, yet with BLACK as
    // the key it still turns black in the mask, and with RED as the key only the second pixel
    // turns white.
    const std::vector<COLORREF> picture = {BLACK, RED, NAVY, WHITE, BLACK, GREEN};
    struct Case {
        COLORREF key;
        std::vector<COLORREF> mask;
    } cases[] = {
        {BLACK, {WHITE, BLACK, BLACK, BLACK, WHITE, BLACK}},
        {RED, {BLACK, WHITE, BLACK, BLACK, BLACK, BLACK}},
        {WHITE, {BLACK, BLACK, BLACK, WHITE, BLACK, BLACK}},
    };
    for (const Case &c : cases) {
        Canvas image, mask;
        MakeColour(&image, 3, 2);
        MakeMono(&mask, 3, 2);
        image.Set(picture);
        SetBkColor(image.dc, c.key);
        // the destination's colours play no part in this direction
        SetBkColor(mask.dc, GREEN);
        SetTextColor(mask.dc, BLUE);
        ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 3, 2, image.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(mask.Get(), c.mask) << "key " << std::hex << c.key << ": "
                                      << Describe(mask.Get());
    }
}

TEST(RasterConversion, MonochromeToColourUsesTheDestinationColours)
{
    struct Case {
        COLORREF background;
        COLORREF text;
        // When false, the destination context keeps its defaults, and background and text only
        // state what those are expected to be.
        bool setColours;
    } cases[] = {
        {WHITE, BLACK, false},
        {GREEN, RED, true},
    };
    for (const Case &c : cases) {
        Canvas mono, colour;
        MakeMono(&mono, 4, 1);
        MakeColour(&colour, 4, 1);
        mono.Set({WHITE, BLACK, BLACK, WHITE});
        // the source's colours play no part in this direction
        SetBkColor(mono.dc, BLUE);
        SetTextColor(mono.dc, NAVY);
        if (c.setColours) {
            SetBkColor(colour.dc, c.background);
            SetTextColor(colour.dc, c.text);
        }
        ASSERT_TRUE(BitBlt(colour.dc, 0, 0, 4, 1, mono.dc, 0, 0, SRCCOPY));
        // White source bits take the destination's background colour and black bits its text
        // colour, so WHITE, BLACK, BLACK, WHITE becomes GREEN, RED, RED, GREEN in the second case.
        std::vector<COLORREF> expected = {c.background, c.text, c.text, c.background};
        EXPECT_EQ(colour.Get(), expected) << Describe(colour.Get());
    }
}

// The masked draw of a sprite: a mask from the black-keyed picture, the
// silhouette and-ed into the background, the picture or-ed over it.
TEST(RasterConversion, AndThenOrMakesBlackTransparent)
{
    Canvas image, mask, composition;
    MakeColour(&image, 4, 2);
    MakeMono(&mask, 4, 2);
    MakeColour(&composition, 4, 2);
    image.Set({BLACK, RED, NAVY, BLACK, WHITE, BLACK, GREEN, BLUE});
    composition.Set({GREEN, GREEN, RED, RED, BLUE, BLUE, WHITE, WHITE});

    COLORREF old = SetBkColor(image.dc, BLACK);
    EXPECT_EQ(old, WHITE);
    // The mask comes out white where the picture is BLACK and black wherever it has colour.
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 4, 2, image.dc, 0, 0, SRCCOPY));
    // The mask expands through composition's default colours, white background and black text:
    // white leaves a pixel as it was, black clears it. Other colours set on that context would
    // tint the result.
    ASSERT_TRUE(BitBlt(composition.dc, 0, 0, 4, 2, mask.dc, 0, 0, SRCAND));
    // The clearing has to come first, or the old background would mix into the picture. The third
    // pixel goes from RED to black to NAVY; the fourth is BLACK in the picture, so its RED
    // survives both steps.
    ASSERT_TRUE(BitBlt(composition.dc, 0, 0, 4, 2, image.dc, 0, 0, SRCPAINT));

    std::vector<COLORREF> expected = {GREEN, RED, NAVY, RED, WHITE, BLUE, GREEN, BLUE};
    EXPECT_EQ(composition.Get(), expected) << Describe(composition.Get());
}

TEST(RasterOperation, PlainOperationsCombineDestinationAndSource)
{
    // The red bytes 0x0F and 0x55 contain all four pairings of a destination and a source bit: AND
    // gives 0x05, OR 0x5F, XOR 0x5A, the inverted source 0xAA and the inverted destination 0xF0.
    // The exact comparison needs a display format with eight bits per channel.
    const COLORREF d = RGB(0x0F, 0xF0, 0x33);
    const COLORREF s = RGB(0x55, 0x0F, 0xF0);
    struct Case {
        const char *name;
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, s},
        {"SRCAND", SRCAND, RGB(0x05, 0x00, 0x30)},
        {"SRCPAINT", SRCPAINT, RGB(0x5F, 0xFF, 0xF3)},
        {"SRCINVERT", SRCINVERT, RGB(0x5A, 0xFF, 0xC3)},
        {"NOTSRCCOPY", NOTSRCCOPY, RGB(0xAA, 0xF0, 0x0F)},
        {"BLACKNESS", BLACKNESS, BLACK},
        {"WHITENESS", WHITENESS, WHITE},
        {"DSTINVERT", DSTINVERT, RGB(0xF0, 0x0F, 0xCC)},
    };
    for (const Case &c : cases) {
        Canvas source, target;
        MakeColour(&source, 1, 1);
        MakeColour(&target, 1, 1);
        source.Fill(s);
        target.Fill(d);
        ASSERT_TRUE(BitBlt(target.dc, 0, 0, 1, 1, source.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(GetPixel(target.dc, 0, 0), c.expected) << c.name;
    }
}

TEST(RasterClipping, CopiesAtAnOffsetTouchOnlyTheOverlap)
{
    struct Case {
        // The source is 3 x 3 and the target 4 x 4. Some copies leave a single pixel, such as (3,
        // -2), which reaches only the top right corner; (-3, 0), (4, 1) and (1, 5) miss the target
        // altogether, and BitBlt must still report success.
        int x, y;            // destination point of a 3 x 3 copy
        int sourceX, sourceY;
    } cases[] = {
        {0, 0, 0, 0},   {-1, -1, 0, 0}, {2, 2, 0, 0}, {3, -2, 0, 0},  {-2, 3, 0, 0},
        {-3, 0, 0, 0},  {4, 1, 0, 0},   {1, 5, 0, 0}, {-1, 1, 0, 0},  {1, 1, -1, -1},
        {0, 0, 2, 1},   {1, 0, -2, 0},
    };
    for (const Case &c : cases) {
        Canvas source, target;
        MakeColour(&source, 3, 3);
        MakeColour(&target, 4, 4);
        source.Fill(RED);
        target.Fill(WHITE);
        ASSERT_TRUE(BitBlt(target.dc, c.x, c.y, 3, 3, source.dc, c.sourceX, c.sourceY, SRCCOPY));
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 4; x++) {
                // the point of the source that lands here, if any
                int sx = x - c.x + c.sourceX, sy = y - c.y + c.sourceY;
                bool inCopy = x >= c.x && x < c.x + 3 && y >= c.y && y < c.y + 3;
                bool inSource = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
                // A pixel changes only if it lies in the destination rectangle and its source
                // point exists. For the copy to (1, 1) from (-1, -1), sx is x - 2, so column 1 is
                // inside the rectangle but has no source and stays WHITE; red starts at (2, 2).
                COLORREF expected = inCopy && inSource ? RED : WHITE;
                EXPECT_EQ(GetPixel(target.dc, x, y), expected)
                    << "copy at (" << c.x << ", " << c.y << ") from (" << c.sourceX << ", "
                    << c.sourceY << "), pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(RasterClipping, MaskOperationsAtAnOffsetStayInsideTheBitmap)
{
    // as a sprite move cuts the new figure into the old background
    Canvas image, mask, background;
    MakeColour(&image, 3, 3);
    MakeMono(&mask, 3, 3);
    MakeColour(&background, 3, 3);
    image.Set({BLACK, RED, BLACK, RED, RED, RED, BLACK, RED, BLACK});
    background.Fill(GREEN);
    SetBkColor(image.dc, BLACK);
    BitBlt(mask.dc, 0, 0, 3, 3, image.dc, 0, 0, SRCCOPY);
    // Both draws must use the same offset so that the silhouette and the picture line up.
    // Background pixel (1, 0) takes image pixel (0, 1), which is RED: the mask clears the green
    // there and the OR puts in the red.
    BitBlt(background.dc, 1, -1, 3, 3, mask.dc, 0, 0, SRCAND);
    BitBlt(background.dc, 1, -1, 3, 3, image.dc, 0, 0, SRCPAINT);
    // image rows 1 and 2, columns 0 and 1, land on background rows 0 and 1,
    // columns 1 and 2; the black corner of the image leaves the green
    std::vector<COLORREF> expected = {GREEN, RED, RED, GREEN, GREEN, RED, GREEN, GREEN, GREEN};
    EXPECT_EQ(background.Get(), expected) << Describe(background.Get());
}

TEST(RasterStretch, StretchBltAtTheSameSizeCopiesExactly)
{
    Canvas source, target;
    MakeColour(&source, 3, 2);
    MakeColour(&target, 3, 2);
    const std::vector<COLORREF> picture = {BLACK, RED, NAVY, WHITE, GREEN, BLUE};
    source.Set(picture);
    target.Fill(WHITE);
    // SetStretchBltMode returns the mode it replaces, here the default of a fresh context.
    EXPECT_EQ(SetStretchBltMode(target.dc, BLACKONWHITE), BLACKONWHITE);
    EXPECT_EQ(GetStretchBltMode(target.dc), BLACKONWHITE);
    // With equal extents no pixel is left out, so BLACKONWHITE has nothing to combine and the
    // picture must arrive unchanged.
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 3, 2, source.dc, 0, 0, 3, 2, SRCCOPY));
    EXPECT_EQ(target.Get(), picture) << Describe(target.Get());
}

TEST(RasterStretch, StretchBltDoublesByRepeatingPixels)
{
    Canvas source, target;
    MakeColour(&source, 2, 1);
    MakeColour(&target, 4, 2);
    source.Set({RED, BLUE});
    SetStretchBltMode(target.dc, COLORONCOLOR);
    // Both directions double: target column x shows source column x / 2, and the single source row
    // appears twice.
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY));
    std::vector<COLORREF> expected = {RED, RED, BLUE, BLUE, RED, RED, BLUE, BLUE};
    EXPECT_EQ(target.Get(), expected) << Describe(target.Get());
}

// Shrinking a row, BLACKONWHITE keeps the black of the pixels it leaves out
// (their AND) and WHITEONBLACK their white (their OR), in colour as in
// monochrome.
TEST(RasterStretch, ShrinkingARowKeepsTheBlackOrTheWhiteTheModeSays)
{
    const COLORREF YELLOW = RGB(255, 255, 0), CYAN = RGB(0, 255, 255);
    struct Case {
        int mode;
        // Chooses the format of source and target alike, so no conversion between colour and
        // monochrome takes part.
        bool colour;
        // Each target pixel stands for two neighbours in the row. RED AND YELLOW is RED and BLUE
        // AND GREEN is BLACK; with OR the same pairs give YELLOW and CYAN.
        std::vector<COLORREF> row, expected;
    } cases[] = {
        {BLACKONWHITE, true, {RED, YELLOW, BLUE, GREEN}, {RED, BLACK}},
        {WHITEONBLACK, true, {RED, YELLOW, BLUE, GREEN}, {YELLOW, CYAN}},
        {BLACKONWHITE, false, {WHITE, BLACK, WHITE, WHITE}, {BLACK, WHITE}},
        {WHITEONBLACK, false, {BLACK, WHITE, BLACK, BLACK}, {WHITE, BLACK}},
    };
    for (const Case &c : cases) {
        Canvas source, target;
        (c.colour ? MakeColour : MakeMono)(&source, 4, 1);
        (c.colour ? MakeColour : MakeMono)(&target, 2, 1);
        source.Set(c.row);
        // The mode that counts is the one set on the destination context; the source context keeps
        // its default.
        SetStretchBltMode(target.dc, c.mode);
        ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 1, SRCCOPY));
        EXPECT_EQ(target.Get(), c.expected) << c.mode << ": " << Describe(target.Get());
    }
}

// A window context: copies into it are clipped to the client area, and
// copies out of it read what was drawn.
TEST(RasterWindow, CopiesIntoAWindowAreClippedToTheClientArea)
{
    WNDCLASSA windowClass;
    // Zeroing leaves the class without a background brush, so the white that the checks rely on
    // comes from the FillRect below.
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "RasterTestWindow";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    // A popup without a border or caption has a client area as large as the window, which the 40 x
    // 30 check confirms.
    HWND window = CreateWindowExA(0, "RasterTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30,
                                  NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(window != NULL);
    MSG msg;
    // Messages left by creating and showing the window are handled before any drawing starts.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 30);

    HDC dc = GetDC(window);
    HBRUSH white = (HBRUSH)GetStockObject(WHITE_BRUSH);
    FillRect(dc, &client, white);
    Canvas red;
    MakeColour(&red, 10, 10);
    red.Fill(RED);
    // The copy covers columns 35 to 44 and rows -5 to 4, of which columns 35 to 39 and rows 0 to 4
    // lie in the client area. Two of the probes sit at corners of that part, the other two just
    // left of it and just below it.
    ASSERT_TRUE(BitBlt(dc, 35, -5, 10, 10, red.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 39, 0), RED);
    EXPECT_EQ(GetPixel(dc, 35, 4), RED);
    EXPECT_EQ(GetPixel(dc, 34, 0), WHITE);
    EXPECT_EQ(GetPixel(dc, 39, 5), WHITE);

    // the window as the source of a mask, keyed on its context's background
    Canvas mask;
    MakeMono(&mask, 4, 1);
    SetBkColor(dc, RED);
    // This reads columns 33 to 36 of the top row: two WHITE pixels, then two RED ones from the
    // copy. With RED as the key, the RED ones become white in the mask.
    ASSERT_TRUE(BitBlt(mask.dc, 0, 0, 4, 1, dc, 33, 0, SRCCOPY));
    std::vector<COLORREF> expected = {BLACK, BLACK, WHITE, WHITE};
    EXPECT_EQ(mask.Get(), expected) << Describe(mask.Get());

    ReleaseDC(window, dc);
    DestroyWindow(window);
    // A class can be unregistered only when no window of it is left, so this follows
    // DestroyWindow.
    UnregisterClassA("RasterTestWindow", GetModuleHandleA(NULL));
}

}  // namespace
