// faces.cpp - the faces of the native layer's text: the Liberation fonts
// through FreeType. "MS Serif" and the other serif faces map to Liberation
// Serif, fixed-pitch faces to Liberation Mono, everything else to Liberation
// Sans. What a Liberation face lacks comes from the linked faces, DejaVu
// Serif, Droid Sans Fallback and then NanumGothic. A negative height is the
// character (em) height in pixels, a positive one the cell height. 8-bit
// text is Windows-1252.
//
// Sizes, metrics and pictures follow what the system gives for the same font
// files:
// - a cell height becomes the em height it scales to, rounded, made smaller
//   while the font's whole height (its Windows ascent and descent) would
//   round to more than the cell;
// - ascent, descent, internal and external leading, average and widest
//   character are the font's own figures scaled to the em height, each
//   rounded on its own;
// - a character measures its hinted width (the TrueType interpreter's
//   version 40, normal hinting), rounded to whole pixels;
// - its picture is the outline hinted for black and white, filled in a box
//   of whole pixels around it that is cut at the cell's top and bottom, in
//   two colours (dropouts that would fall outside the box land inside it),
//   and the pen moves on by the advance of that hinting.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <string.h>
#include <strings.h>

#include <map>
#include <string>

#include "fontface.h"

static const char FONT_DIRECTORY[] = "/usr/share/fonts/truetype/liberation/";

struct Face {
    FT_Face face;
    bool tried;
};

static FT_Library library;
static bool libraryTried;
static Face faces[3][4];  // family x (regular, bold, italic, bold italic)

// The faces that stand in for the characters a face lacks, in the order
// they are asked: a character comes from the first that has it.
struct LinkedFont {
    FaceFamily family;  // the face asked for by its own name
    const char *path;
};
static const LinkedFont LINKED_FONTS[] = {
    {FAMILY_LINKED_SERIF, "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"},
    {FAMILY_LINKED, "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
    {FAMILY_LINKED_HANGUL, "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"},
};
static_assert(sizeof LINKED_FONTS / sizeof LINKED_FONTS[0] == LINKED_FACE_COUNT,
              "a linked face for each em height of a font");

static bool IsLinked(FaceFamily family)
{
    for (const LinkedFont &linked : LINKED_FONTS)
        if (linked.family == family)
            return true;
    return false;
}

static FT_Face OpenFace(FaceFamily family, int style);

static FT_Face LinkedFace(int which)
{
    static FT_Face linked[LINKED_FACE_COUNT];
    static bool tried[LINKED_FACE_COUNT];
    if (!tried[which]) {
        tried[which] = true;
        if (!OpenFace(FAMILY_SANS, 0) ||
            FT_New_Face(library, LINKED_FONTS[which].path, 0, &linked[which]) != 0)
            linked[which] = NULL;
    }
    return linked[which];
}

static FT_Face OpenFace(FaceFamily family, int style)
{
    for (int which = 0; which < LINKED_FACE_COUNT; which++) {
        if (LINKED_FONTS[which].family == family) {
            FT_Face linked = LinkedFace(which);
            return linked ? linked : OpenFace(FAMILY_SANS, 0);
        }
    }
    static const char *const familyNames[] = {"LiberationSans", "LiberationSerif",
                                              "LiberationMono"};
    static const char *const styleNames[] = {"Regular", "Bold", "Italic", "BoldItalic"};
    if (!libraryTried) {
        libraryTried = true;
        if (FT_Init_FreeType(&library) != 0) {
            library = NULL;
        } else {
            // the default of the system's FreeType, whatever the environment says
            FT_UInt version = TT_INTERPRETER_VERSION_40;
            FT_Property_Set(library, "truetype", "interpreter-version", &version);
        }
    }
    if (!library)
        return NULL;
    Face &slot = faces[family][style];
    if (!slot.tried) {
        slot.tried = true;
        std::string path =
            std::string(FONT_DIRECTORY) + familyNames[family] + "-" + styleNames[style] + ".ttf";
        if (FT_New_Face(library, path.c_str(), 0, &slot.face) != 0)
            slot.face = NULL;
    }
    if (slot.face)
        return slot.face;
    if (style != 0)
        return OpenFace(family, 0);
    if (family != FAMILY_SANS)
        return OpenFace(FAMILY_SANS, 0);
    return NULL;
}

// numerator / denominator rounded to the nearest, halves away from zero
static int RoundDiv(int64_t numerator, int64_t denominator)
{
    if (numerator < 0)
        return -(int)((-numerator + denominator / 2) / denominator);
    return (int)((numerator + denominator / 2) / denominator);
}

static const int LARGEST_EM = 1000;

// The em height of a font asked for by its cell height: the one the cell
// scales to, less while the font's whole height would round to more.
static int EmOfCell(int cell, int unitsPerEm, int fontHeight)
{
    int pixels = RoundDiv((int64_t)cell * unitsPerEm, fontHeight);
    if (pixels > LARGEST_EM)
        pixels = LARGEST_EM;
    while (pixels > 1 && RoundDiv((int64_t)fontHeight * pixels, unitsPerEm) > cell)
        pixels--;
    return pixels < 1 ? 1 : pixels;
}

static int UnitsPerEm(FT_Face face)
{
    return face->units_per_EM ? face->units_per_EM : 2048;
}

// The font's whole height in its units, its Windows ascent and descent.
static int WindowsHeight(FT_Face face, int *winAscent, int *winDescent)
{
    *winAscent = face->ascender;
    *winDescent = -face->descender;
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        *winAscent = os2->usWinAscent;
        *winDescent = os2->usWinDescent;
    }
    return *winAscent + *winDescent > 0 ? *winAscent + *winDescent : UnitsPerEm(face);
}

