// checkfacetable.cpp - holds the baked table, read through facetable.cpp,
// against what faces.cpp gave as makefacetable baked it (its REFERENCE):
// each font's metrics, every character's picture and whether a face has it,
// and, for a font that holds every character its faces have, that no other
// character is had and each draws the missing picture. Run as the table is
// built; a difference fails the build.
//   checkfacetable REFERENCE
#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "fontface.h"

// Walks the reference as one stream read with fscanf, so each reader must take exactly its own
// fields and leave the next word for its caller. main picks a reader by keyword: "resolve" checks
// a font's metrics, and "font" does the same and then goes through the glyphs listed after it. The
// readers return false only for input they cannot read. A difference goes to Fail instead, which
// counts it and lets the run go on, so one run shows many of them. The exit status is settled from
// that shared count at the end.
static const uint32_t LAST_CODE_POINT = 0x10FFFF;

static int failures;

static void Fail(const char *what, const std::string &where)
{
    // The first 20 differences are printed and later ones only counted, so a table that is wrong
    // throughout doesn't flood the build log, while main still reports the full number.
    if (failures++ < 20)
        fprintf(stderr, "checkfacetable: %s: %s differs from faces.cpp\n", where.c_str(), what);
}

// Expects the word "size", 16 numbers in the order they are assigned below, then one em height for
// each linked face. Until all are read *size is left as it was.
static bool ReadSize(FILE *reference, FontSize *size)
{
    int v[16 + LINKED_FACE_COUNT];
    if (fscanf(reference, " size %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1],
               &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12],
               &v[13], &v[14], &v[15]) != 16)
        return false;
    for (int which = 0; which < LINKED_FACE_COUNT; which++)
        if (fscanf(reference, " %d", &v[16 + which]) != 1)
            return false;
    *size = FontSize();
    // This order is the reference's format: a field added or moved here must change in what writes
    // the reference too.
    size->family = (FaceFamily)v[0];
    size->faceKey = v[1];
    size->pixels = v[2];
    size->ascent = v[3];
    size->descent = v[4];
    size->internalLeading = v[5];
    size->externalLeading = v[6];
    size->averageWidth = v[7];
    size->widestWidth = v[8];
    size->weight = v[9];
    size->firstChar = v[10];
    size->italic = v[11] != 0;
    size->underline = v[12] != 0;
    size->strikeOut = v[13] != 0;
    size->firstUnicode = v[14];
    size->lastUnicode = v[15];
    for (int which = 0; which < LINKED_FACE_COUNT; which++)
        size->linkedPixels[which] = v[16 + which];
    return true;
}

// A new field of FontSize goes unchecked until it is compared here.
static bool SameSize(const FontSize &a, const FontSize &b)
{
    return a.family == b.family && a.faceKey == b.faceKey && a.pixels == b.pixels &&
           a.ascent == b.ascent && a.descent == b.descent &&
           a.internalLeading == b.internalLeading && a.externalLeading == b.externalLeading &&
           a.averageWidth == b.averageWidth && a.widestWidth == b.widestWidth &&
           a.weight == b.weight && a.firstChar == b.firstChar && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut &&
           a.firstUnicode == b.firstUnicode && a.lastUnicode == b.lastUnicode &&
           memcmp(a.linkedPixels, b.linkedPixels, sizeof a.linkedPixels) == 0;
}

// The font a line "font HEIGHT WEIGHT EVERY FACE" or "resolve HEIGHT WEIGHT
// FACE" asks for, resolved by the table and held against faces.cpp's size.
static bool ResolveAsked(FILE *reference, bool withEvery, FontSize *size, bool *every)
{
    // everyCharacter stays 0 for a "resolve" line, which has no such field.
    int height, weight, everyCharacter = 0;
    char face[LF_FACESIZE];
    // The face name is read last and up to the end of the line because it may hold spaces, as "MS
    // Serif" does; 31 characters and the terminator fill the 32 of LF_FACESIZE.
    if (fscanf(reference, " %d %d", &height, &weight) != 2 ||
        (withEvery && fscanf(reference, " %d", &everyCharacter) != 1) ||
        fscanf(reference, " %31[^\n]", face) != 1)
        return false;
    *every = everyCharacter != 0;
    LOGFONTA logFont;
    memset(&logFont, 0, sizeof logFont);
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", face);
    FontSize expected;
    if (!ReadSize(reference, &expected))
        return false;
    std::string where = std::string(face) + " " + std::to_string(height);
    if (!ResolveFont(logFont, size))
        Fail("resolving", where);
    else if (!SameSize(*size, expected))
        Fail("the metrics", where);
    *size = expected;
    return true;
}

