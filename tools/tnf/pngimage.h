// pngimage.h - pictures in PNG files, through libpng: a sheet an author
// painted, read as colours with their coverage, and a still of the stage
// written as it is. Native build only.
#ifndef TUMBO_PNGIMAGE_H
#define TUMBO_PNGIMAGE_H

#include <stdint.h>

#include <string>
#include <vector>

// A picture's pixels top-down, width a row: 0xAARRGGBB, where alpha 0 is a
// fully transparent pixel and 0xFF an opaque one.
struct PngPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Reads any PNG (palette, grey, with or without alpha, 16 bits) as 8-bit
// colours with alpha. Pictures larger than maxPixels are refused before their
// pixels are read. On failure error says why.
bool ReadPng(const std::string &path, size_t maxPixels, PngPicture *picture, std::string *error);

// Writes opaque 8-bit RGB from 0x00RRGGBB pixels (the top byte is ignored),
// or RGBA from 0xAARRGGBB when withAlpha is set.
bool WritePng(const std::string &path, int width, int height, const uint32_t *pixels, bool withAlpha,
              std::string *error);

#endif  // TUMBO_PNGIMAGE_H
