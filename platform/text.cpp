// text.cpp - fonts and text drawing of the native layer.
//
// Glyphs come from the Liberation fonts through FreeType. "MS Serif" and the
// other serif faces map to Liberation Serif, fixed-pitch faces to Liberation
// Mono, everything else to Liberation Sans. A negative height is the
// character (em) height in pixels, a positive one the cell height. 8-bit text
// is Windows-1252.
//
// Sizes, metrics and pictures follow what the system gives for the same font
// files, so a line measures, breaks and draws here as it does there:
// - a cell height becomes the em height it scales to, rounded, made smaller
//   while the font's whole height (its Windows ascent and descent) would
//   round to more than the cell;
// - ascent, descent, internal and external leading, average and widest
//   character are the font's own figures scaled to the em height, each
//   rounded on its own;
// - a character measures its hinted width (the TrueType interpreter's
//   version 40, normal hinting), rounded to whole pixels: text extents, line
//   breaking and a line's background cell count that;
// - its picture is the outline hinted for black and white, filled in a box
//   of whole pixels around it that is cut at the cell's top and bottom, in
//   two colours (dropouts that would fall outside the box land inside it),
//   and the pen moves on by the advance of that hinting, so a drawn line's
//   ink can end a pixel or two before or after its cell;
// - DrawTextA breaks lines where the system does (see SplitLines).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <map>
#include <string>

#include "internal.h"

static const char FONT_DIRECTORY[] = "/usr/share/fonts/truetype/liberation/";

// ---- faces ----

enum FaceFamily { FAMILY_SANS, FAMILY_SERIF, FAMILY_MONO };

struct Face {
    FT_Face face;
    bool tried;
};

static FT_Library library;
static bool libraryTried;
static Face faces[3][4];  // family x (regular, bold, italic, bold italic)

static FaceFamily FamilyOf(const char *name)
{
    static const char *const serif[] = {"MS Serif", "Times New Roman", "Times", "Tms Rmn",
                                        "Serif", "Liberation Serif", "Georgia"};
    static const char *const mono[] = {"Courier", "Courier New", "Fixedsys", "Terminal",
                                       "Liberation Mono", "Lucida Console", "Consolas"};
    for (const char *candidate : serif)
        if (strcasecmp(name, candidate) == 0)
            return FAMILY_SERIF;
    for (const char *candidate : mono)
        if (strcasecmp(name, candidate) == 0)
            return FAMILY_MONO;
    return FAMILY_SANS;
}

static FT_Face OpenFace(FaceFamily family, int style)
{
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
        std::string path = std::string(FONT_DIRECTORY) + familyNames[family] + "-" +
                           styleNames[style] + ".ttf";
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

// A font resolved to a face and a pixel size, with its metrics.
struct FontSize {
    FT_Face face;
    FaceFamily family;
    int faceKey;
    int pixels;  // em height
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
};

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

static bool ResolveFont(const LOGFONTA &logFont, FontSize *size)
{
    memset(size, 0, sizeof *size);
    FaceFamily family = FamilyOf(logFont.lfFaceName);
    if (strcasecmp(logFont.lfFaceName, "System") == 0)
        family = FAMILY_SANS;
    bool bold = logFont.lfWeight >= 600;
    int style = (bold ? 1 : 0) + (logFont.lfItalic ? 2 : 0);
    FT_Face face = OpenFace(family, style);
    if (!face)
        return false;
    int unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    int winAscent = face->ascender, winDescent = -face->descender;
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    int fontHeight = winAscent + winDescent > 0 ? winAscent + winDescent : unitsPerEm;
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
    size->face = face;
    size->family = family;
    size->faceKey = family * 4 + style;
    size->pixels = pixels;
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
    size->italic = (style & 2) != 0;
    size->underline = logFont.lfUnderline != 0;
    size->strikeOut = logFont.lfStrikeOut != 0;
    return true;
}

// ---- glyphs ----

struct Glyph {
    int advance;      // what measuring counts
    int drawAdvance;  // how far the pen moves when the line is drawn
    int left;  // from the pen to the first column
    int top;   // from the baseline up to the first row
    int width;
    int rows;
    std::vector<uint8_t> bits;  // one byte per pixel, 0 or 1
};

static unsigned CodePoint(unsigned char c)
{
    static const unsigned short high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c >= 0x80 && c < 0xA0)
        return high[c - 0x80];
    return c;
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

static const Glyph &GlyphOf(const FontSize &size, unsigned char c)
{
    uint64_t key = ((uint64_t)size.faceKey << 40) | ((uint64_t)size.pixels << 8) | c;
    std::map<uint64_t, Glyph> &cache = GlyphCache();
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Glyph &glyph = cache[key];
    glyph.advance = glyph.drawAdvance = 0;
    glyph.left = glyph.top = glyph.width = glyph.rows = 0;
    FT_Face face = size.face;
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size.pixels) != 0)
        return glyph;
    FT_UInt index = FT_Get_Char_Index(face, CodePoint(c));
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