bool ResolveFont(const LOGFONTA &logFont, FontSize *size)
{
    *size = FontSize();
    int key = FaceKeyOf(logFont);
    FaceFamily family = (FaceFamily)(key / 4);
    int style = key % 4;
    bool bold = (style & 1) != 0;
    FT_Face face = OpenFace(family, style);
    if (!face)
        return false;
    int unitsPerEm = UnitsPerEm(face);
    int winAscent, winDescent;
    int fontHeight = WindowsHeight(face, &winAscent, &winDescent);
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    // the leading the font asks for beyond its Windows height
    int lineGap = 0;
    TT_HoriHeader *hhea = (TT_HoriHeader *)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    if (hhea)
        lineGap = hhea->Line_Gap - (fontHeight - (hhea->Ascender - hhea->Descender));
    if (lineGap < 0)
        lineGap = 0;
    int height = logFont.lfHeight;
    if (height == 0)
        height = 16;
    int pixels;
    if (height < 0)
        pixels = height < -LARGEST_EM ? LARGEST_EM : -height;
    else
        pixels = EmOfCell(height, unitsPerEm, fontHeight);
    size->family = family;
    size->faceKey = family * 4 + style;
    size->pixels = pixels;
    // the linked faces are asked for by the same height: by a cell height
    // each comes to an em of its own
    for (int which = 0; which < LINKED_FACE_COUNT; which++) {
        size->linkedPixels[which] = pixels;
        FT_Face linked = LinkedFace(which);
        if (height > 0 && linked) {
            int linkedAscent, linkedDescent;
            size->linkedPixels[which] = EmOfCell(
                height, UnitsPerEm(linked), WindowsHeight(linked, &linkedAscent, &linkedDescent));
        }
    }
    size->ascent = RoundDiv((int64_t)winAscent * pixels, unitsPerEm);
    size->descent = RoundDiv((int64_t)winDescent * pixels, unitsPerEm);
    size->internalLeading = RoundDiv((int64_t)(fontHeight - unitsPerEm) * pixels, unitsPerEm);
    size->externalLeading = RoundDiv((int64_t)lineGap * pixels, unitsPerEm);
    int average = os2 ? os2->xAvgCharWidth : unitsPerEm / 2;
    size->averageWidth = RoundDiv((int64_t)average * pixels, unitsPerEm);
    size->widestWidth = RoundDiv((int64_t)(face->bbox.xMax - face->bbox.xMin) * pixels, unitsPerEm);
    size->weight = os2 && os2->usWeightClass ? os2->usWeightClass : (bold ? FW_BOLD : FW_NORMAL);
    size->firstChar = os2 && os2->usFirstCharIndex >= 2 ? os2->usFirstCharIndex - 2 : 0;
    if (size->firstChar > 0xFD)
        size->firstChar = 0xFD;
    size->firstUnicode = os2 ? os2->usFirstCharIndex : 0x20;
    size->lastUnicode = os2 ? os2->usLastCharIndex : 0xFF;
    size->italic = (style & 2) != 0;
    size->underline = logFont.lfUnderline != 0;
    size->strikeOut = logFont.lfStrikeOut != 0;
    return true;
}

// Rendered glyphs, kept for the life of the program: never destroyed.
static std::map<uint64_t, Glyph> &GlyphCache(void)
{
    static std::map<uint64_t, Glyph> *cache = new std::map<uint64_t, Glyph>();
    return *cache;
}

