// bubble_lines_test.cpp - the bubble's text as the library measures, breaks
// and draws it, written out as a record: the line font's metrics, every
// character's advance and picture, and a table of lines (the sample toon's,
// lines made to end within two pixels of the text area's width either way,
// and a few that try the edges of breaking), each with where it breaks and
// the pixels of every line drawn in the bubble.
//
// bubble_lines.txt holds the record made with the portable layer. Natively
// the test keeps it current; under Wine, where the same program draws with
// the system's own text, it holds the layer to the system. A run that
// differs writes what it made to bubble_lines.actual.txt in its working
// directory and shows the lines it drew differently.
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "testhost.h"
#include "toontext.h"

namespace {

const char ACTUAL[] = "bubble_lines.actual.txt";
const char UNICODE_ACTUAL[] = "bubble_unicode.actual.txt";
const COLORREF UNTOUCHED = RGB(0, 128, 0);  // the text area before each line
const uint32_t UNTOUCHED_PIXEL = 0x008000;  // the same, as read back
const int EDGE = 2;                         // how near the width an edge line ends
const int EDGE_LINES_PER_WIDTH = 2;

// What a pixel shows: the area as it was, the text's background, its ink, or
// anything else (a grey edge, a colour).
char Kind(uint32_t pixel)
{
    if (pixel == UNTOUCHED_PIXEL)
        return '.';
    if (pixel == 0xFFFFFF)
        return 'o';
    if (pixel == 0)
        return '#';
    return '?';
}

// FNV-1a of the kinds of a picture's rows top to bottom.
uint32_t Digest(const Picture &picture, int top, int rows)
{
    uint32_t hash = 2166136261u;
    for (int y = top; y < top + rows && y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            hash ^= (unsigned char)Kind(picture.At(x, y));
            hash *= 16777619u;
        }
    return hash;
}

std::string Art(const Picture &picture, int top, int rows)
{
    std::string art;
    for (int y = top; y < top + rows && y < picture.height; y++) {
        art += "    |";
        for (int x = 0; x < picture.width; x++)
            art += Kind(picture.At(x, y));
        art += "|\n";
    }
    return art;
}

// The text quoted, with escapes for controls and, unless it is UTF-8 to be
// shown as it is, for every byte beyond ASCII.
std::string Quoted(const std::string &text, bool utf8 = false)
{
    std::string quoted = "\"";
    for (unsigned char c : text) {
        char escape[8];
        if (c == '\r')
            quoted += "\\r";
        else if (c == '\n')
            quoted += "\\n";
        else if (c == '"' || c == '\\')
            quoted += std::string("\\") + (char)c;
        else if (c < 0x20 || c == 0x7F || (c > 0x7F && !utf8)) {
            snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        } else {
            quoted += (char)c;
        }
    }
    return quoted + "\"";
}

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *format, ...)
{
    char buffer[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// The texts of the sample toon's frames, in order.
std::vector<std::string> IntroTexts(void)
{
    std::vector<std::string> texts;
    std::string script, error;
    ToonBytes toon;
    if (!ReadWholeFile(BUBBLE_LINES_SCRIPT, &script) || !CompileToonText(script, &toon, &error))
        return texts;
    for (size_t at = TOON_HEADER_SIZE; at + TOON_FRAME_SIZE <= toon.size(); at += TOON_FRAME_SIZE) {
        ToonFrame frame;
        memcpy(&frame, &toon[at], sizeof frame);
        texts.push_back(std::string(frame.text, (size_t)LineLength(frame.text)));
    }
    return texts;
}

bool IsGap(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

std::vector<std::string> Words(const std::vector<std::string> &texts)
{
    std::vector<std::string> words;
    for (const std::string &text : texts) {
        size_t start = std::string::npos;
        for (size_t i = 0; i <= text.size(); i++) {
            bool gap = i == text.size() || IsGap(text[i]);
            if (!gap && start == std::string::npos)
                start = i;
            if (gap && start != std::string::npos) {
                words.push_back(text.substr(start, i - start));
                start = std::string::npos;
            }
        }
    }
    return words;
}

// A text the record is kept for, and what it was made to try.
struct Case {
    std::string text;
    std::string why;
};

// The record, one line a string, with a picture for each drawn line.
struct Record {
    std::vector<std::string> lines;
    std::map<size_t, std::string> art;  // by index into lines
    int texts = 0, drawnLines = 0;
    void Add(const std::string &line) { lines.push_back(line); }
    std::string Text() const
    {
        std::string all;
        for (const std::string &line : lines)
            all += line + "\n";
        return all;
    }
};

std::vector<std::string> SplitRecord(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Holds a run's record to the one kept at path: where they differ, the
// differences are shown (with the pictures of this run's lines) and the
// whole run is written to actual.
void HoldToRecord(Record &record, const char *path, const char *actual)
{
    std::string expected;
    ASSERT_TRUE(ReadWholeFile(path, &expected)) << path;
    std::vector<std::string> expectedLines = SplitRecord(expected);
    std::string differences;
    int shown = 0;
    for (size_t i = 0; i < record.lines.size() || i < expectedLines.size(); i++) {
        std::string want = i < expectedLines.size() ? expectedLines[i] : "(nothing)";
        std::string got = i < record.lines.size() ? record.lines[i] : "(nothing)";
        if (want == got || ++shown > 30)
            continue;
        differences += "record:  " + want + "\nthis run: " + got + "\n";
        if (record.art.count(i))
            differences += record.art[i];
    }
    if (!differences.empty()) {
        std::string text = record.Text();
        FILE *file = fopen(actual, "wb");
        if (file) {
            fwrite(text.data(), 1, text.size(), file);
            fclose(file);
        }
    }
    EXPECT_EQ(differences, "") << "the whole run is in " << actual
                               << " (drawn pixels: '.' untouched, 'o' background, '#' ink)";
}

// The engine with its bubble placed to the right of the character, well
// inside the window, and a memory context holding the line font it made.
class BubbleLines : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine.character.drawnX = engine.character.x = 40;
        engine.character.drawnY = engine.character.y = 100;
        engine.bubbleSide = SIDE_RIGHT;
        PlaceBubble(window);
        ASSERT_TRUE(BubbleTextArea(&area));
        lineHeight = DrawBubbleText(window, "X");
        ASSERT_GT(lineHeight, 0);
        ASSERT_TRUE(engine.bubbleFont != NULL);
        measure = CreateCompatibleDC(NULL);
        oldFont = SelectObject(measure, engine.bubbleFont);
    }
    void TearDown() override
    {
        if (measure) {
            SelectObject(measure, oldFont);
            DeleteDC(measure);
        }
        EngineTest::TearDown();
    }

    int Width(const std::string &text)
    {
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(measure, text.data(), (int)text.size(), &extent);
        return extent.cx;
    }
    int AreaWidth() const { return area.right - area.left; }
    int AreaHeight() const { return area.bottom - area.top; }

    // Phrases of the sample toon's words, in order, whose width ends within
    // EDGE pixels of the area's width, each followed by the words after it
    // while the text stays a toon's line.
    std::vector<Case> EdgeCases(const std::vector<std::string> &texts)
    {
        std::vector<std::string> words = Words(texts);
        std::vector<Case> cases;
        for (int target = AreaWidth() - EDGE; target <= AreaWidth() + EDGE; target++) {
            int found = 0;
            for (size_t first = 0; first < words.size() && found < EDGE_LINES_PER_WIDTH; first++) {
                std::string phrase;
                size_t next = first;
                while (next < words.size() && Width(phrase) < target)
                    phrase += (phrase.empty() ? "" : " ") + words[next++];
                if (Width(phrase) != target || next == words.size())
                    continue;
                std::string text = phrase;
                while (next < words.size() && text.size() + 1 + words[next].size() < TOON_TEXT_SIZE)
                    text += " " + words[next++];
                cases.push_back({text, Format("words to %d pixels, the width %+d", target,
                                              target - AreaWidth())});
                found++;
            }
            EXPECT_GT(found, 0) << "no line of the sample toon's words is " << target << " pixels wide";
        }
        return cases;
    }

    void Metrics(Record *record)
    {
        TEXTMETRICA m;
        ASSERT_TRUE(GetTextMetricsA(measure, &m));
        record->Add(Format("font: height %d ascent %d descent %d internal %d external %d "
                           "average %d widest %d overhang %d weight %d",
                           (int)m.tmHeight, (int)m.tmAscent, (int)m.tmDescent,
                           (int)m.tmInternalLeading, (int)m.tmExternalLeading,
                           (int)m.tmAveCharWidth, (int)m.tmMaxCharWidth, (int)m.tmOverhang,
                           (int)m.tmWeight));
        record->Add(Format("font: italic %d underlined %d struck %d first %d last %d default %d "
                           "break %d pitch and family 0x%02X character set %d aspect %dx%d",
                           m.tmItalic, m.tmUnderlined, m.tmStruckOut, m.tmFirstChar, m.tmLastChar,
                           m.tmDefaultChar, m.tmBreakChar, m.tmPitchAndFamily, m.tmCharSet,
                           (int)m.tmDigitizedAspectX, (int)m.tmDigitizedAspectY));
        record->Add(Format("area: %d x %d, line height %d", AreaWidth(), AreaHeight(), lineHeight));
    }

    // Each character's advance, and its picture drawn twice in a row as the
    // bubble draws it (black on its white cell): the second copy shows how
    // far the pen moved.
    void Characters(Record *record)
    {
        const int width = 64, height = 40;
        BITMAPINFO info = TopDown32(width, height);
        void *bits = NULL;
        HBITMAP bitmap = CreateDIBSection(measure, &info, DIB_RGB_COLORS, &bits, NULL, 0);
        ASSERT_TRUE(bitmap != NULL);
        HGDIOBJ oldBitmap = SelectObject(measure, bitmap);
        HBRUSH untouched = CreateSolidBrush(UNTOUCHED);
        RECT all = {0, 0, width, height};
        std::vector<std::string> advances, pictures;
        for (int c = 1; c < 256; c++) {
            std::string twice(2, (char)c);
            advances.push_back(Format(" %d", Width(twice.substr(0, 1))));
            FillRect(measure, &all, untouched);
            TextOutA(measure, 12, 8, twice.data(), 2);
            GdiFlush();
            Picture picture;
            picture.width = width;
            picture.height = height;
            picture.pixels.assign((const uint32_t *)bits, (const uint32_t *)bits + width * height);
            for (uint32_t &pixel : picture.pixels)
                pixel &= 0xFFFFFF;
            pictures.push_back(Format(" %08x", Digest(picture, 0, height)));
        }
        // rows from character 1, then on multiples of the row's length
        for (int first = 1, row = 16; first < 256; first = (first / row + 1) * row) {
            std::string line = Format("advances %3d-%3d:", first, (first / row + 1) * row - 1);
            for (int c = first; c < (first / row + 1) * row; c++)
                line += advances[(size_t)c - 1];
            record->Add(line);
        }
        for (int first = 1, row = 8; first < 256; first = (first / row + 1) * row) {
            std::string line = Format("pictures %3d-%3d:", first, (first / row + 1) * row - 1);
            for (int c = first; c < (first / row + 1) * row; c++)
                line += pictures[(size_t)c - 1];
            record->Add(line);
        }
        DeleteObject(untouched);
        SelectObject(measure, oldBitmap);
        DeleteObject(bitmap);
    }

    // Where the bubble breaks the text, and each drawn line's cell and pixels.
    // The text drawn over a plain area, as the window shows the area then.
    Picture Drawn(const std::string &text, int *height)
    {
        HDC windowDc = GetDC(window);
        HBRUSH untouched = CreateSolidBrush(UNTOUCHED);
        FillRect(windowDc, &area, untouched);
        DeleteObject(untouched);
        ReleaseDC(window, windowDc);
        *height = DrawBubbleText(window, text.c_str());
        return ReadWindow(window, area.left, area.top, AreaWidth(), AreaHeight());
    }

    static bool SameRows(const Picture &a, int aTop, const Picture &b, int bTop, int rows)
    {
        for (int y = 0; y < rows; y++)
            for (int x = 0; x < a.width; x++)
                if (a.At(x, aTop + y) != b.At(x, bTop + y))
                    return false;
        return true;
    }

    // Which part of the text a drawn line shows: the longest piece, from
    // where the last line ended or just after the spaces and line ends
    // there, that the bubble draws alone as one line with the same pixels.
    // Only pieces as wide as the line's background (as far as the area shows
    // it) are drawn to compare.
    bool Shown(const std::string &text, const Picture &picture, int top, int rows, size_t *from,
               std::string *shown)
    {
        int left = AreaWidth(), right = 0;
        for (int y = top; y < top + rows; y++)
            for (int x = 0; x < AreaWidth(); x++)
                if (Kind(picture.At(x, y)) == 'o') {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                }
        int background = std::max(right - left, 0);
        size_t last = text.find_first_not_of(" \r\n", *from);
        if (last == std::string::npos)
            last = text.size();
        for (size_t start = *from; start <= last; start++) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            for (size_t length = end - start + 1; length-- > 0;) {
                int width = Width(text.substr(start, length));
                // a line wider than the area shows as wide as the area
                if (width != background && (background < AreaWidth() || width < background))
                    continue;
                int height = 0;
                Picture alone = Drawn(text.substr(start, length), &height);
                if (height == lineHeight && SameRows(alone, 0, picture, top, rows)) {
                    *shown = text.substr(start, length);
                    *from = start + length;
                    return true;
                }
            }
        }
        return false;
    }

    // How the bubble breaks the text, and each drawn line's pixels.
    void Lines(const Case &c, Record *record)
    {
        record->Add("");
        record->Add("text " + Quoted(c.text) + " (" + c.why + ")");
        int height = 0;
        Picture picture = Drawn(c.text, &height);
        record->Add(Format("  height %d", height));
        record->texts++;
        size_t from = 0;
        for (int line = 0; line * lineHeight < height; line++) {
            int top = line * lineHeight;
            if (top >= AreaHeight()) {
                record->Add(Format("  line %d below the area", line + 1));
                continue;
            }
            int rows = std::min(lineHeight, AreaHeight() - top);
            std::string shown;
            std::string which = Shown(c.text, picture, top, rows, &from, &shown)
                                    ? Quoted(shown)
                                    : "(no part of the text alone)";
            int left = AreaWidth(), right = 0;
            for (int y = top; y < top + rows; y++)
                for (int x = 0; x < AreaWidth(); x++)
                    if (Kind(picture.At(x, y)) != '.') {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                    }
            std::string drawn = left < right ? Format("drawn %d-%d", left, right) : "nothing drawn";
            record->art[record->lines.size()] = Art(picture, top, rows);
            record->Add(Format("  line %d %s: %s, pixels %08x", line + 1, which.c_str(),
                               drawn.c_str(), Digest(picture, top, rows)));
            record->drawnLines++;
        }
    }

    RECT area = {0, 0, 0, 0};
    int lineHeight = 0;
    HDC measure = NULL;
    HGDIOBJ oldFont = NULL;
};

TEST_F(BubbleLines, AreDrawnAsRecorded)
{
    std::vector<std::string> intro = IntroTexts();
    ASSERT_EQ(intro.size(), 11u) << BUBBLE_LINES_SCRIPT;
    std::vector<Case> cases;
    for (const std::string &text : intro)
        cases.push_back({text, "the sample toon"});
    std::vector<Case> edges = EdgeCases(intro);
    cases.insert(cases.end(), edges.begin(), edges.end());
    const Case more[] = {
        {"Hello there! This line checks how the bubble's text is drawn.", "a line of the tests"},
        {"Supercalifragilisticexpialidocious!", "a word wider than the area"},
        {"Hi! \xC0 la carte, \xC9mile? \xC7" "a va, \xD1o\xF1o? \xDC\xDF \xC5ngstr\xF6m \xC2ge",
         "accents above the cell and below it"},
        {"one\rtwo\nthree\r\n\r\nfour", "each way to end a line, and an empty one"},
        {"five\n\rsix\r\rseven", "a line feed and return end one line, two returns two"},
        {"A well-known, hard-working toon\x97" "always (mostly) on-time\x96or nearly!",
         "breaks after hyphens and dashes, none inside brackets"},
        {"Only $5.99 or 10% off: 3/4 of 1,000 \x80 -20 \xA3" "30, today.",
         "numbers held to their signs"},
        {"  two spaces lead,   three between and trailing   ", "runs of spaces"},
        {"a tab\there & an ampersand&&", "a tab and ampersands, which the bubble shows"},
        {"\x80 \x85 \x91quotes\x92 \x93" "double\x94 \x96 \x97 \x99 \xA9 \xAE \xB0 \xBD",
         "Windows-1252 punctuation"},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));

    Record record;
    record.Add("# The bubble's text as the library measures, breaks and draws it (see "
               "bubble_lines_test.cpp).");
    Metrics(&record);
    Characters(&record);
    for (const Case &c : cases)
        Lines(c, &record);
    HoldToRecord(record, BUBBLE_LINES_RECORD, ACTUAL);
    printf("%d texts, %d lines drawn, %zu characters measured and drawn\n", record.texts,
           record.drawnLines, (size_t)255);
}

