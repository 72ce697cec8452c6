// textprobe.cpp - prints what fonts measure and draw: for each font given
// (face, height, weight, italic) its text metrics and, for every
// Windows-1252 character, its extent and a digest of its picture drawn alone
// and twice in a row (the second copy shows how far the pen moved). Built
// against the portable layer and for Windows; compare.sh runs both and diffs.
// The system's own per-character widths (GetCharWidth32, GetCharABCWidths),
// which the layer does not offer, follow on lines of their own.
//
// With --wide it probes Unicode text instead: each text of a table drawn with
// DrawTextW in "Times New Roman" -14 into a 120-pixel-wide area centred,
// word broken, with no prefixes, as the bubble draws it: the lines it breaks
// into (found by drawing each candidate line alone where the line went), each
// with its extent, the digest of the whole picture, and what DT_CALCRECT
// gives for every prefix; then every character of the table alone: its glyph
// number in the face and in the linked face, its extent and its picture (the
// linked font asked for by its own name is measured only: the system draws it
// with grey edges).
//
// With --picture it prints the pictures of the characters given (in hex),
// drawn with TextOutW in the font given, ink as '#', anything else as '?'.
//
//   textprobe "MS Serif" -14 [weight [italic]] [another face ...]
//   textprobe --wide
// With --pairs it asks, for every two characters X and Y of a table, where
// the system breaks five ideographs, X, Y and two more ideographs when the
// line is full just after X: it prints, for each X, the widths DT_CALCRECT
// gives for the text up to Y in an area as wide as the ideographs and X
// (70 + X: a break between X and Y; 70: before X; less: further back),
// then the same with a space between X and Y.
//
// With --characters it probes the characters from FIRST to LAST (in hex),
// every STEP-th (in hex too), alone as --wide does the characters of its
// texts, in fonts of the height given (-14 unless told).
//
// With --random N it draws N texts made at random (the same every run) of
// the characters of --pairs' table and a few more, as --wide draws its texts,
// printing for each what DT_CALCRECT gives, a digest of its picture and one
// of what DT_CALCRECT gives for each of its prefixes.
//
//   textprobe --picture "Droid Sans Fallback" -14 4E00 3001
//   textprobe --characters 4E00 9FFF 37 [HEIGHT]
//   textprobe --pairs
#include <windows.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <vector>

static const int WIDTH = 96, HEIGHT = 64;

// FNV-1a of the pixels, each as background (0), ink (1) or anything else (2).
static uint32_t Digest(const uint32_t *pixels)
{
    uint32_t hash = 2166136261u;
    for (int i = 0; i < WIDTH * HEIGHT; i++) {
        uint32_t pixel = pixels[i] & 0xFFFFFF;
        hash ^= pixel == 0xFFFFFF ? 0u : pixel == 0 ? 1u : 2u;
        hash *= 16777619u;
    }
    return hash;
}

