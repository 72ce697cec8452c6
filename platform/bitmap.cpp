// bitmap.cpp - bitmaps of the native layer: the memory their pixels and
// windows' framebuffers take, device bitmaps and DIB sections, and the
// reading and writing of DIBs.
//
// Colour bitmaps hold 32-bit 0x00RRGGBB pixels; monochrome bitmaps hold one
// byte per pixel, 0 (black) or 1 (white). A loaded picture's pixels are
// shared with its bitmap until the bitmap is first written. The records of
// bitmaps come from the registry (objects.cpp); DecodeDib also reads the
// pictures of LoadBitmapA (module.cpp).
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "internal.h"

// ---- pixel memory ----

// Pixel memory of deleted bitmaps and closed windows is kept, up to a bound,
// for the next that needs as much: programs (the fuzz targets above all)
// make the same bitmaps and windows over and over, and fresh memory costs a
// page fault per page and, under AddressSanitizer, a trip through its
// quarantine. Memory comes in size classes an eighth of a power of two
// apart, so windows of nearby sizes share it. What is kept, and the part of
// a block beyond what was asked for, is poisoned for the sanitizer, so a
// write through a pointer that outlived its bitmap, or past its end, is
// still reported. The newest block of a class is taken first: it is the one
// still in the cache. Every block kept beyond the bound frees the oldest, so
// a program that runs long frees as much as it takes.
static const size_t KEPT_PIXEL_BYTES = 64u << 20;
static const size_t KEPT_PIXEL_BLOCKS = 512;

static struct KeptPixels {
    size_t capacity;
    uint8_t *memory;
} keptPixels[KEPT_PIXEL_BLOCKS];  // oldest first
static size_t keptPixelCount, keptPixelBytes;

static size_t PixelCapacity(size_t bytes)
{
    if (bytes <= 4096)
        return (bytes + 63) & ~(size_t)63;
    size_t power = 4096;
    while (power <= bytes / 2)
        power *= 2;
    size_t step = power / 8;
    return (bytes + step - 1) / step * step;
}

static void PoisonPixels(uint8_t *memory, size_t bytes, bool poison)
{
#ifdef LAYER_POISONS
    if (poison)
        __asan_poison_memory_region(memory, bytes);
    else
        __asan_unpoison_memory_region(memory, bytes);
#else
    (void)memory;
    (void)bytes;
    (void)poison;
#endif
}

static void DropKeptPixels(size_t index)
{
    PoisonPixels(keptPixels[index].memory, keptPixels[index].capacity, false);
    free(keptPixels[index].memory);
    keptPixelBytes -= keptPixels[index].capacity;
    keptPixelCount--;
    memmove(keptPixels + index, keptPixels + index + 1,
            (keptPixelCount - index) * sizeof keptPixels[0]);
}

uint8_t *TakePixelMemory(size_t bytes, bool zeroed)
{
    if (bytes == 0)
        bytes = 1;
    size_t capacity = PixelCapacity(bytes);
    for (size_t i = keptPixelCount; i-- > 0;) {
        if (keptPixels[i].capacity != capacity)
            continue;
        uint8_t *memory = keptPixels[i].memory;
        keptPixelBytes -= capacity;
        keptPixelCount--;
        memmove(keptPixels + i, keptPixels + i + 1, (keptPixelCount - i) * sizeof keptPixels[0]);
        PoisonPixels(memory, bytes, false);
        if (zeroed)
            memset(memory, 0, bytes);
        return memory;
    }
    // fresh pages come zeroed: nothing is written twice
    uint8_t *memory = (uint8_t *)(zeroed ? calloc(capacity, 1) : malloc(capacity));
    if (memory)
        PoisonPixels(memory + bytes, capacity - bytes, true);
    return memory;
}

void GiveBackPixelMemory(uint8_t *memory, size_t bytes)
{
    if (!memory)
        return;
    size_t capacity = PixelCapacity(bytes == 0 ? 1 : bytes);
    PoisonPixels(memory, capacity, true);
    if (capacity > KEPT_PIXEL_BYTES / 4) {
        PoisonPixels(memory, capacity, false);
        free(memory);
        return;
    }
    while (keptPixelCount > 0 &&
           (keptPixelCount == KEPT_PIXEL_BLOCKS || keptPixelBytes + capacity > KEPT_PIXEL_BYTES))
        DropKeptPixels(0);
    keptPixels[keptPixelCount].capacity = capacity;
    keptPixels[keptPixelCount].memory = memory;
    keptPixelCount++;
    keptPixelBytes += capacity;
}

