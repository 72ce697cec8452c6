// preview_test.cpp - tnf preview: a small toon's GIF against the same play
// run in a host of the test's own on the virtual clock, its length against
// the play's arithmetic, script and toon giving the same bytes, refusals,
// the tool ended by a signal mid-way, a toon of UTF-8 texts left to the
// library, a still at a scale; and check's warnings where the bubble cuts a text off, and on
// the characters the faces lack.
#include <dirent.h>
#include <gif_lib.h>
#include <math.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine.h"
#include "faces.h"
#include "platform_test.h"
#include "pngimage.h"
#include "preview.h"

namespace {

const int WIDTH = 320, HEIGHT = 200;
const uint32_t BACKGROUND = 0x336699;

// Design size equal to the window: frame points are client points.
const char FIXTURE[] =
    "design 320 200\n"
    "speed 5\n"
    "frame\n at 100 100\n pose 3\n seconds 1\n blink 1\n text \"Hello there!\"\n"
    "frame\n at 220 100\n pose 7\n seconds 2\n text \"caf\xC3\xA9 au lait\"\n";

std::string Folder(void)
{
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/preview-test-XXXXXX";
        folder = mkdtemp(name) ? name : "/tmp";
    }
    return folder + "/";
}

std::string WriteFile(const std::string &name, const std::string &bytes)
{
    std::string path = Folder() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ReadFile(const std::string &path)
{
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path.c_str(), &bytes)) << path;
    return bytes;
}

typedef std::vector<uint32_t> Picture;

struct Frame {
    int64_t time;  // milliseconds
    Picture picture;
};

// The GIF's frames composed one over the other, each at the sum of the delays before it.
std::vector<Frame> ComposeGif(const std::string &path)
{
    std::vector<Frame> frames;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot decode " << path;
        return frames;
    }
    EXPECT_EQ(gif->SWidth, WIDTH);
    EXPECT_EQ(gif->SHeight, HEIGHT);
    Picture canvas((size_t)gif->SWidth * gif->SHeight, 0);
    int64_t time = 0;
    for (int i = 0; i < gif->ImageCount; i++) {
        const SavedImage &image = gif->SavedImages[i];
        const GifImageDesc &desc = image.ImageDesc;
        GraphicsControlBlock control;
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        for (int y = 0; y < desc.Height; y++) {
            for (int x = 0; x < desc.Width; x++) {
                int index = image.RasterBits[y * desc.Width + x];
                if (index == control.TransparentColor)
                    continue;
                const GifColorType &c = map->Colors[index];
                canvas[(size_t)(desc.Top + y) * gif->SWidth + desc.Left + x] =
                    (uint32_t)c.Red << 16 | (uint32_t)c.Green << 8 | c.Blue;
            }
        }
        frames.push_back(Frame{time, canvas});
        time += control.DelayTime * 10;
    }
    frames.push_back(Frame{time, Picture()});  // the end of the last frame
    DGifCloseFile(gif, &error);
    return frames;
}

// ---- the same play in the test's own host ----

bool replayDone;

LRESULT CALLBACK ReplayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT client = {0, 0, WIDTH, HEIGHT};
        HBRUSH brush = CreateSolidBrush(RGB(BACKGROUND >> 16, BACKGROUND >> 8 & 0xFF, BACKGROUND & 0xFF));
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        Tumbo_Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER:
        Tumbo_Timer(window, (UINT)wParam);
        return 0;
    case WM_TOON_ENDFRAME:
        Tumbo_EndFrame(window);
        return 0;
    case WM_TOON_DONE:
        replayDone = true;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

void Pump(void)
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

Picture Snapshot(HWND window)
{
    Picture picture((size_t)WIDTH * HEIGHT);
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            COLORREF c = PlatformWindowPixel(window, x, y);
            picture[(size_t)y * WIDTH + x] = (uint32_t)GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
        }
    return picture;
}

// The window at the start and after every instant that changed it, and the
// time the host was told the play is over.
std::vector<Frame> Replay(const std::string &toonPath, uint32_t seed)
{
    AttachEngine(GetModuleHandleA(NULL));
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = ReplayProc;
    windowClass.lpszClassName = "PreviewReplay";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "PreviewReplay", "replay", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT, NULL,
                                  NULL, NULL, NULL);
    Pump();
    SeedRandom(seed);
    replayDone = false;
    std::vector<Frame> frames;
    EXPECT_EQ(TumboPlayToonFile(window, toonPath.c_str()), 1);
    frames.push_back(Frame{0, Snapshot(window)});
    int64_t now = 0;
    while (!replayDone) {
        LONG due = PlatformNextTimerDue();
        if (due < 0)
            break;
        PlatformAdvanceClock((DWORD)due);
        now += due;
        Pump();
        Picture picture = Snapshot(window);
        if (picture != frames.back().picture)
            frames.push_back(Frame{now, picture});
    }
    EXPECT_TRUE(replayDone);
    frames.push_back(Frame{now, Picture()});
    DestroyWindow(window);
    Pump();
    UnregisterClassA("PreviewReplay", NULL);
    DetachEngine();
    return frames;
}

// Ticks of one walk: one for each stride and for the closing pose, and one
// that ends it. Strides: the whole 20-pixel steps of the distance rounded up
// to a multiple of 8, at least 1.
int WalkTicks(int x0, int y0, int x1, int y1)
{
    int steps = (int)sqrt((double)(x1 - x0) * (x1 - x0) + (double)(y1 - y0) * (y1 - y0)) / 20;
    return (steps > 0 ? (steps + 7) / 8 * 8 : 1) + 2;
}

