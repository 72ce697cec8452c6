// speech.cpp - what he says: a line in the ANSI code page, a line of UTF-8 or
// a UTF-16 text of any length, made into the one wide text a talk says
// (speechText), and that text laid out a page of the bubble at a time.
//
// A line in the ANSI code page is shown as it always was: the whole line in
// the line face, cut where the bubble ends. A Unicode text (UTF-8 or UTF-16)
// is shown in the Unicode face, as many whole lines at a time as the bubble
// holds: a page ends at a line's end, where the system's breaking would end a
// line, and the next begins past the spaces and the one line break there.
//
// Bad text is taken, never refused: bytes that are no UTF-8 and surrogates
// without their pair become U+FFFD, a null text is an empty one, and a wide
// text is cut after TUMBO_TEXT_LIMIT units (never inside a pair).
#include "engine.h"

static const WCHAR REPLACEMENT = 0xFFFD;
// How far past a page's start its end is looked for: more than any bubble
// shows, save for runs that no line can break, which the bubble cuts anyway.
static const int PAGE_SEARCH_LIMIT = 1024;
// How long a reader needs for a page: this, and so much a character more.
static const int READING_BASE_MS = 1000;
static const int READING_PER_CHARACTER_MS = 60;
// SetTimer takes no longer period than this
static const long long LONGEST_TIMER_MS = 0x7FFFFFFF;

