// facepicture.h - how the baked table packs its glyphs, shared by
// makefacetable, which packs them, and facetable.cpp, which unpacks them.
// BAKED_STRIDE glyphs in a row are one stream of a binary range coder. A
// glyph's shape number comes first, its bits from the top, each coded with
// the odds that it is 0 after the bits above it (bakedShapeOdds, a tree:
// node 1 for the top bit, node 2n + b under node n and bit b). Then whether
// it comes from the linked face (1) or the font's own (0), with the odds of
// bakedFaceOdds[FACE_LINKED]; whether its number in that face is one past
// the glyph before it in the stream (0) or not (1), with those of
// bakedFaceOdds[FACE_NEXT], and if not, the number's 16 bits from the top,
// each at even odds. Then its pixels, row by row, each coded with the odds
// that it is off in its context, the pattern of the twelve pixels before it
// nearest to it (pixels outside the picture are off), with the odds of its
// font (BakedFont::odds). The odds are the table's own, counted as it is
// baked: the pixels' over the glyphs of their font, the rest over all.
#ifndef TUMBO_PLATFORM_FACEPICTURE_H
#define TUMBO_PLATFORM_FACEPICTURE_H

#include <stdint.h>

enum {
    FACE_LINKED,
    FACE_NEXT,
    FACE_ODDS,
    GLYPH_NUMBER_BITS = 16,
    PICTURE_CONTEXTS = 1 << 12,
    PICTURE_ODDS_BITS = 12,  // odds are in 4096ths, 1 to 4095
    PICTURE_TOP = 1 << 24,   // the range is kept above it
};

inline int PicturePixel(const uint8_t *bits, int width, int x, int y)
{
    return x >= 0 && y >= 0 && x < width ? bits[y * width + x] : 0;
}

// The context of pixel (x, y) of a picture whose pixels before it are known.
inline int PictureContext(const uint8_t *bits, int width, int x, int y)
{
    static const signed char near[12][2] = {{-1, 0},  {-2, 0}, {-3, 0}, {-1, -1}, {0, -1}, {1, -1},
                                            {-2, -1}, {2, -1}, {0, -2}, {-1, -2}, {1, -2}, {-4, 0}};
    int context = 0;
    for (int i = 0; i < 12; i++)
        context |= PicturePixel(bits, width, x + near[i][0], y + near[i][1]) << i;
    return context;
}

#endif  // TUMBO_PLATFORM_FACEPICTURE_H