int Count(const Picture &picture, uint32_t colour)
{
    int n = 0;
    for (uint32_t pixel : picture)
        n += pixel == colour;
    return n;
}

TEST(Preview, EveryChangeOfThePlayIsAFrameLastingUntilTheNext)
{
    std::string script = WriteFile("fixture.txt", FIXTURE);
    std::string gif = Folder() + "fixture.gif";
    PreviewOptions options;
    options.background = "#336699";
    PreviewSummary summary;
    std::string error;
    ASSERT_EQ(PreviewToonFile(script, gif, options, &summary, &error), 0) << error;

    // He enters from the left at the first frame's height, walks to each
    // frame's top-left point and leaves by the nearer side; speed 5 is a step
    // every 110 ms, and each talk is half a second and its seconds.
    int walkTicks = WalkTicks(-150, 100, 35, 35) + WalkTicks(35, 35, 155, 35) + WalkTicks(155, 35, -150, 35);
    int64_t length = walkTicks * 110 + (500 + 1000) + (500 + 2000);
    EXPECT_EQ(summary.playLength, length);
    EXPECT_EQ(summary.delays * 10, length);
    EXPECT_TRUE(summary.exactColours);

    std::vector<Frame> shown = ComposeGif(gif);
    ToonBytes toon;
    ASSERT_TRUE(CompileToonText(FIXTURE, &toon, &error));
    std::vector<Frame> played = Replay(WriteFile("fixture.tnf", std::string(toon.begin(), toon.end())), options.seed);
    ASSERT_EQ(shown.size(), played.size());
    EXPECT_EQ(summary.frames + 1, (int)shown.size());
    for (size_t i = 0; i < shown.size(); i++) {
        EXPECT_EQ(shown[i].time, played[i].time) << "frame " << i;
        EXPECT_TRUE(shown[i].picture == played[i].picture) << "frame " << i << " at " << played[i].time << " ms";
    }

    // Before and after him the background alone; while he talks, he and his
    // bubble with its line in black on white.
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(Count(shown.front().picture, BACKGROUND), WIDTH * HEIGHT);
    EXPECT_EQ(Count(shown[shown.size() - 2].picture, BACKGROUND), WIDTH * HEIGHT);
    int64_t talking = WalkTicks(-150, 100, 35, 35) * 110 + 800;
    const Frame *talk = nullptr;
    for (size_t i = 0; i + 1 < shown.size(); i++)
        if (shown[i].time <= talking)
            talk = &shown[i];
    ASSERT_NE(talk, nullptr);
    EXPECT_GT(Count(talk->picture, 0xFFFFFF), 5000);  // the bubble
    EXPECT_GT(Count(talk->picture, 0x000000), 30);    // its line
    int him = 0;
    for (int y = 35; y < 35 + 130; y++)
        for (int x = 35; x < 35 + 130; x++)
            him += talk->picture[(size_t)y * WIDTH + x] != BACKGROUND;
    EXPECT_GT(him, 2000);
}

TEST(Preview, AScriptAndItsToonGiveTheSameBytes)
{
    ToonBytes toon;
    std::string error;
    ASSERT_TRUE(CompileToonText(FIXTURE, &toon, &error));
    std::string script = WriteFile("same.txt", FIXTURE);
    std::string compiled = WriteFile("same.tnf", std::string(toon.begin(), toon.end()));
    PreviewOptions options;
    options.width = 200;  // the sample program's texture, at another size
    options.height = 150;
    PreviewSummary fromScript, fromToon;
    ASSERT_EQ(PreviewToonFile(script, Folder() + "script.gif", options, &fromScript, &error), 0) << error;
    ASSERT_EQ(PreviewToonFile(compiled, Folder() + "toon.gif", options, &fromToon, &error), 0) << error;
    EXPECT_EQ(ReadFile(Folder() + "script.gif"), ReadFile(Folder() + "toon.gif"));
    EXPECT_EQ(fromScript.frames, fromToon.frames);
    EXPECT_GT(fromScript.frames, 20);
}

TEST(Preview, AStillIsTheWindowAsThePlayLeftItAtThatTime)
{
    ToonBytes toon;
    std::string error;
    ASSERT_TRUE(CompileToonText(FIXTURE, &toon, &error));
    std::string toonPath = WriteFile("still.tnf", std::string(toon.begin(), toon.end()));
    std::vector<Frame> played = Replay(toonPath, 1);
    ASSERT_GE(played.size(), 4u);
    int64_t end = played.back().time;
    // before him, on a frame's own instant, a millisecond before the next,
    // mid-play, and past the end
    const int64_t times[] = {0, played[2].time, played[3].time - 1, end / 2, end + 5000};
    PreviewOptions options;
    options.background = "#336699";
    for (int64_t at : times) {
        std::string png = Folder() + "still.png";
        ASSERT_EQ(PreviewStillFile(toonPath, png, options, at, &error), 0) << error;
        PngPicture still;
        ASSERT_TRUE(ReadPng(png, 1 << 20, &still, &error)) << error;
        ASSERT_EQ(still.width, WIDTH);
        ASSERT_EQ(still.height, HEIGHT);
        const Frame *then = &played[0];
        for (size_t i = 0; i + 1 < played.size(); i++)
            if (played[i].time <= at)
                then = &played[i];
        Picture shown(still.pixels.size());
        for (size_t i = 0; i < shown.size(); i++)
            shown[i] = still.pixels[i] & 0xFFFFFF;
        EXPECT_TRUE(shown == then->picture) << "at " << at << " ms";
    }
}