static int TextWidth(const FontSize &size, const char *text, int length)
{
    int width = 0;
    for (int i = 0; i < length; i++)
        width += GlyphOf(size, (unsigned char)text[i]).advance;
    return width;
}

static void Include(RECT *written, bool *any, const RECT &area)
{
    if (!*any) {
        *written = area;
        *any = true;
    } else {
        UnionRect(written, written, &area);
    }
}

// Draws one line with its top-left at (x, top), clipped to clip: the
// background cell as wide as the line measures, and the characters with the
// pen moving by their drawing advances.
static void DrawLine(Dc *dc, const Surface &surface, const FontSize &size, int x, int top,
                     const char *text, int length, const RECT &clip, RECT *written, bool *any)
{
    int width = TextWidth(size, text, length);
    int height = size.ascent + size.descent;
    if (dc->state.bkMode == OPAQUE) {
        RECT cell = {x, top, x + width, top + height};
        if (ClipRect(&cell, clip)) {
            FillSurface(surface, cell, dc->state.bkColor);
            Include(written, any, cell);
        }
    }
    uint32_t ink = surface.colour ? ColourToPixel(dc->state.textColor)
                                  : (uint32_t)ColourToMono(dc->state.textColor);
    int baseline = top + size.ascent;
    int pen = x;
    for (int i = 0; i < length; i++) {
        const Glyph &glyph = GlyphOf(size, (unsigned char)text[i]);
        int originX = pen + glyph.left;
        int originY = baseline - glyph.top;
        for (int gy = 0; gy < glyph.rows; gy++) {
            int py = originY + gy;
            if (py < clip.top || py >= clip.bottom)
                continue;
            for (int gx = 0; gx < glyph.width; gx++) {
                int px = originX + gx;
                if (px < clip.left || px >= clip.right || !glyph.bits[(size_t)gy * glyph.width + gx])
                    continue;
                PutPixel(surface, px, py, ink);
                RECT dot = {px, py, px + 1, py + 1};
                Include(written, any, dot);
            }
        }
        pen += glyph.drawAdvance;
    }
    if (size.underline) {
        RECT line = {x, baseline + 1, x + width, baseline + 2};
        if (ClipRect(&line, clip)) {
            FillSurface(surface, line, dc->state.textColor);
            Include(written, any, line);
        }
    }
}

