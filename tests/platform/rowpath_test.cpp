// rowpath_test.cpp - the layer's raster operations a row at a time held to
// its general path, pixel by pixel. Two copies of the same surfaces take the
// same random operations, one copy drawn each way; every pixel and every
// written rectangle must agree.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "platform_test.h"

namespace {

// A bitmap in the display's format, a monochrome one, a bottom-up DIB
// section whose pixels carry stray top bytes, and a window.
enum Kind { COLOUR, MONO, SECTION, WINDOW, KINDS };
// Indexed by Kind, as are SIZES and World::targets, so a new kind needs an entry at the same
// position in each table and a branch where the surfaces are made.
const char *const KIND_NAMES[KINDS] = {"colour", "mono", "section", "window"};
// Width, then height. The widths are not multiples of 8, so monochrome rows end inside a byte. The
// largest width, 41, and height, 31, must stay within the margins used when noiseX and noiseY are
// chosen.
const int SIZES[KINDS][2] = {{37, 23}, {29, 31}, {33, 19}, {41, 27}};

// Few colours, so that the background colours the conversions key on are
// common in the pictures.
const COLORREF PALETTE[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 30, 40), RGB(10, 220, 90),
                            RGB(128, 128, 128)};
const int COLOURS = sizeof PALETTE / sizeof PALETTE[0];
const int NOISE_SIZE = 64;

// Which members are set depends on the surface. A window has window and dc but no bitmap or old,
// and FreeTarget tells the two sorts apart by window. The bits belong to the DIB section and go
// when its bitmap is deleted.
struct Target {
    HWND window = NULL;
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    uint32_t *bits = NULL;  // the section's own
    int width = 0, height = 0;
};

// One copy of every surface, the noise they are filled from, the brushes of
// the palette and the rectangles written into its window.
struct World {
    Target targets[KINDS];
    Target colourNoise, monoNoise;
    HBRUSH brushes[COLOURS];
    std::vector<RECT> writes;
};

// worlds[0] is drawn by the row paths and worlds[1] by the general path. They are global so that
// NoteWrite can reach them without a context pointer.
World worlds[2];

// Files each reported rectangle under the world whose window was written. The rectangle is copied,
// so the list does not depend on the caller's storage.
void NoteWrite(HWND window, const RECT *written, void *context)
{
    (void)context;
    for (World &world : worlds)
        if (world.targets[WINDOW].window == window)
            world.writes.push_back(*written);
}

void MakeBitmap(Target *target, int width, int height, int bitsPixel)
{
    target->dc = CreateCompatibleDC(NULL);
    // No initial bits are given, so the contents are undefined until the test fills the bitmap.
    target->bitmap = CreateBitmap(width, height, 1, (UINT)bitsPixel, NULL);
    target->old = SelectObject(target->dc, target->bitmap);
    target->width = width;
    target->height = height;
}

// Makes a 32-bit section whose memory the test reads and writes directly. Since it is bottom-up,
// bits[0] is the bottom left pixel; with 33 by 19 pixels the top left one is at 18 * 33 = 594.
void MakeSection(Target *target, int width, int height)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = NULL;
    target->bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    target->bits = (uint32_t *)bits;
    target->dc = CreateCompatibleDC(NULL);
    target->old = SelectObject(target->dc, target->bitmap);
    target->width = width;
    target->height = height;
}

void MakeWindow(Target *target, int width, int height)
{
    // A window class can be registered only once under a name, and MakeWindow runs once for each
    // world.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass;
        memset(&windowClass, 0, sizeof windowClass);
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "PlatformRowPathWindow";
        RegisterClassA(&windowClass);
        registered = true;
    }
    // A popup without a border has a client area of exactly the requested size, which Pixels
    // relies on when it walks width by height.
    target->window = CreateWindowA("PlatformRowPathWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                   height, NULL, NULL, NULL, NULL);
    target->dc = GetDC(target->window);
    target->width = width;
    target->height = height;
}

// The order matters for bitmaps: the original object is selected back and the context deleted
// before the bitmap itself. A window's context came from GetDC, so it is released, not deleted.
void FreeTarget(Target *target)
{
    if (target->window) {
        ReleaseDC(target->window, target->dc);
        DestroyWindow(target->window);
    } else {
        SelectObject(target->dc, target->old);
        DeleteDC(target->dc);
        DeleteObject(target->bitmap);
    }
}

