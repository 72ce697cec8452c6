// fontface.h - the faces text is drawn in, behind text.cpp's layout and
// drawing: a font resolved to a face and a pixel size with its metrics, and
// the pictures of its characters. faces.cpp renders them from the Liberation
// fonts through FreeType; facetable.cpp, for builds without FreeType, reads
// them from a table that makefacetable.cpp bakes with faces.cpp, so both give
// the same glyphs and the same pixels for the fonts in the table.
#ifndef TUMBO_PLATFORM_FONTFACE_H
#define TUMBO_PLATFORM_FONTFACE_H

#include <windows.h>

#include "codepage.h"

#include <stdint.h>
#include <strings.h>

#include <vector>

// The linked faces stand in for characters a face lacks, each asked for by
// its own name too: FAMILY_LINKED_SERIF first (the Latin, Greek and Cyrillic
// letters), then FAMILY_LINKED for what that lacks, then
// FAMILY_LINKED_HANGUL for what both lack (the Hangul syllables).
enum FaceFamily {
    FAMILY_SANS,
    FAMILY_SERIF,
    FAMILY_MONO,
    FAMILY_LINKED,
    FAMILY_LINKED_HANGUL,
    FAMILY_LINKED_SERIF
};

static const int LINKED_FACE_COUNT = 3;

// A font resolved to a face and a pixel size, with its metrics.
struct FontSize {
    FaceFamily family;
    int faceKey;  // family * 4 + style (regular, bold, italic, bold italic)
    int pixels;   // em height
    int ascent;
    int descent;
    int internalLeading;
    int externalLeading;
    int averageWidth;
    int widestWidth;
    int weight;
    int firstChar;  // as the font reports it: two below its first character
    bool italic;
    bool underline;
    bool strikeOut;
    int firstUnicode = 0x20;  // the face's first and last characters, as the wide metrics give them
    int lastUnicode = 0xFFFF;
    // the em height of each linked face's glyphs, in the order the faces are asked
    int linkedPixels[LINKED_FACE_COUNT] = {};
};

struct Glyph {
    int advance;      // what measuring counts
    int drawAdvance;  // how far the pen moves when the line is drawn
    int left;         // from the pen to the first column
    int top;          // from the baseline up to the first row
    int width;
    int rows;
    std::vector<uint8_t> bits;  // one byte per pixel, 0 or 1
    bool found;                 // a face has the character
    int index = 0;              // its glyph number in the face it comes from
    bool linked = false;        // it comes from a linked face
};

// The family a face name maps to, and the face key of a font description.
inline FaceFamily FamilyOf(const char *name)
{
    static const char *const serif[] = {"MS Serif", "Times New Roman",  "Times",  "Tms Rmn",
                                        "Serif",    "Liberation Serif", "Georgia"};
    static const char *const mono[] = {"Courier",         "Courier New",    "Fixedsys", "Terminal",
                                       "Liberation Mono", "Lucida Console", "Consolas"};
    for (const char *candidate : serif)
        if (strcasecmp(name, candidate) == 0)
            return FAMILY_SERIF;
    for (const char *candidate : mono)
        if (strcasecmp(name, candidate) == 0)
            return FAMILY_MONO;
    if (strcasecmp(name, "DejaVu Serif") == 0)
        return FAMILY_LINKED_SERIF;
    if (strcasecmp(name, "Droid Sans Fallback") == 0)
        return FAMILY_LINKED;
    if (strcasecmp(name, "NanumGothic") == 0)
        return FAMILY_LINKED_HANGUL;
    return FAMILY_SANS;
}

inline int FaceKeyOf(const LOGFONTA &logFont)
{
    bool bold = logFont.lfWeight >= 600;
    return FamilyOf(logFont.lfFaceName) * 4 + (bold ? 1 : 0) + (logFont.lfItalic ? 2 : 0);
}

// Resolves a font description; false when no face can be had.
bool ResolveFont(const LOGFONTA &logFont, FontSize *size);

// The picture of a Unicode character in a resolved font: from the font's
// own face, or else from the first linked face that has it (see
// LINKED_FONTS), or else the face's missing-character picture. The glyph
// lives as long as the program.
const Glyph &GlyphOf(const FontSize &size, uint32_t codePoint);

// Whether a face of the font, its own or a linked one, has the character.
bool HasGlyph(const FontSize &size, uint32_t codePoint);

// ---- the baked table ----
//
// A font in the table: the face key and height it is asked for by, its
// metrics, and its glyphs. Glyph 0 is the font's missing-character picture;
// the others are the characters it has, found through runs of consecutive
// code points in code point order. A glyph's metrics are one of the table's
// shapes; its shape's number, its face and number there and its picture,
// width * rows pixels, are packed in bakedStreams with those of the glyphs
// beside it, BAKED_STRIDE glyphs to a stream, as facepicture.h says.

struct BakedShape {
    int8_t advance, drawAdvance, left, top, width, rows;
};

struct BakedRun {
    uint32_t first;  // its first code point
    uint32_t count;
    uint32_t glyph;  // the glyph of its first code point
};

enum { BAKED_STRIDE = 32 };

struct BakedFont {
    int faceKey;
    int height;  // lfHeight as asked for
    FontSize size;
    const BakedRun *runs;
    int runCount;
    int glyphCount;
    const uint32_t *streamAt;  // where in bakedStreams each stream of glyphs begins
    const uint16_t *odds;      // its pictures' odds, PICTURE_CONTEXTS of them
};

extern const BakedFont bakedFonts[];
extern const int bakedFontCount;
extern const BakedShape bakedShapes[];
extern const int bakedShapeBits;         // a shape's number is this many bits
extern const uint16_t bakedShapeOdds[];  // 1 << bakedShapeBits of them
extern const uint16_t bakedFaceOdds[];   // FACE_ODDS of them
extern const uint8_t bakedStreams[];

#endif  // TUMBO_PLATFORM_FONTFACE_H
