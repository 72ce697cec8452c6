// resource_test.cpp - resources compiled from resources/platform_test.rc and
// linked into this program: lookup by type and name without regard to case,
// the raw bytes of a custom type, and bitmaps of every colour depth.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_test.h"

namespace {

// The picture every PIC bitmap holds, top row first.
const COLORREF K = RGB(0, 0, 0), R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255),
               W = RGB(255, 255, 255), Y = RGB(255, 255, 0);
// Row 0 begins with black and row 3 with white, so a picture loaded upside down already fails at
// pixel 0, 0. Red and blue both occur, which shows up swapped channels.
const COLORREF picture[4][6] = {
    {K, R, G, B, W, Y},
    {R, G, B, W, Y, K},
    {G, B, W, Y, K, R},
    {W, W, K, K, R, R},
};

// Builds the expected content of the "sample" resource: 4 letters, 256 byte values and 3 letters,
// 263 bytes in all, the size the case table asks for.
std::vector<unsigned char> SampleBytes(void)
{
    std::string text = "TOON";
    // Each byte value appears once in order, zero included, so a read that stopped at a zero byte
    // or translated line ends would not compare equal. The value 0 is why the bytes are pushed
    // singly instead of appended as a C string.
    for (int i = 0; i < 256; i++)
        text.push_back((char)i);
    text += "end";
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST(Resources, CustomTypeFoundByNameOrNumberWithoutRegardToCase)
{
    HMODULE module = GetModuleHandleA(NULL);
    ASSERT_TRUE(module != NULL);
    // A name made by MAKEINTRESOURCEA is a number carried in a pointer, not a string, so do not
    // print or dereference c.name here. "#42" spells the same number as text and has to find the
    // same 9-byte resource.
    struct Case {
        LPCSTR name;
        LPCSTR type;
        DWORD size;
    } cases[] = {
        {"sample", "TOONFILE", 263},
        {"SAMPLE", "toonfile", 263},
        {"Sample", "ToonFile", 263},
        {MAKEINTRESOURCEA(42), "TOONFILE", 9},
        {"#42", "TOONFILE", 9},
    };
    for (const Case &c : cases) {
        HRSRC resource = FindResourceA(module, c.name, c.type);
        ASSERT_TRUE(resource != NULL);
        EXPECT_EQ(SizeofResource(module, resource), c.size);
        HGLOBAL loaded = LoadResource(module, resource);
        ASSERT_TRUE(loaded != NULL);
        EXPECT_TRUE(LockResource(loaded) != NULL);
        FreeResource(loaded);
    }
    // a null module is the program itself
    EXPECT_TRUE(FindResourceA(NULL, "sample", "TOONFILE") != NULL);
}

TEST(Resources, BytesAreTheFileAsCompiled)
{
    HMODULE module = GetModuleHandleA(NULL);
    HRSRC resource = FindResourceA(module, "sample", "TOONFILE");
    ASSERT_TRUE(resource != NULL);
    // The locked pointer refers to the module's own resource data and stays good while the module
    // is loaded, so nothing is released here. The bytes are copied into a vector for the
    // comparison.
    const unsigned char *bytes = (const unsigned char *)LockResource(LoadResource(module, resource));
    ASSERT_TRUE(bytes != NULL);
    std::vector<unsigned char> read(bytes, bytes + SizeofResource(module, resource));
    EXPECT_EQ(read, SampleBytes());
}

TEST(Resources, MissingNamesAndTypesAreReported)
{
    HMODULE module = GetModuleHandleA(NULL);
    // Clears any code left by earlier calls, so the value checked below must have been set by the
    // failing lookup.
    SetLastError(0);
    EXPECT_TRUE(FindResourceA(module, "nothing", "TOONFILE") == NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_NAME_NOT_FOUND);
    // The name exists under another type, so the error has to blame the type and not the name.
    EXPECT_TRUE(FindResourceA(module, "sample", "NOTYPE") == NULL);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_RESOURCE_TYPE_NOT_FOUND);
    // a bitmap is not a TOONFILE, nor the other way round
    EXPECT_TRUE(FindResourceA(module, "pic4", "TOONFILE") == NULL);
    EXPECT_TRUE(FindResourceA(module, "sample", RT_BITMAP) == NULL);
    EXPECT_TRUE(FindResourceA(module, MAKEINTRESOURCEA(43), "TOONFILE") == NULL);
    // a module that is not one
    int local = 0;
    // The address of a local is not null, so it cannot be mistaken for the program itself; the
    // lookup has to recognise that no module lies there and return null.
    EXPECT_TRUE(FindResourceA((HMODULE)&local, "sample", "TOONFILE") == NULL);
}

TEST(Resources, FailuresOfFindAndLoadAreInjectable)
{
    HMODULE module = GetModuleHandleA(NULL);
    // Arms one failure for the named function. The next find returns null although the resource
    // exists, and the one after it succeeds, which shows that the injection is used up.
    ASSERT_TRUE(PlatformFailNext("FindResourceA", 1));
    EXPECT_TRUE(FindResourceA(module, "sample", "TOONFILE") == NULL);
    HRSRC resource = FindResourceA(module, "sample", "TOONFILE");
    ASSERT_TRUE(resource != NULL);
    ASSERT_TRUE(PlatformFailNext("LoadResource", 1));
    // Both loads take the same resource handle, so the failed one must leave it usable.
    EXPECT_TRUE(LoadResource(module, resource) == NULL);
    EXPECT_TRUE(LoadResource(module, resource) != NULL);
}