// ---- fonts ----

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *description);

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = height;
    description.lfWidth = width;
    description.lfEscapement = escapement;
    description.lfOrientation = orientation;
    description.lfWeight = weight;
    description.lfItalic = (BYTE)italic;
    description.lfUnderline = (BYTE)underline;
    description.lfStrikeOut = (BYTE)strikeOut;
    description.lfCharSet = (BYTE)charSet;
    description.lfOutPrecision = (BYTE)outPrecision;
    description.lfClipPrecision = (BYTE)clipPrecision;
    description.lfQuality = (BYTE)quality;
    description.lfPitchAndFamily = (BYTE)pitchAndFamily;
    if (faceName) {
        strncpy(description.lfFaceName, faceName, LF_FACESIZE - 1);
        description.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    return CreateFontIndirectA(&description);
}

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *description)
{
    if (InjectedFailure("CreateFontA") || !description)
        return NULL;
    Font *font = new Font();
    font->logFont = *description;
    font->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    RegisterFont(font);
    return (HFONT)font;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    static const BYTE VARIABLE_PITCH_BIT = 0x01, VECTOR_BIT = 0x02, TRUETYPE_BIT = 0x04;
    static const BYTE familyBits[] = {FF_SWISS, FF_ROMAN, FF_MODERN};
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || !metrics || !ResolveFont(CurrentFont(record)->logFont, &size))
        return FALSE;
    memset(metrics, 0, sizeof *metrics);
    metrics->tmHeight = size.ascent + size.descent;
    metrics->tmAscent = size.ascent;
    metrics->tmDescent = size.descent;
    metrics->tmInternalLeading = size.internalLeading;
    metrics->tmExternalLeading = size.externalLeading;
    metrics->tmAveCharWidth = size.averageWidth;
    metrics->tmMaxCharWidth = size.widestWidth;
    metrics->tmWeight = size.weight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = (BYTE)size.firstChar;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = (BYTE)(size.firstChar + 1);
    metrics->tmBreakChar = (BYTE)(size.firstChar + 2);
    metrics->tmItalic = size.italic ? 0xFF : 0;
    metrics->tmUnderlined = size.underline ? 0xFF : 0;
    metrics->tmStruckOut = size.strikeOut ? 0xFF : 0;
    metrics->tmPitchAndFamily = (BYTE)(familyBits[size.family] | TRUETYPE_BIT | VECTOR_BIT |
                                       (size.family == FAMILY_MONO ? 0 : VARIABLE_PITCH_BIT));
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE extent)
{
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || !extent || count < 0 || (count > 0 && !text) ||
        !ResolveFont(CurrentFont(record)->logFont, &size))
        return FALSE;
    extent->cx = TextWidth(size, text, count);
    extent->cy = size.ascent + size.descent;
    return TRUE;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || count < 0 || (count > 0 && !text) ||
        !ResolveFont(CurrentFont(record)->logFont, &size))
        return FALSE;
    Surface surface = DcSurface(record, true);
    if (!surface.present)
        return TRUE;
    RECT written;
    bool any = false;
    DrawLine(record, surface, size, x, y, text, count, surface.clip, &written, &any);
    if (any && surface.window)
        NotifyWindowWrite(surface.window, written);
    return TRUE;
}

// ---- DrawTextA ----

struct TextLine {
    int start;
    int length;
};

static bool IsBreak(char c)
{
    return c == '\r' || c == '\n';
}

// ---- where a line may break ----
//
// Between two characters of a line there is a break opportunity as the
// Unicode line breaking algorithm finds one, in the form the system's own
// breaking follows: its rules for the line breaking classes of the
// Windows-1252 characters (no break before a space, after an opening
// bracket, around quotes; a break after spaces, hyphens and dashes; letters,
// numbers and their signs held together).

enum BreakClass {
    AL,  // letters and most symbols
    NU,  // digits
    SP,  // space
    BA,  // break after: tab, |, en dash, soft hyphen
    BB,  // break before: acute accent
    B2,  // break either side: em dash
    HY,  // hyphen-minus
    CL,  // closing punctuation: }
    CP,  // closing parenthesis: ) ]
    OP,  // opening punctuation: ( [ { and the low and inverted marks
    QU,  // quotation marks
    EX,  // ! ?
    IS,  // , . : ;
    SY,  // /
    PR,  // prefixes: $ + \ and the currency signs
    PO,  // postfixes: % per mille, cent, degree
    GL,  // no-break space
    IN,  // ellipsis
    CM,  // control characters, which attach to what they follow
};

