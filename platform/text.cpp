// text.cpp - fonts and text drawing of the native layer: font objects,
// metrics, measuring, line breaking and drawing. The faces and the pictures
// of the characters come from fontface.h (FreeType natively, a baked table
// where there is none), so a line measures, breaks and draws here as it does
// on the system:
// - a character measures its hinted width, rounded to whole pixels: text
//   extents, line breaking and a line's background cell count that;
// - the pen moves on by the advance of the black-and-white hinting, so a
//   drawn line's ink can end a pixel or two before or after its cell;
// - DrawTextW breaks lines where the system does (see SplitLines);
// - a line goes where the context's text alignment and its mapping put it
//   (see OutputLine), at the font's size in device pixels whatever the scale.
// Text is drawn through one wide path: the 8-bit calls take Windows-1252,
// the wide ones UTF-16, both made Unicode characters before anything else.
#include <string.h>
#include <strings.h>

#include <string>

#include "fontface.h"
#include "internal.h"

// ---- characters ----

typedef std::vector<uint32_t> Characters;

static Characters CharactersOf1252(const char *text, int length)
{
    Characters characters((size_t)length);
    for (int i = 0; i < length; i++)
        characters[(size_t)i] = CodePointOf1252((unsigned char)text[i]);
    return characters;
}

// Each UTF-16 unit is a character, as the system draws them: the halves of a
// surrogate pair are two characters that no face has.
static Characters CharactersOfWide(const WCHAR *text, int length)
{
    return Characters(text, text + length);
}

// ---- drawing ----

static int TextWidth(const FontSize &size, const uint32_t *text, int length)
{
    int width = 0;
    for (int i = 0; i < length; i++)
        width += GlyphOf(size, text[i]).advance;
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
                     const uint32_t *text, int length, const RECT &clip, RECT *written, bool *any)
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
        const Glyph &glyph = GlyphOf(size, text[i]);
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

// Draws a line the way TextOutW does: at reference point (x, y), in logical
// units, or at the current position with TA_UPDATECP, placed by the
// context's alignment and then drawn in device pixels, the characters never
// mirrored (in a context laid out right to left, the line's place is the
// mirror image of where it would go left to right, its reading the same);
// with TA_UPDATECP the current position moves past the line, leftwards for
// TA_RIGHT, not at all for TA_CENTER. Nothing is drawn without a surface or
// within an empty clip; the position moves all the same.
// The line once for each rectangle of the context's clipping, within the
// device rectangle within when there is one.
static void OutputLine(Dc *dc, const Surface &surface, const FontSize &size, int x, int y,
                       const uint32_t *text, int length, const RECT *within, RECT *written, bool *any)
{
    DcState &s = dc->state;
    bool updateCp = (s.textAlign & TA_UPDATECP) != 0;
    if (updateCp)
        x = s.position.x, y = s.position.y;
    int width = TextWidth(size, text, length);
    POINT point = LogicalToDevice(dc, x, y);
    UINT horizontal = s.textAlign & TA_CENTER, vertical = s.textAlign & TA_BASELINE;
    int before = horizontal == TA_CENTER ? width / 2 : horizontal == TA_RIGHT ? width : 0;
    // mirrored, the line's far edge is at the point, as on the system
    bool mirrored = (s.layout & LAYOUT_RTL) != 0;
    int left = mirrored ? point.x + before - width : point.x - before;
    int top = vertical == TA_BASELINE ? point.y - size.ascent
              : vertical == TA_BOTTOM ? point.y - size.ascent - size.descent
                                      : point.y;
    for (int i = 0; surface.present && i < ClipPartCount(surface); i++) {
        RECT clip = ClipPart(surface, i);
        if ((!within || ClipRect(&clip, *within)) && !IsRectEmpty(&clip))
            DrawLine(dc, surface, size, left, top, text, length, clip, written, any);
    }
    if (updateCp && horizontal != TA_CENTER) {
        int forward = (horizontal == TA_RIGHT) != mirrored ? -width : width;
        s.position.x = DeviceToLogical(dc, point.x + forward, point.y).x;
    }
}

// ---- fonts ----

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

// The font keeps its description in 8-bit characters: the face names the
// layer knows are all ASCII, any other character stands as '?'.
static void NarrowFaceName(const WCHAR *wide, char *narrow)
{
    int i = 0;
    for (; wide && i < LF_FACESIZE - 1 && wide[i]; i++)
        narrow[i] = wide[i] < 0x80 ? (char)wide[i] : '?';
    memset(narrow + i, 0, (size_t)(LF_FACESIZE - i));
}