// ---- Unicode texts ----
//
// Texts in the Unicode face, said a page at a time: for each page, the text
// the library put on it, and the pixels of each line drawn. The record is
// bubble_unicode.txt, made with the layer and held to the system under Wine.


TEST_F(BubbleLines, UnicodePagesAreDrawnAsRecorded)
{
    const Case cases[] = {
        {"Zażółć gęślą jaźń", "Polish"},
        {"Příliš žluťoučký kůň úpěl ďábelské ódy", "Czech"},
        {"Çok güzel, ışık ve ğ: İstanbul'da şimdi", "Turkish"},
        {"Tiếng Việt có dấu, người ta nói rằng", "Vietnamese"},
        {"Καλημέρα κόσμε, τι κάνεις σήμερα;", "Greek"},
        {"Здравствуйте, как дела? Добро пожаловать!", "Cyrillic"},
        {"欢迎使用我们的程序，祝你今天愉快。", "Chinese"},
        {"ようこそ！今日はいい天気ですね。カタカナもあります。", "Japanese with kana"},
        {"안녕하세요, 만나서 반갑습니다. 좋은 하루 되세요!", "Korean"},
        {"Hello, Здравствуйте, Καλημέρα, ようこそ, 欢迎, 안녕하세요!", "a mix"},
        {"Welcome! This help text is far longer than one bubble holds, so he says it over "
         "several bubbles in turn, a page at a time, each broken at the end of a line.",
         "a long text of several pages"},
        {"ようこそ！このヘルプはとても長いので、一つの吹き出しには入りません。ですから、"
         "いくつかの吹き出しに分けて、順番に話します。",
         "a long Japanese text"},
        {"bad \xEF\xBF\xBD and none \xF4\x8F\xBF\xBD here", "U+FFFD and a character no face has"},
    };
    Record record;
    record.Add("# The bubble's Unicode texts, page by page, as the library lays out and draws "
               "them (see bubble_lines_test.cpp).");
    for (const Case &c : cases) {
        record.Add("");
        record.Add("text " + Quoted(c.text, true) + " (" + c.why + ")");
        std::vector<WCHAR> wide = WideOf(c.text);
        SetSpeech(TEXT_WIDE, wide.data());
        for (int page = 0; engine.pageStart < engine.speechLength; page++) {
            LayOutPage();
            HDC windowDc = GetDC(window);
            HBRUSH untouched = CreateSolidBrush(UNTOUCHED);
            FillRect(windowDc, &area, untouched);
            DeleteObject(untouched);
            ReleaseDC(window, windowDc);
            int height = DrawBubbleTextWide(window, engine.pageText, engine.pageLength, TEXT_WIDE);
            Picture picture = ReadWindow(window, area.left, area.top, AreaWidth(), AreaHeight());
            record.Add(Format("  page %d %s, height %d", page,
                              Quoted(Utf8Of(engine.pageText), true).c_str(), height));
            int lines = height / lineHeight;
            for (int line = 0; line < lines && line * lineHeight < AreaHeight(); line++) {
                int top = line * lineHeight;
                int rows = std::min(lineHeight, AreaHeight() - top);
                int left = AreaWidth(), right = 0;
                for (int y = top; y < top + rows; y++)
                    for (int x = 0; x < AreaWidth(); x++)
                        if (Kind(picture.At(x, y)) != '.') {
                            left = std::min(left, x);
                            right = std::max(right, x + 1);
                        }
                record.art[record.lines.size()] = Art(picture, top, rows);
                record.Add(Format("    line %d drawn %d-%d, pixels %08x", line + 1, left, right,
                                  Digest(picture, top, rows)));
            }
            engine.pageStart = NextPageStart();
            engine.pageIndex++;
        }
        ForgetSpeech();
    }
    HoldToRecord(record, BUBBLE_UNICODE_RECORD, UNICODE_ACTUAL);
}

}  // namespace
