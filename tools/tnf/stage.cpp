// stage.cpp - the engine on the portable layer, inside the tool. The engine's
// modules are linked in and attached to the pictures embedded in this
// program; the host window forwards timers, paints and the two messages as
// the sample program does, and the virtual clock runs from timer to timer.
// The window's pixels are read back through a 32-bit section; the layer's
// write hook tells which part of the window a tick touched.
#include "stage.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>

#include "engine.h"
#include "platform_test.h"

static const int LAYOUT_WIDTH = 400, LAYOUT_HEIGHT = 300;
static const char STAGE_CLASS[] = "TumboStage";
static const size_t MAX_BACKGROUND_FILE = 256u << 20;

struct Stage {
    bool open;
    HWND window;
    int width, height;
    HBITMAP background;  // null: a plain colour
    COLORREF colour;
    HDC readDc;  // the section the window is read into
    HBITMAP readBitmap;
    HGDIOBJ oldReadBitmap;
    uint32_t *pixels;
    bool written;
    RECT dirty;
    bool done;
    int64_t now;  // the virtual time of the play, milliseconds since it started
    int frame;    // StageFrame's
};

static Stage stage;

static void PaintBackground(HDC dc)
{
    RECT client = {0, 0, stage.width, stage.height};
    if (!stage.background) {
        HBRUSH brush = CreateSolidBrush(stage.colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        return;
    }
    BITMAP info;
    if (!GetObjectA(stage.background, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return;
    HDC memoryDc = CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = SelectObject(memoryDc, stage.background);
    for (int y = 0; y < client.bottom; y += info.bmHeight)
        for (int x = 0; x < client.right; x += info.bmWidth)
            BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memoryDc, 0, 0, SRCCOPY);
    SelectObject(memoryDc, oldBitmap);
    DeleteDC(memoryDc);
}

static LRESULT CALLBACK StageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        PaintBackground(dc);
        Tumbo_Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SIZE:
        Tumbo_Size(window, lParam);
        return 0;
    case WM_TIMER:
        Tumbo_Timer(window, (UINT)wParam);
        return 0;
    case WM_TOON_ENDFRAME:
        Tumbo_EndFrame(window);
        return 0;
    case WM_TOON_DONE:
        stage.done = true;
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

static void NoteWrite(HWND window, const RECT *written, void *context)
{
    (void)context;
    if (window != stage.window)
        return;
    if (stage.written)
        UnionRect(&stage.dirty, &stage.dirty, written);
    else
        stage.dirty = *written;
    stage.written = true;
}

static void PumpMessages(void)
{
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}

// The description of a 32-bit top-down picture, the form every read and
// section here takes.
static BITMAPINFO TopDownPicture(int width, int height)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

static uint32_t ReadU32(const unsigned char *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static unsigned ReadU16(const unsigned char *p)
{
    return p[0] | p[1] << 8;
}

// Where a BMP file's parts lie, as its headers give them.
struct BmpLayout {
    size_t infoSize;     // the header after the file's own 14 bytes
    size_t tableBytes;   // the colours and masks after it, as SetDIBits reads them
    size_t tableGiven;   // as much of them as the file holds before its pixels
    size_t bitsAt;       // the pixel rows
    int width, rows;
};

static const size_t FILE_HEADER = 14;
static const int64_t MOST_PIXELS = 1 << 26;  // as many as the layer holds in a bitmap

static std::string Count(uint64_t n)
{
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

// Why the stage cannot show the BMP picture in the bytes, in an author's
// words, or empty when it can: the header's kind (the old 12-byte one, the
// 40-byte one with its masks after it, or a longer one holding them), depth,
// compression and size, and every part it gives checked against the file.
static std::string BmpFault(const std::vector<unsigned char> &bytes, BmpLayout *layout)
{
    const std::string cut = "the file is cut short: it ends ";
    if (bytes.size() > MAX_BACKGROUND_FILE)
        return "the file is over " + Count(MAX_BACKGROUND_FILE >> 20) + " MiB";
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        return "it is not a BMP picture";
    if (bytes.size() < FILE_HEADER + 4)
        return cut + "within its header";
    const unsigned char *info = bytes.data() + FILE_HEADER;
    uint32_t infoSize = ReadU32(info);
    bool core = infoSize == 12;
    if (infoSize == 16 || infoSize == 64)
        return "its header is of the " + std::to_string(infoSize) +
               "-byte kind OS/2 writes, which the stage does not read; save it as a Windows BMP";
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return "its header says it is " + Count(infoSize) +
               " bytes long, which no BMP picture's is";
    if (bytes.size() < FILE_HEADER + infoSize)
        return cut + "within its header";
    int64_t width, height;
    unsigned bitCount;
    uint32_t compression = BI_RGB, used = 0;
    if (core) {
        width = ReadU16(info + 4);
        height = ReadU16(info + 6);
        bitCount = ReadU16(info + 10);
    } else {
        width = (int32_t)ReadU32(info + 4);
        height = (int32_t)ReadU32(info + 8);
        bitCount = ReadU16(info + 14);
        compression = ReadU32(info + 16);
        used = ReadU32(info + 32);
    }
    switch (compression) {
    case BI_RGB:
    case BI_BITFIELDS:
        break;
    case 1:
    case 2:
        return "it is compressed (run-length encoded); save it uncompressed";
    case 4:
        return "it holds a JPEG picture inside the BMP; save it as a plain BMP";
    case 5:
        return "it holds a PNG picture inside the BMP; save it as a plain BMP";
    case 6:
        return "it gives an alpha mask beside its colour masks, which the stage does not read; "
               "save it with colour masks alone";
    default:
        return "it is compressed (kind " + std::to_string(compression) + "); save it uncompressed";
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return "its pixels are " + std::to_string(bitCount) +
               " bits each; a BMP picture's are 1, 4, 8, 16, 24 or 32";
    if (core && (bitCount == 16 || bitCount == 32))
        return "its pixels are " + std::to_string(bitCount) +
               " bits each, which its old kind of header does not allow";
    if (compression == BI_BITFIELDS && bitCount != 16 && bitCount != 32)
        return "it gives colour masks for pixels of " + std::to_string(bitCount) +
               " bits, which take a palette instead";
    int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || rows <= 0)
        return "it is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, which is no picture";
    if (width * rows > MOST_PIXELS)
        return "it is " + Count((uint64_t)width) + " x " + Count((uint64_t)rows) +
               " pixels, more than the " + Count(MOST_PIXELS) + " a background may have";
    if (bitCount <= 8 && used > 256)
        return "its palette has " + Count(used) + " colours, more than the 256 a BMP picture's may";

    size_t entries = bitCount <= 8 ? (used ? used : 1u << bitCount) : 0;
    size_t masks = compression == BI_BITFIELDS && infoSize == 40 ? 12 : 0;
    size_t tableAt = FILE_HEADER + infoSize;
    uint32_t bitsAt = ReadU32(bytes.data() + 10);
    if (bitsAt < tableAt + masks)
        return "its pixels are said to start inside its header";
    if (tableAt + masks > bytes.size())
        return cut + "within its colour masks";
    uint64_t rowBytes = ((uint64_t)width * bitCount + 31) / 32 * 4;
    uint64_t need = rowBytes * (uint64_t)rows;
    if ((uint64_t)bitsAt + need > bytes.size())
        return cut + "within its pixels: " + Count((uint64_t)width) + " x " + Count((uint64_t)rows) +
               " pixels of " + std::to_string(bitCount) + " bits take " + Count(need) +
               " bytes, and it holds " +
               Count(bytes.size() > bitsAt ? bytes.size() - bitsAt : 0);
    layout->infoSize = infoSize;
    layout->tableBytes = masks + entries * (core ? 3 : 4);
    // a palette cut short by the pixels, as some programs write it: the
    // colours not given are black
    layout->tableGiven = bitsAt - tableAt < layout->tableBytes ? bitsAt - tableAt : layout->tableBytes;
    layout->bitsAt = bitsAt;
    layout->width = (int)width;
    layout->rows = (int)rows;
    return std::string();
}

// The bytes of a file up to a bound; false with the system's reason.
static bool ReadBackgroundBytes(const std::string &path, std::vector<unsigned char> *bytes,
                                std::string *reason)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) {
        *reason = strerror(errno);
        return false;
    }
    unsigned char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0 && bytes->size() <= MAX_BACKGROUND_FILE)
        bytes->insert(bytes->end(), buffer, buffer + n);
    bool readError = ferror(file) != 0;
    fclose(file);
    if (readError) {
        *reason = "the system does not give its bytes";
        return false;
    }
    return true;
}

std::string BackgroundFault(const std::string &path)
{
    std::vector<unsigned char> bytes;
    std::string reason;
    BmpLayout layout;
    if (!ReadBackgroundBytes(path, &bytes, &reason))
        return "it cannot be read: " + reason;
    return BmpFault(bytes, &layout);
}

// A .bmp file as a bitmap. Every size and count is checked against the file
// before the layer decodes it; the header goes to SetDIBits as the file
// gives it, which takes every kind the file may hold.
static HBITMAP LoadBackgroundFile(const std::string &path, std::string *error)
{
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!ReadBackgroundBytes(path, &bytes, &reason)) {
        *error = "cannot read the background " + path + ": " + reason;
        return NULL;
    }
    const std::string refused = "the background " + path + " cannot be shown: ";
    BmpLayout layout;
    reason = BmpFault(bytes, &layout);
    if (!reason.empty()) {
        *error = refused + reason;
        return NULL;
    }
    // the header and its colours, 14 bytes into the file, copied to where a
    // BITMAPINFO may lie
    std::vector<uint32_t> header((layout.infoSize + layout.tableBytes + 3) / 4, 0);
    memcpy(header.data(), bytes.data() + FILE_HEADER, layout.infoSize + layout.tableGiven);
    BITMAPINFO section = TopDownPicture(layout.width, layout.rows);
    void *sectionBits = NULL;
    HBITMAP bitmap = CreateDIBSection(NULL, &section, DIB_RGB_COLORS, &sectionBits, NULL, 0);
    if (!bitmap || SetDIBits(NULL, bitmap, 0, (UINT)layout.rows, bytes.data() + layout.bitsAt,
                             (const BITMAPINFO *)header.data(), DIB_RGB_COLORS) != layout.rows) {
        if (bitmap)
            DeleteObject(bitmap);
        *error = refused + "the portable layer has no room for it";
        return NULL;
    }
    return bitmap;
}