HFONT WINAPI CreateFontIndirectW(const LOGFONTW *description)
{
    if (!description)
        return NULL;
    LOGFONTA narrow;
    memcpy(&narrow, description, offsetof(LOGFONTA, lfFaceName));
    NarrowFaceName(description->lfFaceName, narrow.lfFaceName);
    return CreateFontIndirectA(&narrow);
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCWSTR faceName)
{
    char narrow[LF_FACESIZE];
    NarrowFaceName(faceName, narrow);
    return CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                       strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily,
                       faceName ? narrow : NULL);
}

// The metrics both forms report; the characters' range as the 8-bit form has it.
static bool MetricsOf(HDC dc, TEXTMETRICA *metrics, FontSize *size)
{
    static const BYTE VARIABLE_PITCH_BIT = 0x01, VECTOR_BIT = 0x02, TRUETYPE_BIT = 0x04;
    static const BYTE familyBits[] = {FF_SWISS, FF_ROMAN, FF_MODERN, FF_SWISS, FF_SWISS, FF_ROMAN};
    Dc *record = LookupDc(dc);
    if (!record || !metrics || !ResolveFont(CurrentFont(record)->logFont, size))
        return false;
    memset(metrics, 0, sizeof *metrics);
    metrics->tmHeight = size->ascent + size->descent;
    metrics->tmAscent = size->ascent;
    metrics->tmDescent = size->descent;
    metrics->tmInternalLeading = size->internalLeading;
    metrics->tmExternalLeading = size->externalLeading;
    metrics->tmAveCharWidth = size->averageWidth;
    metrics->tmMaxCharWidth = size->widestWidth;
    metrics->tmWeight = size->weight;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = (BYTE)size->firstChar;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = (BYTE)(size->firstChar + 1);
    metrics->tmBreakChar = (BYTE)(size->firstChar + 2);
    metrics->tmItalic = size->italic ? 0xFF : 0;
    metrics->tmUnderlined = size->underline ? 0xFF : 0;
    metrics->tmStruckOut = size->strikeOut ? 0xFF : 0;
    metrics->tmPitchAndFamily = (BYTE)(familyBits[size->family] | TRUETYPE_BIT | VECTOR_BIT |
                                       (size->family == FAMILY_MONO ? 0 : VARIABLE_PITCH_BIT));
    return true;
}

BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    FontSize size;
    return MetricsOf(dc, metrics, &size) ? TRUE : FALSE;
}

BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics)
{
    TEXTMETRICA narrow;
    FontSize size;
    if (!metrics || !MetricsOf(dc, &narrow, &size))
        return FALSE;
    memcpy(metrics, &narrow, offsetof(TEXTMETRICA, tmFirstChar));
    // the face's own range; the default and break characters as the 8-bit form has them
    metrics->tmFirstChar = (WCHAR)size.firstUnicode;
    metrics->tmLastChar = (WCHAR)size.lastUnicode;
    metrics->tmDefaultChar = narrow.tmDefaultChar;
    metrics->tmBreakChar = narrow.tmBreakChar;
    metrics->tmItalic = narrow.tmItalic;
    metrics->tmUnderlined = narrow.tmUnderlined;
    metrics->tmStruckOut = narrow.tmStruckOut;
    metrics->tmPitchAndFamily = narrow.tmPitchAndFamily;
    metrics->tmCharSet = narrow.tmCharSet;
    return TRUE;
}

static BOOL TextExtent(HDC dc, const Characters &text, LPSIZE extent)
{
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || !extent || !ResolveFont(CurrentFont(record)->logFont, &size))
        return FALSE;
    extent->cx = TextWidth(size, text.data(), (int)text.size());
    extent->cy = size.ascent + size.descent;
    return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE extent)
{
    if (count < 0 || (count > 0 && !text))
        return FALSE;
    return TextExtent(dc, CharactersOf1252(text, count), extent);
}

BOOL WINAPI GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, LPSIZE extent)
{
    if (count < 0 || (count > 0 && !text))
        return FALSE;
    return TextExtent(dc, CharactersOfWide(text, count), extent);
}