// ---- bitmaps ----

static Bitmap *LookupBitmap(HBITMAP bitmap)
{
    return (Bitmap *)LookupObject(bitmap, KIND_BITMAP);
}

HBITMAP BitmapHandle(Bitmap *bitmap)
{
    return (HBITMAP)bitmap;
}

size_t BitmapBytes(const Bitmap *bitmap)
{
    return (size_t)bitmap->height * (size_t)(bitmap->stride < 0 ? -bitmap->stride : bitmap->stride);
}

// Gives a bitmap that shares a loaded picture's pixels its own copy, before
// anything writes them; false when there is no memory for it.
bool OwnPixels(Bitmap *bitmap)
{
    if (!bitmap->shared)
        return true;
    size_t bytes = BitmapBytes(bitmap);
    uint8_t *bits = TakePixelMemory(bytes, false);
    if (!bits)
        return false;
    memcpy(bits, bitmap->bits, bytes);
    bitmap->bits = bitmap->row0 = bits;
    bitmap->shared.reset();
    return true;
}

Bitmap *NewBitmap(int width, int height, int bitsPixel)
{
    if (width <= 0 || height <= 0 || (int64_t)width * height > (1 << 26))
        return NULL;
    Bitmap *bitmap = MakeBitmapRecord();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPixel = bitsPixel == 1 ? 1 : 32;
    bitmap->stride = bitmap->bitsPixel == 1 ? width : 4 * (ptrdiff_t)width;
    bitmap->bits = TakePixelMemory((size_t)height * (size_t)bitmap->stride, true);
    if (!bitmap->bits) {
        FreeBitmapRecord(bitmap);
        return NULL;
    }
    bitmap->row0 = bitmap->bits;
    Register(&bitmap->header, KIND_BITMAP);
    return bitmap;
}

Bitmap *NewSharedBitmap(int width, int height,
                        const std::shared_ptr<const std::vector<uint32_t>> &pixels)
{
    if (width <= 0 || height <= 0 || pixels->size() != (size_t)width * height)
        return NULL;
    Bitmap *bitmap = MakeBitmapRecord();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPixel = 32;
    bitmap->stride = 4 * (ptrdiff_t)width;
    bitmap->shared = pixels;
    bitmap->bits = bitmap->row0 = (uint8_t *)const_cast<uint32_t *>(pixels->data());
    Register(&bitmap->header, KIND_BITMAP);
    return bitmap;
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void *bits)
{
    if (InjectedFailure("CreateBitmap"))
        return NULL;
    MakeStockObjects();
    if (planes != 1 || bitsPixel == 0)
        return NULL;
    if (width == 0 || height == 0)
        return BitmapHandle(DefaultBitmap());
    Bitmap *bitmap = NewBitmap(width, height, (int)bitsPixel);
    if (!bitmap)
        return NULL;
    if (bits) {
        // device bitmap rows are padded to 16 bits
        const uint8_t *source = (const uint8_t *)bits;
        size_t rowBytes = (((size_t)width * bitsPixel + 15) / 16) * 2;
        for (int y = 0; y < height; y++) {
            const uint8_t *row = source + rowBytes * y;
            for (int x = 0; x < width; x++) {
                uint8_t *pixel = bitmap->row0 + y * bitmap->stride;
                if (bitsPixel == 1) {
                    pixel[x] = (row[x / 8] >> (7 - x % 8)) & 1;
                } else if (bitsPixel == 32 || bitsPixel == 24) {
                    const uint8_t *p = row + x * (bitsPixel / 8);
                    uint32_t value = p[0] | (p[1] << 8) | ((uint32_t)p[2] << 16);
                    memcpy(pixel + 4 * x, &value, 4);
                }
            }
        }
    }
    return BitmapHandle(bitmap);
}

HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (InjectedFailure("CreateCompatibleBitmap"))
        return NULL;
    MakeStockObjects();
    Dc *record = LookupDc(dc);
    if (!record || width < 0 || height < 0)
        return NULL;
    if (width == 0 || height == 0)
        return BitmapHandle(DefaultBitmap());
    int bitsPixel = 32;
    if (record->dcKind == DC_MEMORY)
        bitsPixel = record->state.bitmap->bitsPixel;
    Bitmap *bitmap = NewBitmap(width, height, bitsPixel);
    return bitmap ? BitmapHandle(bitmap) : NULL;
}

HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO *info, UINT usage, void **bits,
                                HANDLE section, DWORD offset)
{
    (void)dc;
    (void)offset;
    if (bits)
        *bits = NULL;
    if (InjectedFailure("CreateDIBSection"))
        return NULL;
    if (!info || section || usage != DIB_RGB_COLORS)
        return NULL;
    const BITMAPINFOHEADER &header = info->bmiHeader;
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biBitCount != 32 ||
        (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) ||
        header.biWidth <= 0 || header.biHeight == 0 || header.biHeight == INT32_MIN ||
        header.biPlanes != 1)
        return NULL;
    int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    Bitmap *bitmap = NewBitmap(header.biWidth, height, 32);
    if (!bitmap)
        return NULL;
    bitmap->dibSection = true;
    bitmap->bottomUp = header.biHeight > 0;
    if (bitmap->bottomUp) {
        bitmap->row0 = bitmap->bits + (height - 1) * bitmap->stride;
        bitmap->stride = -bitmap->stride;
    }
    if (bits)
        *bits = bitmap->bits;
    return BitmapHandle(bitmap);
}

// A channel's bits, of which largest is the most they hold, scaled to 0..255;
// a mask may be as wide as the pixel, so the product takes 64 bits.
static uint32_t ChannelOf(uint32_t bits, uint32_t largest)
{
    return (uint32_t)(((uint64_t)bits * 255 + largest / 2) / largest);
}