static void Probe(HDC dc, uint32_t *pixels, const char *face, int height, int weight, int italic)
{
    HFONT font = CreateFontA(height, 0, 0, 0, weight, (DWORD)italic, 0, 0, 0, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA m;
    GetTextMetricsA(dc, &m);
    printf("font \"%s\" %d %d %d: height %d ascent %d descent %d internal %d external %d average %d "
           "widest %d weight %d italic %d pitch and family 0x%02X first %d default %d break %d\n",
           face, height, weight, italic, (int)m.tmHeight, (int)m.tmAscent, (int)m.tmDescent,
           (int)m.tmInternalLeading, (int)m.tmExternalLeading, (int)m.tmAveCharWidth,
           (int)m.tmMaxCharWidth, (int)m.tmWeight, m.tmItalic, m.tmPitchAndFamily, m.tmFirstChar,
           m.tmDefaultChar, m.tmBreakChar);
    SetBkMode(dc, TRANSPARENT);
    for (int c = 1; c < 256; c++) {
        char text[2] = {(char)c, (char)c};
        SIZE extent;
        GetTextExtentPoint32A(dc, text, 1, &extent);
        uint32_t digests[2];
        for (int count = 1; count <= 2; count++) {
            for (int i = 0; i < WIDTH * HEIGHT; i++)
                pixels[i] = 0xFFFFFF;
            TextOutA(dc, WIDTH / 4, HEIGHT / 4, text, count);
            GdiFlush();
            digests[count - 1] = Digest(pixels);
        }
        printf("%3d: extent %d, picture %08x, twice %08x\n", c, (int)extent.cx, digests[0],
               digests[1]);
#ifdef _WIN32
        INT width = 0;
        ABC abc = {0, 0, 0};
        GetCharWidth32A(dc, (UINT)c, (UINT)c, &width);
        GetCharABCWidthsA(dc, (UINT)c, (UINT)c, &abc);
        printf("windows: %3d: width %d, abc %d %u %d\n", c, width, abc.abcA, abc.abcB, abc.abcC);
#endif
    }
    SelectObject(dc, old);
    DeleteObject(font);
}

// ---- wide text ----

static const int AREA_WIDTH = 120;
static const int PAGE_WIDTH = 200, PAGE_HEIGHT = 400, AREA_LEFT = 40;
static const UINT FORMAT = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
static int wideHeight = -14;  // the height the wide fonts are asked for

static const char *const wideTexts[] = {
    "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144",
    "P\u0159\u00EDli\u0161 \u017Elu\u0165ou\u010Dk\u00FD k\u016F\u0148 \u00FAp\u011Bl "
    "\u010F\u00E1belsk\u00E9 \u00F3dy",
    "\u00C7ok g\u00FCzel, \u0131\u015F\u0131k ve \u011F",
    "Ti\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u",
    "\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1 \u03BA\u03CC\u03C3\u03BC\u03B5",
    "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435, "
    "\u043A\u0430\u043A \u0434\u0435\u043B\u0430?",
    "\u6B22\u8FCE\u4F7F\u7528\u6211\u4EEC\u7684\u7A0B\u5E8F\uFF0C\u795D\u4F60\u4ECA\u5929"
    "\u6109\u5FEB\u3002",
    "\u3088\u3046\u3053\u305D\uFF01\u4ECA\u65E5\u306F\u3044\u3044\u5929\u6C17\u3067\u3059"
    "\u306D\u3002\u30AB\u30BF\u30AB\u30CA\u3082\u3042\u308A\u307E\u3059\u3002",
    "\uC548\uB155\uD558\uC138\uC694, \uB9CC\uB098\uC11C \uBC18\uAC11\uC2B5\uB2C8\uB2E4",
    // a mix of scripts on one line and across lines
    "Hello \u4E16\u754C! \u041F\u0440\u0438\u0432\u0435\u0442, \u03BA\u03B1\u03BB\u03B7"
    "\u03BC\u03AD\u03C1\u03B1 \u2014 \uC548\uB155 \u3088\u3046\u3053\u305D\u3002",
    "\u6771\u4EAC\u3067Tumbo\u3092\u4F7F\u3046\u3002Version 2.5\u3067\u3059\u3002",
    // long texts of several lines
    "Pchn\u0105\u0107 w t\u0119 \u0142\u00F3d\u017A je\u017Ca lub o\u015Bm skrzy\u0144 "
    "fig. \u017B\u00F3\u0142w ma w\u0142asn\u0105 \u015Bcie\u017Ck\u0119, a \u0107ma "
    "l\u0119ka si\u0119 \u015Bwiat\u0142a.",
    "\u0421\u044A\u0435\u0448\u044C \u0436\u0435 \u0435\u0449\u0451 \u044D\u0442\u0438\u0445 "
    "\u043C\u044F\u0433\u043A\u0438\u0445 \u0444\u0440\u0430\u043D\u0446\u0443\u0437\u0441"
    "\u043A\u0438\u0445 \u0431\u0443\u043B\u043E\u043A, \u0434\u0430 \u0432\u044B\u043F"
    "\u0435\u0439 \u0447\u0430\u044E. \u00AB\u0425\u043E\u0440\u043E\u0448\u043E!\u00BB",
    "\u039E\u03B5\u03C3\u03BA\u03B5\u03C0\u03AC\u03B6\u03C9 \u03C4\u03B7\u03BD "
    "\u03C8\u03C5\u03C7\u03BF\u03C6\u03B8\u03CC\u03C1\u03B1 \u03B2\u03B4\u03B5\u03BB"
    "\u03C5\u03B3\u03BC\u03AF\u03B1, \u03AD\u03BB\u03B1 \u03BD\u03B1 \u03B4\u03B5\u03B9"
    "\u03C2!",
    "\u4ECA\u5929\u5929\u6C14\u5F88\u597D\uFF0C\u6211\u4EEC\u4E00\u8D77\u53BB\u516C\u56ED"
    "\u6563\u6B65\u5427\u3002\u4F60\u89C9\u5F97\u600E\u4E48\u6837\uFF1F\u300C\u597D\u554A"
    "\u300D\uFF0C\u4ED6\u8BF4\u3002\u6211\u4EEC\u8D70\u4E86\u5F88\u4E45\u3001\u5F88\u4E45"
    "\u3002",
    "\u3053\u3093\u306B\u3061\u306F\u3001\u79C1\u306F\u30C8\u30A5\u30F3\u30DC\u3067\u3059"
    "\u3002\u300C\u30E1\u30FC\u30EB\u300D\u3092\u9001\u308A\u307E\u3057\u3087\u3046\u304B"
    "\uFF1F\u3061\u3087\u3063\u3068\u5F85\u3063\u3066\u304F\u3060\u3055\u3044\u306D\u3002"
    "\u30B3\u30FC\u30D2\u30FC\u3092\u3069\u3046\u305E\u3002",
    "\uB300\uD55C\uBBFC\uAD6D\uC758 \uC218\uB3C4\uB294 \uC11C\uC6B8\uC785\uB2C8\uB2E4. "
    "\uC624\uB298\uC740 \uB0A0\uC528\uAC00 \uC88B\uC544\uC11C \uACF5\uC6D0\uC5D0 "
    "\uAC14\uC2B5\uB2C8\uB2E4. \uC815\uB9D0 \uC990\uAC70\uC6E0\uC5B4\uC694!",
    "Pijamal\u0131 hasta ya\u011F\u0131z \u015Fof\u00F6re \u00E7abucak g\u00FCvendi; "
    "\u00D6\u011Fretmen \u0131\u015F\u0131\u011F\u0131 s\u00F6nd\u00FCrd\u00FC.",
    "Ti\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u l\u00E0 ch\u1EEF vi\u1EBFt ch\u00EDnh "
    "th\u1EE9c c\u1EE7a ti\u1EBFng Vi\u1EC7t, d\u00F9ng b\u1EA3ng ch\u1EEF c\u00E1i Latinh.",
    // the punctuation of East Asian lines at every place a line can be full
    "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u3001\u4E5D\u5341\u3002\u4E00\u4E8C"
    "\u4E09\u56DB\u4E94\u516D\u4E03\u300D\u516B\u4E5D\u5341\u300C\u4E00\u4E8C\u4E09\u56DB"
    "\u4E94\u516D\u4E03\u30FC\u516B\u4E5D\u3083\u5341\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D"
    "\uFF09\u4E03\u516B\uFF08\u4E5D\u5341\uFF01\u4E00\u4E8C\u4E09\u56DB\u30C3\u4E94\u516D"
    "\u4E03\u516B\u4E5D\u2026\u2026\u5341",
    // words wider than the line, and a line with no place to break
    "Konstantynopolita\u0144czykowianeczka i Grzegorz Brz\u0119czyszczykiewicz",
    "\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u4E00\u4E8C\u4E09",
    "\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u300C \u4E00\u4E8C\u4E09",
    // line breaks, ideographic and repeated spaces
    "\u4E00\u4E8C\u4E09\r\n\u56DB\u4E94\u516D\n\n\u4E03",
    "\u65E5\u672C\u8A9E\u3000\u30C6\u30AD\u30B9\u30C8\u3000\u3067\u3059\u3002  "
    "\u9577\u3044\u884C\u3067\u3059\u9577\u3044\u884C\u3067\u3059",
    // a line full at a zero width space and the space after it
    "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u200B \u4E5D",
    // a character no face has and the replacement character
    "Missing: \U0010FFFD and \u0915\u093F and \uFFFD here",
};

// UTF-8 made UTF-16, NUL-terminated.
static std::vector<WCHAR> WideOf(const char *text)
{
    std::vector<WCHAR> wide;
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more)
            c &= 0x3F >> more;
        for (; more > 0 && (*p & 0xC0) == 0x80; more--)
            c = (c << 6) | (*p++ & 0x3F);
        if (c >= 0x10000) {
            wide.push_back((WCHAR)(0xD800 + ((c - 0x10000) >> 10)));
            wide.push_back((WCHAR)(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            wide.push_back((WCHAR)c);
        }
    }
    wide.push_back(0);
    return wide;
}

// UTF-16 as UTF-8, to print.
static void PrintWide(const WCHAR *text, int count)
{
    for (int i = 0; i < count; i++) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x20) {
            printf("\\x%02X", (unsigned)c);
        } else if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | c >> 6));
            putchar((int)(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            putchar((int)(0xE0 | c >> 12));
            putchar((int)(0x80 | (c >> 6 & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xF0 | c >> 18));
            putchar((int)(0x80 | (c >> 12 & 0x3F)));
            putchar((int)(0x80 | (c >> 6 & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
}

// FNV-1a of a page's rows [top, bottom), each pixel as in Digest.
static uint32_t PageDigest(const uint32_t *pixels, int top, int bottom)
{
    uint32_t hash = 2166136261u;
    for (int y = top < 0 ? 0 : top; y < bottom && y < PAGE_HEIGHT; y++)
        for (int x = 0; x < PAGE_WIDTH; x++) {
            uint32_t pixel = pixels[y * PAGE_WIDTH + x] & 0xFFFFFF;
            hash ^= pixel == 0xFFFFFF ? 0u : pixel == 0 ? 1u : 2u;
            hash *= 16777619u;
        }
    return hash;
}

static void ClearPage(uint32_t *pixels)
{
    for (int i = 0; i < PAGE_WIDTH * PAGE_HEIGHT; i++)
        pixels[i] = 0xFFFFFF;
}

// The columns of ink between rows top and bottom, as "left-right", or "none".
static void PrintInk(const uint32_t *pixels, int top, int bottom)
{
    int left = PAGE_WIDTH, right = -1, high = PAGE_HEIGHT, low = -1;
    for (int y = top < 0 ? 0 : top; y < bottom && y < PAGE_HEIGHT; y++)
        for (int x = 0; x < PAGE_WIDTH; x++)
            if ((pixels[y * PAGE_WIDTH + x] & 0xFFFFFF) != 0xFFFFFF) {
                left = x < left ? x : left;
                right = x > right ? x : right;
                high = y < high ? y : high;
                low = y > low ? y : low;
            }
    if (right < 0)
        printf("ink none");
    else
        printf("ink x %d-%d y %d-%d", left, right, high, low);
}

static void ProbeWideText(HDC dc, uint32_t *pixels, int number, const std::vector<WCHAR> &text)
{
    int count = (int)text.size();
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    int lineHeight = (int)metrics.tmHeight;
    printf("text %d: ", number);
    PrintWide(text.data(), count);
    printf("\n");
    RECT area = {AREA_LEFT, 0, AREA_LEFT + AREA_WIDTH, PAGE_HEIGHT};
    RECT measured = area;
    int height = DrawTextW(dc, text.data(), count, &measured, FORMAT | DT_CALCRECT);
    ClearPage(pixels);
    RECT drawn = area;
    DrawTextW(dc, text.data(), count, &drawn, FORMAT);
    GdiFlush();
    std::vector<uint32_t> page(pixels, pixels + PAGE_WIDTH * PAGE_HEIGHT);
    printf("  measured %d x %d (returns %d), picture %08x, ", (int)(measured.right - measured.left),
           (int)(measured.bottom - measured.top), height,
           PageDigest(page.data(), 0, PAGE_HEIGHT));
    PrintInk(page.data(), 0, PAGE_HEIGHT);
    printf("\n");
    // Each line is the longest run from where the last one ended (less the
    // spaces it may begin with) that, drawn alone at the line's place, shows
    // the same middle rows.
    int lines = height / (lineHeight > 0 ? lineHeight : 1);
    int start = 0;
    for (int line = 0; line < lines; line++) {
        int top = line * lineHeight;
        uint32_t want = PageDigest(page.data(), top + 2, top + lineHeight - 2);
        int spaces = 0;
        while (line > 0 && start + spaces < count && text[(size_t)(start + spaces)] == ' ')
            spaces++;
        int found = -1, from = start;
        for (int skip = spaces; skip >= 0 && found < 0; skip--) {
            from = start + skip;
            for (int length = 0; from + length <= count; length++) {
                ClearPage(pixels);
                RECT place = {AREA_LEFT, top, AREA_LEFT + AREA_WIDTH, PAGE_HEIGHT};
                if (length > 0)
                    DrawTextW(dc, text.data() + from, length, &place,
                              DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
                GdiFlush();
                if (PageDigest(pixels, top + 2, top + lineHeight - 2) == want)
                    found = length;
            }
        }
        if (found < 0) {
            printf("  line %d: from %d, not found\n", line + 1, start);
            break;
        }
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, text.data() + from, found, &extent);
        printf("  line %d: %d+%d extent %d, ", line + 1, from, found, (int)extent.cx);
        PrintInk(page.data(), top, top + lineHeight);
        printf(": \"");
        PrintWide(text.data() + from, found);
        printf("\"\n");
        start = from + found;
    }
    RECT single = area;
    DrawTextW(dc, text.data(), count, &single, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    ClearPage(pixels);
    RECT singleDrawn = area;
    DrawTextW(dc, text.data(), count, &singleDrawn, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    GdiFlush();
    printf("  one line: measured %d x %d, picture %08x, ", (int)(single.right - single.left),
           (int)(single.bottom - single.top), PageDigest(pixels, 0, PAGE_HEIGHT));
    PrintInk(pixels, 0, PAGE_HEIGHT);
    printf("\n");
    printf("  prefixes:");
    for (int length = 1; length <= count; length++) {
        RECT prefix = area;
        DrawTextW(dc, text.data(), length, &prefix, FORMAT | DT_CALCRECT);
        printf("%s %dx%d", length % 12 == 1 ? "\n   " : "", (int)(prefix.right - prefix.left),
               (int)(prefix.bottom - prefix.top));
    }
    printf("\n");
}

static void ProbeWideCharacters(HDC dc, uint32_t *pixels, const std::set<uint32_t> &characters)
{
    HFONT linked = CreateFontW(wideHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, WideOf("Droid Sans Fallback").data());
    for (uint32_t c : characters) {
        WCHAR unit[4];
        int units = 1;
        if (c >= 0x10000) {
            unit[0] = (WCHAR)(0xD800 + ((c - 0x10000) >> 10));
            unit[1] = (WCHAR)(0xDC00 + ((c - 0x10000) & 0x3FF));
            units = 2;
        } else {
            unit[0] = (WCHAR)c;
        }
        unit[units] = unit[0];
        unit[units + 1] = unit[1];
        WORD own[2] = {0, 0}, other[2] = {0, 0};
        GetGlyphIndicesW(dc, unit, units, own, GGI_MARK_NONEXISTING_GLYPHS);
        SIZE extent = {0, 0};
        GetTextExtentPoint32W(dc, unit, units, &extent);
        uint32_t digests[2];
        for (int twice = 0; twice < 2; twice++) {
            ClearPage(pixels);
            TextOutW(dc, AREA_LEFT, 20, unit, units * (twice + 1));
            GdiFlush();
            digests[twice] = PageDigest(pixels, 0, PAGE_HEIGHT);
        }
        HGDIOBJ old = SelectObject(dc, linked);
        GetGlyphIndicesW(dc, unit, units, other, GGI_MARK_NONEXISTING_GLYPHS);
        SIZE linkedExtent = {0, 0};
        GetTextExtentPoint32W(dc, unit, units, &linkedExtent);
        SelectObject(dc, old);
        printf("U+%04X: glyph %04X linked %04X, extent %d, picture %08x, twice %08x; in the linked "
               "font extent %d; ",
               (unsigned)c, own[0], other[0], (int)extent.cx, digests[0], digests[1],
               (int)linkedExtent.cx);
        ClearPage(pixels);
        TextOutW(dc, AREA_LEFT, 20, unit, units);
        GdiFlush();
        PrintInk(pixels, 0, PAGE_HEIGHT);
        printf("\n");
    }
    DeleteObject(linked);
}

// A page to draw on: a top-down 32-bit memory bitmap of PAGE_WIDTH x
// PAGE_HEIGHT in a context of its own, with a wide font of the face and
// height selected and a transparent background.
struct Page {
    HDC dc;
    HBITMAP bitmap;
    HFONT font;
    HGDIOBJ oldBitmap, oldFont;
    uint32_t *pixels;
};

static void OpenPage(Page *page, int height, const WCHAR *face)
{
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = PAGE_WIDTH;
    info.bmiHeader.biHeight = -PAGE_HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    page->dc = CreateCompatibleDC(NULL);
    page->bitmap = CreateDIBSection(page->dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!page->dc || !page->bitmap) {
        fprintf(stderr, "textprobe: no memory bitmap\n");
        exit(1);
    }
    page->pixels = (uint32_t *)bits;
    page->oldBitmap = SelectObject(page->dc, page->bitmap);
    page->font = CreateFontW(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, face);
    page->oldFont = SelectObject(page->dc, page->font);
    SetBkMode(page->dc, TRANSPARENT);
}

static void ClosePage(Page *page)
{
    SelectObject(page->dc, page->oldFont);
    DeleteObject(page->font);
    SelectObject(page->dc, page->oldBitmap);
    DeleteObject(page->bitmap);
    DeleteDC(page->dc);
}

static void ProbeWide(const std::set<uint32_t> *only)
{
    Page page;
    OpenPage(&page, wideHeight, WideOf("Times New Roman").data());
    HDC dc = page.dc;
    uint32_t *pixels = page.pixels;
    TEXTMETRICW m;
    GetTextMetricsW(dc, &m);
    printf("wide font \"Times New Roman\" %d: height %d ascent %d descent %d first %04X last %04X "
           "default %04X break %04X\n",
           wideHeight, (int)m.tmHeight, (int)m.tmAscent, (int)m.tmDescent, m.tmFirstChar, m.tmLastChar,
           m.tmDefaultChar, m.tmBreakChar);
    for (const char *face : {"Droid Sans Fallback", "DejaVu Serif", "NanumGothic"}) {
        HFONT linked = CreateFontW(wideHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, WideOf(face).data());
        SelectObject(dc, linked);
        GetTextMetricsW(dc, &m);
        printf("wide font \"%s\" %d: height %d ascent %d descent %d internal %d external %d "
               "average %d widest %d pitch and family 0x%02X first %04X last %04X default %04X "
               "break %04X\n",
               face, wideHeight, (int)m.tmHeight, (int)m.tmAscent, (int)m.tmDescent,
               (int)m.tmInternalLeading, (int)m.tmExternalLeading, (int)m.tmAveCharWidth,
               (int)m.tmMaxCharWidth, m.tmPitchAndFamily, m.tmFirstChar, m.tmLastChar,
               m.tmDefaultChar, m.tmBreakChar);
        SelectObject(dc, page.font);
        DeleteObject(linked);
    }
    std::set<uint32_t> characters;
    int number = 0;
    if (only)
        characters = *only;
    for (const char *utf8 : wideTexts) {
        if (only)
            break;
        std::vector<WCHAR> text = WideOf(utf8);
        text.pop_back();
        ProbeWideText(dc, pixels, ++number, text);
        for (size_t i = 0; i < text.size(); i++) {
            uint32_t c = text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
            characters.insert(c);
        }
    }
    ProbeWideCharacters(dc, pixels, characters);
    ClosePage(&page);
}

static void ProbePictures(int argc, char **argv)
{
    Page page;
    OpenPage(&page, atoi(argv[1]), WideOf(argv[0]).data());
    HDC dc = page.dc;
    uint32_t *pixels = page.pixels;
    for (int i = 2; i < argc; i++) {
        WCHAR unit = (WCHAR)strtoul(argv[i], NULL, 16);
        ClearPage(pixels);
        TextOutW(dc, 8, 8, &unit, 1);
        GdiFlush();
        printf("U+%04X at (8, 8):\n", (unsigned)unit);
        for (int y = 0; y < 40; y++) {
            printf("%2d ", y);
            for (int x = 0; x < 32; x++) {
                uint32_t pixel = pixels[y * PAGE_WIDTH + x] & 0xFFFFFF;
                putchar(pixel == 0xFFFFFF ? '.' : pixel == 0 ? '#' : '?');
            }
            printf("\n");
        }
    }
    ClosePage(&page);
}

static const uint32_t pairCharacters[] = {
    'a',    '1',    ' ',    '-',    ',',    '.',    '!',    '?',    '(',    ')',    '"',
    '\'',   '%',    '$',    '/',    ':',    ';',    0x2014, 0x2013, 0x2026, 0x00AB, 0x00BB,
    0x2018, 0x2019, 0x201C, 0x201D, 0x03B1, 0x0434, 0x0142, 0x4E00, 0x3042, 0x3083, 0x30AB,
    0x30C3, 0x30FC, 0x3005, 0x309D, 0x3001, 0x3002, 0x300C, 0x300D, 0x300E, 0x300F, 0xFF08,
    0xFF09, 0xFF0C, 0xFF0E, 0xFF01, 0xFF1F, 0xFF1A, 0xFF1B, 0x30FB, 0x301C, 0x3008, 0x3009,
    0x3010, 0x3011, 0x3000, 0xFF21, 0xFF11, 0xFF05, 0xFF04, 0xFFE5, 0xFF76, 0xFF6F, 0xAC00,
    0x0301, 0x0915, 0xFFFD, 0x20AC, 0x00A0, 0x200B, 0x2010, 0x00AD, 0x2030, 0x00B0, 0x00A3,
    0x0E01, 0x05D0, 0x0627, 0x2022, 0x00B7, 0x3003, 0x3006, 0x3007, 0xFF5E, 0xFF3B, 0xFF3D,
    0x0001, 0x0081, 0x0308, 0x093F, 0x00B4, 0x007C, 0x007B, 0x007D, 0x005B, 0x005D, 0x0009,
    0x300A, 0x300B, 0x3014, 0x3015, 0x2025, 0x30A0, 0x3041, 0x31F0, 0xFF5B, 0xFF5D, 0xFF62,
    0xFF63, 0xFF61, 0xFF64, 0xFF65, '+',    '\\',   '&',    '#',    '*',    '=',    '<',
    '>',    '@',    '_',    '~',    '^',    '`',    0x00A1, 0x00BF, 0x00A7, 0x00B6, 0x2122,
    0x00A9, 0xFFE0, 0xFFE1, 0x20A9, 0x00A5, 0x037E, 0x2032, 0x2033, 0x2116, 0x2103, 0x3012,
    0x2020, 0x2021, 0x2039, 0x203A, 0x201A, 0x201E, 0x00AC, 0x00D7, 0x00F7, 0x2212, 0x2044,
};

static void ProbePairs(void)
{
    HDC dc = CreateCompatibleDC(NULL);
    HFONT font = CreateFontW(-14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, WideOf("Times New Roman").data());
    HGDIOBJ old = SelectObject(dc, font);
    // then the same with a space between X and Y, in an area that ends
    // within the space
    for (int spaced = 0; spaced < 2; spaced++) {
        for (uint32_t x : pairCharacters) {
            WCHAR text[10] = {0x4E00, 0x4E00, 0x4E00, 0x4E00, 0x4E00, (WCHAR)x, ' ', 0, 0x4E00, 0x4E00};
            SIZE extent = {0, 0};
            GetTextExtentPoint32W(dc, text + 5, 1, &extent);
            printf("%s U+%04X (%d):", spaced ? "spaced" : "pairs", (unsigned)x, (int)extent.cx);
            for (uint32_t y : pairCharacters) {
                text[6 + spaced] = (WCHAR)y;
                if (!spaced)
                    text[7] = 0x4E00;
                RECT area = {0, 0, 70 + extent.cx + spaced * 2, 1000};
                DrawTextW(dc, text, 7 + spaced, &area, FORMAT | DT_CALCRECT);
                printf(" %d/%d", (int)(area.right - area.left), (int)(area.bottom - area.top) / 15);
            }
            printf("\n");
        }
    }
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

static void ProbeRandom(int count)
{
    Page page;
    OpenPage(&page, -14, WideOf("Times New Roman").data());
    HDC dc = page.dc;
    uint32_t *pixels = page.pixels;
    // letters and ideographs more often than the rest, so words form
    std::vector<WCHAR> pool;
    // (not Hebrew, Arabic or Thai: the system lays a line out another way
    // when it holds one of those)
    for (uint32_t c : pairCharacters)
        if (c != 0x05D0 && c != 0x0627 && c != 0x0E01)
            pool.push_back((WCHAR)c);
    for (const char *common : {"eeeaaooinrst", "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u3042\u3044\u30AB"})
        for (WCHAR c : WideOf(common))
            if (c)
                for (int k = 0; k < 3; k++)
                    pool.push_back(c);
    for (WCHAR c : {'\r', '\n', ' ', ' ', ' ', ' '})
        pool.push_back(c);
    uint32_t seed = 12345;
    for (int n = 0; n < count; n++) {
        seed = seed * 1103515245u + 12345u;
        int length = 8 + (int)(seed >> 16) % 40;
        std::vector<WCHAR> text;
        for (int i = 0; i < length; i++) {
            seed = seed * 1103515245u + 12345u;
            WCHAR c = pool[(seed >> 16) % pool.size()];
            text.push_back(c == '\t' || c == 0x01 || c == 0x81 ? (WCHAR)' ' : c);
        }
        RECT area = {AREA_LEFT, 0, AREA_LEFT + AREA_WIDTH, PAGE_HEIGHT};
        RECT measured = area;
        int height = DrawTextW(dc, text.data(), length, &measured, FORMAT | DT_CALCRECT);
        ClearPage(pixels);
        RECT drawn = area;
        DrawTextW(dc, text.data(), length, &drawn, FORMAT);
        GdiFlush();
        uint32_t picture = PageDigest(pixels, 0, PAGE_HEIGHT);
        uint32_t prefixes = 2166136261u;
        for (int k = 1; k <= length; k++) {
            RECT prefix = area;
            DrawTextW(dc, text.data(), k, &prefix, FORMAT | DT_CALCRECT);
            prefixes = (prefixes ^ (uint32_t)(prefix.right - prefix.left)) * 16777619u;
            prefixes = (prefixes ^ (uint32_t)(prefix.bottom - prefix.top)) * 16777619u;
        }
        printf("random %d: measured %d x %d (returns %d), picture %08x, prefixes %08x: ", n,
               (int)(measured.right - measured.left), (int)(measured.bottom - measured.top), height,
               picture, prefixes);
        PrintWide(text.data(), length);
        printf("\n");
    }
    ClosePage(&page);
}

int main(int argc, char **argv)
{
    if (argc == 2 && strcmp(argv[1], "--wide") == 0) {
        ProbeWide(NULL);
        return 0;
    }
    if (argc >= 4 && strcmp(argv[1], "--characters") == 0) {
        std::set<uint32_t> only;
        unsigned long last = strtoul(argv[3], NULL, 16);
        unsigned long step = argc >= 5 ? strtoul(argv[4], NULL, 16) : 1;
        if (argc >= 6)
            wideHeight = atoi(argv[5]);
        for (unsigned long c = strtoul(argv[2], NULL, 16); c <= last; c += step ? step : 1)
            only.insert((uint32_t)c);
        ProbeWide(&only);
        return 0;
    }
    if (argc == 3 && strcmp(argv[1], "--random") == 0) {
        ProbeRandom(atoi(argv[2]));
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--pairs") == 0) {
        ProbePairs();
        return 0;
    }
    if (argc >= 4 && strcmp(argv[1], "--picture") == 0) {
        ProbePictures(argc - 2, argv + 2);
        return 0;
    }
    if (argc < 3) {
        fprintf(stderr, "usage: textprobe FACE HEIGHT [WEIGHT [ITALIC]] [FACE HEIGHT ...] | --wide\n");
        return 2;
    }
    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = WIDTH;
    info.bmiHeader.biHeight = -HEIGHT;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!dc || !bitmap) {
        fprintf(stderr, "textprobe: no memory bitmap\n");
        return 1;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int i = 1; i + 1 < argc;) {
        const char *face = argv[i];
        int height = atoi(argv[i + 1]);
        i += 2;
        int weight = 0, italic = 0;
        if (i < argc && (argv[i][0] == '-' || (argv[i][0] >= '0' && argv[i][0] <= '9'))) {
            weight = atoi(argv[i++]);
            if (i < argc && argv[i][0] >= '0' && argv[i][0] <= '9' && argv[i][1] == '\0')
                italic = atoi(argv[i++]);
        }
        Probe(dc, (uint32_t *)bits, face, height, weight, italic);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return 0;
}