// ---- backgrounds of every kind of BMP ----

const int BMP_WIDTH = 3, BMP_HEIGHT = 2;  // rows padded at every depth but 32 bits

struct BmpKind {
    const char *name;
    uint32_t headerSize;  // 12 the old header, 40, 108 or 124
    unsigned bitCount;
    uint32_t compression;
    uint32_t masks[4];  // red, green, blue and alpha, in the header or after a 40-byte one
    bool topDown;
    uint32_t used;  // the palette's colours; 0 as many as the depth has
    uint32_t colours[BMP_WIDTH * BMP_HEIGHT];  // as the stage shows them, the top row first
};

void Put(std::string *bytes, size_t at, uint32_t value, int size)
{
    for (int i = 0; i < size; i++)
        (*bytes)[at + i] = (char)(value >> 8 * i);
}

// The kind's picture as a BMP file: up to 8 bits its colours are the palette,
// in the order they come; above, each channel is taken to its mask's bits
// and the bits outside the masks are set to stray values.
std::string WriteBmp(const BmpKind &kind)
{
    std::vector<uint32_t> palette;
    std::vector<uint32_t> index;
    for (uint32_t colour : kind.colours) {
        size_t i = std::find(palette.begin(), palette.end(), colour) - palette.begin();
        if (i == palette.size())
            palette.push_back(colour);
        index.push_back((uint32_t)i);
    }
    bool core = kind.headerSize == 12;
    size_t entry = core ? 3 : 4;
    size_t entries = kind.bitCount > 8 ? 0 : kind.used ? kind.used : 1u << kind.bitCount;
    size_t masksAfter = kind.compression == BI_BITFIELDS && kind.headerSize == 40 ? 12 : 0;
    size_t tableAt = 14 + kind.headerSize;
    size_t bitsAt = tableAt + masksAfter + entries * entry;
    size_t rowBytes = (BMP_WIDTH * kind.bitCount + 31) / 32 * 4;
    std::string bytes(bitsAt + rowBytes * BMP_HEIGHT, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(&bytes, 2, (uint32_t)bytes.size(), 4);
    Put(&bytes, 10, (uint32_t)bitsAt, 4);
    Put(&bytes, 14, kind.headerSize, 4);
    if (core) {
        Put(&bytes, 18, BMP_WIDTH, 2);
        Put(&bytes, 20, BMP_HEIGHT, 2);
        Put(&bytes, 22, 1, 2);
        Put(&bytes, 24, kind.bitCount, 2);
    } else {
        Put(&bytes, 18, BMP_WIDTH, 4);
        Put(&bytes, 22, kind.topDown ? (uint32_t)-BMP_HEIGHT : BMP_HEIGHT, 4);
        Put(&bytes, 26, 1, 2);
        Put(&bytes, 28, kind.bitCount, 2);
        Put(&bytes, 30, kind.compression, 4);
        Put(&bytes, 46, kind.used, 4);
        for (int c = 0; c < 4 && (kind.headerSize > 40 || (masksAfter && c < 3)); c++)
            Put(&bytes, 54 + 4 * c, kind.masks[c], 4);
    }
    for (size_t i = 0; i < palette.size() && i < entries; i++)
        Put(&bytes, tableAt + masksAfter + i * entry, palette[i], 3);
    uint32_t masks[3] = {kind.masks[0], kind.masks[1], kind.masks[2]};
    if (kind.compression == BI_RGB && kind.bitCount == 16)
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (kind.compression == BI_RGB && kind.bitCount == 32)
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    for (int y = 0; y < BMP_HEIGHT; y++) {
        size_t row = bitsAt + rowBytes * (kind.topDown ? y : BMP_HEIGHT - 1 - y);
        for (int x = 0; x < BMP_WIDTH; x++) {
            uint32_t colour = kind.colours[y * BMP_WIDTH + x];
            if (kind.bitCount <= 8) {
                size_t at = row + x * kind.bitCount / 8;
                int shift = 8 - kind.bitCount - x * kind.bitCount % 8;
                bytes[at] = (char)(bytes[at] | index[y * BMP_WIDTH + x] << shift);
            } else if (kind.bitCount == 24) {
                Put(&bytes, row + 3 * x, colour, 3);
            } else {
                uint32_t raw = (x + y) % 2 ? 0xFFFFFFFF : 0x5A5A5A5A;
                for (int c = 0; c < 3; c++) {
                    int shift = 0;
                    while (!(masks[c] >> shift & 1))
                        shift++;
                    uint32_t largest = masks[c] >> shift, channel = colour >> (16 - 8 * c) & 0xFF;
                    raw &= ~masks[c];
                    raw |= (channel * largest + 127) / 255 << shift;
                }
                Put(&bytes, row + kind.bitCount / 8 * x, raw, kind.bitCount / 8);
            }
        }
    }
    return bytes;
}

#define SIX_COLOURS {0x102030, 0xF0E0D0, 0x00FF00, 0x808080, 0xFF0000, 0x0000FF}
// what 5, 6, 4 and 10 bits of a channel hold exactly
#define FIVE_BITS {0x000000, 0xFFFFFF, 0x840000, 0x008400, 0x000084, 0xFF84FF}
#define FIVE_SIX_FIVE {0x000000, 0xFFFFFF, 0x840000, 0x008200, 0x000084, 0x84FF00}
#define FOUR_BITS {0x000000, 0xFFFFFF, 0x880000, 0x008800, 0x000088, 0xFF88FF}
#define TEN_BITS {0x000000, 0xFFFFFF, 0x800000, 0x008000, 0x000080, 0xFF80FF}
#define TWO_COLOURS {0x2040C0, 0xF0D000, 0x2040C0, 0xF0D000, 0xF0D000, 0x2040C0}

const BmpKind BMP_KINDS[] = {
    {"1-bit, old header", 12, 1, BI_RGB, {}, false, 0, TWO_COLOURS},
    {"1-bit", 40, 1, BI_RGB, {}, false, 0, TWO_COLOURS},
    {"4-bit, six colours", 40, 4, BI_RGB, {}, false, 6, SIX_COLOURS},
    {"4-bit, top-down", 40, 4, BI_RGB, {}, true, 0, SIX_COLOURS},
    {"8-bit", 40, 8, BI_RGB, {}, false, 0, SIX_COLOURS},
    {"8-bit, old header", 12, 8, BI_RGB, {}, false, 0, SIX_COLOURS},
    {"8-bit, six colours, V5 header", 124, 8, BI_RGB, {}, false, 6, SIX_COLOURS},
    {"16-bit 5-5-5", 40, 16, BI_RGB, {}, false, 0, FIVE_BITS},
    {"16-bit 5-6-5 fields", 40, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F, 0}, false, 0, FIVE_SIX_FIVE},
    {"16-bit 4-4-4-4 fields, V4 header, top-down", 108, 16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F, 0xF000}, true,
     0, FOUR_BITS},
    {"24-bit, old header", 12, 24, BI_RGB, {}, false, 0, SIX_COLOURS},
    {"24-bit", 40, 24, BI_RGB, {}, false, 0, SIX_COLOURS},
    {"24-bit, top-down", 40, 24, BI_RGB, {}, true, 0, SIX_COLOURS},
    {"32-bit", 40, 32, BI_RGB, {}, false, 0, SIX_COLOURS},
    {"32-bit fields, red highest", 40, 32, BI_BITFIELDS, {0xFF000000, 0x00FF0000, 0x0000FF00, 0}, false, 0,
     SIX_COLOURS},
    {"32-bit fields and alpha, V5 header, top-down", 124, 32, BI_BITFIELDS,
     {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, true, 0, SIX_COLOURS},
    {"32-bit 10-10-10 fields, V4 header", 108, 32, BI_BITFIELDS, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}, false,
     0, TEN_BITS},
    // masks in the header that a picture without fields leaves unread
    {"32-bit, V5 header of masks unread", 124, 32, BI_RGB, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, false, 0,
     SIX_COLOURS},
};