// A picture smaller than this each way is tiled into one a whole number of
// it wide and high, at least this large, before it is painted: a window is
// then painted in a few blits however small the picture, not one a pixel.
// A tile of a long thin picture would be larger than the window could show,
// past the bound; such a picture is painted as it is, its other way long
// enough to take a few thousand blits at most.
static const int LEAST_TILE = 256;
static const int64_t MOST_TILE_PIXELS = 1 << 22;

// The picture repeated into a tile of at least LEAST_TILE each way, made by
// copying what the tile holds so far beside and below it; the picture itself
// when it is as large already, or when there is no room for the tile.
static HBITMAP WidenedTile(HBITMAP picture)
{
    BITMAP info;
    if (!GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return picture;
    int across = (LEAST_TILE + info.bmWidth - 1) / info.bmWidth;
    int down = (LEAST_TILE + info.bmHeight - 1) / info.bmHeight;
    if ((across == 1 && down == 1) ||
        (int64_t)info.bmWidth * across * info.bmHeight * down > MOST_TILE_PIXELS)
        return picture;
    int width = info.bmWidth * across, height = info.bmHeight * down;
    BITMAPINFO section = TopDownPicture(width, height);
    void *bits = NULL;
    HBITMAP tile = CreateDIBSection(NULL, &section, DIB_RGB_COLORS, &bits, NULL, 0);
    HDC tileDc = CreateCompatibleDC(NULL);
    HDC pictureDc = CreateCompatibleDC(NULL);
    if (!tile || !tileDc || !pictureDc) {
        if (pictureDc)
            DeleteDC(pictureDc);
        if (tileDc)
            DeleteDC(tileDc);
        if (tile)
            DeleteObject(tile);
        return picture;
    }
    HGDIOBJ oldTile = SelectObject(tileDc, tile);
    HGDIOBJ oldPicture = SelectObject(pictureDc, picture);
    BitBlt(tileDc, 0, 0, info.bmWidth, info.bmHeight, pictureDc, 0, 0, SRCCOPY);
    for (int done = info.bmWidth; done < width;) {
        int more = done < width - done ? done : width - done;
        BitBlt(tileDc, done, 0, more, info.bmHeight, tileDc, 0, 0, SRCCOPY);
        done += more;
    }
    for (int done = info.bmHeight; done < height;) {
        int more = done < height - done ? done : height - done;
        BitBlt(tileDc, 0, done, width, more, tileDc, 0, 0, SRCCOPY);
        done += more;
    }
    SelectObject(pictureDc, oldPicture);
    SelectObject(tileDc, oldTile);
    DeleteDC(pictureDc);
    DeleteDC(tileDc);
    DeleteObject(picture);
    return tile;
}

static bool OpenReadSection(void)
{
    BITMAPINFO info = TopDownPicture(stage.width, stage.height);
    void *bits = NULL;
    stage.readBitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    stage.readDc = CreateCompatibleDC(NULL);
    if (!stage.readBitmap || !stage.readDc)
        return false;
    stage.oldReadBitmap = SelectObject(stage.readDc, stage.readBitmap);
    stage.pixels = (uint32_t *)bits;
    return true;
}

bool OpenStage(int width, int height, const StageBackground &background, std::string *error)
{
    CloseStage();
    stage = Stage();
    stage.width = width;
    stage.height = height;
    if (background.plain) {
        stage.colour = RGB(background.colour >> 16 & 0xFF, background.colour >> 8 & 0xFF,
                           background.colour & 0xFF);
    } else if (background.file.empty()) {
        stage.background = LoadBitmapA(GetModuleHandleA(NULL), "BACKGR");
    } else if (!(stage.background = LoadBackgroundFile(background.file, error))) {
        return false;
    }
    if (stage.background)
        stage.background = WidenedTile(stage.background);

    AttachEngine(GetModuleHandleA(NULL));
    WNDCLASSA windowClass;
    memset(&windowClass, 0, sizeof windowClass);
    windowClass.lpfnWndProc = StageProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = STAGE_CLASS;
    RegisterClassA(&windowClass);
    stage.window = CreateWindowExA(0, STAGE_CLASS, "tnf preview", WS_POPUP | WS_VISIBLE, 0, 0,
                                   width, height, NULL, NULL, GetModuleHandleA(NULL), NULL);
    stage.open = true;
    if (!stage.window || !engine.spritesLoaded || !OpenReadSection()) {
        *error = "the portable layer could not make a window of that size";
        CloseStage();
        return false;
    }
    PumpMessages();
    return true;
}

bool ScaleStage(int percent)
{
    return stage.open && TumboSetScale(stage.window, percent) != 0;
}

void CloseStage(void)
{
    if (!stage.open)
        return;
    PlatformSetWindowWriteHook(NULL, NULL);
    if (stage.readDc) {
        if (stage.oldReadBitmap)
            SelectObject(stage.readDc, stage.oldReadBitmap);
        DeleteDC(stage.readDc);
    }
    if (stage.readBitmap)
        DeleteObject(stage.readBitmap);
    if (stage.window)
        DestroyWindow(stage.window);
    PumpMessages();
    UnregisterClassA(STAGE_CLASS, GetModuleHandleA(NULL));
    DetachEngine();
    if (stage.background)
        DeleteObject(stage.background);
    stage = Stage();
}

static void AddColours(HBITMAP bitmap, std::set<uint32_t> *colours)
{
    BITMAP info;
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return;
    BITMAPINFO request = TopDownPicture(info.bmWidth, info.bmHeight);
    std::vector<uint32_t> pixels((size_t)info.bmWidth * info.bmHeight);
    int rows = GetDIBits(stage.readDc, bitmap, 0, (UINT)info.bmHeight, pixels.data(), &request,
                         DIB_RGB_COLORS);
    for (size_t i = 0; i < (size_t)rows * info.bmWidth; i++)
        if (i == 0 || (pixels[i] & 0xFFFFFF) != (pixels[i - 1] & 0xFFFFFF))
            colours->insert(pixels[i] & 0xFFFFFF);  // a run's colour once
}

std::vector<uint32_t> StageCharacterColours(void)
{
    std::set<uint32_t> colours = {0x000000, 0xFFFFFF};
    // the pictures of the stage's scale, made now rather than as the play
    // starts: away from 100 % they are the only ones he is drawn with
    UseScaleOf(stage.window);
    if (engine.scale != 100) {
        for (HBITMAP picture : engine.scaledPictures)
            AddColours(picture, &colours);
        return std::vector<uint32_t>(colours.begin(), colours.end());
    }
    for (HBITMAP picture : engine.spriteTable)
        AddColours(picture, &colours);
    AddColours(engine.expressionSheet, &colours);
    AddColours(engine.bubbleLeftBitmap, &colours);
    AddColours(engine.bubbleRightBitmap, &colours);
    return std::vector<uint32_t>(colours.begin(), colours.end());
}

bool StagePosePicture(int pose, std::vector<uint32_t> *pixels, int *width, int *height)
{
    static const int POSE_PICTURES = 20;  // the sprite table's index of pose 0
    BITMAP info;
    if (!stage.open || pose < 0 || pose > 7 || !engine.spritesLoaded)
        return false;
    HBITMAP picture = engine.spriteTable[POSE_PICTURES + pose];
    if (!picture || !GetObjectA(picture, sizeof info, &info) || info.bmWidth <= 0 ||
        info.bmHeight <= 0)
        return false;
    BITMAPINFO request = TopDownPicture(info.bmWidth, info.bmHeight);
    pixels->assign((size_t)info.bmWidth * info.bmHeight, 0);
    if (GetDIBits(stage.readDc, picture, 0, (UINT)info.bmHeight, pixels->data(), &request,
                  DIB_RGB_COLORS) != info.bmHeight)
        return false;
    for (uint32_t &pixel : *pixels)
        pixel &= 0xFFFFFF;
    *width = info.bmWidth;
    *height = info.bmHeight;
    return true;
}

// Copies the written part of the window into the section.
static StageView LookAt(int64_t time, const RECT &area)
{
    HDC windowDc = GetDC(stage.window);
    if (windowDc) {
        BitBlt(stage.readDc, area.left, area.top, area.right - area.left, area.bottom - area.top,
               windowDc, area.left, area.top, SRCCOPY);
        ReleaseDC(stage.window, windowDc);
    }
    StageView view = {time,           stage.width,   stage.height,    stage.pixels,
                      (int)area.left, (int)area.top, (int)area.right, (int)area.bottom};
    return view;
}

static bool Look(int64_t time, const RECT &area, const StageWatcher &watch)
{
    return watch(LookAt(time, area));
}

static std::string Replace(std::string text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool StartStagePlay(const std::string &toonPath, const std::string &shownName, uint32_t seed,
                    StageView *view, std::vector<std::string> *warnings, std::string *error)
{
    RECT whole = {0, 0, stage.width, stage.height};
    SeedRandom(seed);
    stage.done = false;
    stage.now = 0;
    stage.frame = -1;
    PlatformSetWindowWriteHook(NULL, NULL);
    PlatformClearMessageBoxes();
    int started = TumboPlayToonFile(stage.window, toonPath.c_str());
    for (int i = 0; i < PlatformMessageBoxCount(); i++) {
        std::string text = Replace(PlatformMessageBoxAt(i)->text, toonPath, shownName);
        if (started)
            warnings->push_back(text);
        else
            *error = text;
    }
    PlatformClearMessageBoxes();
    if (!started) {
        if (error->empty())
            *error = "the engine does not play it";
        return false;
    }
    // he starts offstage: the first look shows what the host painted
    *view = LookAt(0, whole);
    PlatformSetWindowWriteHook(NoteWrite, NULL);
    stage.written = false;
    return true;
}

// Moves the virtual clock to the next instant a timer falls due, due
// milliseconds on, and lets the window handle what fell due.
static void StepClock(LONG due)
{
    PlatformAdvanceClock((DWORD)due);
    stage.now += due;
    PumpMessages();
    if (engine.placed)
        stage.frame = engine.nextFrameIndex - 1;
    else if (stage.frame >= 0)
        stage.frame = engine.frameCount;  // the walk out
}

bool AdvanceStage(int64_t milliseconds, StageView *view)
{
    RECT whole = {0, 0, stage.width, stage.height};
    int64_t end = stage.now + (milliseconds > 0 ? milliseconds : 0);
    while (!stage.done) {
        LONG due = PlatformNextTimerDue();
        if (due < 0 || stage.now + due > end)
            break;
        StepClock(due);
    }
    if (!stage.done && PlatformNextTimerDue() >= 0 && stage.now < end) {
        PlatformAdvanceClock((DWORD)(end - stage.now));
        stage.now = end;
    }
    RECT area = {0, 0, 0, 0};
    if (stage.written) {
        area = stage.dirty;
        stage.written = false;
        if (!IntersectRect(&area, &area, &whole))
            SetRectEmpty(&area);
    }
    *view = LookAt(stage.now, area);
    return !stage.done && PlatformNextTimerDue() >= 0;
}

bool AdvanceStageUnseen(int64_t milliseconds)
{
    PlatformDrawPixels(FALSE);
    StageView view;
    bool going = AdvanceStage(milliseconds, &view);
    PlatformDrawPixels(TRUE);
    return going;
}

bool ShowStage(StageView *view)
{
    RECT whole = {0, 0, stage.width, stage.height};
    InvalidateRect(stage.window, NULL, TRUE);
    UpdateWindow(stage.window);
    stage.written = false;
    *view = LookAt(stage.now, whole);
    return !stage.done && PlatformNextTimerDue() >= 0;
}

bool SeekStage(int64_t milliseconds, StageView *view)
{
    AdvanceStageUnseen(milliseconds);
    return ShowStage(view);
}

int StageFrame(void)
{
    return stage.frame;
}

bool PlayOnStage(const std::string &toonPath, const std::string &shownName, uint32_t seed,
                 const StageWatcher &watch, int64_t *length, std::vector<std::string> *warnings,
                 std::string *error)
{
    *length = 0;
    RECT whole = {0, 0, stage.width, stage.height};
    StageView first;
    if (!StartStagePlay(toonPath, shownName, seed, &first, warnings, error))
        return false;
    bool going = watch(first);
    while (going && !stage.done) {
        LONG due = PlatformNextTimerDue();
        if (due < 0)
            break;  // nothing more is scheduled
        StepClock(due);
        if (stage.written) {
            RECT area = stage.dirty;
            stage.written = false;
            if (IntersectRect(&area, &area, &whole))
                going = Look(stage.now, area, watch);
        }
    }
    PlatformSetWindowWriteHook(NULL, NULL);
    *length = stage.now;
    if (!going)
        return false;
    if (!stage.done) {
        *error = "the play stopped before its end: no timer was left running";
        return false;
    }
    return true;
}

static bool IsWordEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void StageBubbleLayout(const char *text, int length, BubbleFit *fit)
{
    *fit = BubbleFit();
    std::string error;
    if (!stage.open) {
        if (!OpenStage(LAYOUT_WIDTH, LAYOUT_HEIGHT, StageBackground(), &error))
            return;
        atexit(CloseStage);
    }
    char line[TOON_TEXT_SIZE];
    if (length > TOON_TEXT_SIZE - 1)
        length = TOON_TEXT_SIZE - 1;
    memcpy(line, text, (size_t)length);
    line[length] = '\0';
    // a bubble to his right, well inside the window
    engine.character.drawnX = engine.character.x = 40;
    engine.character.drawnY = engine.character.y = 100;
    engine.bubbleSide = SIDE_RIGHT;
    PlaceBubble(stage.window);
    int lineHeight = DrawBubbleText(stage.window, "X");
    if (lineHeight <= 0)
        return;
    RECT area;
    if (!BubbleTextArea(&area))
        return;
    fit->lines = DrawBubbleText(stage.window, line) / lineHeight;
    fit->shown = (area.bottom - area.top) / lineHeight;
    fit->width = area.right - area.left;
    // a word the lines cannot break within the area is cut at both sides
    for (int i = 0; i < length; i++) {
        if (IsWordEnd(line[i]))
            continue;
        int start = i;
        while (i < length && !IsWordEnd(line[i]))
            i++;
        int width = BubbleTextWidth(stage.window, line + start, i - start);
        if (width > fit->width)
            fit->wideWords.push_back(BubbleFit::Word{start, i - start, width});
    }
}
