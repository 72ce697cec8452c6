// gdi_test.cpp - what the raster tests cannot check against the real system:
// object and context accounting, DIB sections, drawing into windows, the
// rows a shrinking blit combines and the failure switches of the GDI calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform_test.h"

namespace {

class Gdi : public ::testing::Test {
protected:
    void SetUp() override
    {
        objects = PlatformLiveGdiObjects();
        dcs = PlatformLiveDCs();
    }

    void TearDown() override
    {
        PlatformClearFailures();
        EXPECT_EQ(PlatformLiveGdiObjects(), objects);
        EXPECT_EQ(PlatformLiveDCs(), dcs);
    }

    // A shown 20 x 10 window of a class of its own, or null.
    HWND OpenWindow()
    {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = WINDOW_CLASS;
        if (!RegisterClassA(&windowClass))
            return NULL;
        return CreateWindowA(WINDOW_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, NULL, NULL,
                             NULL, NULL);
    }

    void DropWindow(HWND window)
    {
        DestroyWindow(window);
        UnregisterClassA(WINDOW_CLASS, NULL);
    }

    static constexpr const char *WINDOW_CLASS = "PlatformGdiWindow";
    int objects = 0;
    int dcs = 0;
};

TEST_F(Gdi, ObjectsAndContextsAreCountedUntilDeleted)
{
    int made = PlatformObjectsMade();
    HDC dc = CreateCompatibleDC(NULL);
    EXPECT_EQ(PlatformLiveDCs(), dcs + 1);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, NULL);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HFONT font = CreateFontA(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "MS Serif");
    EXPECT_EQ(PlatformLiveGdiObjects(), objects + 3);
    // stock objects are not counted
    GetStockObject(WHITE_BRUSH);
    GetStockObject(SYSTEM_FONT);
    EXPECT_EQ(PlatformLiveGdiObjects(), objects + 3);
    DeleteObject(font);
    DeleteObject(brush);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    EXPECT_EQ(PlatformLiveDCs(), dcs);
    EXPECT_FALSE(DeleteObject(bitmap));  // already gone
    EXPECT_FALSE(DeleteDC(dc));
    // what was made stays counted; window contexts are not
    EXPECT_EQ(PlatformObjectsMade(), made + 4);
    HDC screen = GetDC(NULL);
    ReleaseDC(NULL, screen);
    EXPECT_EQ(PlatformObjectsMade(), made + 4);
}

// The registry of live objects through thousands of them made and deleted
// in a scrambled order: every live handle is found, every deleted one is not.
TEST_F(Gdi, ObjectsDeletedInAnyOrderLeaveTheOthersFound)
{
    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 3000; i++)
        brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
    std::vector<bool> live(brushes.size(), true);
    uint32_t state = 7;
    for (int round = 0; round < 2000; round++) {
        state = state * 1103515245u + 12345u;
        size_t i = (state >> 8) % brushes.size();
        if (live[i]) {
            EXPECT_TRUE(DeleteObject(brushes[i]));
        }
        live[i] = false;
    }
    int count = 0;
    for (size_t i = 0; i < brushes.size(); i++) {
        EXPECT_EQ(GetObjectType(brushes[i]), live[i] ? (DWORD)OBJ_BRUSH : 0u) << i;
        count += live[i];
    }
    EXPECT_EQ(PlatformLiveGdiObjects(), objects + count);
    for (size_t i = 0; i < brushes.size(); i++)
        if (live[i])
            DeleteObject(brushes[i]);
}

// Bitmaps and contexts made where deleted ones were, over and over, start
// as fresh ones do: black, of their own size and format, with the default
// attributes; a handle just deleted names none of them.
TEST_F(Gdi, ObjectsMadeAfterDeletedOnesStartAfresh)
{
    struct Case {
        int width, height, bits;
    } cases[] = {{130, 130, 32}, {130, 130, 1}, {129, 131, 32}, {3, 2, 32}};
    for (int round = 0; round < 200; round++) {
        const Case &c = cases[round % 4];
        HDC dc = CreateCompatibleDC(NULL);
        EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255)) << round;
        HBITMAP bitmap = CreateBitmap(c.width, c.height, 1, c.bits, NULL);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BITMAP info;
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), (int)sizeof info);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmBitsPixel, c.bits);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0)) << round;
        EXPECT_EQ(GetPixel(dc, c.width - 1, c.height - 1), RGB(0, 0, 0)) << round;
        PatBlt(dc, 0, 0, c.width, c.height, WHITENESS);
        SetBkColor(dc, RGB(1, 2, 3));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        EXPECT_EQ(GetObjectType(bitmap), 0u) << round;
        EXPECT_EQ(GetObjectType(dc), 0u) << round;
    }
}