std::string Patched(std::string bytes, size_t at, uint32_t value)
{
    Put(&bytes, at, value, 4);
    return bytes;
}

// Each kind as the still before him, where the window is the picture tiled
// from its top-left corner.
TEST(Preview, EveryKindOfBmpIsTheBackgroundInItsOwnColours)
{
    ToonBytes toon;
    std::string error;
    ASSERT_TRUE(CompileToonText(FIXTURE, &toon, &error));
    std::string toonPath = WriteFile("kinds.tnf", std::string(toon.begin(), toon.end()));
    auto wrongPixel = [&](const std::string &bmp, const uint32_t *colours, int shownWidth = 8,
                          int shownHeight = 5) {
        PreviewOptions options;
        options.width = shownWidth;
        options.height = shownHeight;
        options.background = WriteFile("kind.bmp", bmp);
        std::string png = Folder() + "kind.png";
        if (PreviewStillFile(toonPath, png, options, 0, &error) != 0)
            return error;
        PngPicture still;
        if (!ReadPng(png, 1 << 20, &still, &error) ||
            still.pixels.size() != (size_t)shownWidth * shownHeight)
            return "no still: " + error;
        for (int y = 0; y < shownHeight; y++)
            for (int x = 0; x < shownWidth; x++) {
                uint32_t shown = still.pixels[(size_t)y * shownWidth + x] & 0xFFFFFF;
                uint32_t colour = colours[y % BMP_HEIGHT * BMP_WIDTH + x % BMP_WIDTH];
                if (shown != colour) {
                    char text[80];
                    snprintf(text, sizeof text, "(%d, %d) is %06X, not %06X", x, y, shown, colour);
                    return std::string(text);
                }
            }
        return std::string();
    };
    for (const BmpKind &kind : BMP_KINDS)
        EXPECT_EQ(wrongPixel(WriteBmp(kind), kind.colours), "") << kind.name;
    // a palette of six colours that does not say so: the pixels start where
    // the colours it holds end
    const BmpKind &six = BMP_KINDS[2];
    EXPECT_EQ(wrongPixel(Patched(WriteBmp(six), 46, 0), six.colours), "") << "a palette cut short";
    // a window past where the small picture's tiling starts over, each way
    const BmpKind &full = BMP_KINDS[11];
    EXPECT_EQ(wrongPixel(WriteBmp(full), full.colours, 601, 517), "") << "a large window";
}