// The surface's pixels as stored: a section's bits with their top bytes,
// a bitmap's bits, a window's colours.
std::vector<uint32_t> Pixels(const Target &target, Kind kind)
{
    std::vector<uint32_t> pixels;
    // Read straight from memory, because the top bytes are part of what must agree. Rows of 32-bit
    // pixels have no padding, so width * height words cover the section.
    if (kind == SECTION)
        return std::vector<uint32_t>(target.bits, target.bits + target.width * target.height);
    if (kind == WINDOW) {
        for (int y = 0; y < target.height; y++)
            for (int x = 0; x < target.width; x++)
                pixels.push_back(PlatformWindowPixel(target.window, x, y));
        return pixels;
    }
    // With a count of zero and no buffer the call returns the number of bytes needed.
    LONG size = GetBitmapBits(target.bitmap, 0, NULL);
    std::vector<uint8_t> bytes((size_t)size);
    GetBitmapBits(target.bitmap, size, bytes.data());
    // The row length is derived from the total and so includes padding: a monochrome row 29 pixels
    // wide takes 4 bytes. The loop stops at width, so the padding bits do not enter the
    // comparison.
    size_t rowBytes = (size_t)size / (size_t)target.height;
    for (int y = 0; y < target.height; y++)
        for (int x = 0; x < target.width; x++) {
            // In a monochrome row the highest bit is the leftmost pixel. For x = 10 that is byte
            // 1, shifted right by 5.
            const uint8_t *row = bytes.data() + rowBytes * (size_t)y;
            uint32_t value;
            if (kind == MONO)
                value = (row[x / 8] >> (7 - x % 8)) & 1;
            else
                memcpy(&value, row + 4 * x, 4);
            pixels.push_back(value);
        }
    return pixels;
}

// One drawing call with its arguments, applied unchanged to both worlds. BitBlt ignores the source
// extents, and PatBlt ignores the source fields altogether.
struct Operation {
    int call;  // 0 BitBlt, 1 StretchBlt, 2 PatBlt
    int x, y, width, height;
    int sourceX, sourceY, sourceWidth, sourceHeight;
    DWORD rop;
};

BOOL Apply(const Operation &op, HDC destination, HDC source)
{
    switch (op.call) {
    case 0:
        return BitBlt(destination, op.x, op.y, op.width, op.height, source, op.sourceX, op.sourceY,
                      op.rop);
    case 1:
        return StretchBlt(destination, op.x, op.y, op.width, op.height, source, op.sourceX,
                          op.sourceY, op.sourceWidth, op.sourceHeight, op.rop);
    default:
        return PatBlt(destination, op.x, op.y, op.width, op.height, op.rop);
    }
}

// A span along one axis of a surface of the given extent: inside it,
// across its low edge, across its high edge, over all of it, or wholly
// outside.
void Span(std::mt19937 &random, int extent, int *start, int *length)
{
    // Both ends are included, so high must not be below low. The standard fixes the output of
    // mt19937, and the plain remainder keeps the sequence the same on every library, which the
    // standard distributions do not promise.
    auto pick = [&random](int low, int high) {
        return low + (int)(random() % (unsigned)(high - low + 1));
    };
    switch (random() % 5) {
    // Inside: with an extent of 37, start is at most 18 and length at most 18, so the span ends at
    // 36 or earlier.
    case 0:
        *start = pick(0, extent / 2);
        *length = pick(1, extent / 2);
        break;
    // Across the low edge: the shortest length is one more than the distance to the edge, so at
    // least one pixel lands inside. A start of -5 gives a length of at least 6.
    case 1:
        *start = pick(-extent / 2, -1);
        *length = pick(-*start + 1, -*start + extent / 2);
        break;
    // Across the high edge: the shortest length passes the end by one. With an extent of 37, a
    // start of 36 gives a length from 2 to 37.
    case 2:
        *start = pick(extent / 2, extent - 1);
        *length = pick(extent - *start + 1, extent);
        break;
    // Over everything: starting 1 to 4 before the surface, a length of extent + 8 ends at least 4
    // beyond it.
    case 3:
        *start = pick(-4, -1);
        *length = extent + 8;
        break;
    // Outside: past the high end, or so far below zero that even the longest length stops short.
    // With an extent of 37, a start of -38 and a length of 37 end at -1.
    default:
        *start = random() % 2 ? pick(extent, extent + 5) : pick(-extent - 5, -extent - 1);
        *length = pick(1, extent);
        break;
    }
}