TEST(Resources, BitmapsOfEveryDepthLoadIntoColourBitmaps)
{
    HMODULE module = GetModuleHandleA(NULL);
    const char *names[] = {"pic4", "PIC8", "Pic8Down", "pic24", "pic1"};
    for (int asImage = 0; asImage < 2; asImage++)
    for (const char *name : names) {
        // Counted before the load and again right after it, ahead of CreateCompatibleDC, so the
        // bitmap is the only object made between the two counts.
        int before = PlatformLiveGdiObjects();
        // a bitmap loaded as a section shows the same pixels
        HBITMAP bitmap = asImage ? (HBITMAP)LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)
                                 : LoadBitmapA(module, name);
        ASSERT_TRUE(bitmap != NULL) << name;
        EXPECT_EQ(PlatformLiveGdiObjects(), before + 1);
        BITMAP info;
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), (int)sizeof info);
        EXPECT_EQ(info.bmWidth, 6) << name;
        EXPECT_EQ(info.bmHeight, 4) << name;
        // The stored depth of the resource does not carry over: even the one-bit picture must come
        // back at 32 bits per pixel.
        EXPECT_EQ(info.bmBitsPixel, 32) << name;
        HDC dc = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The one-bit picture keeps only black against not black. At 0, 0 the picture is black, so
        // red is expected; at 1, 0 it is red, so blue is expected, and white gives blue too.
        bool mono = std::string(name) == "pic1";
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++) {
                // the one-bit picture: palette red for black, blue elsewhere
                COLORREF expected = mono ? (picture[y][x] == K ? R : B) : picture[y][x];
                EXPECT_EQ(GetPixel(dc, x, y), expected) << name << " at " << x << ", " << y;
            }
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

// Loads of one picture share its decoded pixels until one is written: a
// drawing into one, and rows set into another, leave the rest as loaded.
TEST(Resources, ABitmapWrittenAfterItsLoadLeavesTheOtherLoadsAsTheyWere)
{
    HMODULE module = GetModuleHandleA(NULL);
    HBITMAP drawn = LoadBitmapA(module, "pic24");
    HBITMAP set = LoadBitmapA(module, "pic24");
    HBITMAP kept = LoadBitmapA(module, "pic24");
    ASSERT_TRUE(drawn && set && kept);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, drawn);
    // Blackens the left three of six columns in the first load only. Its own pixels are not
    // checked; what matters is that the other loads do not show the black.
    PatBlt(dc, 0, 0, 3, 4, BLACKNESS);
    SelectObject(dc, old);
    uint32_t white[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 6;
    // A negative height marks the rows as top-down. With a height of one and a start scan of 0,
    // the white row is expected in the bitmap's top row.
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    EXPECT_EQ(SetDIBits(NULL, set, 0, 1, white, &info, DIB_RGB_COLORS), 1);
    // One of the loads goes away before the others are read, and another is made afterwards, so
    // neither the write nor the deletion may harm the pixels that later loads receive.
    DeleteObject(drawn);
    HBITMAP later = LoadBitmapA(module, "pic24");

    // Index 0 is the bitmap that received the white row, hence the special case for i == 0 and y
    // == 0 below. The other two must match the picture throughout.
    HBITMAP bitmaps[] = {set, kept, later};
    for (int i = 0; i < 3; i++) {
        old = SelectObject(dc, bitmaps[i]);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++) {
                COLORREF expected = i == 0 && y == 0 ? W : picture[y][x];
                EXPECT_EQ(GetPixel(dc, x, y), expected) << i << " at " << x << ", " << y;
            }
        SelectObject(dc, old);
        DeleteObject(bitmaps[i]);
    }
    DeleteDC(dc);
}

TEST(Resources, BitmapLoadsThatCannotSucceed)
{
    HMODULE module = GetModuleHandleA(NULL);
    EXPECT_TRUE(LoadBitmapA(module, "nothing") == NULL);
    EXPECT_TRUE(LoadBitmapA(module, "sample") == NULL);  // not a bitmap
    // A null module means something different here than for FindResourceA, where it finds the
    // program's own resources.
    EXPECT_TRUE(LoadBitmapA(NULL, "pic4") == NULL);       // the system's own
    ASSERT_TRUE(PlatformFailNext("LoadBitmapA", 1));
    EXPECT_TRUE(LoadBitmapA(module, "pic4") == NULL);
    HBITMAP bitmap = LoadBitmapA(module, "pic4");
    EXPECT_TRUE(bitmap != NULL);
    DeleteObject(bitmap);

    EXPECT_TRUE(LoadImageA(module, "nothing", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) == NULL);
    // The name exists as a bitmap, but an icon is asked for, so the load must fail instead of
    // returning the bitmap.
    EXPECT_TRUE(LoadImageA(module, "pic4", IMAGE_ICON, 0, 0, 0) == NULL);
    // LoadImageA is armed under its own name, separately from LoadBitmapA above; again just the
    // first call fails.
    ASSERT_TRUE(PlatformFailNext("LoadImageA", 1));
    EXPECT_TRUE(LoadImageA(module, "pic4", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION) == NULL);
    HANDLE image = LoadImageA(module, "pic4", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    EXPECT_TRUE(image != NULL);
    DeleteObject((HBITMAP)image);
}

}  // namespace