bool LeftBehind(const std::string &prefix)
{
    DIR *folder = opendir(Folder().c_str());
    bool found = false;
    while (struct dirent *entry = folder ? readdir(folder) : nullptr)
        found = found || strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0;
    if (folder)
        closedir(folder);
    return found;
}

TEST(Preview, BadInputIsOneMessageAndNoFile)
{
    ToonBytes toon;
    std::string error;
    ASSERT_TRUE(CompileToonText(FIXTURE, &toon, &error));
    std::string good = std::string(toon.begin(), toon.end());
    std::string oldVersion = good;
    oldVersion[32] = 0;  // 0x00020000, a version before any player's
    std::string noDesign = good;
    noDesign[88] = noDesign[89] = 0;
    WriteFile("notabmp.bmp", "BM and nothing a picture needs");
    const std::string eight = WriteBmp(BMP_KINDS[4]), full = WriteBmp(BMP_KINDS[11]);
    WriteFile("rle.bmp", Patched(eight, 30, BI_RLE8));
    WriteFile("jpeg.bmp", Patched(eight, 30, 4));
    WriteFile("png.bmp", Patched(full, 30, 5));
    WriteFile("cut.bmp", full.substr(0, full.size() - 4));
    WriteFile("os2.bmp", Patched(full, 14, 64));
    WriteFile("alpha.bmp", Patched(full, 30, 6));
    WriteFile("huge.bmp", Patched(Patched(full, 18, 100000), 22, 100000));
    const std::string f = Folder();
    const std::string unshown = "cannot be shown: ";
    struct Case {
        std::string name, bytes;
        int width, height;
        std::string background, output;
        std::string error;
    } cases[] = {
        {"short.tnf", "Tumbo Toon", 0, 0, "", "out.gif",
         f + "short.tnf: not a toon: 10 bytes hold no toon header (104 bytes); a player refuses it"},
        {"old.tnf", oldVersion, 0, 0, "", "out.gif", f + "old.tnf: Invalid ToonFile Version " + f + "old.tnf."},
        {"typo.txt", "design 1 1\nsped 3\n", 0, 0, "", "out.gif",
         f + "typo.txt: line 2: unknown keyword 'sped' (see tnf --help)\n" + f +
             "typo.txt: line 2: the script ends, but the header has no 'speed' (1 slow .. 5 fast)"},
        {"nodesign.tnf", noDesign, 0, 0, "", "out.gif",
         f + "nodesign.tnf: the toon's design size is 0 x 200; give a window size with --size WxH"},
        {"good.tnf", good, 0, 5, "", "out.gif", "the size 0x5 is outside 1..4096 each"},
        {"good.tnf", good, 4097, 10, "", "out.gif", "the size 4097x10 is outside 1..4096 each"},
        {"good.tnf", good, 0, 0, f + "missing.bmp", "out.gif",
         "cannot read the background " + f + "missing.bmp: No such file or directory"},
        {"good.tnf", good, 0, 0, f + "notabmp.bmp", "out.gif",
         "the background " + f + "notabmp.bmp " + unshown +
             "its header says it is 1,881,170,208 bytes long, which no BMP picture's is"},
        {"good.tnf", good, 0, 0, f + "rle.bmp", "out.gif",
         "the background " + f + "rle.bmp " + unshown + "it is compressed (run-length encoded); save it uncompressed"},
        {"good.tnf", good, 0, 0, f + "jpeg.bmp", "out.gif",
         "the background " + f + "jpeg.bmp " + unshown + "it holds a JPEG picture inside the BMP; save it as a plain BMP"},
        {"good.tnf", good, 0, 0, f + "png.bmp", "out.gif",
         "the background " + f + "png.bmp " + unshown + "it holds a PNG picture inside the BMP; save it as a plain BMP"},
        {"good.tnf", good, 0, 0, f + "cut.bmp", "out.gif",
         "the background " + f + "cut.bmp " + unshown +
             "the file is cut short: it ends within its pixels: 3 x 2 pixels of 24 bits take 24 bytes, and it holds 20"},
        {"good.tnf", good, 0, 0, f + "os2.bmp", "out.gif",
         "the background " + f + "os2.bmp " + unshown +
             "its header is of the 64-byte kind OS/2 writes, which the stage does not read; save it as a Windows BMP"},
        {"good.tnf", good, 0, 0, f + "alpha.bmp", "out.gif",
         "the background " + f + "alpha.bmp " + unshown +
             "it gives an alpha mask beside its colour masks, which the stage does not read; save it with colour "
             "masks alone"},
        {"good.tnf", good, 0, 0, f + "huge.bmp", "out.gif",
         "the background " + f + "huge.bmp " + unshown +
             "it is 100,000 x 100,000 pixels, more than the 67,108,864 a background may have"},
        {"good.tnf", good, 0, 0, "#12345G", "out.gif", "the background colour #12345G is not #RRGGBB"},
        {"good.tnf", good, 0, 0, "", "no/such/folder/out.gif",
         "cannot write " + f + "no/such/folder/out.gif: No such file or directory"},
    };
    for (const Case &c : cases) {
        std::string input = WriteFile(c.name, c.bytes);
        PreviewOptions options;
        options.width = c.width;
        options.height = c.height;
        options.background = c.background;
        PreviewSummary summary;
        EXPECT_EQ(PreviewToonFile(input, f + c.output, options, &summary, &error), TOON_CHECK_UNUSABLE) << c.error;
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(LeftBehind("out.gif")) << c.error;
    }
}

