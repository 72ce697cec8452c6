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

// A surrogate pair is one character; a surrogate alone is a character of its
// own, which no face has.
static Characters CharactersOfWide(const WCHAR *text, int length)
{
    Characters characters;
    characters.reserve((size_t)length);
    for (int i = 0; i < length; i++) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        characters.push_back(c);
    }
    return characters;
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
HFONT WINAPI CreateFontIndirectW(const LOGFONTW *description)
{
    if (!description)
        return NULL;
    LOGFONTA narrow;
    memcpy(&narrow, description, offsetof(LOGFONTA, lfFaceName));
    int i = 0;
    for (; i < LF_FACESIZE - 1 && description->lfFaceName[i]; i++) {
        WCHAR c = description->lfFaceName[i];
        narrow.lfFaceName[i] = c < 0x80 ? (char)c : '?';
    }
    memset(narrow.lfFaceName + i, 0, (size_t)(LF_FACESIZE - i));
    return CreateFontIndirectA(&narrow);
}

HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCWSTR faceName)
{
    LOGFONTW description;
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
    for (int i = 0; faceName && i < LF_FACESIZE - 1 && faceName[i]; i++)
        description.lfFaceName[i] = faceName[i];
    return CreateFontIndirectW(&description);
}

// The metrics both forms report; the characters' range as the 8-bit form has it.
static bool MetricsOf(HDC dc, TEXTMETRICA *metrics, FontSize *size)
{
    static const BYTE VARIABLE_PITCH_BIT = 0x01, VECTOR_BIT = 0x02, TRUETYPE_BIT = 0x04;
    static const BYTE familyBits[] = {FF_SWISS, FF_ROMAN, FF_MODERN, FF_SWISS};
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

// what the wide metrics report as the last and the default character
static const WCHAR WIDE_LAST_CHAR = 0xFFFC, WIDE_DEFAULT_CHAR = 0x1F;

BOOL WINAPI GetTextMetricsW(HDC dc, LPTEXTMETRICW metrics)
{
    TEXTMETRICA narrow;
    FontSize size;
    if (!metrics || !MetricsOf(dc, &narrow, &size))
        return FALSE;
    memcpy(metrics, &narrow, offsetof(TEXTMETRICA, tmFirstChar));
    metrics->tmFirstChar = (WCHAR)(size.firstChar + 2);
    metrics->tmLastChar = WIDE_LAST_CHAR;
    metrics->tmDefaultChar = WIDE_DEFAULT_CHAR;
    metrics->tmBreakChar = (WCHAR)' ';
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

static BreakClass BreakClassOf(uint32_t c)
{
    if (c >= '0' && c <= '9')
        return NU;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c < 0x100))
        return AL;
    if (c >= 0x80 && c < 0xA0)
        return CM;
    switch (c) {
    case ' ':
        return SP;
    case '\t':
    case '|':
    case 0x2013:
    case 0xAD:
        return BA;
    case 0xB4:
        return BB;
    case 0x2014:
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
    case 0x201A:
    case 0x201E:
    case 0xA1:
    case 0xBF:
        return OP;
    case '"':
    case '\'':
    case 0x2039:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case 0x203A:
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
    case 0x20AC:
    case 0xA3:
    case 0xA4:
    case 0xA5:
    case 0xB1:
        return PR;
    case '%':
    case 0x2030:
    case 0xA2:
    case 0xB0:
        return PO;
    case 0xA0:
        return GL;
    case 0x2026:
        return IN;
    case 0x7F:
        return CM;
    default:
        return c < 0x20 ? CM : AL;
    }
}

// Whether a line that began at start may break before text[at] (start < at).
static bool BreaksBefore(const Characters &text, int start, int at)
{
    BreakClass after = BreakClassOf(text[at]);
    if (after == SP)
        return false;
    int before = at - 1;
    BreakClass previous = BreakClassOf(text[before]);
    if (after == CM) {
        if (previous != SP)
            return false;  // it belongs to what it follows
        after = AL;
    }
    bool spaces = false;
    while (before >= start && BreakClassOf(text[before]) == SP) {
        spaces = true;
        before--;
    }
    // a control character takes the class of what it follows
    while (before >= start && BreakClassOf(text[before]) == CM)
        before--;
    if (before < start)
        return spaces;
    previous = BreakClassOf(text[before]);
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
    if (format & DT_SINGLELINE) {
        // line breaks do not break a single line and show nothing
        Characters joined;
        for (uint32_t c : shown)
            if (!IsBreak(c))
                joined.push_back(c);
        shown.swap(joined);
    }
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