static BOOL TextOut(HDC dc, int x, int y, const Characters &text)
{
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || !ResolveFont(CurrentFont(record)->logFont, &size))
        return FALSE;
    Surface surface = DcSurface(record, true);
    if (LeavePixelsOut(surface, NULL))
        surface.present = false;  // laid out and placed all the same
    RECT written;
    bool any = false;
    OutputLine(record, surface, size, x, y, text.data(), (int)text.size(), NULL, &written, &any);
    if (any && surface.window)
        NotifyWindowWrite(surface.window, written);
    return TRUE;
}

BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    if (count < 0 || (count > 0 && !text))
        return FALSE;
    return TextOut(dc, x, y, CharactersOf1252(text, count));
}

BOOL WINAPI TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    if (count < 0 || (count > 0 && !text))
        return FALSE;
    return TextOut(dc, x, y, CharactersOfWide(text, count));
}

// Each UTF-16 unit is a character here, as the system takes them.
DWORD WINAPI GetGlyphIndicesW(HDC dc, LPCWSTR text, int count, LPWORD indices, DWORD flags)
{
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || count < 0 || (count > 0 && (!text || !indices)) ||
        !ResolveFont(CurrentFont(record)->logFont, &size))
        return GDI_ERROR;
    for (int i = 0; i < count; i++) {
        const Glyph &glyph = GlyphOf(size, text[i]);
        bool own = glyph.found && !glyph.linked;
        if (own)
            indices[i] = (WORD)glyph.index;
        else
            indices[i] = (flags & GGI_MARK_NONEXISTING_GLYPHS) ? 0xFFFF : 0;
    }
    return (DWORD)count;
}

// ---- DrawTextW ----

struct TextLine {
    int start;
    int length;
};

static bool IsBreak(uint32_t c)
{
    return c == '\r' || c == '\n';
}

// ---- where a line may break ----
//
// Between two characters of a line there is a break opportunity as the
// Unicode line breaking algorithm finds one, in the form the system's own
// breaking follows: no break before a space, after an opening bracket,
// around quotes; a break after spaces, hyphens and dashes; letters, numbers
// and their signs held together. East Asian characters (ideographs, kana,
// Hangul syllables, fullwidth forms) may break on either side, except before
// closing punctuation (、。」）！ and the like), small kana, the prolonged
// sound mark and the iteration marks, after opening punctuation (「（ and the
// like), and between an ideograph and an ellipsis.

enum BreakClass {
    AL,  // letters and most symbols
    NU,  // digits
    SP,  // space
    BA,  // break after: tab, |, en dash, soft hyphen, ideographic space
    BB,  // break before: acute accent
    B2,  // break either side: em dash
    HY,  // hyphen-minus
    CL,  // closing punctuation: } and the East Asian closing marks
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
    CM,  // control characters and combining marks, which attach to what they follow
    ID,  // ideographs, kana, Hangul syllables, most fullwidth forms
    NS,  // no break before: small kana, prolonged sound mark, iteration marks
    ZW,  // zero width space: no break before it, one after it even before a space
};

// The classes of characters beyond Latin-1, by ranges in order; what no
// range holds is AL.
struct BreakRange {
    uint32_t first, last;
    BreakClass breakClass;
};

