// facetable.cpp - the faces of the layer where FreeType is not had (the
// studio's WebAssembly build): the fonts baked by makefacetable, the same
// metrics and pictures faces.cpp gives for them. A font not in the table is
// drawn in one of the same family, or else in the first one.
#include <string.h>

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

const Glyph &GlyphOf(const FontSize &size, uint32_t codePoint)
{
    // the glyphs unpacked on first use, never destroyed
    static std::vector<Glyph> *unpacked = new std::vector<Glyph>[bakedFontCount];
    int index = 0;
    for (int i = 0; i < bakedFontCount; i++)
        if (bakedFonts[i].size.faceKey == size.faceKey && bakedFonts[i].size.pixels == size.pixels)
            index = i;
    std::vector<Glyph> &glyphs = unpacked[index];
    if (glyphs.empty()) {
        glyphs.resize(256);
        for (int k = 0; k < 256; k++) {
            const BakedGlyph &baked = bakedFonts[index].glyphs[k];
            Glyph &glyph = glyphs[(size_t)k];
            glyph.advance = baked.advance;
            glyph.drawAdvance = baked.drawAdvance;
            glyph.left = baked.left;
            glyph.top = baked.top;
            glyph.width = baked.width;
            glyph.rows = baked.rows;
            glyph.found = true;
            size_t count = (size_t)baked.width * baked.rows;
            glyph.bits.resize(count);
            for (size_t i = 0; i < count; i++)
                glyph.bits[i] = (uint8_t)(bakedBits[baked.bitsAt + i / 8] >> (7 - i % 8) & 1);
        }
    }
    // the table holds the Windows-1252 characters
    for (int k = 0; k < 256; k++)
        if (CodePointOf1252((unsigned char)k) == codePoint)
            return glyphs[(size_t)k];
    return glyphs[0];
}

bool HasGlyph(const FontSize &size, uint32_t codePoint)
{
    return GlyphOf(size, codePoint).found;
}

uint32_t CodePointOf1252(unsigned char c)
{
    static const unsigned short high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c >= 0x80 && c < 0xA0)
        return high[c - 0x80];
    return c;
}
