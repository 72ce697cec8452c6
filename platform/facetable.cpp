// facetable.cpp - the faces of the layer where FreeType is not had (the
// studio's WebAssembly build): the fonts baked by makefacetable, with the
// metrics and pictures faces.cpp gives for them and its word on which
// characters a face has. A font not in the table is drawn in one of the same
// family, or else in the first one; a character its font does not hold
// draws the missing picture, as one that no face has.
#include <string.h>

#include <map>
#include <vector>

#include "facepicture.h"
#include "fontface.h"

static const BakedFont *FindFont(int faceKey, int height)
{
    const BakedFont *sameFamily = NULL;
    for (int i = 0; i < bakedFontCount; i++) {
        const BakedFont &font = bakedFonts[i];
        if (font.faceKey == faceKey && font.height == height)
            return &font;
        if (!sameFamily && font.faceKey / 4 == faceKey / 4)
            sameFamily = &font;
    }
    return sameFamily ? sameFamily : &bakedFonts[0];
}

bool ResolveFont(const LOGFONTA &logFont, FontSize *size)
{
    const BakedFont *font = FindFont(FaceKeyOf(logFont), logFont.lfHeight ? logFont.lfHeight : 16);
    *size = font->size;
    size->underline = logFont.lfUnderline != 0;
    size->strikeOut = logFont.lfStrikeOut != 0;
    return true;
}

static int FontIndexOf(const FontSize &size)
{
    int index = 0;
    for (int i = 0; i < bakedFontCount; i++)
        if (bakedFonts[i].size.faceKey == size.faceKey && bakedFonts[i].size.pixels == size.pixels)
            index = i;
    return index;
}

// The font's glyph of a character, 0 (the missing one) when it has none.
static uint32_t GlyphNumberOf(const BakedFont &font, uint32_t codePoint)
{
    int low = 0, high = font.runCount;
    while (low < high) {
        int middle = low + (high - low) / 2;
        const BakedRun &run = font.runs[middle];
        if (codePoint < run.first)
            high = middle;
        else if (codePoint - run.first >= run.count)
            low = middle + 1;
        else
            return run.glyph + (codePoint - run.first);
    }
    return 0;
}

// ---- the glyphs' streams (facepicture.h) ----

struct RangeDecoder {
    const uint8_t *next;
    uint32_t range;
    uint32_t code;
};

static void StartStream(RangeDecoder *decoder, const uint8_t *at)
{
    decoder->next = at;
    decoder->range = 0xFFFFFFFF;
    decoder->code = 0;
    for (int i = 0; i < 5; i++)
        decoder->code = decoder->code << 8 | *decoder->next++;
}

static uint8_t DecodeBit(RangeDecoder *decoder, int odds)
{
    uint32_t bound = (decoder->range >> PICTURE_ODDS_BITS) * (uint32_t)odds;
    uint8_t on;
    if (decoder->code < bound) {
        decoder->range = bound;
        on = 0;
    } else {
        decoder->code -= bound;
        decoder->range -= bound;
        on = 1;
    }
    while (decoder->range < PICTURE_TOP) {
        decoder->range <<= 8;
        decoder->code = decoder->code << 8 | *decoder->next++;
    }
    return on;
}

// The glyphs of one stream of a font, unpacked.
static void UnpackStream(const BakedFont &font, int stream, std::vector<Glyph> *glyphs)
{
    int first = stream * BAKED_STRIDE;
    int count = font.glyphCount - first < BAKED_STRIDE ? font.glyphCount - first : BAKED_STRIDE;
    glyphs->resize((size_t)count);
    RangeDecoder decoder;
    StartStream(&decoder, bakedStreams + font.streamAt[stream]);
    int lastIndex = -2;
    for (int k = 0; k < count; k++) {
        int number = 1;
        for (int bit = 0; bit < bakedShapeBits; bit++)
            number = number * 2 + DecodeBit(&decoder, bakedShapeOdds[number]);
        const BakedShape &shape = bakedShapes[number - (1 << bakedShapeBits)];
        Glyph &glyph = (*glyphs)[(size_t)k];
        glyph.advance = shape.advance;
        glyph.drawAdvance = shape.drawAdvance;
        glyph.left = shape.left;
        glyph.top = shape.top;
        glyph.width = shape.width;
        glyph.rows = shape.rows;
        glyph.found = first + k != 0;
        glyph.linked = DecodeBit(&decoder, bakedFaceOdds[FACE_LINKED]) != 0;
        if (DecodeBit(&decoder, bakedFaceOdds[FACE_NEXT])) {
            glyph.index = 0;
            for (int bit = 0; bit < GLYPH_NUMBER_BITS; bit++)
                glyph.index = glyph.index * 2 + DecodeBit(&decoder, 1 << (PICTURE_ODDS_BITS - 1));
        } else {
            glyph.index = lastIndex + 1;
        }
        lastIndex = glyph.index;
        glyph.bits.assign((size_t)shape.width * shape.rows, 0);
        for (int y = 0; y < shape.rows; y++)
            for (int x = 0; x < shape.width; x++)
                glyph.bits[(size_t)y * shape.width + x] = DecodeBit(
                    &decoder, font.odds[PictureContext(glyph.bits.data(), shape.width, x, y)]);
    }
}

const Glyph &GlyphOf(const FontSize &size, uint32_t codePoint)
{
    // each stream unpacked when a glyph of it is first asked for, never destroyed
    static std::map<int, std::vector<Glyph>> *unpacked =
        new std::map<int, std::vector<Glyph>>[bakedFontCount];
    int index = FontIndexOf(size);
    const BakedFont &font = bakedFonts[index];
    uint32_t number = GlyphNumberOf(font, codePoint);
    int stream = (int)(number / BAKED_STRIDE);
    auto known = unpacked[index].find(stream);
    if (known == unpacked[index].end()) {
        known = unpacked[index].emplace(stream, std::vector<Glyph>()).first;
        UnpackStream(font, stream, &known->second);
    }
    return known->second[number % BAKED_STRIDE];
}

bool HasGlyph(const FontSize &size, uint32_t codePoint)
{
    return GlyphNumberOf(bakedFonts[FontIndexOf(size)], codePoint) != 0;
}