TEST_F(Gdi, ASelectedObjectGoesWhenItIsDeselected)
{
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(PlatformLiveGdiObjects(), objects + 1);
    SelectObject(dc, old);
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    DeleteDC(dc);
}

TEST_F(Gdi, DeleteDcReleasesWhatItHolds)
{
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, NULL);
    SelectObject(dc, bitmap);
    SaveDC(dc);
    DeleteDC(dc);
    // free to be selected elsewhere, then deleted
    HDC other = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(other, bitmap);
    EXPECT_TRUE(old != NULL);
    SelectObject(other, old);
    DeleteDC(other);
    DeleteObject(bitmap);
}

TEST_F(Gdi, FreshMemoryContextHoldsAOnePixelMonochromeBitmap)
{
    HDC dc = CreateCompatibleDC(NULL);
    BITMAP info;
    HGDIOBJ held = GetCurrentObject(dc, OBJ_BITMAP);
    ASSERT_EQ(GetObjectA(held, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, 1);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidthBytes, 2);
    EXPECT_EQ(GetObjectType(dc), (DWORD)OBJ_MEMDC);
    EXPECT_EQ(GetObjectType(held), (DWORD)OBJ_BITMAP);
    DeleteDC(dc);
}

TEST_F(Gdi, DibSectionsShareTheirBitsInEitherRowOrder)
{
    for (int direction : {-1, 1}) {
        BITMAPINFO info;
        memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 3;
        info.bmiHeader.biHeight = 2 * direction;  // negative: top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void *bits = NULL;
        HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        ASSERT_TRUE(bitmap != NULL);
        ASSERT_TRUE(bits != NULL);
        uint32_t *pixels = (uint32_t *)bits;
        EXPECT_EQ(pixels[0], 0u);  // starts black
        pixels[0] = 0x00FF0000;    // red, first row in memory
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(dc, bitmap);
        int firstRow = direction < 0 ? 0 : 1;
        EXPECT_EQ(GetPixel(dc, 0, firstRow), RGB(255, 0, 0)) << direction;
        SetPixel(dc, 2, firstRow, RGB(0, 0, 255));
        EXPECT_EQ(pixels[2], 0x000000FFu) << direction;
        DIBSECTION section;
        ASSERT_EQ(GetObjectA(bitmap, sizeof section, &section), (int)sizeof section);
        EXPECT_EQ(section.dsBm.bmBits, bits);
        EXPECT_EQ(section.dsBmih.biHeight, 2 * direction);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

TEST_F(Gdi, GetDibitsReadsABitmapBack)
{
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, NULL);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(10, 20, 30));
    SetPixel(dc, 1, 1, RGB(40, 50, 60));
    SelectObject(dc, old);
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    uint32_t pixels[4] = {1, 1, 1, 1};
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(pixels[0], 0x000A141Eu);
    EXPECT_EQ(pixels[1], 0u);
    EXPECT_EQ(pixels[3], 0x0028323Cu);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Channel masks as a hostile picture gives them: as wide as the pixel, one
// bit, or beyond the pixel; each channel comes out scaled to 0..255 from
// its own bits alone, in both the row path and the pixel-by-pixel one.
TEST_F(Gdi, SetDibitsScalesAChannelOfAnyMaskToItsColour)
{
    struct Case {
        WORD bitCount;
        DWORD masks[3];
        uint32_t raw;
        uint32_t colour;  // 0x00RRGGBB
    };
    const Case CASES[] = {
        {32, {0xFFFFFFFF, 0, 0}, 0xFFFFFFFF, 0xFF0000},
        {32, {0, 0xFFFFFFFE, 0}, 0xFFFFFFFE, 0x00FF00},
        {32, {0, 0, 0xFFFFFFFF}, 0x80000000, 0x000080},
        {32, {0x80000000, 0x1, 0}, 0x80000000, 0xFF0000},
        {16, {0xFFFF0000, 0xFFFF, 0}, 0xFFFF, 0x00FF00},
    };
    for (const Case &c : CASES)
        for (int general = 0; general < 2; general++) {
            PlatformUseGeneralRaster(general);
            struct {
                BITMAPINFOHEADER header;
                DWORD masks[3];
            } info;
            memset(&info, 0, sizeof info);
            info.header.biSize = sizeof info.header;
            info.header.biWidth = 1;
            info.header.biHeight = 1;
            info.header.biPlanes = 1;
            info.header.biBitCount = c.bitCount;
            info.header.biCompression = BI_BITFIELDS;
            memcpy(info.masks, c.masks, sizeof info.masks);
            uint32_t bits = c.raw;
            HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, NULL);
            EXPECT_EQ(SetDIBits(NULL, bitmap, 0, 1, &bits, (const BITMAPINFO *)&info,
                                DIB_RGB_COLORS),
                      1);
            uint32_t stored = 0;
            GetBitmapBits(bitmap, sizeof stored, &stored);
            EXPECT_EQ(stored & 0xFFFFFF, c.colour)
                << std::hex << "masks " << c.masks[0] << " " << c.masks[1] << " " << c.masks[2]
                << ", pixel " << c.raw << (general ? ", pixel by pixel" : "");
            DeleteObject(bitmap);
        }
    PlatformUseGeneralRaster(false);
}