// Where a picture holds pixels other than the colour: left, top, right and
// bottom, the last two exclusive; all 0 when it holds none.
RECT BoxNotOf(const PngPicture &picture, uint32_t colour)
{
    RECT box = {0, 0, 0, 0};
    bool any = false;
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            if ((picture.pixels[(size_t)y * picture.width + x] & 0xFFFFFF) == colour)
                continue;
            if (!any || x < box.left)
                box.left = x;
            if (!any || y < box.top)
                box.top = y;
            if (!any || x >= box.right)
                box.right = x + 1;
            if (!any || y >= box.bottom)
                box.bottom = y + 1;
            any = true;
        }
    return box;
}

// --scale plays as in a window of that DPI: the window is the design size at
// the scale, he is drawn at it; at 100 nothing changes.
TEST(Preview, AtAScaleTheWindowAndHeAreThatSize)
{
    // he stands alone at one frame, no bubble beside him
    std::string input = WriteFile("scaled.txt", "design 320 200\nspeed 5\nframe\n at 160 100\n pose 3\n seconds 2\n");
    const int64_t standing = WalkTicks(-150, 100, 95, 35) * 110 + 1000;
    PreviewOptions options;
    options.background = "#336699";
    std::string error;
    std::string unscaled = Folder() + "unscaled.png";
    ASSERT_EQ(PreviewStillFile(input, unscaled, options, standing, &error), 0) << error;
    PngPicture normal;
    ASSERT_TRUE(ReadPng(unscaled, 1 << 22, &normal, &error)) << error;
    RECT him = BoxNotOf(normal, BACKGROUND);

    options.scale = 100;
    std::string same = Folder() + "scale100.png";
    ASSERT_EQ(PreviewStillFile(input, same, options, standing, &error), 0) << error;
    EXPECT_EQ(ReadFile(same), ReadFile(unscaled));

    options.scale = 200;
    std::string larger = Folder() + "scale200.png";
    ASSERT_EQ(PreviewStillFile(input, larger, options, standing, &error), 0) << error;
    PngPicture twice;
    ASSERT_TRUE(ReadPng(larger, 1 << 22, &twice, &error)) << error;
    EXPECT_EQ(twice.width, 640);
    EXPECT_EQ(twice.height, 400);
    // his picture of 260 x 260 in place of 130 x 130: what it shows of him
    // twice as wide and high, to a pixel at each edge (a drawing of its own at
    // 200 % need not match the enlargement exactly)
    RECT large = BoxNotOf(twice, BACKGROUND);
    EXPECT_NEAR(large.right - large.left, 2 * (him.right - him.left), 2);
    EXPECT_NEAR(large.bottom - large.top, 2 * (him.bottom - him.top), 2);

    // a scale the engine does not take is refused before anything is written
    const char *refused[] = {"49", "401", "150%", "", "+200"};
    for (const char *scale : refused) {
        std::string out = Folder() + "refused.png";
        const char *argv[] = {input.c_str(), out.c_str(), "--at", "1", "--scale", scale};
        testing::internal::CaptureStderr();
        EXPECT_EQ(PreviewCommand(6, (char **)argv), TOON_CHECK_UNUSABLE) << scale;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "tnf: the scale " + std::string(scale) + " is not a percentage 50..400\n");
        EXPECT_FALSE(LeftBehind("refused.png")) << scale;
    }
}

// A toon of UTF-8 texts goes to the library as it is: nothing of the tool's
// refuses it on the way, so the preview is the library's play or the
// library's own refusal.
TEST(Preview, AToonOfUtf8TextsIsTheLibrarysToPlay)
{
    const std::string script = "design 320 200\nspeed 5\n"
                               "frame\n at 100 100\n pose 3\n seconds 1\n text \"\xE4\xB8\x96\xE7\x95\x8C\"\n";
    ToonBytes toon;
    std::string error;
    ASSERT_TRUE(CompileToonText(script, &toon, &error)) << error;
    ASSERT_EQ(toon[32] | toon[33] << 8 | toon[34] << 16 | toon[35] << 24, 0x00020002);
    const std::string f = Folder();
    const std::string inputs[] = {WriteFile("utf8.tnf", std::string(toon.begin(), toon.end())),
                                  WriteFile("utf8.txt", script)};
    for (const std::string &input : inputs) {
        PreviewSummary summary;
        int status = PreviewToonFile(input, f + "utf8.gif", PreviewOptions(), &summary, &error);
        if (status != 0)
            EXPECT_EQ(error, input + ": Invalid ToonFile Version " + input + ".") << input;
        else
            EXPECT_GT(summary.frames, 1) << input;
        EXPECT_EQ(PreviewStillFile(input, f + "utf8.png", PreviewOptions(), 1500, &error), status) << input;
        unlink((f + "utf8.gif").c_str());
        unlink((f + "utf8.png").c_str());
    }
}

// ---- the tool ended from outside ----

std::set<std::string> FilesIn(const std::string &folder)
{
    std::set<std::string> names;
    DIR *listing = opendir(folder.c_str());
    while (struct dirent *entry = listing ? readdir(listing) : nullptr)
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.insert(entry->d_name);
    if (listing)
        closedir(listing);
    return names;
}

std::string NewFolder(const std::string &name)
{
    std::string path = Folder() + name;
    mkdir(path.c_str(), 0700);
    return path;
}