// Reads a glyph line's rest: "CODEPOINT FOUND INDEX LINKED ADVANCE
// DRAWADVANCE LEFT TOP WIDTH ROWS BITS" ("-" for no bits).
static bool ReadGlyph(FILE *reference, uint32_t *codePoint, Glyph *glyph)
{
    unsigned c;
    int found, linked;
    // Room for 65535 digits and the terminator, matching the width in the format; static to keep
    // 64 KB off the stack.
    static char bits[1 << 16];
    if (fscanf(reference, " %X %d %d %d %d %d %d %d %d %d %65535s", &c, &found, &glyph->index,
               &linked, &glyph->advance, &glyph->drawAdvance, &glyph->left, &glyph->top,
               &glyph->width, &glyph->rows, bits) != 11)
        return false;
    *codePoint = c;
    glyph->found = found != 0;
    glyph->linked = linked != 0;
    glyph->bits.clear();
    // Stops at the first character that is no digit of a picture, so "-" leaves the bits empty and
    // "0110" gives four bytes, 0, 1, 1, 0.
    for (const char *bit = bits; *bit == '0' || *bit == '1'; bit++)
        glyph->bits.push_back((uint8_t)(*bit - '0'));
    return true;
}

// Index and linked count as well as the picture: the same pixels taken from another face or glyph
// number are still a difference.
static bool SameGlyph(const Glyph &a, const Glyph &b)
{
    return a.advance == b.advance && a.drawAdvance == b.drawAdvance && a.left == b.left &&
           a.top == b.top && a.width == b.width && a.rows == b.rows && a.bits == b.bits &&
           a.found == b.found && a.index == b.index && a.linked == b.linked;
}

static std::string Named(const FontSize &size, uint32_t codePoint)
{
    char name[64];
    // The code point has at least four hex digits, so "A" in font 4 at 13 pixels reads "font 4 at
    // 13, U+0041".
    snprintf(name, sizeof name, "font %d at %d, U+%04X", size.faceKey, size.pixels,
             (unsigned)codePoint);
    return name;
}

// Reads one font's glyphs up to "end" and checks them.
static bool CheckGlyphs(FILE *reference, const FontSize &size, bool every, size_t *count)
{
    Glyph missing;
    std::vector<bool> had;
    // One flag for each code point from 0 to 0x10FFFF, needed only when the characters not listed
    // are checked too.
    if (every)
        had.assign(LAST_CODE_POINT + 1, false);
    char word[16];
    while (fscanf(reference, " %15s", word) == 1 && strcmp(word, "end") != 0) {
        Glyph expected;
        uint32_t codePoint;
        if ((strcmp(word, "glyph") != 0 && strcmp(word, "missing") != 0) ||
            !ReadGlyph(reference, &codePoint, &expected))
            return false;
        // The "missing" line gives the picture expected of each unlisted character in the second
        // pass. It is compared like any other glyph but not counted as a character.
        if (strcmp(word, "missing") == 0)
            missing = expected;
        else
            (*count)++;
        // The code point comes straight from the input, so the bound keeps a larger number from
        // writing past the flags.
        if (every && codePoint <= LAST_CODE_POINT)
            had[codePoint] = true;
        if (!SameGlyph(GlyphOf(size, codePoint), expected))
            Fail("the glyph", Named(size, codePoint));
        if (HasGlyph(size, codePoint) != expected.found)
            Fail("whether it is had", Named(size, codePoint));
    }
    // With every false the loop ends at once: such a font may have characters the reference
    // doesn't list, so nothing can be said of them.
    for (uint32_t c = 0; every && c <= LAST_CODE_POINT; c++) {
        if (had[c])
            continue;
        if (HasGlyph(size, c))
            Fail("whether it is had", Named(size, c));
        else if (!SameGlyph(GlyphOf(size, c), missing))
            Fail("the missing glyph", Named(size, c));
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fputs("usage: checkfacetable REFERENCE\n", stderr);
        return 2;
    }
    FILE *reference = fopen(argv[1], "rb");
    if (!reference) {
        fprintf(stderr, "checkfacetable: cannot read %s\n", argv[1]);
        return 1;
    }
    char word[16];
    size_t fonts = 0, characters = 0;
    while (fscanf(reference, " %15s", word) == 1) {
        FontSize size;
        bool every = false;
        bool read;
        if (strcmp(word, "font") == 0) {
            // The order matters: the size stands before the glyphs in the stream, and CheckGlyphs
            // needs the size ResolveAsked fills in.
            read = ResolveAsked(reference, true, &size, &every) &&
                   CheckGlyphs(reference, size, every, &characters);
            fonts++;
        } else {
            // Any other keyword makes read false and ends the run as unreadable.
            read = strcmp(word, "resolve") == 0 && ResolveAsked(reference, false, &size, &every);
        }
        if (!read) {
            fprintf(stderr, "checkfacetable: %s cannot be read\n", argv[1]);
            return 1;
        }
    }
    fclose(reference);
    // A reference without a single "font" entry fails too, with 0 differences reported, so an
    // empty file can't pass as a match.
    if (fonts == 0 || failures > 0) {
        fprintf(stderr, "checkfacetable: %d differences from faces.cpp\n", failures);
        return 1;
    }
    printf("checkfacetable: %zu characters in %zu fonts as faces.cpp draws them\n", characters,
           fonts);
    return 0;
}