static const BreakRange breakRanges[] = {
    {0x0300, 0x036F, CM},   {0x037E, 0x037E, IS},   {0x0483, 0x0489, CM},
    {0x0589, 0x0589, IS},   {0x0591, 0x05BD, CM},   {0x060C, 0x060D, IS},
    {0x0610, 0x061A, CM},   {0x064B, 0x065F, CM},   {0x066A, 0x066A, PO},
    {0x0900, 0x0903, CM},   {0x093A, 0x093C, CM},   {0x093E, 0x094F, CM},
    {0x0951, 0x0957, CM},   {0x0962, 0x0963, CM},   {0x1AB0, 0x1AFF, CM},
    {0x1DC0, 0x1DFF, CM},   {0x2000, 0x2006, BA},   {0x2007, 0x2007, GL},
    {0x2008, 0x200A, BA},   {0x200B, 0x200B, ZW},   {0x200D, 0x200D, CM},
    {0x2010, 0x2010, BA},   {0x2011, 0x2011, GL},   {0x2012, 0x2013, BA},
    {0x2014, 0x2014, B2},   {0x2018, 0x2019, QU},   {0x201A, 0x201A, OP},
    {0x201B, 0x201D, QU},   {0x201E, 0x201E, OP},   {0x201F, 0x201F, QU},
    {0x2024, 0x2026, IN},   {0x2027, 0x2027, BA},   {0x202F, 0x202F, GL},
    {0x2030, 0x2037, PO},   {0x2039, 0x203A, QU},   {0x203C, 0x203D, NS},
    {0x2044, 0x2044, IS},   {0x2045, 0x2045, OP},   {0x2046, 0x2046, CL},
    {0x2047, 0x2049, NS},   {0x2056, 0x2056, BA},   {0x2058, 0x205B, BA},
    {0x205D, 0x205F, BA},   {0x2060, 0x2060, GL},   {0x207D, 0x207D, OP},
    {0x207E, 0x207E, CL},   {0x208D, 0x208D, OP},   {0x208E, 0x208E, CL},
    {0x20A0, 0x20A6, PR},   {0x20A7, 0x20A7, PO},   {0x20A8, 0x20B5, PR},
    {0x20B6, 0x20B6, PO},   {0x20B7, 0x20BA, PR},   {0x20BB, 0x20BB, PO},
    {0x20BC, 0x20BD, PR},   {0x20BE, 0x20BE, PO},   {0x20BF, 0x20BF, PR},
    {0x20D0, 0x20FF, CM},   {0x2103, 0x2103, PO},   {0x2109, 0x2109, PO},
    {0x2116, 0x2116, PR},   {0x2212, 0x2213, PR},   {0x2E80, 0x2FFF, ID},
    {0x3000, 0x3000, BA},
    {0x3001, 0x3002, CL},   {0x3003, 0x3004, ID},   {0x3005, 0x3005, NS},
    {0x3006, 0x3007, ID},   {0x3008, 0x3008, OP},   {0x3009, 0x3009, CL},
    {0x300A, 0x300A, OP},   {0x300B, 0x300B, CL},   {0x300C, 0x300C, OP},
    {0x300D, 0x300D, CL},   {0x300E, 0x300E, OP},   {0x300F, 0x300F, CL},
    {0x3010, 0x3010, OP},   {0x3011, 0x3011, CL},   {0x3012, 0x3013, ID},
    {0x3014, 0x3014, OP},   {0x3015, 0x3015, CL},   {0x3016, 0x3016, OP},
    {0x3017, 0x3017, CL},   {0x3018, 0x3018, OP},   {0x3019, 0x3019, CL},
    {0x301A, 0x301A, OP},   {0x301B, 0x301B, CL},   {0x301C, 0x301C, NS},
    {0x301D, 0x301D, OP},   {0x301E, 0x301F, CL},   {0x3020, 0x3029, ID},
    {0x302A, 0x302F, CM},   {0x3030, 0x303A, ID},   {0x303B, 0x303C, NS},
    {0x303D, 0x303F, ID},   {0x3041, 0x3041, NS},   {0x3042, 0x3042, ID},
    {0x3043, 0x3043, NS},   {0x3044, 0x3044, ID},   {0x3045, 0x3045, NS},
    {0x3046, 0x3046, ID},   {0x3047, 0x3047, NS},   {0x3048, 0x3048, ID},
    {0x3049, 0x3049, NS},   {0x304A, 0x3062, ID},   {0x3063, 0x3063, NS},
    {0x3064, 0x3082, ID},   {0x3083, 0x3083, NS},   {0x3084, 0x3084, ID},
    {0x3085, 0x3085, NS},   {0x3086, 0x3086, ID},   {0x3087, 0x3087, NS},
    {0x3088, 0x308D, ID},   {0x308E, 0x308E, NS},   {0x308F, 0x3094, ID},
    {0x3095, 0x3096, NS},   {0x3099, 0x309A, CM},   {0x309B, 0x309E, NS},
    {0x309F, 0x309F, ID},   {0x30A0, 0x30A1, NS},   {0x30A2, 0x30A2, ID},
    {0x30A3, 0x30A3, NS},   {0x30A4, 0x30A4, ID},   {0x30A5, 0x30A5, NS},
    {0x30A6, 0x30A6, ID},   {0x30A7, 0x30A7, NS},   {0x30A8, 0x30A8, ID},
    {0x30A9, 0x30A9, NS},   {0x30AA, 0x30C2, ID},   {0x30C3, 0x30C3, NS},
    {0x30C4, 0x30E2, ID},   {0x30E3, 0x30E3, NS},   {0x30E4, 0x30E4, ID},
    {0x30E5, 0x30E5, NS},   {0x30E6, 0x30E6, ID},   {0x30E7, 0x30E7, NS},
    {0x30E8, 0x30ED, ID},   {0x30EE, 0x30EE, NS},   {0x30EF, 0x30F4, ID},
    {0x30F5, 0x30F6, NS},   {0x30F7, 0x30FA, ID},   {0x30FB, 0x30FE, NS},
    {0x30FF, 0x31EF, ID},   {0x31F0, 0x31FF, NS},   {0x3200, 0x4DBF, ID},
    {0x4E00, 0xA48F, ID},   {0xAC00, 0xD7A3, ID},   {0xF900, 0xFAFF, ID},
    {0xFE00, 0xFE0F, CM},   {0xFE20, 0xFE2F, CM},   {0xFF01, 0xFF01, EX},
    {0xFF02, 0xFF03, ID},   {0xFF04, 0xFF04, PR},   {0xFF05, 0xFF05, PO},
    {0xFF06, 0xFF07, ID},   {0xFF08, 0xFF08, OP},   {0xFF09, 0xFF09, CL},
    {0xFF0A, 0xFF0B, ID},   {0xFF0C, 0xFF0C, CL},   {0xFF0D, 0xFF0D, ID},
    {0xFF0E, 0xFF0E, CL},   {0xFF0F, 0xFF19, ID},   {0xFF1A, 0xFF1B, NS},
    {0xFF1C, 0xFF1E, ID},   {0xFF1F, 0xFF1F, EX},   {0xFF20, 0xFF3A, ID},
    {0xFF3B, 0xFF3B, OP},   {0xFF3C, 0xFF3C, ID},   {0xFF3D, 0xFF3D, CL},
    {0xFF3E, 0xFF5A, ID},   {0xFF5B, 0xFF5B, OP},   {0xFF5C, 0xFF5C, ID},
    {0xFF5D, 0xFF5D, CL},   {0xFF5E, 0xFF5E, ID},   {0xFF5F, 0xFF5F, OP},
    {0xFF60, 0xFF61, CL},   {0xFF62, 0xFF62, OP},   {0xFF63, 0xFF64, CL},
    {0xFF65, 0xFF65, NS},   {0xFF66, 0xFF66, ID},   {0xFF67, 0xFF70, NS},
    {0xFF71, 0xFF9D, ID},   {0xFF9E, 0xFF9F, NS},   {0xFFE0, 0xFFE0, PO},
    {0xFFE1, 0xFFE1, PR},   {0xFFE2, 0xFFE4, ID},   {0xFFE5, 0xFFE6, PR},
    {0x20000, 0x3FFFD, ID},
};