// tnf preview toon gif, with its scratch folder as TMPDIR and no core dump.
pid_t StartPreview(const std::string &toon, const std::string &gif, const std::string &scratch)
{
    std::vector<std::string> environment = {"TMPDIR=" + scratch};
    for (char **variable = environ; *variable; variable++)
        if (strncmp(*variable, "TMPDIR=", 7) != 0)
            environment.push_back(*variable);
    std::vector<char *> envp;
    for (std::string &variable : environment)
        envp.push_back(&variable[0]);
    envp.push_back(nullptr);
    std::string program = TNF_PROGRAM, command = "preview", in = toon, out = gif;
    char *argv[] = {&program[0], &command[0], &in[0], &out[0], nullptr};
    pid_t child = fork();
    if (child == 0) {
        struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    return child;
}

TEST(Preview, EachSignalThatEndsItMidwayLeavesNoFile)
{
    // a long play: sixty frames across the window, minutes of GIF to make
    std::string script = "design 640 480\nspeed 1\n";
    for (int k = 0; k < 60; k++)
        script += "frame\n at " + std::to_string(k % 2 ? 560 : 80) + " " + std::to_string(150 + k % 3 * 100) +
                  "\n pose " + std::to_string(k % 8) + "\n seconds 3\n text \"A long toon\"\n";
    std::string toon = WriteFile("long.txt", script);
    struct Ending {
        int number;
        const char *name;
    } endings[] = {
        {SIGHUP, "HUP"},   {SIGINT, "INT"},   {SIGQUIT, "QUIT"}, {SIGTERM, "TERM"}, {SIGPIPE, "PIPE"},
        {SIGALRM, "ALRM"}, {SIGUSR1, "USR1"}, {SIGXFSZ, "XFSZ"}, {SIGABRT, "ABRT"}, {SIGVTALRM, "VTALRM"},
        {SIGIO, "IO"},     {SIGSYS, "SYS"},   {SIGRTMAX, "RTMAX"},
    };
    for (const Ending &ending : endings) {
        std::string scratch = NewFolder(std::string("scratch-") + ending.name);
        std::string out = NewFolder(std::string("out-") + ending.name);
        pid_t child = StartPreview(toon, out + "/long.gif", scratch);
        ASSERT_GT(child, 0);
        // mid-way: the GIF's first frames are in its scratch file
        bool midway = false, ended = false;
        int status = 0;
        for (int waited = 0; waited < 60000 && !midway && !ended; waited += 10) {
            usleep(10000);
            ended = waitpid(child, &status, WNOHANG) == child;
            std::set<std::string> gifs = FilesIn(out);
            struct stat gif;
            midway = gifs.size() == 1 && stat((out + "/" + *gifs.begin()).c_str(), &gif) == 0 && gif.st_size > 0;
        }
        if (!ended) {
            kill(child, midway ? ending.number : SIGKILL);
            waitpid(child, &status, 0);
        }
        ASSERT_TRUE(midway && !ended) << ending.name << ": the preview was not caught mid-way; status " << status;
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending.number)
            << ending.name << ": status " << status;
        EXPECT_EQ(FilesIn(scratch), std::set<std::string>()) << ending.name;
        EXPECT_EQ(FilesIn(out), std::set<std::string>()) << ending.name;
    }

    // and a play to its end leaves the GIF alone
    std::string scratch = NewFolder("scratch-end"), out = NewFolder("out-end");
    pid_t child = StartPreview(WriteFile("short.txt", FIXTURE), out + "/short.gif", scratch);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(FilesIn(scratch), std::set<std::string>());
    EXPECT_EQ(FilesIn(out), std::set<std::string>{"short.gif"});
}

// How wide the engine's bubble font draws bytes on the layer.
int BubbleFontWidth(const std::string &bytes)
{
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ oldFont = SelectObject(dc, engine.bubbleFont);
    SIZE extent = {0, 0};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, bytes.data(), (int)bytes.size(), &extent));
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    return extent.cx;
}