static int IsHighSurrogate(unsigned c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

static int IsLowSurrogate(unsigned c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Appends code point c as UTF-16 where there is room; the new length.
static int PutCodePoint(WCHAR *destination, int length, unsigned c)
{
    if (c >= 0x10000) {
        if (length + 2 > TUMBO_TEXT_LIMIT)
            return length;
        destination[length++] = (WCHAR)(0xD800 + ((c - 0x10000) >> 10));
        destination[length++] = (WCHAR)(0xDC00 + ((c - 0x10000) & 0x3FF));
        return length;
    }
    if (length + 1 > TUMBO_TEXT_LIMIT)
        return length;
    destination[length++] = (WCHAR)c;
    return length;
}

// Decodes length bytes of UTF-8. A sequence broken off, overlong, beyond
// U+10FFFF or encoding a surrogate is one U+FFFD for its lead and the
// continuation bytes that were well formed.
static int Utf8ToWide(WCHAR *destination, const unsigned char *text, int length)
{
    int written = 0;
    int i = 0;
    while (i < length) {
        unsigned lead = text[i];
        int count = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1
                                    : lead >= 0xE0 && lead <= 0xEF ? 2
                                    : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
        if (count <= 0) {
            written = PutCodePoint(destination, written, count == 0 ? lead : REPLACEMENT);
            i++;
            continue;
        }
        unsigned c = lead & (0x3F >> count);
        int taken = 1;
        while (taken <= count && i + taken < length && (text[i + taken] & 0xC0) == 0x80) {
            unsigned next = text[i + taken];
            // the second byte decides overlong forms, surrogates and the top
            if (taken == 1 && ((lead == 0xE0 && next < 0xA0) || (lead == 0xED && next > 0x9F) ||
                               (lead == 0xF0 && next < 0x90) || (lead == 0xF4 && next > 0x8F)))
                break;
            c = c << 6 | (next & 0x3F);
            taken++;
        }
        written = PutCodePoint(destination, written, taken == count + 1 ? c : REPLACEMENT);
        i += taken;
    }
    return written;
}

int TakeWideText(WCHAR *destination, const WCHAR *text)
{
    int length = 0;
    for (int i = 0; text && text[i] != 0 && length < TUMBO_TEXT_LIMIT; i++) {
        unsigned c = text[i];
        if (IsHighSurrogate(c) && IsLowSurrogate(text[i + 1])) {
            if (length + 2 > TUMBO_TEXT_LIMIT)
                break;  // never half a pair
            destination[length++] = (WCHAR)c;
            destination[length++] = text[++i];
            continue;
        }
        destination[length++] = IsHighSurrogate(c) || IsLowSurrogate(c) ? REPLACEMENT : (WCHAR)c;
    }
    destination[length] = 0;
    return length;
}

void SetSpeech(int kind, const void *text)
{
    int length = 0;
    engine.ansiLength = 0;
    if (kind == TEXT_WIDE) {
        length = TakeWideText(engine.speechText, (const WCHAR *)text);
    } else if (kind == TEXT_UTF8) {
        length = Utf8ToWide(engine.speechText, (const unsigned char *)text,
                            LineLength((const char *)text));
    } else {
        engine.ansiLength = LineLength((const char *)text);
        if (engine.ansiLength > 0)
            length = MultiByteToWideChar(CP_ACP, 0, (const char *)text, engine.ansiLength,
                                         engine.speechText, TOON_TEXT_SIZE);
        if (length < 0)
            length = 0;
    }
    engine.speechText[length] = 0;
    engine.speechLength = length;
    engine.speechKind = kind;
    engine.pageStart = engine.pageLength = engine.pageIndex = 0;
    engine.pageNext = length;
    engine.pageText[0] = 0;
}

void ForgetSpeech(void)
{
    engine.speechText[0] = 0;
    engine.speechLength = 0;
    engine.pageText[0] = 0;
    engine.pageStart = engine.pageLength = engine.pageIndex = engine.pageNext = 0;
    engine.resumePage = 0;
}

// ---- pages ----

static int IsSpace(unsigned c)
{
    return c == ' ' || c == '\t' || c == 0x3000;
}

static int IsLineBreak(unsigned c)
{
    return c == '\r' || c == '\n';
}

// Characters between which lines of East Asian text may break.
static int IsEastAsian(unsigned c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           IsHighSurrogate(c) || IsLowSurrogate(c);
}

// No line begins with these: closing marks, stops, small kana, the
// prolonged sound mark, iteration marks.
static int StaysAfter(unsigned c)
{
    static const WCHAR marks[] = {
        ',', '.', ':', ';', '!', '?', ')', ']', '}', '%', 0x2019, 0x201D, 0x2026, 0x3001, 0x3002,
        0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B, 0x301E,
        0x303B, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
        0x3095, 0x3096, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7,
        0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD,
        0x30FE, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61,
        0xFF63, 0xFF64, 0xFF65, 0xFF70};
    for (WCHAR mark : marks)
        if (c == mark)
            return 1;
    return 0;
}

// No line ends with these: opening marks.
static int StaysBefore(unsigned c)
{
    static const WCHAR marks[] = {'(', '[', '{', 0x2018, 0x201C, 0x3008, 0x300A, 0x300C,
                                  0x300E, 0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D,
                                  0xFF08, 0xFF3B, 0xFF5B, 0xFF62};
    for (WCHAR mark : marks)
        if (c == mark)
            return 1;
    return 0;
}

// Whether a page may end before text[at]: past spaces, at a line break, or
// between East Asian characters that may part.
static int PageMayEndBefore(const WCHAR *text, int at)
{
    unsigned previous = text[at - 1], next = text[at];
    if (IsSpace(next) || IsLowSurrogate(next))
        return 0;
    if (IsSpace(previous) || IsLineBreak(previous) || IsLineBreak(next))
        return 1;
    return (IsEastAsian(previous) || IsEastAsian(next)) && !StaysAfter(next) &&
           !StaysBefore(previous);
}

// The length of text[start..end) less the spaces and line breaks it ends with.
static int TrimmedLength(const WCHAR *text, int start, int end)
{
    while (end > start && (IsSpace(text[end - 1]) || IsLineBreak(text[end - 1])))
        end--;
    return end - start;
}

struct PageLayout {
    HDC dc;
    int width;
    int lineHeight;
    int lines;  // whole lines the bubble shows
};

static int LinesOf(const PageLayout *layout, const WCHAR *text, int length)
{
    if (length <= 0)
        return 0;
    RECT laidOut = {0, 0, layout->width, 0};
    int height = DrawTextW(layout->dc, text, length, &laidOut, BUBBLE_TEXT_FORMAT | DT_CALCRECT);
    return layout->lineHeight > 0 ? height / layout->lineHeight : 0;
}

static int Fits(const PageLayout *layout, int start, int end)
{
    const WCHAR *text = engine.speechText;
    return LinesOf(layout, text + start, TrimmedLength(text, start, end)) <= layout->lines;
}

// Where the page that begins at start ends: the last place a page may end
// whose lines the bubble holds, found by halving; at the least the first
// such place, so that every page says something.
static int PageEnd(const PageLayout *layout, int start)
{
    const WCHAR *text = engine.speechText;
    int end = engine.speechLength;
    int limit = end - start > PAGE_SEARCH_LIMIT ? start + PAGE_SEARCH_LIMIT : end;
    if (IsHighSurrogate(text[limit - 1]) && limit < end)
        limit--;
    if (limit == end && Fits(layout, start, end))
        return end;
    int best = 0, first = 0;
    int low = start + 1, high = limit;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int at = middle;
        while (at >= low && at < end && !PageMayEndBefore(text, at))
            at--;
        if (at < low) {
            low = middle + 1;
            continue;
        }
        if (!first || at < first)
            first = at;
        if (Fits(layout, start, at)) {
            best = at;
            low = middle + 1;
        } else {
            high = at - 1;
        }
    }
    if (best)
        return best;
    if (first)
        return first;
    return limit;  // nowhere to end: as much as is looked at
}

// Past the spaces and the one line break (CR LF, LF CR, or either alone) a
// page ended at.
static int SkipToNextPage(int at)
{
    const WCHAR *text = engine.speechText;
    int end = engine.speechLength;
    while (at < end && IsSpace(text[at]))
        at++;
    if (at < end && IsLineBreak(text[at])) {
        WCHAR first = text[at++];
        if (at < end && IsLineBreak(text[at]) && text[at] != first)
            at++;
    }
    return at;
}

static void SetPage(int start, int length, int next)
{
    if (length > 0)
        memcpy(engine.pageText, engine.speechText + start, (size_t)length * sizeof(WCHAR));
    engine.pageText[length] = 0;
    engine.pageStart = start;
    engine.pageLength = length;
    engine.pageNext = next;
}

void LayOutPage(void)
{
    int start = engine.pageStart;
    int end = engine.speechLength;
    RECT area;
    if (engine.speechKind == TEXT_ANSI || start >= end || !BubbleTextArea(&area)) {
        SetPage(start, end - start, end);
        return;
    }
    PageLayout layout;
    layout.dc = CreateCompatibleDC(NULL);
    if (!layout.dc) {
        SetPage(start, end - start, end);
        return;
    }
    HGDIOBJ oldFont = SelectBubbleFont(layout.dc, engine.speechKind);
    layout.width = area.right - area.left;
    RECT one = {0, 0, layout.width, 0};
    static const WCHAR LINE[] = {'X', 0};
    layout.lineHeight = DrawTextW(layout.dc, LINE, 1, &one, BUBBLE_TEXT_FORMAT | DT_CALCRECT);
    layout.lines = layout.lineHeight > 0 ? (area.bottom - area.top) / layout.lineHeight : 0;
    if (layout.lines < 1)
        layout.lines = 1;
    int pageEnd = layout.lineHeight > 0 ? PageEnd(&layout, start) : end;
    PutBackBubbleFont(layout.dc, oldFont);
    DeleteDC(layout.dc);
    SetPage(start, TrimmedLength(engine.speechText, start, pageEnd), SkipToNextPage(pageEnd));
}

int NextPageStart(void)
{
    return engine.pageNext;
}

int PageCharacters(void)
{
    if (engine.speechKind == TEXT_ANSI)
        return engine.ansiLength;
    int count = 0;
    for (int i = 0; i < engine.pageLength; i++)
        if (!IsLowSurrogate(engine.pageText[i]))
            count++;
    return count;
}

int PageMilliseconds(int seconds)
{
    long long period = (long long)seconds * 1000;
    if (engine.speechKind != TEXT_ANSI && engine.pageLength > 0) {
        long long reading = READING_BASE_MS + (long long)READING_PER_CHARACTER_MS * PageCharacters();
        if (reading > period)
            period = reading;
    }
    return (int)(period > LONGEST_TIMER_MS ? LONGEST_TIMER_MS : period);
}
