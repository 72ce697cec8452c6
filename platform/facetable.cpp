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

const Glyph &GlyphOf(const FontSize &size, unsigned char c)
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
            size_t count = (size_t)baked.width * baked.rows;
            glyph.bits.resize(count);
            for (size_t i = 0; i < count; i++)
                glyph.bits[i] = (uint8_t)(bakedBits[baked.bitsAt + i / 8] >> (7 - i % 8) & 1);
        }
    }
    return glyphs[c];
}