// Extents given negative start from the far end: the rectangle stays where
// the span put it and mirrors.
void Place(std::mt19937 &random, int start, int length, bool mayMirror, int *origin, int *extent)
{
    // Start 5 and length 10 become origin 15 and extent -10. Only StretchBlt may mirror; for other
    // calls no random number is drawn here, so changing a call's kind shifts the whole sequence
    // after it.
    if (mayMirror && random() % 3 == 0) {
        *origin = start + length;
        *extent = -length;
    } else {
        *origin = start;
        *extent = length;
    }
}

// Writes an operation as a readable call for the failure message. The source counts as the
// destination itself whenever the kinds match, because both then use the same device context.
std::string Describe(const Operation &op, Kind destination, Kind source, bool same)
{
    static const char *const CALLS[] = {"BitBlt", "StretchBlt", "PatBlt"};
    char text[256];
    snprintf(text, sizeof text, "%s(%s, %d, %d, %d, %d, %s, %d, %d, %d, %d, rop %06lX)",
             CALLS[op.call], KIND_NAMES[destination], op.x, op.y, op.width, op.height,
             same || source == destination ? "itself" : KIND_NAMES[source], op.sourceX, op.sourceY,
             op.sourceWidth, op.sourceHeight, (unsigned long)op.rop);
    return text;
}