static BreakClass BreakClassOf(uint32_t c)
{
    if (c >= '0' && c <= '9')
        return NU;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c < 0x100))
        return AL;
    if (c >= 0x80 && c < 0xA0)
        return CM;
    if (c >= 0x100) {
        int low = 0, high = (int)(sizeof breakRanges / sizeof breakRanges[0]) - 1;
        while (low <= high) {
            int middle = (low + high) / 2;
            if (c < breakRanges[middle].first)
                high = middle - 1;
            else if (c > breakRanges[middle].last)
                low = middle + 1;
            else
                return breakRanges[middle].breakClass;
        }
        return AL;
    }
    switch (c) {
    case ' ':
        return SP;
    case '\t':
    case '|':
    case 0xAD:
        return BA;
    case 0xB4:
        return BB;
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
    case 0xA1:
    case 0xBF:
        return OP;
    case '"':
    case '\'':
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
    case 0xA3:
    case 0xA4:
    case 0xA5:
    case 0xB1:
        return PR;
    case '%':
    case 0xA2:
    case 0xB0:
        return PO;
    case 0xA0:
        return GL;
    case 0x7F:
        return CM;
    default:
        return c < 0x20 ? CM : AL;
    }
}

// Whether a line may break before a control character or a combining mark
// that follows text[before]: not when it follows a letter, a digit or
// punctuation, whose character it belongs to, but after an ideograph or a
// prefix or postfix sign.
static bool BreaksBeforeMark(const Characters &text, int start, int before)
{
    while (before > start && BreakClassOf(text[before]) == CM)
        before--;
    BreakClass base = BreakClassOf(text[before]);
    return base == ID || base == PR || base == PO || base == ZW;
}