// One pixel of a DIB row as 0x00RRGGBB: the general path.
static uint32_t DibPixel(const uint8_t *row, int x, int bitCount, const uint32_t *palette,
                         const uint32_t *masks)
{
    switch (bitCount) {
    case 1:
        return palette[(row[x / 8] >> (7 - x % 8)) & 1];
    case 4:
        return palette[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15];
    case 8:
        return palette[row[x]];
    case 24:
        return ((uint32_t)row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
    default:
        break;
    }
    uint32_t raw = bitCount == 16
                       ? (uint32_t)(row[2 * x] | (row[2 * x + 1] << 8))
                       : (uint32_t)(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                    ((uint32_t)row[4 * x + 3] << 24));
    uint32_t channel[3];
    for (int c = 0; c < 3; c++) {
        uint32_t mask = masks[c];
        if (!mask) {
            channel[c] = 0;
            continue;
        }
        int shift = 0;
        while (!((mask >> shift) & 1))
            shift++;
        uint32_t max = mask >> shift;
        channel[c] = ChannelOf((raw & mask) >> shift, max);
    }
    return (channel[0] << 16) | (channel[1] << 8) | channel[2];
}

// A whole DIB row of w pixels, the depth and the masks looked at once.
static void DecodeDibRow(const uint8_t *row, int w, int bitCount, const uint32_t *palette,
                         const uint32_t *masks, uint32_t *out)
{
    switch (bitCount) {
    case 1:
        for (int x = 0; x < w; x++)
            out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        return;
    case 4:
        for (int x = 0; x < w; x++)
            out[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
        return;
    case 8:
        for (int x = 0; x < w; x++)
            out[x] = palette[row[x]];
        return;
    case 24:
        for (int x = 0; x < w; x++, row += 3)
            out[x] = ((uint32_t)row[2] << 16) | (row[1] << 8) | row[0];
        return;
    default:
        break;
    }
    if (bitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF) {
        // each channel scales by 255 / 255: the pixel as it is
        for (int x = 0; x < w; x++) {
            uint32_t raw;
            memcpy(&raw, row + 4 * x, 4);
            out[x] = raw & 0xFFFFFF;
        }
        return;
    }
    int shifts[3];
    uint32_t largest[3];
    for (int c = 0; c < 3; c++) {
        shifts[c] = 0;
        largest[c] = 0;
        if (!masks[c])
            continue;
        while (!((masks[c] >> shifts[c]) & 1))
            shifts[c]++;
        largest[c] = masks[c] >> shifts[c];
    }
    for (int x = 0; x < w; x++) {
        uint32_t raw = bitCount == 16
                           ? (uint32_t)(row[2 * x] | (row[2 * x + 1] << 8))
                           : (uint32_t)(row[4 * x] | (row[4 * x + 1] << 8) |
                                        (row[4 * x + 2] << 16) | ((uint32_t)row[4 * x + 3] << 24));
        uint32_t channel[3] = {0, 0, 0};
        for (int c = 0; c < 3; c++)
            if (masks[c])
                channel[c] = ChannelOf((raw & masks[c]) >> shifts[c], largest[c]);
        out[x] = (channel[0] << 16) | (channel[1] << 8) | channel[2];
    }
}

// Reads a DIB of 1, 4, 8, 16, 24 or 32 bits (BI_RGB, or BI_BITFIELDS) into
// top-down 0x00RRGGBB pixels. Its header is a BITMAPCOREHEADER, whose colours
// are three bytes each, or a BITMAPINFOHEADER or a later, longer one. The
// channel masks follow a 40-byte header; a longer one holds them itself.
// bitsOrNull, when given, holds the pixel rows; otherwise they follow the
// colour table.
bool DecodeDib(const uint8_t *dib, size_t size, const uint8_t *bitsOrNull, int *width,
               int *height, std::vector<uint32_t> *pixels)
{
    if (size < 12)
        return false;
    uint32_t headerSize = dib[0] | (dib[1] << 8) | (dib[2] << 16) | ((uint32_t)dib[3] << 24);
    int w, h, bitCount;
    uint32_t compression = BI_RGB, colours = 0;
    size_t paletteEntry;
    if (headerSize == 12) {
        BITMAPCOREHEADER core;
        memcpy(&core, dib, sizeof core);
        w = core.bcWidth;
        h = core.bcHeight;
        bitCount = core.bcBitCount;
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= size) {
        BITMAPINFOHEADER info;
        memcpy(&info, dib, sizeof info);
        w = info.biWidth;
        h = info.biHeight;
        bitCount = info.biBitCount;
        compression = info.biCompression;
        colours = info.biClrUsed;
        paletteEntry = 4;
    } else {
        return false;
    }
    bool bottomUp = h > 0;
    if (h < 0 && h != INT32_MIN)
        h = -h;
    if (w <= 0 || h <= 0 || (int64_t)w * h > (1 << 26))
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return false;
    size_t offset = headerSize;
    uint32_t masks[3] = {0, 0, 0};
    if (compression == BI_BITFIELDS) {
        if (bitCount != 16 && bitCount != 32)
            return false;
        if (headerSize >= 40 + 12) {
            memcpy(masks, dib + 40, 12);
        } else {
            if (offset + 12 > size)
                return false;
            memcpy(masks, dib + offset, 12);
            offset += 12;
        }
    } else if (compression != BI_RGB) {
        return false;
    } else if (bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bitCount == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    uint32_t palette[256];
    memset(palette, 0, sizeof palette);
    if (bitCount <= 8) {
        uint32_t entries = colours ? colours : (1u << bitCount);
        if (entries > 256)
            return false;
        if (offset + entries * paletteEntry > size)
            return false;
        for (uint32_t i = 0; i < entries; i++) {
            const uint8_t *quad = dib + offset + i * paletteEntry;
            palette[i] = ((uint32_t)quad[2] << 16) | (quad[1] << 8) | quad[0];
        }
        offset += entries * paletteEntry;
    } else if (!bitsOrNull) {
        offset += (size_t)colours * 4;  // colours a display may prefer, before the rows
    }
    size_t rowBytes = (((size_t)w * bitCount + 31) / 32) * 4;
    const uint8_t *bits = bitsOrNull;
    if (!bits) {
        if (offset + rowBytes * h > size)
            return false;
        bits = dib + offset;
    }
    pixels->assign((size_t)w * h, 0);
    for (int y = 0; y < h; y++) {
        const uint8_t *row = bits + rowBytes * (bottomUp ? h - 1 - y : y);
        uint32_t *out = pixels->data() + (size_t)y * w;
        if (generalRaster)
            for (int x = 0; x < w; x++)
                out[x] = DibPixel(row, x, bitCount, palette, masks);
        else
            DecodeDibRow(row, w, bitCount, palette, masks, out);
    }
    *width = w;
    *height = h;
    return true;
}

static void StorePixels(Bitmap *bitmap, int firstRow, const std::vector<uint32_t> &pixels,
                        int width, int rows)
{
    if (!OwnPixels(bitmap))
        return;
    for (int y = 0; y < rows; y++) {
        int target = firstRow + y;
        if (target < 0 || target >= bitmap->height)
            continue;
        uint8_t *row = bitmap->row0 + target * bitmap->stride;
        const uint32_t *from = pixels.data() + (size_t)y * width;
        int n = width < bitmap->width ? width : bitmap->width;
        if (generalRaster) {
            for (int x = 0; x < n; x++) {
                uint32_t value = from[x];
                if (bitmap->bitsPixel == 1)
                    row[x] = ColourToMono(PixelToColour(value)) ? 1 : 0;
                else
                    memcpy(row + 4 * x, &value, 4);
            }
        } else if (bitmap->bitsPixel == 1) {
            for (int x = 0; x < n; x++)
                row[x] = ColourToMono(PixelToColour(from[x])) ? 1 : 0;
        } else {
            memcpy(row, from, 4 * (size_t)n);
        }
    }
}

HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER *header, DWORD init,
                              const void *bits, const BITMAPINFO *info, UINT usage)
{
    (void)dc;
    if (!header || usage != DIB_RGB_COLORS || header->biHeight == INT32_MIN)
        return NULL;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    Bitmap *bitmap = NewBitmap(header->biWidth, height, 32);
    if (!bitmap)
        return NULL;
    if ((init & CBM_INIT) && bits && info) {
        int width, rows;
        std::vector<uint32_t> pixels;
        size_t infoSize = info->bmiHeader.biSize + 256 * 4 + 12;
        if (DecodeDib((const uint8_t *)info, infoSize, (const uint8_t *)bits, &width, &rows,
                      &pixels))
            StorePixels(bitmap, 0, pixels, width, rows);
    }
    return BitmapHandle(bitmap);
}

// The bytes of colours and masks that follow a DIB's header, or 0 with
// *known false when the header is of no kind the layer reads.
static size_t DibTableBytes(const uint8_t *dib, bool *known)
{
    uint32_t headerSize;
    memcpy(&headerSize, dib, 4);
    *known = true;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        memcpy(&core, dib, sizeof core);
        return core.bcBitCount <= 8 ? 3 * ((size_t)1 << core.bcBitCount) : 0;
    }
    BITMAPINFOHEADER header;
    memcpy(&header, dib, sizeof header);
    if (headerSize < sizeof header || (header.biBitCount <= 8 && header.biClrUsed > 256)) {
        *known = false;
        return 0;
    }
    if (header.biBitCount <= 8)
        return 4 * (size_t)(header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount);
    return header.biCompression == BI_BITFIELDS && headerSize == sizeof header ? 12 : 0;
}

int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void *bits,
                     const BITMAPINFO *info, UINT usage)
{
    (void)dc;
    Bitmap *record = LookupBitmap(bitmap);
    // more lines than any bitmap holds would turn round as a signed height
    if (!record || !bits || !info || usage != DIB_RGB_COLORS || lines > (1u << 26))
        return 0;
    const uint8_t *dib = (const uint8_t *)info;
    uint32_t headerSize;
    memcpy(&headerSize, dib, 4);
    if (headerSize != sizeof(BITMAPCOREHEADER) && headerSize < sizeof(BITMAPINFOHEADER))
        return 0;
    bool known;
    size_t tableBytes = DibTableBytes(dib, &known);
    if (!known)
        return 0;
    // decode the given band as a bitmap of its own, then place it
    std::vector<uint8_t> band(dib, dib + headerSize + tableBytes);
    bool bottomUp;
    int total;
    if (headerSize == sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        memcpy(&core, dib, sizeof core);
        bottomUp = true;
        total = core.bcHeight;
        core.bcHeight = (WORD)lines;
        memcpy(band.data(), &core, sizeof core);
    } else {
        BITMAPINFOHEADER header;
        memcpy(&header, dib, sizeof header);
        if (header.biHeight == INT32_MIN)
            return 0;
        bottomUp = header.biHeight > 0;
        total = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        header.biHeight = bottomUp ? (LONG)lines : -(LONG)lines;
        memcpy(band.data(), &header, sizeof header);
    }
    int width, rows;
    std::vector<uint32_t> pixels;
    if (!DecodeDib(band.data(), band.size(), (const uint8_t *)bits, &width, &rows, &pixels))
        return 0;
    int firstRow = bottomUp ? total - (int)start - rows : (int)start;
    StorePixels(record, firstRow, pixels, width, rows);
    return rows;
}