TEST(RowPaths, EveryRasterOperationMatchesThePixelByPixelPath)
{
    // the raster operations the engine and the tools use, and two that take
    // the general combination of pattern, source and destination
    const DWORD SOURCE_ROPS[] = {SRCCOPY,    SRCAND,     SRCPAINT, SRCINVERT,
                                 NOTSRCCOPY, MERGEPAINT, MERGECOPY};
    const DWORD PATTERN_ROPS[] = {DSTINVERT, PATCOPY, PATINVERT, BLACKNESS, WHITENESS, 0x00AF0229};
    const int REPEATS = 8;

    // Seeds are fixed, so each run performs the same operations and a failure can be repeated.
    std::mt19937 random(17);
    for (World &world : worlds) {
        for (int kind = 0; kind < KINDS; kind++) {
            int width = SIZES[kind][0], height = SIZES[kind][1];
            Target *target = &world.targets[kind];
            if (kind == COLOUR)
                MakeBitmap(target, width, height, 32);
            else if (kind == MONO)
                MakeBitmap(target, width, height, 1);
            else if (kind == SECTION)
                MakeSection(target, width, height);
            else
                MakeWindow(target, width, height);
            ASSERT_TRUE(target->dc != NULL) << KIND_NAMES[kind];
        }
        MakeBitmap(&world.colourNoise, NOISE_SIZE, NOISE_SIZE, 32);
        MakeBitmap(&world.monoNoise, NOISE_SIZE, NOISE_SIZE, 1);
        for (int i = 0; i < COLOURS; i++)
            world.brushes[i] = CreateSolidBrush(PALETTE[i]);
    }
    // Each colour is drawn once and set in both worlds; a generator inside the world loop would
    // have to be seeded again to give them equal noise.
    std::mt19937 noise(5);
    for (int y = 0; y < NOISE_SIZE; y++)
        for (int x = 0; x < NOISE_SIZE; x++) {
            COLORREF colour = PALETTE[noise() % COLOURS];
            COLORREF mono = noise() % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
            for (World &world : worlds) {
                SetPixel(world.colourNoise.dc, x, y, colour);
                SetPixel(world.monoNoise.dc, x, y, mono);
            }
        }
    // Installed once both windows exist.
    PlatformSetWindowWriteHook(NoteWrite, NULL);

    // every destination with every source and with itself, for each source
    // operation; every destination alone for each pattern operation
    struct Case {
        Kind destination, source;
        bool same;
        DWORD rop;
    };
    // Each destination gets 7 source operations by 5 sources by 8 repeats, 280 cases, and 6
    // pattern operations by 24 repeats, 144 more. Four destinations make 1696 cases.
    std::vector<Case> cases;
    for (int d = 0; d < KINDS; d++) {
        for (DWORD rop : SOURCE_ROPS)
            for (int s = 0; s <= KINDS; s++)
                for (int r = 0; r < REPEATS; r++)
                    cases.push_back({(Kind)d, (Kind)(s < KINDS ? s : d), s == KINDS, rop});
        for (DWORD rop : PATTERN_ROPS)
            for (int r = 0; r < 3 * REPEATS; r++)
                cases.push_back({(Kind)d, (Kind)d, false, rop});
    }

    int failures = 0;
    for (const Case &c : cases) {
        const int *size = SIZES[c.destination], *sourceSize = SIZES[c.source];
        Operation op;
        memset(&op, 0, sizeof op);
        op.rop = c.rop;
        // Bits 16 to 23 of the code are a truth table over pattern, source and destination.
        // Shifting by two pairs the entries that differ only in the source, and 0x33 keeps one of
        // each pair. SRCCOPY, 0xCC, gives 0x33, so the source counts; PATCOPY, 0xF0, gives 0, so
        // PatBlt is used.
        bool usesSource = ((c.rop >> 18) ^ (c.rop >> 16)) & 0x33;
        op.call = usesSource ? (int)(random() % 2) : 2;
        int start, length;
        Span(random, size[0], &start, &length);
        Place(random, start, length, op.call == 1, &op.x, &op.width);
        Span(random, size[1], &start, &length);
        Place(random, start, length, op.call == 1, &op.y, &op.height);
        // Source and destination usually overlap here, offset by -3 to 3 columns and -2 to 2 rows,
        // so a path that overwrote source pixels before reading them would differ.
        if (c.same) {
            // near the destination, often on the very rows it writes
            op.sourceX = op.x + (int)(random() % 7) - 3;
            op.sourceY = op.y + (int)(random() % 5) - 2;
            op.sourceWidth = op.width;
            op.sourceHeight = op.height;
            // Reverses the source against the destination, so an overlapping copy also has to
            // mirror.
            if (op.call == 1 && random() % 2)
                op.sourceWidth = -op.sourceWidth;
        } else {
            Span(random, sourceSize[0], &start, &length);
            Place(random, start, length, op.call == 1, &op.sourceX, &op.sourceWidth);
            Span(random, sourceSize[1], &start, &length);
            Place(random, start, length, op.call == 1, &op.sourceY, &op.sourceHeight);
        }
        // noiseX is at most 18 and noiseY at most 28, so the largest surface, 41 wide or 31 high,
        // ends at 59, within the 64 pixels of noise.
        int noiseX = (int)(random() % (NOISE_SIZE - 45)),
            noiseY = (int)(random() % (NOISE_SIZE - 35));
        COLORREF destinationBk = PALETTE[random() % COLOURS];
        COLORREF destinationText = PALETTE[random() % COLOURS];
        COLORREF sourceBk = PALETTE[random() % COLOURS];
        int brush = (int)(random() % COLOURS);
        // The last random draw of the case. Everything random is settled before the loop over the
        // worlds, so both receive the same values.
        uint32_t sectionSeed = random();

        std::vector<uint32_t> results[2];
        std::vector<RECT> writes[2];
        int reads[2];
        BOOL returned[2];
        for (int w = 0; w < 2; w++) {
            World &world = worlds[w];
            // both copies are filled alike, pixel by pixel
            PlatformUseGeneralRaster(TRUE);
            // When both kinds are the same, the surface is simply filled twice with the same
            // content.
            for (Kind kind : {c.destination, c.source}) {
                Target &target = world.targets[kind];
                if (kind == SECTION) {
                    // Seeded afresh for each fill, so the sections of both worlds start out
                    // identical.
                    std::mt19937 bits(sectionSeed);
                    for (int i = 0; i < target.width * target.height; i++) {
                        COLORREF colour = PALETTE[bits() % COLOURS];
                        // About half the pixels get random top bytes and the rest zero, so a path
                        // that clears or keeps that byte differently from the other is noticed.
                        uint32_t top = bits() % 2 ? bits() & 0xFF000000u : 0;
                        target.bits[i] = top | GetRValue(colour) << 16 | GetGValue(colour) << 8 |
                                         GetBValue(colour);
                    }
                } else {
                    HDC from = kind == MONO ? world.monoNoise.dc : world.colourNoise.dc;
                    BitBlt(target.dc, 0, 0, target.width, target.height, from, noiseX, noiseY,
                           SRCCOPY);
                }
            }
            // Switched only after the fill, which both worlds do by the general path. A difference
            // in the results therefore comes from the operation under test.
            PlatformUseGeneralRaster(w == 1);
            HDC destination = world.targets[c.destination].dc;
            HDC source = world.targets[c.source].dc;
            SetBkColor(destination, destinationBk);
            SetTextColor(destination, destinationText);
            // When source and destination are the same context this replaces the background colour
            // set above, alike in both worlds.
            SetBkColor(source, sourceBk);
            HGDIOBJ oldBrush = SelectObject(destination, world.brushes[brush]);
            // Filling a window may have reported rectangles of its own, so the list is emptied
            // just before the operation.
            world.writes.clear();
            int readsBefore = PlatformWindowReadCount(world.targets[WINDOW].window);
            returned[w] = Apply(op, destination, source);
            // The difference is taken before Pixels walks the window, so reading the result back
            // cannot affect it.
            reads[w] = PlatformWindowReadCount(world.targets[WINDOW].window) - readsBefore;
            writes[w] = world.writes;
            // Puts the old brush back, so that no palette brush is still selected when the brushes
            // are deleted at the end.
            SelectObject(destination, oldBrush);
            results[w] = Pixels(world.targets[c.destination], c.destination);
        }
        PlatformUseGeneralRaster(FALSE);

        std::string what = Describe(op, c.destination, c.source, c.same);
        bool same = results[0] == results[1] && reads[0] == reads[1] &&
                    returned[0] == returned[1] && writes[0].size() == writes[1].size();
        // Reached only with lists of equal length, since same is already false otherwise, which
        // keeps the index into writes[1] in range.
        for (size_t i = 0; same && i < writes[0].size(); i++)
            same = EqualRect(&writes[0][i], &writes[1][i]) != FALSE;
        if (!same) {
            // Finds the first pixel that differs. If there is none, the index reaches the end and
            // the message says "the same pixels": the disagreement is then in the writes, the
            // reads or the returned value.
            size_t at = 0;
            while (at < results[0].size() && results[0][at] == results[1][at])
                at++;
            std::string where = "the same pixels";
            if (at < results[0].size()) {
                char text[96];
                // Turns the index into column and row: 80 at a width of 37 is pixel 6, 2. For the
                // section, rows count from the bottom.
                snprintf(text, sizeof text, "pixel %d, %d: %08X against %08X", (int)at % size[0],
                         (int)at / size[0], results[0][at], results[1][at]);
                where = text;
            }
            ADD_FAILURE() << what << ": rows and pixels disagree: " << where << "; "
                          << writes[0].size() << " against " << writes[1].size() << " writes, "
                          << reads[0] << " against " << reads[1] << " reads";
            // Ten reports are enough; leaving the loop still runs the cleanup below.
            if (++failures >= 10)
                break;
        }
    }

    // Removed before the windows are destroyed and the worlds emptied.
    PlatformSetWindowWriteHook(NULL, NULL);
    for (World &world : worlds) {
        for (Target &target : world.targets)
            FreeTarget(&target);
        FreeTarget(&world.colourNoise);
        FreeTarget(&world.monoNoise);
        for (HBRUSH brush : world.brushes)
            DeleteObject(brush);
    }
}