// Whether a line that began at start may break before text[at] (start < at).
static bool BreaksBefore(const Characters &text, int start, int at)
{
    BreakClass after = BreakClassOf(text[at]);
    if (after == SP && BreakClassOf(text[at - 1]) == ZW)
        return true;
    if (after == SP || after == ZW)
        return false;
    int before = at - 1;
    BreakClass previous = BreakClassOf(text[before]);
    if (after == CM) {
        if (previous != SP)
            return BreaksBeforeMark(text, start, before);
        after = AL;
    }
    bool spaces = false;
    while (before >= start && BreakClassOf(text[before]) == SP) {
        spaces = true;
        before--;
    }
    // a control character or a mark takes the class of what it follows, but
    // after a space or a zero width space it is a letter of its own
    bool marks = false;
    while (before >= start && BreakClassOf(text[before]) == CM) {
        marks = true;
        before--;
    }
    if (before < start)
        return spaces;
    previous = BreakClassOf(text[before]);
    if (previous == SP || previous == CM || (marks && previous == ZW))
        previous = AL;
    // closing punctuation and the signs that end a phrase stay even after spaces
    if (after == CL || after == CP || after == EX || after == IS || after == SY)
        return false;
    if (previous == ZW)
        return !(after == QU || after == BA || after == HY || after == NS || after == GL);
    if (spaces)
        return !(previous == OP || (previous == QU && after == OP) || (previous == B2 && after == B2) ||
                 ((previous == CL || previous == CP) && after == NS));
    if (previous == GL || (after == GL && previous != BA && previous != HY))
        return false;
    if (previous == OP || (previous == B2 && after == B2))
        return false;
    if (previous == QU || after == QU)
        return false;
    if (after == BA || after == HY || after == NS || previous == BB)
        return false;
    if (after == IN && (previous == AL || previous == ID || previous == IN || previous == NU))
        return false;
    if ((previous == PR && after == ID) || (previous == ID && after == PO))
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
static void SplitLines(const FontSize &size, const Characters &text, UINT format, int width,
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
                    pen += GlyphOf(size, text[(size_t)lineStart + fit]).advance;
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
                // after a zero width space the break comes before a space
                // that follows it, and that space shows on neither line
                if (next < end && text[next] == ' ')
                    next++;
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
            uint32_t first = text[(size_t)position++];
            if (position < length && IsBreak(text[position]) && text[position] != first)
                position++;
        }
    } while (position < length);
}

// Removes the prefix characters: "&&" shows one ampersand, "&x" shows x.
static Characters StripPrefixes(const Characters &text)
{
    Characters shown;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                shown.push_back('&');
                i++;
            }
            continue;
        }
        shown.push_back(text[i]);
    }
    return shown;
}

static int DrawCharacters(HDC dc, const Characters &text, LPRECT rect, UINT format)
{
    Dc *record = LookupDc(dc);
    FontSize size;
    if (!record || !rect || !ResolveFont(CurrentFont(record)->logFont, &size))
        return 0;
    if (text.empty()) {
        // an empty line: nothing to see, but a line's height all the same
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return size.ascent + size.descent;
    }
    Characters shown = (format & DT_NOPREFIX) ? text : StripPrefixes(text);
    // on a single line, line breaks are characters like any other, which no
    // face has
    if (format & DT_EXPANDTABS) {
        Characters expanded;
        for (uint32_t c : shown) {
            if (c == '\t')
                expanded.insert(expanded.end(), 8 - expanded.size() % 8, ' ');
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
    if (LeavePixelsOut(surface, NULL))
        surface.present = false;  // laid out and placed all the same
    RECT mapped = MapRect(record, *rect);
    const RECT *within = (format & DT_NOCLIP) ? NULL : &mapped;
    RECT written;
    bool any = false;
    int y = top;
    for (const TextLine &line : lines) {
        const uint32_t *start = shown.data() + line.start;
        int lineWidth = TextWidth(size, start, line.length);
        int x = rect->left;
        if (format & DT_CENTER)
            x = (rect->left + rect->right - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - lineWidth;
        OutputLine(record, surface, size, x, y, start, line.length, within, &written, &any);
        y += lineHeight;
    }
    if (any && surface.window)
        NotifyWindowWrite(surface.window, written);
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return top - rect->top + totalHeight;
    return totalHeight;
}

int WINAPI DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    if (!text || count == 0)
        return 0;
    int length = count < 0 ? (int)strlen(text) : count;
    return DrawCharacters(dc, CharactersOf1252(text, length), rect, format);
}

int WINAPI DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format)
{
    if (!text || count == 0)
        return 0;
    int length = count < 0 ? lstrlenW(text) : count;
    return DrawCharacters(dc, CharactersOfWide(text, length), rect, format);
}