static BreakClass BreakClassOf(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return NU;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0)
        return AL;
    switch (c) {
    case ' ':
        return SP;
    case '\t':
    case '|':
    case 0x96:
    case 0xAD:
        return BA;
    case 0xB4:
        return BB;
    case 0x97:
        return B2;
    case '-':
        return HY;
    case '}':
        return CL;
    case ')':
    case ']':
        return CP;
    case '(':
    case '[':
    case '{':
    case 0x82:
    case 0x84:
    case 0xA1:
    case 0xBF:
        return OP;
    case '"':
    case '\'':
    case 0x8B:
    case 0x91:
    case 0x92:
    case 0x93:
    case 0x94:
    case 0x9B:
    case 0xAB:
    case 0xBB:
        return QU;
    case '!':
    case '?':
        return EX;
    case ',':
    case '.':
    case ':':
    case ';':
        return IS;
    case '/':
        return SY;
    case '$':
    case '+':
    case '\\':
    case 0x80:
    case 0xA3:
    case 0xA4:
    case 0xA5:
    case 0xB1:
        return PR;
    case '%':
    case 0x89:
    case 0xA2:
    case 0xB0:
        return PO;
    case 0xA0:
        return GL;
    case 0x85:
        return IN;
    case 0x7F:
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
        return CM;
    default:
        return c < 0x20 ? CM : AL;
    }
}

// Whether a line that began at start may break before text[at] (start < at).
static bool BreaksBefore(const std::string &text, int start, int at)
{
    BreakClass after = BreakClassOf((unsigned char)text[at]);
    if (after == SP)
        return false;
    int before = at - 1;
    BreakClass previous = BreakClassOf((unsigned char)text[before]);
    if (after == CM) {
        if (previous != SP)
            return false;  // it belongs to what it follows
        after = AL;
    }
    bool spaces = false;
    while (before >= start && BreakClassOf((unsigned char)text[before]) == SP) {
        spaces = true;
        before--;
    }
    // a control character takes the class of what it follows
    while (before >= start && BreakClassOf((unsigned char)text[before]) == CM)
        before--;
    if (before < start)
        return spaces;
    previous = BreakClassOf((unsigned char)text[before]);
    if (previous == SP || previous == CM)
        previous = AL;
    if (spaces)
        return !(previous == OP || (previous == QU && after == OP) || (previous == B2 && after == B2));
    if (previous == GL || (after == GL && previous != BA && previous != HY))
        return false;
    if (after == CL || after == CP || after == EX || after == IS || after == SY)
        return false;
    if (previous == OP || (previous == B2 && after == B2))
        return false;
    if (previous == QU || after == QU)
        return false;
    if (after == BA || after == HY || previous == BB)
        return false;
    if (after == IN && (previous == AL || previous == EX || previous == IN || previous == NU))
        return false;
    if ((previous == AL && after == NU) || (previous == NU && after == AL))
        return false;
    if ((previous == PR || previous == PO) && after == AL)
        return false;
    if ((previous == CL || previous == CP || previous == NU) && (after == PO || after == PR))
        return false;
    if ((previous == PO || previous == PR) && (after == OP || after == NU))
        return false;
    if ((previous == HY || previous == IS || previous == NU || previous == SY) && after == NU)
        return false;
    if (previous == AL && after == AL)
        return false;
    if (previous == IS && after == AL)
        return false;
    if (((previous == AL || previous == NU) && after == OP) ||
        (previous == CP && (after == AL || after == NU)))
        return false;
    return true;
}