// One row of a bitmap as 24- or 32-bit DIB pixels, pixel by pixel: the
// general path.
static void ReadDibRowPixels(const uint8_t *row, int width, bool mono, int bitCount,
                             uint8_t *target)
{
    for (int x = 0; x < width; x++) {
        uint32_t value;
        if (mono) {
            value = row[x] ? 0xFFFFFF : 0;
        } else {
            memcpy(&value, row + 4 * x, 4);
            value &= 0xFFFFFF;
        }
        uint8_t *p = target + x * (bitCount / 8);
        p[0] = (uint8_t)value;
        p[1] = (uint8_t)(value >> 8);
        p[2] = (uint8_t)(value >> 16);
        if (bitCount == 32)
            p[3] = 0;
    }
}

static void ReadDibRow(const uint8_t *row, int width, bool mono, int bitCount, uint8_t *target)
{
    if (bitCount == 32) {
        // the top byte of each pixel is cleared: stored little-endian, the
        // value is the DIB's blue, green, red and zero
        uint32_t value;
        for (int x = 0; x < width; x++, target += 4) {
            if (mono)
                value = row[x] ? 0xFFFFFF : 0;
            else
                memcpy(&value, row + 4 * x, 4);
            value &= 0xFFFFFF;
            memcpy(target, &value, 4);
        }
        return;
    }
    for (int x = 0; x < width; x++, target += 3) {
        uint32_t value;
        if (mono)
            value = row[x] ? 0xFFFFFF : 0;
        else
            memcpy(&value, row + 4 * x, 4);
        target[0] = (uint8_t)value;
        target[1] = (uint8_t)(value >> 8);
        target[2] = (uint8_t)(value >> 16);
    }
}