// The most negative height says a top-down picture of more rows than any
// bitmap holds: refused, not turned round into a height; so is a count of
// lines to set that no height holds.
TEST_F(Gdi, ADibOfTheMostNegativeHeightIsRefused)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = INT32_MIN;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    uint32_t bits[4] = {0x123456, 0x123456, 0x123456, 0x123456};
    void *sectionBits = NULL;
    EXPECT_TRUE(CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &sectionBits, NULL, 0) == NULL);
    EXPECT_TRUE(CreateDIBitmap(NULL, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS) ==
                NULL);
    HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, NULL);
    EXPECT_EQ(SetDIBits(NULL, bitmap, 0, 1, bits, &info, DIB_RGB_COLORS), 0);
    // and so is a count of lines past the signed heights, either way up
    for (LONG height : {1, -1}) {
        info.bmiHeader.biHeight = height;
        for (UINT lines : {0x80000000u, 0xFFFFFFFFu})
            EXPECT_EQ(SetDIBits(NULL, bitmap, 0, lines, bits, &info, DIB_RGB_COLORS), 0)
                << height << " " << lines;
    }
    uint32_t stored = 0;
    GetBitmapBits(bitmap, sizeof stored, &stored);
    EXPECT_EQ(stored, 0u);
    DeleteObject(bitmap);
}