// Every text the bubble cuts, in lines or in width, with the engine's font,
// line breaking and 120 x 68 text area. The words are far wider than the area
// and a wide word's pixels are the layer's own measure, so the table holds
// whatever the font's advances.
TEST(Check, WarnsForEachTextTheBubbleCuts)
{
    struct Wide {
        std::string bytes;   // in the toon
        std::string quoted;  // in the warning
    };
    const Wide super = {"Supercalifragilisticexpialidocious!", "\"Supercalifragilisticexpialidocious!\""};
    const Wide cafe = {"\"caf\xE9" "aulaitcaf\xE9" "aulaitcaf\xE9\"",
                       "\"\\\"caf\xC3\xA9" "aulaitcaf\xC3\xA9" "aulaitcaf\xC3\xA9\\\"\""};
    const Wide address = {"www.example.com.tumbo.toons.intro", "\"www.example.com.tumbo.toons.intro\""};
    struct Case {
        std::string text;  // as the script writes it
        int lines;         // the lines it needs when more than the bubble shows
        std::vector<Wide> wide;
    } cases[] = {
        {"Four lines\\r\\nfit\\r\\ninto the\\r\\nbubble.", 0, {}},
        {"Hello there!\\r\\nHow are you today?", 0, {}},
        {"Five\\r\\nlines\\r\\ndo\\r\\nnot\\r\\nfit.", 5, {}},
        // a word fits a line but no two do: it wraps to a word a line
        {"WWWWWW WWWWWW WWWWWW WWWWWW WWWWWW", 5, {}},
        {"Supercalifragilisticexpialidocious!", 0, {super}},
        {"\\\"caf\xC3\xA9" "aulaitcaf\xC3\xA9" "aulaitcaf\xC3\xA9\\\" Supercalifragilisticexpialidocious!", 0, {cafe, super}},
        // the lines break after a hyphen, as the system's do: nothing is cut
        {"caf\xC3\xA9-au-lait-caf\xC3\xA9-au-lait-caf\xC3\xA9", 0, {}},
        {"See\\r\\nit\\r\\nat\\r\\nwww.example.com.tumbo.toons.intro\\r\\nnow!", 5, {address}},
    };
    for (const Case &c : cases) {
        std::string script = "design 640 480\nspeed 3\nframe\n at 300 200\n pose 1\n seconds 1\n text \"" + c.text + "\"\n";
        ToonBytes toon;
        std::string error, report;
        ASSERT_TRUE(CompileToonText(script, &toon, &error)) << c.text << ": " << error;
        EXPECT_EQ(CheckToon(toon, &report, ToolBubbleLayout()), TOON_CHECK_CLEAN) << c.text;
        std::string expected;
        if (c.lines)
            expected += "warning: frame 0: the text needs " + std::to_string(c.lines) + " lines; the bubble shows 4\n";
        for (const Wide &word : c.wide)
            expected += "warning: frame 0: the word " + word.quoted + " needs " +
                        std::to_string(BubbleFontWidth(word.bytes)) + " pixels; the bubble shows 120\n";
        int warnings = (c.lines ? 1 : 0) + (int)c.wide.size();
        expected += "0 problems, " + std::to_string(warnings) + " warning" +
                    (warnings == 1 ? "" : "s") + "; frames played: 1 from a file, 1 from a resource\n";
        EXPECT_EQ(report, expected) << c.text;
    }
    // a UTF-8 text is said over as many bubbles as it needs: nothing is cut
    for (const Case &c : cases) {
        std::string script = "version 0x00020002\ndesign 640 480\nspeed 3\nframe\n at 300 200\n pose 1\n seconds 1\n"
                             " text \"" + c.text + "\"\n";
        ToonBytes toon;
        std::string error, report;
        ASSERT_TRUE(CompileToonText(script, &toon, &error)) << c.text << ": " << error;
        EXPECT_EQ(CheckToon(toon, &report, ToolBubbleLayout(), ToolGlyphLookup()), TOON_CHECK_CLEAN) << c.text;
        EXPECT_NE(report.find("0 problems, 0 warnings;"), std::string::npos) << c.text << "\n" << report;
    }
}

// The faces of UTF-8 texts as the layer has them: Liberation Serif for
// "Times New Roman", DejaVu Serif for the letters it lacks (the Vietnamese
// ones among them), Droid Sans Fallback for the CJK characters and kana, and
// NanumGothic for the Hangul syllables Droid Sans Fallback lacks (of them it
// has only the first and the last two).
TEST(Check, AsksTheFacesForTheCharactersOfUtf8Texts)
{
    struct Case {
        uint32_t character;
        bool found;
    } cases[] = {
        {'A', true},     {0x00E9, true},  {0x20AC, true}, {0x0416, true},   // Latin, the euro, Cyrillic
        {0x4E16, true},  {0x30A2, true},  {0x6F22, true}, {0x3002, true},   // CJK, kana, a full stop
        {0xAC00, true},  {0xC548, true},  {0xB155, true}, {0xD7A3, true},   // Hangul syllables
        {0x1100, true},  {0x3131, true},  {0x318E, true}, {0xD7A1, true},   // jamo, and a late syllable
        {0x1EBF, true},  {0x1EC7, true},  {0x1F00, true}, {0x0462, true},   // Vietnamese, Greek, Cyrillic
        {0x0F00, false}, {0xA66E, false}, {0x0627, false}, {0x1F642, false},
    };
    GlyphLookup lookup = ToolGlyphLookup();
    ASSERT_NE(lookup, nullptr);
    std::vector<uint32_t> characters;
    for (const Case &c : cases)
        characters.push_back(c.character);
    bool found[sizeof cases / sizeof cases[0]];
    ASSERT_TRUE(lookup(characters.data(), (int)characters.size(), found));
    for (size_t i = 0; i < characters.size(); i++)
        EXPECT_EQ(found[i], cases[i].found) << "U+" << std::hex << cases[i].character;

    const std::string script = "design 640 480\nspeed 3\nframe\n at 300 200\n pose 1\n seconds 1\n"
                               " text \"\xE4\xB8\x96 \xE0\xBC\x80\xEA\x99\xAE\"\n";
    ToonBytes toon;
    std::string error, report;
    ASSERT_TRUE(CompileToonText(script, &toon, &error)) << error;
    EXPECT_EQ(CheckToon(toon, &report, ToolBubbleLayout(), ToolGlyphLookup()), TOON_CHECK_CLEAN);
    EXPECT_NE(report.find("warning: frame 0: none of Times New Roman, DejaVu Serif, Droid Sans Fallback and NanumGothic "
                          "has U+0F00 '\xE0\xBC\x80', U+A66E '\xEA\x99\xAE'; the bubble shows a box for each\n"),
              std::string::npos)
        << report;
}

}  // namespace
