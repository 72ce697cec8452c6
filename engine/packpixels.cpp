// packpixels.cpp - a checked picture of a pack as colours: its palette looked
// up once, then one look-up a pixel; and the highest colour index its pixels
// name. Kept apart from the reader, whose comparisons guide the fuzzers:
// these loops, a comparison a pixel, have none worth recording.
#include "pack.h"

uint32_t PackHighestIndex(const PackPicture *picture)
{
    int width = picture->width, pairs = width / 2;
    if (picture->bits == 8) {
        unsigned char highest = 0;
        for (int y = 0; y < picture->height; y++) {
            const unsigned char *row = picture->rows + picture->rowBytes * (size_t)y;
            for (int x = 0; x < width; x++)
                highest = row[x] > highest ? row[x] : highest;
        }
        return highest;
    }
    // 4 bits: the high nibble is the left pixel, the highest byte has the
    // highest; a last odd pixel has only its high nibble
    unsigned char highestByte = 0, highestLow = 0;
    for (int y = 0; y < picture->height; y++) {
        const unsigned char *row = picture->rows + picture->rowBytes * (size_t)y;
        for (int x = 0; x < pairs; x++) {
            unsigned char low = row[x] & 15;
            highestByte = row[x] > highestByte ? row[x] : highestByte;
            highestLow = low > highestLow ? low : highestLow;
        }
        if (width % 2)
            highestByte = row[pairs] > highestByte ? row[pairs] : highestByte;
    }
    return (uint32_t)(highestByte >> 4) > highestLow ? (uint32_t)(highestByte >> 4) : highestLow;
}

// The palette's colours as 0x00RRGGBB.
static void PackColourTable(const PackPicture *picture, uint32_t table[256])
{
    for (uint32_t i = 0; i < picture->colours; i++) {
        const unsigned char *entry = picture->palette + 4 * (size_t)i;
        table[i] = (uint32_t)entry[2] << 16 | (uint32_t)entry[1] << 8 | entry[0];
    }
}

// One row through the colour table: the depth is chosen once a row, and a
// byte of 4-bit pixels gives two at a time.
static void DecodeRow(const PackPicture *picture, const uint32_t *table, int y, uint32_t *colours)
{
    int stored = picture->topDown ? y : picture->height - 1 - y;
    const unsigned char *row = picture->rows + picture->rowBytes * (size_t)stored;
    int width = picture->width;
    if (picture->bits == 24) {
        for (int x = 0; x < width; x++, row += 3)
            colours[x] = (uint32_t)row[2] << 16 | (uint32_t)row[1] << 8 | row[0];
    } else if (picture->bits == 8) {
        for (int x = 0; x < width; x++)
            colours[x] = table[row[x]];
    } else {
        int pairs = width / 2;
        for (int x = 0; x < pairs; x++) {
            colours[2 * x] = table[row[x] >> 4];
            colours[2 * x + 1] = table[row[x] & 15];
        }
        if (width % 2)
            colours[width - 1] = table[row[pairs] >> 4];
    }
}

void PackRow(const PackPicture *picture, int y, uint32_t *colours)
{
    uint32_t table[256];
    PackColourTable(picture, table);
    DecodeRow(picture, table, y, colours);
}

void PackPixels(const PackPicture *picture, uint32_t *colours)
{
    uint32_t table[256];
    PackColourTable(picture, table);
    for (int y = 0; y < picture->height; y++)
        DecodeRow(picture, table, y, colours + (size_t)y * picture->width);
}