TEST_F(Gdi, WindowContextsDrawIntoTheClientAreaOnly)
{
    HWND window = OpenWindow();
    ASSERT_TRUE(window != NULL);
    PlatformFillWindow(window, RGB(0, 0, 0));
    HDC windowDc = GetDC(window);
    EXPECT_EQ(GetDeviceCaps(windowDc, BITSPIXEL), 32);
    HBITMAP colour = CreateCompatibleBitmap(windowDc, 4, 4);
    BITMAP info;
    GetObjectA(colour, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 32);

    HDC memory = CreateCompatibleDC(windowDc);
    HGDIOBJ old = SelectObject(memory, colour);
    RECT all = {0, 0, 4, 4};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(memory, &all, green);
    // a copy across the right edge writes the visible part only
    EXPECT_TRUE(BitBlt(windowDc, 18, -2, 4, 4, memory, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(windowDc, 19, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(windowDc, 19, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(windowDc, 19, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(windowDc, 17, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(windowDc, 20, 0), CLR_INVALID);
    // and a copy out of the window reads the window
    SetPixel(windowDc, 0, 0, RGB(9, 8, 7));
    EXPECT_TRUE(BitBlt(memory, 0, 0, 2, 2, windowDc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(9, 8, 7));
    EXPECT_EQ(WindowFromDC(windowDc), window);

    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(green);
    DeleteObject(colour);
    // a window context is no memory context: it takes no bitmap
    EXPECT_EQ(SelectObject(windowDc, GetStockObject(WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(ReleaseDC(window, windowDc), 1);
    DropWindow(window);
}

// Without pixels, what would land in the window, or come from it, is left
// out, every result as with pixels; a bitmap drawn from pictures alone is
// drawn.
TEST_F(Gdi, WithoutPixelsNothingOfTheWindowIsDrawn)
{
    HWND window = OpenWindow();
    ASSERT_TRUE(window != NULL);
    PlatformFillWindow(window, RGB(0, 0, 0));
    HDC windowDc = GetDC(window);
    const COLORREF GREEN = RGB(0, 255, 0), BLUE = RGB(0, 0, 255), RED = RGB(255, 0, 0);
    HBRUSH green = CreateSolidBrush(GREEN), blue = CreateSolidBrush(BLUE), red = CreateSolidBrush(RED);
    RECT all = {0, 0, 4, 4};
    HDC picture = CreateCompatibleDC(windowDc), drawn = CreateCompatibleDC(windowDc),
        read = CreateCompatibleDC(windowDc);
    HBITMAP bitmaps[3];
    HGDIOBJ olds[3];
    HDC dcs[3] = {picture, drawn, read};
    for (int i = 0; i < 3; i++) {
        bitmaps[i] = CreateCompatibleBitmap(windowDc, 4, 4);
        olds[i] = SelectObject(dcs[i], bitmaps[i]);
    }
    FillRect(picture, &all, green);
    RECT text = {0, 0, 20, 10};
    int lineHeight = DrawTextA(windowDc, "Hi", -1, &text, DT_SINGLELINE);
    PlatformFillWindow(window, RGB(0, 0, 0));
    int writes = PlatformWindowWriteCount(window);

    PlatformDrawPixels(FALSE);
    EXPECT_EQ(FillRect(windowDc, &all, red), 1);
    EXPECT_TRUE(BitBlt(windowDc, 4, 0, 4, 4, picture, 0, 0, SRCCOPY));
    EXPECT_EQ(SetPixel(windowDc, 9, 9, RED), RED);
    EXPECT_EQ(DrawTextA(windowDc, "Hi", -1, &text, DT_SINGLELINE), lineHeight);
    EXPECT_TRUE(TextOutA(windowDc, 0, 0, "Hi", 2));
    EXPECT_GT(PlatformWindowWriteCount(window), writes);  // the hook is told all the same
    // from a picture, drawn; from the window, or from what was, left out
    EXPECT_TRUE(BitBlt(drawn, 0, 0, 4, 4, picture, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(read, 0, 0, 4, 4, windowDc, 4, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(drawn, 0, 0, 2, 2, read, 0, 0, SRCCOPY));
    EXPECT_EQ(FillRect(drawn, &all, blue), 1);
    PlatformDrawPixels(TRUE);

    for (int x = 0; x < 20; x++)
        for (int y = 0; y < 10; y++)
            ASSERT_EQ(GetPixel(windowDc, x, y), RGB(0, 0, 0)) << x << ", " << y;
    EXPECT_EQ(GetPixel(drawn, 3, 3), GREEN);
    EXPECT_EQ(GetPixel(read, 0, 0), RGB(0, 0, 0));
    // with pixels, every call draws again
    FillRect(windowDc, &all, red);
    FillRect(drawn, &all, blue);
    EXPECT_EQ(GetPixel(windowDc, 0, 0), RED);
    EXPECT_EQ(GetPixel(drawn, 0, 0), BLUE);

    for (int i = 0; i < 3; i++) {
        SelectObject(dcs[i], olds[i]);
        DeleteDC(dcs[i]);
        DeleteObject(bitmaps[i]);
    }
    DeleteObject(green);
    DeleteObject(blue);
    DeleteObject(red);
    ReleaseDC(window, windowDc);
    DropWindow(window);
}

// The modes that keep what a shrinking blit leaves out combine the rows it
// leaves out too (the scans they are named for), from either end of a
// mirrored source; an axis that grows repeats its pixels.
TEST_F(Gdi, ShrinkingCombinesTheRowsAndColumnsLeftOut)
{
    const COLORREF RED = RGB(255, 0, 0), YELLOW = RGB(255, 255, 0), BLUE = RGB(0, 0, 255),
                   GREEN = RGB(0, 255, 0), MAGENTA = RGB(255, 0, 255), NAVY = RGB(0, 0, 128),
                   CYAN = RGB(0, 255, 255), BLACK = RGB(0, 0, 0), WHITE = RGB(255, 255, 255);
    const COLORREF picture[8] = {RED, YELLOW, BLUE, GREEN, MAGENTA, RED, NAVY, BLACK};
    struct Case {
        int mode;
        int width, height;
        bool mirrored;
        std::vector<COLORREF> expected;
    } cases[] = {
        {WHITEONBLACK, 2, 1, false, {WHITE, CYAN}},
        {BLACKONWHITE, 2, 1, true, {BLACK, RED}},
        {COLORONCOLOR, 2, 1, false, {RED, BLUE}},
        {HALFTONE, 2, 1, false, {RED, BLUE}},
        {WHITEONBLACK, 2, 4, false, {YELLOW, CYAN, YELLOW, CYAN, MAGENTA, NAVY, MAGENTA, NAVY}},
    };
    HDC screen = GetDC(NULL);
    HDC source = CreateCompatibleDC(screen), target = CreateCompatibleDC(screen);
    HBITMAP sourceBitmap = CreateCompatibleBitmap(screen, 4, 2);
    HGDIOBJ oldSource = SelectObject(source, sourceBitmap);
    for (int i = 0; i < 8; i++)
        SetPixel(source, i % 4, i / 4, picture[i]);
    for (const Case &c : cases) {
        HBITMAP bitmap = CreateCompatibleBitmap(screen, c.width, c.height);
        HGDIOBJ old = SelectObject(target, bitmap);
        SetStretchBltMode(target, c.mode);
        ASSERT_TRUE(StretchBlt(target, 0, 0, c.width, c.height, source, c.mirrored ? 4 : 0, 0,
                               c.mirrored ? -4 : 4, 2, SRCCOPY));
        std::vector<COLORREF> drawn;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                drawn.push_back(GetPixel(target, x, y));
        EXPECT_EQ(drawn, c.expected) << c.mode;
        SelectObject(target, old);
        DeleteObject(bitmap);
    }
    SelectObject(source, oldSource);
    DeleteObject(sourceBitmap);
    DeleteDC(target);
    DeleteDC(source);
    ReleaseDC(NULL, screen);
}

TEST_F(Gdi, InjectedFailuresMakeCreationCallsReturnNull)
{
    HDC dc = CreateCompatibleDC(NULL);
    ASSERT_TRUE(PlatformFailNext("CreateCompatibleDC", 2));
    EXPECT_TRUE(CreateCompatibleDC(NULL) == NULL);
    EXPECT_TRUE(CreateCompatibleDC(dc) == NULL);
    HDC again = CreateCompatibleDC(NULL);
    EXPECT_TRUE(again != NULL);
    DeleteDC(again);

    ASSERT_TRUE(PlatformFailNext("CreateCompatibleBitmap", 1));
    EXPECT_TRUE(CreateCompatibleBitmap(dc, 5, 5) == NULL);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 5, 5);
    EXPECT_TRUE(bitmap != NULL);
    DeleteObject(bitmap);

    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = &info;
    ASSERT_TRUE(PlatformFailNext("CreateDIBSection", 1));
    EXPECT_TRUE(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0) == NULL);
    EXPECT_TRUE(bits == NULL);
    EXPECT_FALSE(PlatformFailNext("NoSuchCall", 1));
    DeleteDC(dc);
}

}  // namespace
