// text.cpp - fonts and text drawing of the native layer.
//
// Glyphs come from the Liberation fonts through FreeType, hinted and rendered
// without antialiasing, so text is drawn in exactly two colours as the
// system's non-antialiased text is. "MS Serif" and the other serif faces map
// to Liberation Serif, fixed-pitch faces to Liberation Mono, everything else
// to Liberation Sans. A negative height is the character (em) height in
// pixels, a positive one the cell height. 8-bit text is Windows-1252.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string.h>
#include <strings.h>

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
        if (FT_Init_FreeType(&library) != 0)
            library = NULL;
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
    int faceKey;
    int pixels;  // em height
    int ascent;
    int descent;
    int externalLeading;
    int averageWidth;
    bool underline;
};

static int RoundDiv(int64_t numerator, int64_t denominator)
{
    return (int)((numerator + denominator / 2) / denominator);
}

static bool ResolveFont(const LOGFONTA &logFont, FontSize *size)
{
    memset(size, 0, sizeof *size);
    FaceFamily family = FamilyOf(logFont.lfFaceName);
    if (strcasecmp(logFont.lfFaceName, "System") == 0)
        family = FAMILY_SANS;
    int style = (logFont.lfWeight >= 600 ? 1 : 0) + (logFont.lfItalic ? 2 : 0);
    FT_Face face = OpenFace(family, style);
    if (!face)
        return false;
    int unitsPerEm = face->units_per_EM ? face->units_per_EM : 2048;
    int winAscent = face->ascender, winDescent = -face->descender, lineGap = 0;
    TT_OS2 *os2 = (TT_OS2 *)FT_Get_Sfnt_Table(face, FT_SFNT_OS2);
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    TT_HoriHeader *hhea = (TT_HoriHeader *)FT_Get_Sfnt_Table(face, FT_SFNT_HHEA);
    if (hhea)
        lineGap = hhea->Line_Gap;
    int pixels;
    int height = logFont.lfHeight;
    if (height == 0)
        height = 16;
    if (height < 0) {
        pixels = -height;
    } else {
        pixels = RoundDiv((int64_t)height * unitsPerEm, winAscent + winDescent);
        if (pixels < 1)
            pixels = 1;
    }
    if (pixels > 1000)
        pixels = 1000;
    size->face = face;
    size->faceKey = family * 4 + style;
    size->pixels = pixels;
    size->ascent = RoundDiv((int64_t)winAscent * pixels, unitsPerEm);
    size->descent = RoundDiv((int64_t)winDescent * pixels, unitsPerEm);
    size->externalLeading = RoundDiv((int64_t)lineGap * pixels, unitsPerEm);
    size->underline = logFont.lfUnderline != 0;
    int average = os2 ? os2->xAvgCharWidth : unitsPerEm / 2;
    size->averageWidth = RoundDiv((int64_t)average * pixels, unitsPerEm);
    return true;
}

// ---- glyphs ----

struct Glyph {
    int advance;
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

static const Glyph &GlyphOf(const FontSize &size, unsigned char c)
{
    uint64_t key = ((uint64_t)size.faceKey << 40) | ((uint64_t)size.pixels << 8) | c;
    std::map<uint64_t, Glyph> &cache = GlyphCache();
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    Glyph &glyph = cache[key];
    glyph.advance = 0;
    glyph.left = glyph.top = glyph.width = glyph.rows = 0;
    FT_Face face = size.face;
    if (FT_Set_Pixel_Sizes(face, 0, (FT_UInt)size.pixels) != 0)
        return glyph;
    if (FT_Load_Char(face, CodePoint(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) !=
        0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = (int)((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = (int)slot->bitmap.width;
    glyph.rows = (int)slot->bitmap.rows;
    glyph.bits.assign((size_t)glyph.width * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; y++) {
        const unsigned char *row = slot->bitmap.buffer + y * slot->bitmap.pitch;
        for (int x = 0; x < glyph.width; x++) {
            int on;
            if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                on = (row[x / 8] >> (7 - x % 8)) & 1;
            else
                on = row[x] >= 128;
            glyph.bits[(size_t)y * glyph.width + x] = (uint8_t)on;
        }
    }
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

// Draws one line with its top-left at (x, top), clipped to clip.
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
        pen += glyph.advance;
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
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || !metrics || !ResolveFont(CurrentFont(record)->logFont, &size))
        return FALSE;
    memset(metrics, 0, sizeof *metrics);
    metrics->tmHeight = size.ascent + size.descent;
    metrics->tmAscent = size.ascent;
    metrics->tmDescent = size.descent;
    metrics->tmInternalLeading = metrics->tmHeight - size.pixels;
    metrics->tmExternalLeading = size.externalLeading;
    metrics->tmAveCharWidth = size.averageWidth;
    metrics->tmMaxCharWidth = size.pixels * 2;
    metrics->tmWeight = CurrentFont(record)->logFont.lfWeight ? CurrentFont(record)->logFont.lfWeight
                                                               : FW_NORMAL;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = CurrentFont(record)->logFont.lfItalic;
    metrics->tmUnderlined = CurrentFont(record)->logFont.lfUnderline;
    metrics->tmPitchAndFamily = 0x06;  // variable pitch, TrueType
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

// Splits text into the lines DrawTextA shows: at CR, LF or CR LF, and with
// word breaking between words where a line would pass width (the spaces at a
// break are dropped). A word wider than the whole line stands alone on its
// line and is clipped.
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
        while (true) {
            int cut = -1;
            if (format & DT_WORDBREAK) {
                int pen = 0;
                int lastBreak = -1;
                for (int i = lineStart; i < end; i++) {
                    int advance = GlyphOf(size, (unsigned char)text[i]).advance;
                    if (text[i] != ' ' && pen + advance > width && i > lineStart) {
                        if (lastBreak >= 0) {
                            cut = lastBreak;
                        } else {
                            cut = i;
                            while (cut < end && text[cut] != ' ')
                                cut++;
                        }
                        break;
                    }
                    if (text[i] == ' ' && i > lineStart && text[i - 1] != ' ')
                        lastBreak = i;
                    pen += advance;
                }
            }
            if (cut < 0 || cut >= end) {
                TextLine line = {lineStart, end - lineStart};
                lines->push_back(line);
                break;
            }
            TextLine line = {lineStart, cut - lineStart};
            lines->push_back(line);
            lineStart = cut;
            while (lineStart < end && text[lineStart] == ' ')
                lineStart++;
            if (lineStart >= end)
                break;
        }
        position = end;
        if (position < length && text[position] == '\r')
            position++;
        if (position < length && text[position] == '\n')
            position++;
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
    int length = count < 0 ? (int)strlen(text) : count;
    if (length == 0) {
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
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