// DIBs of every depth the layer reads, in both row orders and with odd
// channel masks, written into a colour and a monochrome bitmap, and those
// and a section read back at 24 and 32 bits, each way.
TEST(RowPaths, DibReadsAndWritesMatchThePixelByPixelPath)
{
    struct Format {
        WORD bitCount;
        DWORD compression;
        DWORD masks[3];
    };
    // The last mask set of each depth is irregular: a channel may have no bits at all, bits that
    // are not adjacent (0x8001), or more than eight bits (0xFFF00000).
    const Format FORMATS[] = {
        {1, BI_RGB, {0, 0, 0}},
        {4, BI_RGB, {0, 0, 0}},
        {8, BI_RGB, {0, 0, 0}},
        {16, BI_RGB, {0, 0, 0}},
        {24, BI_RGB, {0, 0, 0}},
        {32, BI_RGB, {0, 0, 0}},
        {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
        {16, BI_BITFIELDS, {0x0F00, 0, 0x8001}},
        {32, BI_BITFIELDS, {0xFF0000, 0x00FF00, 0x0000FF}},
        {32, BI_BITFIELDS, {0xFFF00000, 0x000FFC00, 0x3}},
    };
    // With 13 pixels, one-bit rows end inside a byte and 24-bit rows need padding, 39 bytes
    // rounded up to 40.
    const int WIDTH = 13, HEIGHT = 5;
    std::mt19937 random(23);
    for (const Format &format : FORMATS)
        for (int direction : {-1, 1}) {
            // Room for the header and a full table of 256 four-byte colours, the most that the
            // 8-bit format needs.
            std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4);
            BITMAPINFOHEADER header;
            memset(&header, 0, sizeof header);
            header.biSize = sizeof header;
            header.biWidth = WIDTH;
            // A direction of -1 gives a negative height, which means top-down rows.
            header.biHeight = HEIGHT * direction;
            header.biPlanes = 1;
            header.biBitCount = format.bitCount;
            header.biCompression = format.compression;
            memcpy(info.data(), &header, sizeof header);
            for (size_t i = sizeof header; i < info.size(); i++)
                info[i] = (uint8_t)random();
            // The masks take the place of the first three table entries, so they must be copied
            // after the random fill.
            if (format.compression == BI_BITFIELDS)
                memcpy(info.data() + sizeof header, format.masks, sizeof format.masks);
            // 56 bytes a row is more than the 52 of the widest format, so each depth can read its
            // five rows from the same buffer.
            std::vector<uint8_t> bits((size_t)(WIDTH * 4 + 4) * HEIGHT);
            for (uint8_t &byte : bits)
                byte = (uint8_t)random();

            std::vector<uint8_t> results[2];
            // Pass 0 uses the row paths and pass 1 the general path. Both append their output in
            // the same order, so the two byte lists can be compared whole.
            for (int general = 0; general < 2; general++) {
                PlatformUseGeneralRaster(general);
                // a colour and a monochrome bitmap written, and a section
                // of stray top bytes as it is
                for (int kind = 0; kind < 3; kind++) {
                    HBITMAP bitmap = NULL;
                    if (kind < 2) {
                        bitmap = CreateBitmap(WIDTH, HEIGHT, 1, kind == 0 ? 32 : 1, NULL);
                        EXPECT_EQ(SetDIBits(NULL, bitmap, 0, HEIGHT, bits.data(),
                                            (const BITMAPINFO *)info.data(), DIB_RGB_COLORS),
                                  HEIGHT);
                        std::vector<uint8_t> stored((size_t)GetBitmapBits(bitmap, 0, NULL));
                        GetBitmapBits(bitmap, (LONG)stored.size(), stored.data());
                        results[general].insert(results[general].end(), stored.begin(),
                                                stored.end());
                    } else {
                        BITMAPINFO section;
                        memset(&section, 0, sizeof section);
                        // Takes over size and row order from the DIB under test, but is plain
                        // 32-bit, so the random bytes can be copied in directly, top bytes
                        // included.
                        section.bmiHeader = header;
                        section.bmiHeader.biBitCount = 32;
                        section.bmiHeader.biCompression = BI_RGB;
                        void *sectionBits = NULL;
                        bitmap =
                            CreateDIBSection(NULL, &section, DIB_RGB_COLORS, &sectionBits, NULL, 0);
                        memcpy(sectionBits, bits.data(), (size_t)(WIDTH * 4) * HEIGHT);
                    }
                    for (WORD readBits : {24, 32}) {
                        BITMAPINFO request;
                        memset(&request, 0, sizeof request);
                        request.bmiHeader.biSize = sizeof request.bmiHeader;
                        request.bmiHeader.biWidth = WIDTH;
                        // Asks for the row order opposite to the source's, so the read-back has to
                        // cope with both orders as direction changes.
                        request.bmiHeader.biHeight = -HEIGHT * direction;
                        request.bmiHeader.biPlanes = 1;
                        request.bmiHeader.biBitCount = readBits;
                        request.bmiHeader.biCompression = BI_RGB;
                        // Prefilled so that untouched bytes have a known value. At 24 bits the
                        // rows use 200 of the 260 bytes, and a path that wrote beyond them or into
                        // padding differently would show.
                        std::vector<uint8_t> read((size_t)(WIDTH * 4) * HEIGHT, 0xEE);
                        EXPECT_EQ(GetDIBits(NULL, bitmap, 0, HEIGHT, read.data(), &request,
                                            DIB_RGB_COLORS),
                                  HEIGHT);
                        results[general].insert(results[general].end(), read.begin(), read.end());
                    }
                    DeleteObject(bitmap);
                }
            }
            // The switch is global, so it is set back to the row paths before the next format and
            // for later tests.
            PlatformUseGeneralRaster(FALSE);
            EXPECT_TRUE(results[0] == results[1])
                << format.bitCount << "-bit DIB, compression " << format.compression << ", masks "
                << std::hex << format.masks[0] << " " << format.masks[1] << " " << format.masks[2]
                << std::dec << ", " << (direction < 0 ? "top-down" : "bottom-up");
        }
}

}  // namespace