int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits,
                     LPBITMAPINFO info, UINT usage)
{
    (void)dc;
    Bitmap *record = LookupBitmap(bitmap);
    if (!record || !info || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER &header = info->bmiHeader;
    if (!bits) {
        if (header.biBitCount == 0) {
            header.biWidth = record->width;
            header.biHeight = record->height;
            header.biPlanes = 1;
            header.biBitCount = (WORD)record->bitsPixel;
            header.biCompression = BI_RGB;
            header.biSizeImage =
                (DWORD)((((size_t)record->width * record->bitsPixel + 31) / 32) * 4 * record->height);
        }
        return record->height;
    }
    int bitCount = header.biBitCount;
    if ((bitCount != 24 && bitCount != 32) || header.biWidth != record->width)
        return 0;
    bool bottomUp = header.biHeight > 0;
    size_t rowBytes = (((size_t)record->width * bitCount + 31) / 32) * 4;
    uint8_t *out = (uint8_t *)bits;
    int copied = 0;
    for (UINT i = 0; i < lines; i++) {
        int scan = (int)(start + i);  // scan line counted in the caller's order
        if (scan >= record->height)
            break;
        int sourceRow = bottomUp ? record->height - 1 - scan : scan;
        uint8_t *target = out + rowBytes * i;
        const uint8_t *row = record->row0 + sourceRow * record->stride;
        if (generalRaster)
            ReadDibRowPixels(row, record->width, record->bitsPixel == 1, bitCount, target);
        else
            ReadDibRow(row, record->width, record->bitsPixel == 1, bitCount, target);
        copied++;
    }
    return copied;
}

LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    Bitmap *record = LookupBitmap(bitmap);
    if (!record)
        return 0;
    LONG rowBytes = ((record->width * record->bitsPixel + 15) / 16) * 2;
    LONG total = rowBytes * record->height;
    if (!bits)
        return total;
    uint8_t *out = (uint8_t *)bits;
    LONG written = 0;
    for (int y = 0; y < record->height && written + rowBytes <= size; y++) {
        const uint8_t *row = record->row0 + y * record->stride;
        uint8_t *target = out + written;
        memset(target, 0, (size_t)rowBytes);
        for (int x = 0; x < record->width; x++) {
            if (record->bitsPixel == 1)
                target[x / 8] |= (uint8_t)(row[x] << (7 - x % 8));
            else
                memcpy(target + 4 * x, row + 4 * x, 4);
        }
        written += rowBytes;
    }
    return written;
}