// Copies a rendered bitmap (black and white or grey) into a glyph's bits.
static void TakeBits(const FT_Bitmap &bitmap, Glyph *glyph)
{
    glyph->width = (int)bitmap.width;
    glyph->rows = (int)bitmap.rows;
    glyph->bits.assign((size_t)glyph->width * glyph->rows, 0);
    for (int y = 0; y < glyph->rows; y++) {
        const unsigned char *row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < glyph->width; x++) {
            int on;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                on = (row[x / 8] >> (7 - x % 8)) & 1;
            else
                on = row[x] >= 128;
            glyph->bits[(size_t)y * glyph->width + x] = (uint8_t)on;
        }
    }
}

// The face of the font that has the character, its glyph index there and its
// em height: the font's own face when it has it or no face has it (its
// missing-character glyph), else the first linked face that has it. Only the
// Liberation faces are linked; a linked face asked for by its name is not,
// and no linked face stands in for a control character (NanumGothic maps
// them to blank glyphs; the system draws the font's own box).
static FT_Face FaceFor(const FontSize &size, uint32_t codePoint, FT_UInt *index, int *pixels)
{
    FT_Face face = OpenFace(size.family, size.faceKey % 4);
    *index = face ? FT_Get_Char_Index(face, codePoint) : 0;
    *pixels = size.pixels;
    if (!face || *index != 0 || IsLinked(size.family) || codePoint < 0x20)
        return face;
    for (int which = 0; which < LINKED_FACE_COUNT; which++) {
        FT_Face linked = LinkedFace(which);
        FT_UInt linkedIndex = linked ? FT_Get_Char_Index(linked, codePoint) : 0;
        if (linkedIndex != 0) {
            *index = linkedIndex;
            *pixels = size.linkedPixels[which];
            return linked;
        }
    }
    return face;
}

bool HasGlyph(const FontSize &size, uint32_t codePoint)
{
    FT_UInt index;
    int pixels;
    return FaceFor(size, codePoint, &index, &pixels) && index != 0;
}

const Glyph &GlyphOf(const FontSize &size, uint32_t codePoint)
{
    FT_UInt index;
    int facePixels;
    FT_Face face = FaceFor(size, codePoint, &index, &facePixels);
    bool linked = face && face != OpenFace(size.family, size.faceKey % 4);
    // a linked face's glyph is cut at the font's own cell: both heights count
    uint64_t key = ((uint64_t)size.faceKey << 44) | ((uint64_t)(linked ? facePixels : 0) << 34) |
                   ((uint64_t)size.pixels << 24) | (codePoint & 0xFFFFFF);
    std::map<uint64_t, Glyph> &cache = GlyphCache();
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Glyph &glyph = cache[key];
    glyph.advance = glyph.drawAdvance = 0;
    glyph.left = glyph.top = glyph.width = glyph.rows = 0;
    glyph.found = index != 0;
    glyph.index = (int)index;
    glyph.linked = linked;
    FT_UInt pixels = (FT_UInt)facePixels;
    if (!face || FT_Set_Pixel_Sizes(face, 0, pixels) != 0)
        return glyph;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = (int)((slot->advance.x + 32) >> 6);
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0)
        return glyph;
    glyph.drawAdvance = (int)((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0) {
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            TakeBits(slot->bitmap, &glyph);
        }
        return glyph;
    }
    // the box of whole pixels around the hinted outline, cut at the cell
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    int left = (int)(box.xMin >> 6), right = (int)((box.xMax + 63) >> 6);
    int top = (int)((box.yMax + 63) >> 6), bottom = (int)(box.yMin >> 6);
    if (top > size.ascent)
        top = size.ascent;
    if (bottom < -size.descent)
        bottom = -size.descent;
    glyph.left = left;
    glyph.top = top;
    if (right <= left || top <= bottom)
        return glyph;
    std::vector<unsigned char> buffer;
    FT_Bitmap bitmap;
    memset(&bitmap, 0, sizeof bitmap);
    bitmap.width = (unsigned)(right - left);
    bitmap.rows = (unsigned)(top - bottom);
    bitmap.pitch = (int)((bitmap.width + 7) / 8);
    bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
    bitmap.num_grays = 2;
    buffer.assign((size_t)bitmap.pitch * bitmap.rows, 0);
    bitmap.buffer = buffer.data();
    FT_Outline_Translate(&slot->outline, -(FT_Pos)left * 64, -(FT_Pos)bottom * 64);
    if (FT_Outline_Get_Bitmap(library, &slot->outline, &bitmap) == 0)
        TakeBits(bitmap, &glyph);
    return glyph;
}