// Splits text into the lines DrawTextA shows. A line ends at CR or LF (a CR
// LF or LF CR pair ends one line). With word breaking, a line takes the
// characters that fit in the width and, unless the first one left over
// begins a word, gives back to the last break opportunity: so a word stays
// only if the space after it fits too. The spaces before a break stay on the
// line, less the last one on a centred or right-aligned line. A line with no
// opportunity keeps its first word whole, cut by the rectangle (or, when
// what fits ends in the spaces after that word, what fits), and the one
// space after it is skipped.
static void SplitLines(const FontSize &size, const std::string &text, UINT format, int width,
                       std::vector<TextLine> *lines)
{
    int length = (int)text.size();
    if (format & DT_SINGLELINE) {
        TextLine line = {0, length};
        lines->push_back(line);
        return;
    }
    int position = 0;
    do {
        int end = position;
        while (end < length && !IsBreak(text[end]))
            end++;
        int lineStart = position;
        do {
            int fit = 0, pen = 0;
            if (format & DT_WORDBREAK) {
                while (lineStart + fit < end) {
                    pen += GlyphOf(size, (unsigned char)text[lineStart + fit]).advance;
                    if (pen > width)
                        break;
                    fit++;
                }
            }
            if (!(format & DT_WORDBREAK) || lineStart + fit == end) {
                TextLine line = {lineStart, end - lineStart};
                lines->push_back(line);
                break;
            }
            int cut = lineStart + fit;
            if (fit == 0 || !BreaksBefore(text, lineStart, cut)) {
                cut--;
                while (cut > lineStart && !BreaksBefore(text, lineStart, cut))
                    cut--;
            }
            int next;
            if (cut > lineStart) {
                next = cut;
                if ((format & (DT_CENTER | DT_RIGHT)) && text[cut - 1] == ' ')
                    cut--;
            } else {
                // no opportunity: the first word whole
                cut = lineStart + fit;
                while (cut < end && text[cut] != ' ')
                    cut++;
                next = cut < end ? cut + 1 : cut;
            }
            TextLine line = {lineStart, cut - lineStart};
            lines->push_back(line);
            lineStart = next;
        } while (lineStart < end);
        position = end;
        if (position < length) {
            char first = text[position++];
            if (position < length && IsBreak(text[position]) && text[position] != first)
                position++;
        }
    } while (position < length);
}

// Removes the prefix characters: "&&" shows one ampersand, "&x" shows x.
static std::string StripPrefixes(const char *text, int length)
{
    std::string shown;
    for (int i = 0; i < length; i++) {
        if (text[i] == '&') {
            if (i + 1 < length && text[i + 1] == '&') {
                shown.push_back('&');
                i++;
            }
            continue;
        }
        shown.push_back(text[i]);
    }
    return shown;
}

int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || !text || !rect || !ResolveFont(CurrentFont(record)->logFont, &size))
        return 0;
    if (count == 0)
        return 0;
    int length = count < 0 ? (int)strlen(text) : count;
    if (length == 0) {
        // an empty line: nothing to see, but a line's height all the same
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return size.ascent + size.descent;
    }
    std::string shown =
        (format & DT_NOPREFIX) ? std::string(text, (size_t)length) : StripPrefixes(text, length);
    if (format & DT_SINGLELINE) {
        // line breaks do not break a single line and show nothing
        std::string joined;
        for (char c : shown)
            if (!IsBreak(c))
                joined.push_back(c);
        shown.swap(joined);
    }
    if (format & DT_EXPANDTABS) {
        std::string expanded;
        for (char c : shown) {
            if (c == '\t')
                expanded.append(8 - expanded.size() % 8, ' ');
            else
                expanded.push_back(c);
        }
        shown.swap(expanded);
    }
    int width = rect->right - rect->left;
    std::vector<TextLine> lines;
    SplitLines(size, shown, format, width, &lines);
    int lineHeight = size.ascent + size.descent +
                     ((format & DT_EXTERNALLEADING) ? size.externalLeading : 0);
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    int totalHeight = lineHeight * (int)lines.size();
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine &line : lines) {
            int lineWidth = TextWidth(size, shown.data() + line.start, line.length);
            if (lineWidth > widest)
                widest = lineWidth;
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + totalHeight;
        return totalHeight;
    }
    Surface surface = DcSurface(record, true);
    if (surface.present) {
        RECT clip = surface.clip;
        if (!(format & DT_NOCLIP))
            ClipRect(&clip, *rect);
        RECT written;
        bool any = false;
        int y = top;
        for (const TextLine &line : lines) {
            const char *start = shown.data() + line.start;
            int lineWidth = TextWidth(size, start, line.length);
            int x = rect->left;
            if (format & DT_CENTER)
                x = (rect->left + rect->right - lineWidth) / 2;
            else if (format & DT_RIGHT)
                x = rect->right - lineWidth;
            if (!IsRectEmpty(&clip))
                DrawLine(record, surface, size, x, y, start, line.length, clip, &written, &any);
            y += lineHeight;
        }
        if (any && surface.window)
            NotifyWindowWrite(surface.window, written);
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - rect->top + totalHeight;
    return totalHeight;
}
