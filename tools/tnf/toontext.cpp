// toontext.cpp - the text form of a toon: compiling, dumping and checking.
//
// A toon is a 104-byte header and 92-byte frames, little-endian. The text
// form names every field the player reads and keeps every other byte too
// (magic, version, reserved, bytes after a text's terminator, bytes after the
// last whole frame), so dump then compile gives back the same bytes.
//
// Scripts are UTF-8. A toon of version 0x00020001 holds its strings in
// Windows-1252, the code page the library reads them in; one of version
// 0x00020002 holds them in UTF-8. Compiling keeps every string in both forms
// until the script has ended, then writes the first version when every
// character has its Windows-1252 byte and the second otherwise. A dump writes
// each printable character as itself and every other byte as an escape.
#include "toontext.h"

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>

namespace {

// Turns toon scripts into toon bytes and back, and tells what a player meets in a toon. On the way
// in, Compiler::Run cuts the script into lines, SplitLine makes tokens, Statement stores them in
// one Script, and Finish judges lengths and missing fields last and writes bytes when no error was
// kept. On the way out, DumpToonText reads the same field places and leaves out what a compile
// fills in by itself. CheckToon works on the bytes alone; ToonFindingLine leads one of its
// findings back to a script line through the line numbers a compile recorded.
const size_t HEADER_SIZE = 104;
const size_t FRAME_SIZE = 92;
const uint32_t VERSION_ANSI = 0x00020001;  // texts in Windows-1252
const uint32_t VERSION_UTF8 = 0x00020002;  // texts in UTF-8
const char STANDARD_MAGIC[] = "Tumbo Toon Frame File";

// Field places in the header and in a frame.
const size_t MAGIC_AT = 0, MAGIC_SIZE = 32;
// The header's places leave no gap: the magic ends at 32, the version at 36, the title at 36 + 52
// = 88, the two 16-bit sizes at 92, and three 32-bit numbers end at 104, which is HEADER_SIZE.
// Moving one place means moving all that follow it.
const size_t VERSION_AT = 32;
const size_t TITLE_AT = 36, TITLE_SIZE = 52;
const size_t WIDTH_AT = 88, HEIGHT_AT = 90;
const size_t FRAMES_AT = 92, SPEED_AT = 96, RESERVED_AT = 100;
// Five 32-bit numbers take bytes 0 to 19 of a frame and the text the 72 bytes from 20, so a frame
// ends at 92, FRAME_SIZE.
const size_t X_AT = 0, Y_AT = 4, POSE_AT = 8, SECONDS_AT = 12, BLINK_AT = 16;
const size_t TEXT_AT = 20, TEXT_SIZE = 72;
const size_t TEXT_SAID = TEXT_SIZE - 1;  // a player says no more of a text
// One byte less than a frame. With 92 trailing bytes, a later dump would count them as one more
// frame, and the script would not come back as it was written.
const size_t MAX_TRAILING = FRAME_SIZE - 1;
const int STAGE_LARGEST = 4096;  // the preview's and the studio's window, each way

// ---- little-endian fields ----

uint32_t GetU32(const unsigned char *p)
{
    // Each byte is widened before its shift: an unsigned char would otherwise become a signed int,
    // and a top byte of 0x80 or more shifted by 24 would not fit it. Reading byte by byte also
    // works at any address and on a machine of either byte order.
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// Gives the signed value of the four bytes without converting a too large unsigned number to a
// signed type, whose result older C++ standards leave to the compiler. For 0xFFFFFFFF, u -
// 0x80000000 is 0x7FFFFFFF, and taking away 0x7FFFFFFF and then 1 gives -1. The 1 goes separately
// because 0x80000000 is no int32_t.
int32_t GetI32(const unsigned char *p)
{
    uint32_t u = GetU32(p);
    return u <= 0x7FFFFFFFu ? (int32_t)u : (int32_t)(u - 0x80000000u) - 0x7FFFFFFF - 1;
}

unsigned GetU16(const unsigned char *p)
{
    return (unsigned)p[0] | (unsigned)p[1] << 8;
}

void PutU32(unsigned char *p, uint32_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

// Keeps the low 16 bits of v and drops the rest without a word. The design sizes written through
// it have passed Number with KIND_U16, so they lie in 0..65535.
void PutU16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

#ifdef __GNUC__
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
#endif

// printf into a string of whatever length the result needs. The attribute on the declaration lets
// GCC and Clang compare the arguments with the format. Text from a script goes in as an argument
// or is joined with +, not as the format, since a percent sign in it would be taken for a
// conversion.
std::string Format(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0)
        return std::string();
    // Strictly less, because vsnprintf's count leaves out the terminating zero: a result of 511
    // characters fits the 512 bytes, one of 512 has lost its last character and takes the second
    // pass.
    if ((size_t)length < sizeof buffer)
        return std::string(buffer, (size_t)length);
    // longer than the buffer: the whole of it, never a message cut short
    std::string out((size_t)length + 1, '\0');
    // The first vsnprintf used the argument list up, so it has to be started again before the
    // second reads it.
    va_start(args, format);
    vsnprintf(&out[0], out.size(), format, args);
    va_end(args);
    // Drops the place added for vsnprintf's terminating zero, which would otherwise count as a
    // character of the message.
    out.resize((size_t)length);
    return out;
}

// ---- Windows-1252 ----

// The characters of bytes 0x80..0x9F. The five bytes the code page leaves
// undefined stand for the control characters of the same number, as the
// system's conversion has them.
const uint16_t HIGH_CHARACTERS[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Unicode character a Windows-1252 byte stands for. Outside 0x80..0x9F the code page and
// Unicode agree, so the byte is its own number: 0xE9 gives U+00E9, while 0x80 gives entry 0 of the
// table, U+20AC.
uint32_t CharacterOfByte(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? HIGH_CHARACTERS[b - 0x80] : b;
}

// The way back from CharacterOfByte, false with *b untouched when the code page has no such
// character. The five undefined bytes are in the table under their own numbers, so U+0081 finds
// its byte again, but U+0080 stands nowhere in it and is refused. AddCharacter takes a refusal as
// the sign that a string needs a toon of UTF-8 texts.
bool ByteOfCharacter(uint32_t c, unsigned char *b)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        *b = (unsigned char)c;
        return true;
    }
    for (int i = 0; i < 32; i++) {
        if (HIGH_CHARACTERS[i] == c) {
            *b = (unsigned char)(0x80 + i);
            return true;
        }
    }
    return false;
}

// Bytes a dump writes as themselves: the printable characters. The undefined
// five, the no-break space and the soft hyphen look like nothing in an editor
// and are written as escapes.
bool IsPrintableByte(unsigned char b)
{
    if (b < 0x80)
        return b >= 0x20 && b < 0x7F;
    // The comparison with 0xA0 shuts out the undefined five, which CharacterOfByte gives back as
    // numbers below 0xA0. The other entries of the table lie well above it, so they pass.
    return CharacterOfByte(b) >= 0xA0 && b != 0xA0 && b != 0xAD;
}

// Writes one to three bytes, enough for U+FFFF. QuoteField gives it what CharacterOfByte returns,
// and nothing there is larger than U+2122; a character beyond U+FFFF would need a fourth byte that
// this does not write. U+20AC becomes 0xE2 0x82 0xAC.
void AppendUtf8(std::string *out, uint32_t c)
{
    if (c < 0x80) {
        *out += (char)c;
    } else if (c < 0x800) {
        *out += (char)(0xC0 | c >> 6);
        *out += (char)(0x80 | (c & 0x3F));
    } else {
        *out += (char)(0xE0 | c >> 12);
        *out += (char)(0x80 | (c >> 6 & 0x3F));
        *out += (char)(0x80 | (c & 0x3F));
    }
}

// Decodes the UTF-8 character at text[*i], moving *i past it; false for bytes
// that are no well-formed UTF-8 (overlong forms and surrogates included).
bool NextUtf8(const std::string &text, size_t *i, uint32_t *c)
{
    // *i must lie inside the text. On failure *i and *c keep their values, and the callers count
    // on that: they name the byte at *i in the error, or step over it themselves.
    unsigned char first = (unsigned char)text[*i];
    // The number of bytes that must follow the first. 0xC0 and 0xC1 could begin overlong forms
    // only, and 0xF5 upward only values beyond U+10FFFF, so these get -1 like a continuation byte
    // standing alone.
    int more = first < 0x80                    ? 0
               : first >= 0xC2 && first < 0xE0 ? 1
               : first >= 0xE0 && first < 0xF0 ? 2
               : first >= 0xF0 && first < 0xF5 ? 3
                                               : -1;
    // The bytes left include the first one, so there must be more than `more` of them. With 0xE4
    // 0xB8 at the end of the text, two are left and two should follow the first: 2 <= 2, and the
    // character is refused before a read past the end.
    if (more < 0 || text.size() - *i <= (size_t)more)
        return false;
    // The mask keeps the first byte's payload: 0x1F for one following byte, 0x0F for two, 0x07 for
    // three. For 0xE4 0xB8 0x96 it starts with 4, and two steps of six bits make it 0x4E16.
    uint32_t value = more == 0 ? first : first & (0x3F >> more);
    for (int k = 1; k <= more; k++) {
        unsigned char next = (unsigned char)text[*i + k];
        if ((next & 0xC0) != 0x80)
            return false;
        value = value << 6 | (next & 0x3F);
    }
    // Indexed by the count of following bytes: the least value that needs that length. 0xE0 0x80
    // 0x80 decodes to 0, less than 0x800, and is refused as overlong. Otherwise one character
    // could be written in several ways, and a dump that decodes and writes it again could not
    // promise the same bytes.
    static const uint32_t smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (value < smallest[more] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    *i += more + 1;
    *c = value;
    return true;
}

// Characters a dump of UTF-8 writes as themselves: the printable ones. Those
// that look like nothing in an editor, or move what follows (controls, marks
// of direction, zero widths, separators of lines, the byte order mark) and
// the noncharacters are written as escapes.
bool IsPrintableCharacter(uint32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD)
        return false;
    // The test against 0xFFFE ignores the lowest bit and everything above 16 bits, so it catches
    // the last two numbers of every plane, U+FFFE and U+FFFF as well as U+1FFFE and U+1FFFF.
    if ((c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
        (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFDD0 && c <= 0xFDEF) ||
        (c & 0xFFFE) == 0xFFFE || (c >= 0xE0000 && c <= 0xE007F))
        return false;
    return true;
}

// The characters of a word or a string an error names; "..." stands for the rest.
const size_t MOST_SHOWN = 32;

// A word of the script as an error names it: its first characters, each
// printable one as itself and the bytes of any other as escapes (a byte
// order mark that an editor hides, a control character), and "..." for the
// rest of a long word. The script is UTF-8 by then.
std::string ShownWord(const std::string &word)
{
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < word.size(); characters++) {
        // Tested before the next character is read, so a word of exactly 32 characters is shown
        // whole and one of 33 gets the dots. A byte that is no UTF-8 counts as one character.
        if (characters == MOST_SHOWN)
            return out + "...";
        size_t start = i;
        uint32_t c = 0;
        if (!NextUtf8(word, &i, &c)) {
            out += Format("\\x%02X", (unsigned char)word[i]);
            i++;
            continue;
        }
        if (IsPrintableCharacter(c)) {
            out.append(word, start, i - start);
            continue;
        }
        for (size_t k = start; k < i; k++)
            out += Format("\\x%02X", (unsigned char)word[k]);
    }
    return out;
}

// ---- strings ----

// A field's bytes without its trailing zero bytes, as a quoted string: each
// printable character as itself, read as Windows-1252 or, where utf8, as
// UTF-8, and every other byte as an escape. Bytes from plainUntil on are
// escapes whatever they are: the last byte of a text that fills its field,
// which a player never says, is written so, as a compile takes it.
std::string QuoteField(const unsigned char *p, size_t size, bool keepZeros, bool utf8 = false,
                       size_t plainUntil = (size_t)-1)
{
    // A compile fills the rest of a field with zeros, so zeros at its end need not be written.
    // Zeros before the last other byte stay and come out as \0. With keepZeros the length itself
    // matters, as for trailing bytes, and nothing is dropped.
    size_t length = size;
    if (!keepZeros)
        while (length > 0 && p[length - 1] == 0)
            length--;
    // Only the part that may be written plainly. Decoding from this copy instead of from p keeps a
    // character from reaching over plainUntil: a three-byte character at bytes 69 to 71 of a text
    // finds two bytes here, fails to decode, and all three come out as escapes, which compile to
    // the same bytes.
    const std::string plain((const char *)p, length < plainUntil ? length : plainUntil);
    std::string out = "\"";
    for (size_t i = 0; i < length; i++) {
        unsigned char c = p[i];
        size_t next = i;
        uint32_t character = 0;
        if (utf8 && c >= 0x80 && i < plain.size() && NextUtf8(plain, &next, &character) &&
            IsPrintableCharacter(character)) {
            out.append((const char *)p + i, next - i);
            // One short of the next character, because the loop's own step adds the last one.
            i = next - 1;
            continue;
        }
        // Comes before the switch so that even a printable byte from plainUntil on is an escape.
        // TextFits accepts a text of 72 places only when it ends in one, so a full field dumped
        // with a plain last letter would not compile.
        if (i >= plain.size()) {
            out += Format("\\x%02X", c);
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case 0:
            out += "\\0";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // In UTF-8 a byte of 0x80 or more gets here only when it begins no printable
            // character, and must be an escape: passed through CharacterOfByte it would turn into
            // some Windows-1252 letter and compile to other bytes.
            if (utf8 ? c < 0x80 && IsPrintableByte(c) : IsPrintableByte(c))
                AppendUtf8(&out, CharacterOfByte(c));
            else
                out += Format("\\x%02X", c);
        }
    }
    return out + "\"";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ---- the script's lines ----

// A quoted string of the script in both forms a toon may hold it in: each
// character as its Windows-1252 byte, where the code page has one, and as
// UTF-8. An escape is the same byte in both.
struct ScriptString {
    // ansi lacks every character Windows-1252 has no byte for, so it stands for the whole string
    // only while foreign is 0. utf8 is complete in either case.
    std::string ansi, utf8;
    // Adds up to utf8.size(), with one entry for each character or escape. Fits and TextFits take
    // their character counts from it, and Number uses it to cut a long string between two
    // characters.
    std::vector<unsigned char> sizes;  // the UTF-8 bytes of each character; 1 for an escape
    // Tells of the last item alone: AddByte sets it and AddCharacter clears it again. TextFits
    // reads it to allow the 72nd place of a text.
    bool endsInEscape = false;
    uint32_t foreign = 0;     // the first character Windows-1252 lacks, 0 for none
    std::string foreignText;  // that character in UTF-8
};

// Adds an escape's byte, unchanged, to both forms. Two escapes that spell one UTF-8 character, as
// \xC3\xA9, still count as two items in sizes, because the script names bytes there and not a
// character.
void AddByte(ScriptString *string, unsigned char b)
{
    string->ansi += (char)b;
    string->utf8 += (char)b;
    string->sizes.push_back(1);
    string->endsInEscape = true;
}

// Adds the UTF-8 character at line[*i].
bool AddCharacter(const std::string &line, size_t *i, ScriptString *string, std::string *error)
{
    uint32_t c = 0;
    unsigned char b = 0;
    size_t start = *i;
    if (!NextUtf8(line, i, &c)) {
        *error = Format("the script is not UTF-8 here (byte 0x%02X); save it as UTF-8, or write a "
                        "byte as \\xHH",
                        (unsigned char)line[*i]);
        return false;
    }
    std::string character = line.substr(start, *i - start);
    if (ByteOfCharacter(c, &b)) {
        string->ansi += (char)b;
    } else if (!string->foreign) {
        // The first such character is kept and later ones are passed over, so that an error names
        // the one an author meets first.
        string->foreign = c;
        string->foreignText = character;
    }
    string->utf8 += character;
    string->sizes.push_back((unsigned char)character.size());
    string->endsInEscape = false;
    return true;
}

// What SplitLine hands to Statement. The kind matters as much as the content: a keyword must be a
// word, a number must be a word, and a text must be quoted, so `speed "3"` is refused although its
// content is a number.
struct Token {
    bool quoted;
    std::string text;     // a word
    ScriptString string;  // a quoted token's, escapes resolved
};

// Splits one line into words and quoted strings; '#' outside quotes starts a comment.
bool SplitLine(const std::string &line, std::vector<Token> *tokens, std::string *error)
{
    // The line comes without its line break, and it must hold no CR: a word ends at one without
    // stepping past it, so the loop would stand still there. Run cuts the script at every CR and
    // LF before calling this. When it returns false, Run reports the error and leaves the tokens
    // of that line unused.
    size_t i = 0, n = line.size();
    // a zero byte is no character of a UTF-8 script: most often the script
    // was saved as UTF-16, where every other byte is zero
    if (memchr(line.data(), 0, n)) {
        *error = "the script has a zero byte here; save it as UTF-8 (not UTF-16), and write a "
                 "zero byte of a string as \\0";
        return false;
    }
    // the whole line, comments too: an editor could not keep the script as it is
    for (size_t at = 0; at < n;) {
        uint32_t c = 0;
        if ((unsigned char)line[at] < 0x80) {
            at++;
        } else if (!NextUtf8(line, &at, &c)) {
            *error = Format("the script is not UTF-8 here (byte 0x%02X); save it as UTF-8, or write "
                            "a byte as \\xHH",
                            (unsigned char)line[at]);
            return false;
        }
    }
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            i++;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // The token goes into the list only after its closing quote. A quote also ends a word,
            // so no blank is needed between them: `title"Hi"` gives the word title and the string
            // Hi.
            Token token = {true, std::string(), ScriptString()};
            i++;
            for (;;) {
                if (i >= n) {
                    *error = "string has no closing quote";
                    return false;
                }
                c = line[i];
                if (c == '"') {
                    i++;
                    break;
                }
                if (c != '\\') {
                    if (!AddCharacter(line, &i, &token.string, error))
                        return false;
                    continue;
                }
                i++;
                if (i >= n) {
                    *error = "string has no closing quote";
                    return false;
                }
                c = line[i++];
                switch (c) {
                case '\\':
                case '"':
                    AddByte(&token.string, (unsigned char)c);
                    break;
                case 'r':
                    AddByte(&token.string, '\r');
                    break;
                case 'n':
                    AddByte(&token.string, '\n');
                    break;
                case 't':
                    AddByte(&token.string, '\t');
                    break;
                case '0':
                    AddByte(&token.string, 0);
                    break;
                case 'x': {
                    // Exactly two digits are taken, unlike in C, where the escape runs on as long
                    // as hex digits follow. \x0D0 is therefore the byte 0x0D and then the
                    // character 0, and a dump can write a digit straight after an escape.
                    int high = i < n ? HexDigit(line[i]) : -1;
                    int low = i + 1 < n ? HexDigit(line[i + 1]) : -1;
                    if (high < 0 || low < 0) {
                        *error = "\\x needs two hex digits, as in \\x0D";
                        return false;
                    }
                    AddByte(&token.string, (unsigned char)(high * 16 + low));
                    i += 2;
                    break;
                }
                default:
                    *error =
                        Format("unknown escape \\%c (use \\\\ \\\" \\r \\n \\t \\0 or \\xHH)", c);
                    return false;
                }
            }
            tokens->push_back(token);
        } else {
            // A word ends at a blank, a quote or '#', so `speed 3#fast` gives speed and 3, and the
            // comment starts without a blank before it.
            Token token = {false, std::string(), ScriptString()};
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#' && line[i] != '"')
                token.text += line[i++];
            tokens->push_back(token);
        }
    }
    return true;
}

// A number: decimal with an optional sign, or 0x followed by hex digits.
bool ParseNumber(const std::string &word, int64_t *value, bool *hex)
{
    size_t i = 0;
    bool negative = false;
    *hex = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+'))
        negative = word[i++] == '-';
    // Needs at least one character after the x. A lone "0x" is read as decimal instead and fails
    // at the x, so it is refused rather than taken for 0.
    if (word.size() > i + 2 && word[i] == '0' && (word[i + 1] == 'x' || word[i + 1] == 'X')) {
        *hex = true;
        i += 2;
    }
    if (i >= word.size())
        return false;
    int64_t v = 0;
    for (; i < word.size(); i++) {
        int d = *hex ? HexDigit(word[i]) : (word[i] >= '0' && word[i] <= '9' ? word[i] - '0' : -1);
        if (d < 0)
            return false;
        v = v * (*hex ? 16 : 10) + d;
        // One more than the largest 32-bit number marks every larger one. Each further digit makes
        // the sum larger still and brings it back to this mark, so a number of any length neither
        // overflows the 64 bits nor wraps into a value that would fit a field.
        if (v > 0xFFFFFFFFll)
            v = 0x100000000ll;  // too large for any field; keeps the sum bounded
    }
    *value = negative ? -v : v;
    return true;
}

// What a field can hold: the signed 32-bit numbers, the version as an unsigned one, and the two
// design sizes of 16 bits. Number picks its range check and its message by it.
enum NumberKind { KIND_I32, KIND_U32, KIND_U16 };

// Whether a statement for this field was seen, and on which line. line stays 0 until then, and the
// recorded lines pass that 0 on: ToonFindingLine reads it as a field the script does not write.
struct Field {
    bool given;
    int line;
};

// One 'frame' block as the script gives it. It is made with FrameBlock(), which zeroes the numbers
// and flags, so a frame without 'blink' gets 0 and one without 'text' an empty field, while
// missing 'at', 'pose' or 'seconds' are told apart from a written 0 by their flags.
struct FrameBlock {
    int line;
    Field at, pose, seconds, blink, text;
    int32_t x, y, poseValue, secondsValue, blinkValue;
    ScriptString textString;
};

// Everything the statements said, held until the end because the form of the strings hangs on the
// last line as much as on the first. Values not given stay 0 or empty; Finish puts the standard
// magic and the count of blocks in place of a missing 'magic' and 'frames'.
struct Script {
    Field magic, version, title, design, frames, speed, reserved, trailing;
    ScriptString magicString, titleString, trailingString;
    uint32_t versionValue;
    unsigned width, height;
    int32_t framesValue, speedValue, reservedValue;
    std::vector<FrameBlock> frameBlocks;
};

// Each error is kept and the compiler goes on at the next line: a statement
// in error still counts as given, so that no error follows from another.
class Compiler {
public:
    // The report is the caller's and must outlive the compiler. line_ starts at 0 and Run counts
    // it up before each line, so the first line is 1.
    Compiler(ToonScriptReport *report) : report_(report), line_(0), foreignLine_(0) {}

    bool Run(const std::string &script, ToonBytes *toon);

private:
    // Files the message under line_ and returns false, so that a check can end with `return
    // Fail(...)`. Finish has to set line_ to the line it means before it calls this, as reading is
    // over by then.
    bool Fail(const std::string &what)
    {
        report_->errors.push_back(ToonScriptError{line_, what});
        return false;
    }
    // adds to the last error's message
    void Explain(const std::string &more) { report_->errors.back().message += more; }
    bool Statement(const std::vector<Token> &tokens);
    bool Once(Field *field, const char *keyword);
    bool Count(const std::vector<Token> &tokens, size_t count, const char *what);
    bool Number(const Token &token, NumberKind kind, const char *what, int64_t *value);
    bool String(const std::vector<Token> &tokens, const char *what, ScriptString *string);
    bool Fits(const ScriptString &string, const Field &field, size_t limit, const char *what,
              bool utf8);
    bool TextFits(const ScriptString &text, const Field &field, bool utf8);
    std::string WhyUtf8(const ScriptString &string) const;
    bool Finish(ToonBytes *toon);
    void KeepLines(bool utf8);

    ToonScriptReport *report_;
    // The line being read during Run. During Finish it is moved to the line of whatever field is
    // being judged, so it no longer tells where the script ended.
    int line_;
    Script script_ = Script();
    // 0 means that every string kept so far fits Windows-1252. Together with the version statement
    // it decides the form of all strings in Finish.
    int foreignLine_;  // of the first string with a character Windows-1252 lacks
    ScriptString foreign_;
    bool afterTrailing_ = false;
};

// Marks the field as given before its value is looked at. `speed fast` thus gives one error about
// the number, and no second one at the end about a missing speed. A repeated statement is refused
// and the first value stays.
bool Compiler::Once(Field *field, const char *keyword)
{
    if (field->given) {
        // Header statements are refused once a frame has begun, so while there is no frame the
        // repeated field is a header's, and afterwards it belongs to the last frame. That frame's
        // number is the count less one.
        if (script_.frameBlocks.empty())
            return Fail(Format("'%s' is given twice in the header (first on line %d)", keyword,
                               field->line));
        return Fail(Format("'%s' is given twice in frame %d (first on line %d)", keyword,
                           (int)script_.frameBlocks.size() - 1, field->line));
    }
    field->given = true;
    field->line = line_;
    return true;
}

// Compares the tokens after the keyword with the count wanted. The callers read tokens[1] and
// tokens[2] without a test of their own, so this has to come before them, as the || chains in
// Statement keep it.
bool Compiler::Count(const std::vector<Token> &tokens, size_t count, const char *what)
{
    if (tokens.size() - 1 < count)
        return Fail(Format("'%s' needs %s", tokens[0].text.c_str(), what));
    if (tokens.size() - 1 > count)
        return Fail(
            Format("'%s' takes only %s; remove what follows", tokens[0].text.c_str(), what));
    return true;
}

// Turns a word into a number that fits the kind of field, so that the callers may cast the result
// to the field's type without losing anything. On failure the error names the value as the script
// has it, not as it was parsed.
bool Compiler::Number(const Token &token, NumberKind kind, const char *what, int64_t *value)
{
    bool hex = false;
    // a string as the script writes it, its escapes kept, as far as a word
    // is named: each error keeps to its line
    if (token.quoted) {
        const ScriptString &string = token.string;
        size_t shown = 0;
        // Adds whole characters up to 32 of them, so the cut falls between characters. Cutting at
        // a byte count could split one and show it as escapes the script does not have.
        for (size_t k = 0; k < string.sizes.size() && k < MOST_SHOWN; k++)
            shown += string.sizes[k];
        std::string quoted =
            QuoteField((const unsigned char *)string.utf8.data(), shown, true, true);
        // The dots go before the closing quote, at the last place but one of what QuoteField
        // returned.
        if (shown < string.utf8.size())
            quoted.insert(quoted.size() - 1, "...");
        return Fail(Format("%s must be a number, not ", what) + quoted);
    }
    if (!ParseNumber(token.text, value, &hex))
        return Fail(Format("%s must be a number, not '%s'", what, ShownWord(token.text).c_str()));
    switch (kind) {
    // For a signed field 0xFFFFFFFF becomes -1, while the same number in decimal, 4294967295, is
    // refused as too large. A hex value with a minus sign goes through the range check like a
    // decimal one.
    case KIND_I32:
        // Hex gives the bit pattern, so every value a dump writes comes back.
        if (hex && *value >= 0 && *value <= 0xFFFFFFFFll)
            *value = (int32_t)(uint32_t)*value;
        else if (*value < -2147483648ll || *value > 2147483647ll)
            return Fail(Format("%s %s does not fit a 32-bit signed number", what,
                               ShownWord(token.text).c_str()));
        break;
    case KIND_U32:
        if (*value < 0 || *value > 0xFFFFFFFFll)
            return Fail(
                Format("%s %s is outside 0..0xFFFFFFFF", what, ShownWord(token.text).c_str()));
        break;
    case KIND_U16:
        if (*value < 0 || *value > 65535)
            return Fail(Format("%s %s is outside 0..65535", what, ShownWord(token.text).c_str()));
        break;
    }
    return true;
}

// Takes the statement's string. Its length is measured once the script has
// ended and the toon's version is known.
bool Compiler::String(const std::vector<Token> &tokens, const char *what, ScriptString *string)
{
    if (!Count(tokens, 1, "one quoted string"))
        return false;
    if (!tokens[1].quoted)
        return Fail(
            Format("%s must be in double quotes, as in %s \"...\"", what, tokens[0].text.c_str()));
    *string = tokens[1].string;
    // Lines are read in order, so the first string to get here with a foreign character is the
    // first in the script. The whole string is copied because errors at other lines name its
    // character.
    if (string->foreign && !foreignLine_) {
        foreignLine_ = line_;
        foreign_ = *string;
    }
    return true;
}

// How a string of a toon of UTF-8 strings is counted against its limit.
const char UTF8_COUNTING[] =
    "each character beyond ASCII counting 2 to 4 in a toon of UTF-8 strings";

// A string of Windows-1252 characters alone is too long only because another
// string made the toon's strings UTF-8: the error names that string's line.
std::string Compiler::WhyUtf8(const ScriptString &string) const
{
    if (script_.version.given || string.foreign || !foreignLine_)
        return std::string();
    return Format("; the toon's strings are UTF-8 for '%s' (U+%04X) on line %d",
                  foreign_.foreignText.c_str(), (unsigned)foreign_.foreign, foreignLine_);
}

bool Compiler::Fits(const ScriptString &string, const Field &field, size_t limit, const char *what,
                    bool utf8)
{
    // A field not given has an empty string and passes. The limits are those of the whole field,
    // without a place for a terminating zero, so a title may take all its 52 bytes. Thirty é fit
    // as 30 bytes of Windows-1252 but make 60 in a toon of UTF-8 strings, and are then too long.
    size_t size = (utf8 ? string.utf8 : string.ansi).size();
    if (!field.given || size <= limit)
        return true;
    line_ = field.line;
    unsigned characters = (unsigned)string.sizes.size();
    // When every character takes one place, the plain count says it all. Otherwise the message
    // gives both numbers, since an author who counts letters would not see how 30 can be more than
    // 52.
    if (!utf8 || size == characters)
        return Fail(Format("%s is %u characters long; it holds at most %u", what, characters,
                           (unsigned)limit));
    return Fail(Format("%s is %u characters long, counting %u; it holds at most %u, ", what,
                       characters, (unsigned)size, (unsigned)limit) +
                UTF8_COUNTING + WhyUtf8(string));
}

// A text holds what a player says, 71 places, and one more only as an escape:
// the last byte of a field without a terminator, as a dump writes it.
bool Compiler::TextFits(const ScriptString &text, const Field &field, bool utf8)
{
    size_t size = (utf8 ? text.utf8 : text.ansi).size();
    if (!field.given || size <= TEXT_SAID || (size == TEXT_SIZE && text.endsInEscape))
        return true;
    line_ = field.line;
    unsigned characters = (unsigned)text.sizes.size();
    if (!utf8 || size == characters)
        return Fail(Format("the text is %u characters long; a text holds at most %u", characters,
                           (unsigned)TEXT_SAID));
    // Counts the characters that fit whole, so the author learns where to cut. For forty é of 2
    // bytes each, 35 of them make 70; the next would make 72, more than 71, and the count stops at
    // 35.
    size_t fit = 0, bytes = 0;
    while (fit < text.sizes.size() && bytes + text.sizes[fit] <= TEXT_SAID)
        bytes += text.sizes[fit++];
    return Fail(Format("the text is %u characters long, counting %u; a text holds at most %u, ",
                       characters, (unsigned)size, (unsigned)TEXT_SAID) +
                UTF8_COUNTING + Format(" (its first %u characters fit)", (unsigned)fit) +
                WhyUtf8(text));
}

// Handles one line's tokens, of which there must be at least one. Each branch marks its field
// first, then checks the number of tokens, then their values, and the first check that fails ends
// the statement with its error. Checks that need the whole script, such as lengths and missing
// fields, wait for Finish.
bool Compiler::Statement(const std::vector<Token> &tokens)
{
    const Token &head = tokens[0];
    const std::string &k = head.text;
    if (head.quoted)
        return Fail("a line starts with a keyword, not with a string");
    if (script_.trailing.given) {
        // said once: what follows is most likely one thing out of place
        if (afterTrailing_)
            return false;
        afterTrailing_ = true;
        return Fail(Format("nothing may follow 'trailing' (line %d); it ends the toon",
                           script_.trailing.line));
    }

    // The two groups are known before the branches so that a statement in the wrong place gets an
    // error about its place. It also keeps the frame branch below from asking for the last block
    // when there is none.
    bool header = k == "magic" || k == "version" || k == "title" || k == "design" ||
                  k == "frames" || k == "speed" || k == "reserved";
    bool frameField = k == "at" || k == "pose" || k == "seconds" || k == "blink" || k == "text";
    int64_t a = 0, b = 0;

    if (header && !script_.frameBlocks.empty())
        return Fail(Format("'%s' belongs to the header, before the first frame", k.c_str()));
    if (frameField && script_.frameBlocks.empty())
        return Fail(Format("'%s' belongs to a frame; start one with 'frame'", k.c_str()));

    if (k == "magic") {
        // Once stands first: a repeated statement ends there, and String neither replaces the
        // first text nor records a foreign character from the second.
        return Once(&script_.magic, "magic") && String(tokens, "the magic", &script_.magicString);
    } else if (k == "title") {
        return Once(&script_.title, "title") && String(tokens, "the title", &script_.titleString);
    } else if (k == "version") {
        if (!Once(&script_.version, "version") || !Count(tokens, 1, "one number") ||
            !Number(tokens[1], KIND_U32, "the version", &a))
            return false;
        script_.versionValue = (uint32_t)a;
    } else if (k == "design") {
        if (!Once(&script_.design, "design") ||
            !Count(tokens, 2, "two numbers: width and height") ||
            !Number(tokens[1], KIND_U16, "the design width", &a) ||
            !Number(tokens[2], KIND_U16, "the design height", &b))
            return false;
        script_.width = (unsigned)a;
        script_.height = (unsigned)b;
    } else if (k == "frames" || k == "speed" || k == "reserved") {
        Field *field = k == "frames"  ? &script_.frames
                       : k == "speed" ? &script_.speed
                                      : &script_.reserved;
        // Built here because Number's messages want the field's name with an article, and these
        // three statements share one path.
        std::string what = "the " + k;
        if (!Once(field, k.c_str()) || !Count(tokens, 1, "one number") ||
            !Number(tokens[1], KIND_I32, what.c_str(), &a))
            return false;
        (k == "frames"  ? script_.framesValue
         : k == "speed" ? script_.speedValue
                        : script_.reservedValue) = (int32_t)a;
    } else if (k == "frame") {
        // the block is there whatever its number says, so that its fields
        // belong to it
        int expected = (int)script_.frameBlocks.size();
        FrameBlock block = FrameBlock();
        block.line = line_;
        // Stored before the number is checked. If a wrong number kept the block out, the lines
        // after it would fall to the frame before and bring errors about fields given twice.
        script_.frameBlocks.push_back(block);
        if (tokens.size() > 2)
            return Fail("'frame' takes at most its number");
        if (tokens.size() == 2) {
            if (!Number(tokens[1], KIND_I32, "the frame number", &a))
                return false;
            // The number is only a check on the author and is stored nowhere; a frame's place in
            // the script decides its number. After inserting a frame, RenumberToonScript puts the
            // numbers right.
            if (a != expected)
                return Fail(Format("this is frame %d (frames count from 0, in order), not frame "
                                   "%s; the number may be left out",
                                   expected, ShownWord(tokens[1].text).c_str()));
        }
    } else if (frameField) {
        // The reference holds for this statement alone: the next 'frame' may move the blocks when
        // the vector grows.
        FrameBlock &f = script_.frameBlocks.back();
        if (k == "at") {
            if (!Once(&f.at, "at") || !Count(tokens, 2, "two numbers: x and y") ||
                !Number(tokens[1], KIND_I32, "x", &a) || !Number(tokens[2], KIND_I32, "y", &b))
                return false;
            f.x = (int32_t)a;
            f.y = (int32_t)b;
        } else if (k == "text") {
            return Once(&f.text, "text") && String(tokens, "the text", &f.textString);
        } else {
            Field *field = k == "pose" ? &f.pose : k == "seconds" ? &f.seconds : &f.blink;
            if (!Once(field, k.c_str()) || !Count(tokens, 1, "one number") ||
                !Number(tokens[1], KIND_I32, k.c_str(), &a))
                return false;
            (k == "pose"      ? f.poseValue
             : k == "seconds" ? f.secondsValue
                              : f.blinkValue) = (int32_t)a;
        }
    } else if (k == "trailing") {
        return Once(&script_.trailing, "trailing") &&
               String(tokens, "trailing", &script_.trailingString);
    } else {
        return Fail(Format("unknown keyword '%s' (see tnf --help)", ShownWord(k).c_str()));
    }
    return true;
}

// Runs once, after the last line. It settles the form of the strings, measures them, looks for
// missing fields, and writes the toon only if neither this nor any line before left an error.
// Every check runs even after one has failed, so the author sees all errors at once.
bool Compiler::Finish(ToonBytes *toon)
{
    Script &s = script_;
    // A version in the script wins over the characters. One that is neither of the two known
    // versions is kept as it stands and gets its strings in Windows-1252, which is how
    // DumpToonText reads them back.
    bool utf8 = s.version.given ? s.versionValue == VERSION_UTF8 : foreignLine_ != 0;
    uint32_t version = s.version.given ? s.versionValue : utf8 ? VERSION_UTF8 : VERSION_ANSI;
    // Before the checks, so that the report has its lines and texts for a script with errors too.
    KeepLines(utf8);
    int lastLine = line_ > 0 ? line_ : 1;
    if (!utf8 && foreignLine_) {
        line_ = foreignLine_;
        Fail(Format("'%s' (U+%04X) is not in Windows-1252, the code page of texts in a toon "
                    "of version 0x%08X (given on line %d); write another character or a "
                    "byte as \\xHH, or leave out the version for UTF-8 texts",
                    foreign_.foreignText.c_str(), (unsigned)foreign_.foreign, (unsigned)version,
                    s.version.line));
    }
    Fits(s.magicString, s.magic, MAGIC_SIZE, "the magic", utf8);
    Fits(s.titleString, s.title, TITLE_SIZE, "the title", utf8);
    for (const FrameBlock &f : s.frameBlocks)
        TextFits(f.textString, f.text, utf8);
    // Explain adds to the last error in the report, so it may follow only a Fits that has just
    // failed; after a success it would change a message about something else, or find none.
    if (!Fits(s.trailingString, s.trailing, MAX_TRAILING, "trailing", utf8))
        Explain("; 92 or more make a whole frame: write a frame block instead");

    if (!s.design.given || !s.speed.given) {
        // A missing statement has no line of its own. The first frame is where the header ended
        // without it; with no frame, the end of the script is.
        line_ = s.frameBlocks.empty() ? lastLine : s.frameBlocks[0].line;
        const char *where = s.frameBlocks.empty() ? "the script ends" : "the first frame starts";
        const char *design = "'design WIDTH HEIGHT'", *speed = "'speed' (1 slow .. 5 fast)";
        if (!s.design.given && !s.speed.given)
            Fail(Format("%s, but the header has no %s and no %s", where, design, speed));
        else
            Fail(Format("%s, but the header has no %s", where, s.design.given ? speed : design));
    }
    for (size_t i = 0; i < s.frameBlocks.size(); i++) {
        const FrameBlock &f = s.frameBlocks[i];
        // Room for the three fields a frame must have. 'blink' and 'text' are optional and are not
        // looked for.
        const char *missing[3];
        int count = 0;
        if (!f.at.given)
            missing[count++] = "'at X Y'";
        if (!f.pose.given)
            missing[count++] = "'pose'";
        if (!f.seconds.given)
            missing[count++] = "'seconds'";
        if (count == 0)
            continue;
        std::string named = missing[0];
        // Sets a comma between names and "or" before the last: a frame with none of the three
        // reads "frame 0 has no 'at X Y', 'pose' or 'seconds'".
        for (int m = 1; m < count; m++)
            named += std::string(m + 1 < count ? ", " : " or ") + missing[m];
        line_ = f.line;
        Fail(Format("frame %u has no ", (unsigned)i) + named);
    }
    std::vector<ToonScriptError> &errors = report_->errors;
    // The checks above went field by field, not line by line. The sort has to be stable so that
    // errors of one line stay in the order they were found.
    std::stable_sort(errors.begin(), errors.end(),
                     [](const ToonScriptError &a, const ToonScriptError &b) {
                         return a.line < b.line;
                     });
    // Nothing below may run with an error left: the copies into the fields trust that each string
    // was measured. The caller's toon is not touched here and stays empty, as CompileToonScript
    // left it.
    if (!errors.empty())
        return false;

    // The return type is spelled out so that a reference comes back. Without it the lambda would
    // return a copy, and data() and size() below would be taken from two different temporary
    // strings.
    auto bytesOf = [utf8](const ScriptString &string) -> const std::string & {
        return utf8 ? string.utf8 : string.ansi;
    };
    const std::string &trailing = bytesOf(s.trailingString);
    // All bytes start at zero, which fills the end of every field a string leaves short. Two
    // frames and 3 trailing bytes make 104 + 184 + 3 = 291 bytes.
    ToonBytes bytes(HEADER_SIZE + FRAME_SIZE * s.frameBlocks.size() + trailing.size(), 0);
    unsigned char *h = bytes.data();
    const std::string magic = s.magic.given ? bytesOf(s.magicString) : std::string(STANDARD_MAGIC);
    memcpy(h + MAGIC_AT, magic.data(), magic.size());
    PutU32(h + VERSION_AT, version);
    memcpy(h + TITLE_AT, bytesOf(s.titleString).data(), bytesOf(s.titleString).size());
    PutU16(h + WIDTH_AT, s.width);
    PutU16(h + HEIGHT_AT, s.height);
    // A count written in the script goes in as it is, even if it differs from the blocks; a dump
    // of such a toon writes it again, and CheckToon reports the difference.
    PutU32(h + FRAMES_AT,
           (uint32_t)(s.frames.given ? s.framesValue : (int32_t)s.frameBlocks.size()));
    PutU32(h + SPEED_AT, (uint32_t)s.speedValue);
    PutU32(h + RESERVED_AT, (uint32_t)s.reservedValue);
    for (size_t i = 0; i < s.frameBlocks.size(); i++) {
        const FrameBlock &f = s.frameBlocks[i];
        unsigned char *p = h + HEADER_SIZE + FRAME_SIZE * i;
        PutU32(p + X_AT, (uint32_t)f.x);
        PutU32(p + Y_AT, (uint32_t)f.y);
        PutU32(p + POSE_AT, (uint32_t)f.poseValue);
        PutU32(p + SECONDS_AT, (uint32_t)f.secondsValue);
        PutU32(p + BLINK_AT, (uint32_t)f.blinkValue);
        memcpy(p + TEXT_AT, bytesOf(f.textString).data(), bytesOf(f.textString).size());
    }
    if (!trailing.empty())
        memcpy(h + HEADER_SIZE + FRAME_SIZE * s.frameBlocks.size(), trailing.data(),
               trailing.size());
    toon->swap(bytes);
    return true;
}

// Copies the line of every statement into the report, 0 for those not given, together with the
// texts as the toon would hold them. frameLines gets one entry for every block, so its index is
// the frame's number; texts skips frames without a 'text' statement and names the frame in each
// entry.
void Compiler::KeepLines(bool utf8)
{
    const Script &s = script_;
    ToonScriptLines &lines = report_->lines;
    lines.magic = s.magic.line;
    lines.version = s.version.line;
    lines.title = s.title.line;
    lines.design = s.design.line;
    lines.frames = s.frames.line;
    lines.speed = s.speed.line;
    lines.reserved = s.reserved.line;
    lines.trailing = s.trailing.line;
    report_->utf8 = utf8;
    for (size_t i = 0; i < s.frameBlocks.size(); i++) {
        const FrameBlock &f = s.frameBlocks[i];
        ToonScriptLines::Frame frame;
        frame.frame = f.line;
        frame.at = f.at.line;
        frame.pose = f.pose.line;
        frame.seconds = f.seconds.line;
        frame.blink = f.blink.line;
        frame.text = f.text.line;
        lines.frameLines.push_back(frame);
        if (!f.text.given)
            continue;
        ToonScriptText text;
        text.frame = (int)i;
        text.line = f.text.line;
        // Two measures of one text: characters counts what the author typed, with an escape as
        // one, and places counts the bytes set against the limit of 71. For "café" in a toon of
        // UTF-8 strings they are 4 and 5.
        text.characters = (int)f.textString.sizes.size();
        text.bytes = utf8 ? f.textString.utf8 : f.textString.ansi;
        text.places = (int)text.bytes.size();
        report_->texts.push_back(text);
    }
}

bool Compiler::Run(const std::string &script, ToonBytes *toon)
{
    // the byte order mark some editors put first; a line ends at LF, CR LF
    // or a CR alone, as the three families of editors save it
    size_t start = script.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // A script that ends in a line break has no further empty line after it: "a\nb\n" is two
    // lines.
    while (start < script.size()) {
        size_t end = script.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = script.size();
        // CR LF is stepped over as one break; taken as two it would double the line numbers of
        // every error. Without a break at the end, next lands one past the size, which ends the
        // loop.
        size_t next = end + (script.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        // Counted before anything is done with the line, so blank lines and lines that cannot be
        // split have their number too.
        line_++;
        std::vector<Token> tokens;
        std::string what;
        if (!SplitLine(script.substr(start, end - start), &tokens, &what))
            Fail(what);
        else if (!tokens.empty())
            Statement(tokens);
        start = next;
    }
    return Finish(toon);
}

}  // namespace

// Empties both results first, as the compiler only adds to the report and fills the toon on
// success. After false, the toon is empty and the report holds at least one error.
bool CompileToonScript(const std::string &script, ToonBytes *toon, ToonScriptReport *report)
{
    toon->clear();
    *report = ToonScriptReport();
    Compiler compiler(report);
    return compiler.Run(script, toon);
}

// The same compile for a caller that wants one text: every error on its own line as "line N:
// message", in line order, without a break after the last. The recorded lines and texts are
// dropped, and error is empty after a success.
bool CompileToonText(const std::string &script, ToonBytes *toon, std::string *error)
{
    ToonScriptReport report;
    bool compiled = CompileToonScript(script, toon, &report);
    error->clear();
    for (const ToonScriptError &e : report.errors)
        *error += (error->empty() ? "" : "\n") + Format("line %d: ", e.line) + e.message;
    return compiled;
}

// Leads a message of CheckToon, without the "problem: " or "warning: " before it, to the script
// line to mend. It starts with "header: " or "frame N: ", and the words after that choose the
// field. Returns 0 when no line can be named.
int ToonFindingLine(const ToonScriptLines &lines, const std::string &finding)
{
    // the field a finding names by the words it starts with
    struct Named {
        const char *start;
        int ToonScriptLines::*header;
        int ToonScriptLines::Frame::*frame;
    };
    // Matched against the start of the messages as CheckToon and CheckUtf8Text word them.
    // Rewording a message there without this table makes the finding fall back to the line of the
    // frame, or to 0 for the header.
    static const Named NAMED[] = {
        {"version", &ToonScriptLines::version, 0},
        {"frames is", &ToonScriptLines::frames, 0},
        {"design size", &ToonScriptLines::design, 0},
        {"speed", &ToonScriptLines::speed, 0},
        {"pose", 0, &ToonScriptLines::Frame::pose},
        {"seconds", 0, &ToonScriptLines::Frame::seconds},
        {"point", 0, &ToonScriptLines::Frame::at},
        {"the text", 0, &ToonScriptLines::Frame::text},
        {"the word", 0, &ToonScriptLines::Frame::text},
        {"none of", 0, &ToonScriptLines::Frame::text},
    };
    size_t frame = 0, used = 8;
    bool header = finding.compare(0, 8, "header: ") == 0;
    if (!header) {
        if (finding.compare(0, 6, "frame ") != 0)
            return 0;
        // The number stops growing once it is past the last frame, so a long row of digits cannot
        // overflow. With 3 frames, "frame 12: " goes from 1 to 12 and is refused below.
        for (used = 6; used < finding.size() && finding[used] >= '0' && finding[used] <= '9';
             used++)
            frame = frame < lines.frameLines.size() ? frame * 10 + (finding[used] - '0') : frame;
        if (used == 6 || finding.compare(used, 2, ": ") != 0 || frame >= lines.frameLines.size())
            return 0;
        used += 2;
    }
    std::string rest = finding.substr(used);
    for (const Named &named : NAMED) {
        if (rest.compare(0, strlen(named.start), named.start) != 0)
            continue;
        int line = header ? (named.header ? lines.*named.header : 0)
                          : (named.frame ? lines.frameLines[frame].*named.frame : 0);
        // A 0 here means the script does not write the field, as when 'frames' was left out. The
        // search then goes on, and a finding about a frame ends at the line of its 'frame'
        // statement, where the missing field would go.
        if (line)
            return line;
    }
    if (header)
        return 0;
    return lines.frameLines[frame].frame;
}

// Works on the text and not through the compiler, so that comments, indentation, blank lines and
// each kind of line break stay as they are, and a script with errors can be numbered too. Only the
// word after 'frame' is changed or added.
std::string RenumberToonScript(const std::string &script)
{
    std::string out;
    int number = 0;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = script.size();
        size_t next = end + (script.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        // A last line without a break would put next one past the end; it is brought back so that
        // the lengths taken from it below count only what is there.
        if (next > script.size())
            next = script.size();
        const std::string line = script.substr(start, end - start);
        // a 'frame' statement: the word first, then its number or nothing
        size_t word = line.find_first_not_of(" \t");
        // The mark hides the first word from the search above, since its bytes are no blanks.
        // Without this, a script that opens with the mark and a 'frame' would keep that line's old
        // number and number the next frame 0.
        if (start == 0 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            word = line.find_first_not_of(" \t", 3);
        size_t after = word == std::string::npos ? word : word + 5;
        // The comparison finds all five letters before line[after] is read, so after is at most
        // the line's size. The character behind the word keeps 'frames 3' of the header from being
        // taken for a frame.
        bool frame = after != std::string::npos && line.compare(word, 5, "frame") == 0 &&
                     (after == line.size() || line[after] == ' ' || line[after] == '\t' ||
                      line[after] == '#');
        if (!frame) {
            out.append(script, start, next - start);
            start = next;
            continue;
        }
        size_t from = line.find_first_not_of(" \t", after);
        size_t to = from;
        while (to != std::string::npos && to < line.size() && line[to] != ' ' &&
               line[to] != '\t' && line[to] != '#' && line[to] != '"')
            to++;
        std::string numbered = line.substr(0, after);
        // from equals to when a comment or a quote follows the word. `frame # hello` as the first
        // frame becomes `frame 0 # hello`.
        if (from == std::string::npos || from == to) {
            // no number yet: it follows the word, the rest of the line as it was
            numbered += Format(" %d", number) + line.substr(after);
        } else {
            // Only the old word is replaced, whatever it was, and the blanks around it stay:
            // `frame   7  # x` as the first frame becomes `frame   0  # x`.
            numbered += line.substr(after, from - after) + Format("%d", number) + line.substr(to);
        }
        number++;
        out += numbered;
        out.append(script, end, next - end);
        start = next;
    }
    return out;
}

// Reads in binary mode, so that Windows does not turn CR LF into LF or stop at a 0x1A. When the
// file cannot be opened, *bytes keeps what it had; after an error in reading, it holds the part
// read so far and the result is false.
bool ReadWholeFile(const char *path, std::string *bytes)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t n;
    bytes->clear();
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->append(buffer, n);
    // fread returns 0 both at the end and on an error, and this tells them apart. It has to be
    // asked before the file is closed.
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// Writes a field only where a compile would not arrive at its value by itself, and every frame in
// full. error is set on refusal and left alone otherwise.
bool DumpToonText(const ToonBytes &toon, std::string *text, std::string *error)
{
    text->clear();
    if (toon.size() < HEADER_SIZE) {
        *error = Format("%u bytes hold no toon header (104 bytes)", (unsigned)toon.size());
        return false;
    }
    const unsigned char *h = toon.data();
    // The file's size decides, not the header's count. 293 bytes less the header are 189: 2 whole
    // frames and 5 bytes that go into 'trailing'.
    size_t whole = (toon.size() - HEADER_SIZE) / FRAME_SIZE;
    size_t rest = (toon.size() - HEADER_SIZE) % FRAME_SIZE;
    std::string &out = *text;

    out += Format("# Tumbo toon, %u bytes: header and %u frames", (unsigned)toon.size(),
                  (unsigned)whole);
    out += rest ? Format(", then %u more bytes\n", (unsigned)rest) : std::string("\n");

    uint32_t version = GetU32(h + VERSION_AT);
    bool utf8 = version == VERSION_UTF8;
    // The standard magic with zeros to the end of its field. All 32 bytes are compared, so a toon
    // with anything behind the usual words gets its own 'magic' line.
    unsigned char standard[MAGIC_SIZE] = {0};
    memcpy(standard, STANDARD_MAGIC, sizeof STANDARD_MAGIC - 1);
    if (memcmp(h + MAGIC_AT, standard, MAGIC_SIZE) != 0)
        out += "magic " + QuoteField(h + MAGIC_AT, MAGIC_SIZE, false, utf8) + "\n";
    // Always written for UTF-8: if every character were in Windows-1252, a compile without it
    // would choose the other version and give other bytes.
    if (utf8)
        out += Format("version 0x%08X  # texts in UTF-8\n", (unsigned)version);
    else if (version != VERSION_ANSI)
        out += Format("version 0x%08X\n", (unsigned)version);
    out += "title " + QuoteField(h + TITLE_AT, TITLE_SIZE, false, utf8) + "\n";
    out += Format("design %u %u\n", GetU16(h + WIDTH_AT), GetU16(h + HEIGHT_AT));
    out += Format("speed %d\n", (int)GetI32(h + SPEED_AT));
    // Left out when it equals the blocks, because the compiler fills in that count.
    if (GetI32(h + FRAMES_AT) != (int32_t)whole)
        out += Format("frames %d\n", (int)GetI32(h + FRAMES_AT));
    if (GetI32(h + RESERVED_AT) != 0)
        out += Format("reserved %d\n", (int)GetI32(h + RESERVED_AT));

    for (size_t k = 0; k < whole; k++) {
        const unsigned char *p = h + HEADER_SIZE + FRAME_SIZE * k;
        out += Format("\nframe %u\n", (unsigned)k);
        out += Format("  at %d %d\n", (int)GetI32(p + X_AT), (int)GetI32(p + Y_AT));
        out += Format("  pose %d\n", (int)GetI32(p + POSE_AT));
        out += Format("  seconds %d\n", (int)GetI32(p + SECONDS_AT));
        out += Format("  blink %d\n", (int)GetI32(p + BLINK_AT));
        out += "  text " + QuoteField(p + TEXT_AT, TEXT_SIZE, false, utf8, TEXT_SAID) + "\n";
    }
    // Zeros are kept here, unlike in the fields: no fixed size would bring them back, and the toon
    // would come out shorter than it was.
    if (rest)
        out += "\ntrailing " + QuoteField(h + HEADER_SIZE + FRAME_SIZE * whole, rest, true, utf8) +
               "\n";
    return true;
}

namespace {

// ---- what a UTF-8 text meets ----

// The scripts whose characters are shaped together, or that run from right
// to left. Windows draws them as they are written; the portable layer draws
// one character after another, left to right.
struct ShapedScript {
    uint32_t first, last;
    const char *name;
};

const ShapedScript SHAPED_SCRIPTS[] = {
    {0x0590, 0x05FF, "Hebrew"},
    {0x0600, 0x06FF, "Arabic"},
    {0x0700, 0x074F, "Syriac"},
    {0x0750, 0x077F, "Arabic"},
    {0x0780, 0x07BF, "Thaana"},
    {0x07C0, 0x07FF, "N'Ko"},
    {0x0800, 0x083F, "Samaritan"},
    {0x0840, 0x085F, "Mandaic"},
    {0x0860, 0x086F, "Syriac"},
    {0x0870, 0x08FF, "Arabic"},
    {0x0900, 0x097F, "Devanagari"},
    {0x0980, 0x09FF, "Bengali"},
    {0x0A00, 0x0A7F, "Gurmukhi"},
    {0x0A80, 0x0AFF, "Gujarati"},
    {0x0B00, 0x0B7F, "Oriya"},
    {0x0B80, 0x0BFF, "Tamil"},
    {0x0C00, 0x0C7F, "Telugu"},
    {0x0C80, 0x0CFF, "Kannada"},
    {0x0D00, 0x0D7F, "Malayalam"},
    {0x0D80, 0x0DFF, "Sinhala"},
    {0x0E00, 0x0E7F, "Thai"},
    {0x0E80, 0x0EFF, "Lao"},
    {0x0F00, 0x0FFF, "Tibetan"},
    {0x1000, 0x109F, "Myanmar"},
    {0x1100, 0x11FF, "Hangul Jamo"},
    {0x1780, 0x17FF, "Khmer"},
    {0x1800, 0x18AF, "Mongolian"},
    {0x1900, 0x194F, "Limbu"},
    {0x1A20, 0x1AAF, "Tai Tham"},
    {0x1B00, 0x1B7F, "Balinese"},
    {0x1B80, 0x1BBF, "Sundanese"},
    {0xA800, 0xA82F, "Syloti Nagri"},
    {0xA880, 0xA8DF, "Saurashtra"},
    {0xA8E0, 0xA8FF, "Devanagari"},
    {0xA980, 0xA9DF, "Javanese"},
    {0xA9E0, 0xA9FF, "Myanmar"},
    {0xAA60, 0xAA7F, "Myanmar"},
    {0xAA80, 0xAADF, "Tai Viet"},
    {0xABC0, 0xABFF, "Meetei Mayek"},
    {0xFB1D, 0xFB4F, "Hebrew"},
    {0xFB50, 0xFDFF, "Arabic"},
    {0xFE70, 0xFEFC, "Arabic"},
    {0x10800, 0x10FFF, "a script written right to left"},
    {0x11000, 0x11DFF, "a Brahmic script"},
    {0x1E900, 0x1E95F, "Adlam"},
    {0x1EE00, 0x1EEFF, "Arabic"},
};

// The row a character belongs to, or NULL for one drawn well enough one after another.
// CheckUtf8Text compares these pointers to warn once for each row, so they must point into the
// table and not to copies.
const ShapedScript *ShapedScriptOf(uint32_t c)
{
    for (const ShapedScript &script : SHAPED_SCRIPTS)
        if (c >= script.first && c <= script.last)
            return &script;
    return NULL;
}

// A character of a report: U+XXXX and the character itself.
std::string NameOf(uint32_t c, const std::string &utf8)
{
    // At least four digits, and more where the character needs them, as in U+1F600. The
    // character's own bytes are joined on as the text has them, not encoded again.
    return Format("U+%04X '", (unsigned)c) + utf8 + "'";
}

// The warnings on what a player says of a UTF-8 text: bytes that are no UTF-8,
// scripts drawn unshaped here, characters no face has.
void CheckUtf8Text(unsigned frame, const std::string &text, GlyphLookup glyphs,
                   std::string *warnings, int *warningCount)
{
    // Every different character of the text once, in the order met, with its bytes at the same
    // index of shown. A text has at most 71 bytes here, so searching the list for each character
    // costs little.
    std::vector<uint32_t> characters;
    std::vector<std::string> shown;  // each character of characters as the text has it
    std::vector<const ShapedScript *> scripts;
    int line = 1;
    size_t firstBad = text.size(), badPlaces = 0;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        uint32_t c = 0;
        if (!NextUtf8(text, &i, &c)) {
            if (badPlaces++ == 0)
                firstBad = i;
            // a place ends where a character begins again
            for (i++; i < text.size() && ((unsigned char)text[i] & 0xC0) == 0x80; i++) {
            }
            continue;
        }
        // A CR counts only when no LF follows it, so CR LF raises the line once, at its LF.
        if (c == '\n' || (c == '\r' && (i >= text.size() || text[i] != '\n')))
            line++;
        const ShapedScript *script = ShapedScriptOf(c);
        bool seen = false;
        for (const ShapedScript *known : scripts)
            seen = seen || known == script;
        if (script && !seen) {
            scripts.push_back(script);
            *warnings += Format("warning: frame %u: the text has %s in line %d (", frame,
                                script->name, line) +
                         NameOf(c, text.substr(start, i - start)) +
                         "), shown unshaped in the preview and the studio\n";
            ++*warningCount;
        }
        bool known = c < 0x20 || (c >= 0x7F && c < 0xA0);  // controls are not drawn
        for (uint32_t other : characters)
            known = known || other == c;
        if (!known) {
            characters.push_back(c);
            shown.push_back(text.substr(start, i - start));
        }
    }
    if (badPlaces) {
        *warnings += Format("warning: frame %u: the text is not UTF-8 at byte %u (0x%02X)", frame,
                            (unsigned)firstBad, (unsigned char)text[firstBad]);
        if (badPlaces > 1)
            *warnings += Format(" and at %u more places", (unsigned)(badPlaces - 1));
        *warnings += "; a player shows U+FFFD '\xEF\xBF\xBD' there\n";
        ++*warningCount;
    }
    // The search for glyphs is left out when the caller gives none, or when the text draws
    // nothing.
    if (!glyphs || characters.empty())
        return;
    // A plain array, because vector<bool> packs its values and has no bool pointer to hand over.
    // The brackets at the end set every entry to false.
    std::unique_ptr<bool[]> found(new bool[characters.size()]());
    // False means that no answer could be had, which is no proof that characters are missing, so
    // nothing is reported.
    if (!glyphs(characters.data(), (int)characters.size(), found.get()))
        return;
    std::string missing;
    int missingCount = 0;
    for (size_t k = 0; k < characters.size(); k++) {
        if (!found[k]) {
            missing += (missingCount++ ? ", " : "") + NameOf(characters[k], shown[k]);
        }
    }
    if (missingCount) {
        *warnings += Format("warning: frame %u: none of Times New Roman, DejaVu Serif, Droid "
                            "Sans Fallback and NanumGothic has ",
                            frame) +
                     missing + "; the bubble shows a box for " +
                     (missingCount == 1 ? "it" : "each") + "\n";
        ++*warningCount;
    }
}

}  // namespace

// Reads the bytes as a player would and collects three kinds of lines: problems, which decide the
// result, warnings, which are only counted, and notes. Without layout or glyphs the checks that
// need them are left out. No finding ends the check early except a toon shorter than its header.
int CheckToon(const ToonBytes &toon, std::string *report, BubbleLayout layout, GlyphLookup glyphs)
{
    std::string problems, warnings, notes;
    int problemCount = 0, warningCount = 0;
    report->clear();
    if (toon.size() < HEADER_SIZE) {
        *report =
            Format("unusable: %u bytes hold no toon header (104 bytes); a player refuses it\n",
                   (unsigned)toon.size());
        return TOON_CHECK_UNUSABLE;
    }
    const unsigned char *h = toon.data();
    size_t size = toon.size();
    uint32_t version = GetU32(h + VERSION_AT);
    unsigned width = GetU16(h + WIDTH_AT), height = GetU16(h + HEIGHT_AT);
    int32_t frames = GetI32(h + FRAMES_AT);
    int32_t speed = GetI32(h + SPEED_AT);
    // A player counts (size - 103) / 92 frames in a file: the last one may lack its final byte.
    size_t filePlays = (size - (HEADER_SIZE - 1)) / FRAME_SIZE;
    size_t rest = (size - HEADER_SIZE) % FRAME_SIZE;
    // A resource plays the header's count, held to what the bytes contain; 0 or less plays
    // nothing. With frames 5 and 3 frames there, it plays 3.
    size_t resourcePlays = frames <= 0                  ? 0
                           : (size_t)frames < filePlays ? (size_t)frames
                                                        : filePlays;

    bool utf8 = version == VERSION_UTF8;
    if (version != VERSION_ANSI && !utf8) {
        problems += Format("problem: header: version is 0x%08X; a player refuses any version but "
                           "0x%08X (Windows-1252 texts) and 0x%08X (UTF-8 texts)\n",
                           (unsigned)version, (unsigned)VERSION_ANSI, (unsigned)VERSION_UTF8);
        problemCount++;
    } else if (utf8) {
        notes += Format("note: header: version 0x%08X, texts in UTF-8; a player that knows only "
                        "0x%08X refuses the toon\n",
                        (unsigned)VERSION_UTF8, (unsigned)VERSION_ANSI);
    }
    if (filePlays == 0) {
        problems += "problem: header: the toon holds no whole frame; a player refuses the file\n";
        problemCount++;
    }
    // The sign is tested first, because a negative count cast to size_t would become a huge
    // number.
    if (frames < 0 || (size_t)frames != filePlays) {
        problems += Format(
            "problem: header: frames is %d but the toon holds %u; a file plays %u, a resource "
            "plays %u\n",
            (int)frames, (unsigned)filePlays, (unsigned)filePlays, (unsigned)resourcePlays);
        problemCount++;
    }
    // 195 bytes are a header and 91 more: (195 - 103) / 92 counts 1 frame although its last byte
    // is missing. Fewer than 91 bytes left over make no frame and earn a note.
    if (rest == FRAME_SIZE - 1) {
        problems +=
            Format("problem: frame %u: one byte short; a file plays it after the warning \"Error "
                   "reading\", its last text byte read as 0\n",
                   (unsigned)(filePlays - 1));
        problemCount++;
    } else if (rest > 0) {
        notes += Format("note: %u bytes after the last frame are not played\n", (unsigned)rest);
    }
    if (width == 0 && height == 0) {
        warnings +=
            "warning: header: design size 0 x 0; frame points are not scaled to the window\n";
        warningCount++;
    } else if (width == 0 || height == 0) {
        warnings +=
            Format("warning: header: design size %u x %u; the %s is not scaled to the window\n",
                   width, height, width == 0 ? "x axis" : "y axis");
        warningCount++;
    }
    if (width > STAGE_LARGEST || height > STAGE_LARGEST) {
        warnings += Format("warning: header: design size %u x %u; the preview and the studio "
                           "show at most %d x %d\n",
                           width, height, STAGE_LARGEST, STAGE_LARGEST);
        warningCount++;
    }
    if (speed < 1 || speed > 5) {
        warnings += Format("warning: header: speed %d is outside 1..5; a player walks at %d\n",
                           (int)speed, speed < 1 ? 1 : 5);
        warningCount++;
    }

    // In milliseconds and 64 bits, since the seconds of one frame alone may come near the 32-bit
    // limit before they are multiplied by 1000.
    int64_t talked = 0;  // the least the play takes to reach a frame: its talk alone
    bool pastTimeLine = false;
    for (size_t k = 0; k < filePlays; k++) {
        unsigned char f[FRAME_SIZE] = {0};
        size_t at = HEADER_SIZE + FRAME_SIZE * k;
        // The frame is checked in a zeroed copy, because the last one may lack its final byte:
        // then 91 bytes are copied and the last text byte stays 0. Reading it in place would go
        // one byte past the toon.
        memcpy(f, h + at, size - at < FRAME_SIZE ? size - at : FRAME_SIZE);
        int32_t x = GetI32(f + X_AT), y = GetI32(f + Y_AT);
        int32_t pose = GetI32(f + POSE_AT), seconds = GetI32(f + SECONDS_AT);
        if (pose < 0 || pose > 7) {
            problems +=
                Format("problem: frame %u: pose %d is outside 0..7\n", (unsigned)k, (int)pose);
            problemCount++;
        }
        if (seconds <= 0) {
            problems += Format("problem: frame %u: seconds is %d; he talks for at least 1\n",
                               (unsigned)k, (int)seconds);
            problemCount++;
        }
        // Looked at before this frame's own talk is added, as it is the frames before it that push
        // it back. It is said for the first such frame only; all later ones lie behind it.
        if (!pastTimeLine && talked >= TOON_TIME_LINE_LONGEST) {
            pastTimeLine = true;
            warnings += Format("warning: frame %u: the frames before it talk for %lld s, so it "
                               "comes after the first %lld s of the play, past what the studio's "
                               "time line shows\n",
                               (unsigned)k, (long long)(talked / 1000),
                               (long long)(TOON_TIME_LINE_LONGEST / 1000));
            warningCount++;
        }
        if (seconds > 0)
            talked += (int64_t)seconds * 1000;
        if (memchr(f + TEXT_AT, 0, TEXT_SIZE) == NULL) {
            // one place more than a text holds, and no end: what a player says
            // is cut at the limit
            problems +=
                Format(utf8 ? "problem: frame %u: the text counts 72 without an end; a text holds "
                              "at most 71, "
                            : "problem: frame %u: the text is 72 characters long without an end; a "
                              "text holds at most 71, ",
                       (unsigned)k) +
                (utf8 ? std::string(UTF8_COUNTING) + ", and a player says what fits in 71\n"
                      : std::string("and a player says only the first 71\n"));
            problemCount++;
        }
        // Both edges belong to the area: on a 640 wide design x = 640 is inside and 641 outside.
        // An axis of size 0 is not scaled, so there is no edge to compare with.
        bool outsideX = width != 0 && (x < 0 || x > (int32_t)width);
        bool outsideY = height != 0 && (y < 0 || y > (int32_t)height);
        if (outsideX || outsideY) {
            warnings +=
                Format("warning: frame %u: point (%d, %d) is outside the design area %u x %u; he "
                       "stands outside the window\n",
                       (unsigned)k, (int)x, (int)y, width, height);
            warningCount++;
        }
        const char *text = (const char *)f + TEXT_AT;
        int length = 0;
        // Ends at the first zero or after 71 bytes, so the checks below see what a player says and
        // not the bytes kept behind it.
        while (length < (int)TEXT_SAID && text[length] != '\0')
            length++;
        if (utf8)
            CheckUtf8Text((unsigned)k, std::string(text, (size_t)length), glyphs, &warnings,
                          &warningCount);
        // Only for Windows-1252 texts, which must fit one bubble. A UTF-8 text goes on in further
        // bubbles, and warning of lines cut off would be wrong for it.
        if (layout && length > 0 && !utf8) {
            BubbleFit fit;
            layout(text, length, &fit);
            if (fit.lines > fit.shown) {
                warnings +=
                    Format("warning: frame %u: the text needs %d lines; the bubble shows %d\n",
                           (unsigned)k, fit.lines, fit.shown);
                warningCount++;
            }
            for (const BubbleFit::Word &word : fit.wideWords) {
                warnings +=
                    Format("warning: frame %u: the word ", (unsigned)k) +
                    QuoteField((const unsigned char *)text + word.start, (size_t)word.length,
                               true) +
                    Format(" needs %d pixels; the bubble shows %d\n", word.width, fit.width);
                warningCount++;
            }
        }
    }

    *report = problems + warnings + notes;
    *report +=
        Format("%d problem%s, %d warning%s; frames played: %u from a file, %u from a resource\n",
               problemCount, problemCount == 1 ? "" : "s", warningCount,
               warningCount == 1 ? "" : "s", (unsigned)filePlays, (unsigned)resourcePlays);
    // Warnings do not change the result: a toon with warnings alone counts as clean.
    return problemCount ? TOON_CHECK_PROBLEMS : TOON_CHECK_CLEAN;
}

// The text lives as long as the program, so the caller must not free it. It has bare percent signs
// and must be printed as it is, not used as a format. The limits in it, such as 52, 32, 71, 91 and
// 4096, are typed out and have to be changed together with the constants at the top.
const char *ToonTextHelp(void)
{
    return "tnf - write, read and check Tumbo toons (.tnf)\n"
           "\n"
           "usage:\n"
           "  tnf compile SCRIPT OUT.tnf   turn a toon script into a toon, or tell\n"
           "                               every error it has, each at its line\n"
           "  tnf dump FILE.tnf            print a toon as a script (compiling it gives\n"
           "                               back the same bytes)\n"
           "  tnf check FILE.tnf           report what a player would meet; exit status\n"
           "                               0 clean, 1 problems found, 2 not a toon\n"
           "  tnf renumber SCRIPT          print the script with its frames numbered\n"
           "                               in order; nothing else of it changes\n"
           "  tnf preview TOON OUT.gif     play a toon (or a script) through the engine\n"
           "                               and record the window as an animated GIF\n"
           "      --size WxH               the window, 1..4096 each (default: the\n"
           "                               toon's design size)\n"
           "      --background FILE.bmp    a picture to tile under him, or #RRGGBB for a\n"
           "                               colour (default: the sample program's)\n"
           "      --seed N                 the mouth's random shapes (default 1)\n"
           "      --character PACK.tch     the character of a pack in Tumbo's place\n"
           "      --scale PERCENT          play as in a window of 96 x PERCENT / 100 DPI,\n"
           "                               50..400: he is drawn at that size, and the\n"
           "                               window is the design size at it unless\n"
           "                               --size is given (default 100)\n"
           "  tnf preview TOON OUT.png --at SECONDS\n"
           "                               the window at that time of the play as a\n"
           "                               PNG picture (same options)\n"
           "  tnf character template OUT.png [--scale 200]\n"
           "                               the sheet a character is painted on, Tumbo\n"
           "                               in it; at 200 %, his pictures at twice the size\n"
           "  tnf character pack SHEET.png OUT.tch --name NAME [--large SHEET200.png]\n"
           "                               a sheet as a character pack; with --large, the\n"
           "                               sheet at 200 % too, as a pack of version 2\n"
           "  tnf character unpack PACK.tch OUT.png [--scale 200]\n"
           "                               a pack as its sheet again, or as its sheet at\n"
           "                               200 % (refused for a pack without one)\n"
           "  tnf character check PACK.tch [--scale 200]\n"
           "                               check a pack as the library does and tell\n"
           "                               both its sets; --scale 200 requires the second\n"
           "  tnf --help                   this text\n"
           "\n"
           "A script has one statement a line; '#' starts a comment, indentation is\n"
           "free. The header comes first:\n"
           "\n"
           "  title \"TEXT\"        up to 52 characters (optional)\n"
           "  design W H          the canvas the toon was made on, 0..65535 each;\n"
           "                      frame points are scaled from it to the window;\n"
           "                      the preview and the studio show up to 4096 each\n"
           "  speed N             walking speed, 1 slow .. 5 fast\n"
           "  frames N            optional: the count a resource plays; by default\n"
           "                      the number of frame blocks (a file plays them all)\n"
           "  magic \"TEXT\"        optional, up to 32 characters; default\n"
           "                      \"Tumbo Toon Frame File\"\n"
           "  version N           optional; by default 0x00020001 (Windows-1252\n"
           "                      texts) or 0x00020002 (UTF-8 texts), see below\n"
           "  reserved N          optional; default 0\n"
           "\n"
           "Then one block per frame, numbered from 0 in order:\n"
           "\n"
           "  frame K             starts frame K; the number may be left out, and\n"
           "                      frames are numbered as they come\n"
           "  at X Y              where he stands: the centre of his picture, in\n"
           "                      design coordinates\n"
           "  pose P              the pose he strikes there, 0..7\n"
           "  seconds S           how long he talks\n"
           "  blink B             optional: nonzero, he blinks first; default 0\n"
           "  text \"TEXT\"         optional: what he says, at most 71 characters;\n"
           "                      in a toon of UTF-8 strings each character beyond\n"
           "                      ASCII counts 2 to 4 of them.\n"
           "                      check warns when the bubble cuts off lines of a\n"
           "                      Windows-1252 text, or a word wider than its\n"
           "                      line; a UTF-8 text is said over as many bubbles\n"
           "                      as it needs, a page after another, and check\n"
           "                      warns of its bytes that are no UTF-8, scripts\n"
           "                      the preview shows unshaped, characters no face has\n"
           "\n"
           "At the very end, optionally:\n"
           "\n"
           "  trailing \"BYTES\"    up to 91 characters after the last frame, kept\n"
           "                      exactly\n"
           "\n"
           "Numbers are decimal, or hex as 0x1F (a hex value gives the bit pattern).\n"
           "Strings are in double quotes with escapes \\r \\n \\t \\\\ \\\" \\0 and \\xHH\n"
           "for any byte; a line break in a text is \\r\\n. A string fills its field\n"
           "and the rest is zero; bytes after a \\0 are kept, so a dump shows them.\n"
           "Scripts are UTF-8. When every character of the script's strings is in\n"
           "Windows-1252, the toon is of version 0x00020001 and stores each one as\n"
           "its Windows-1252 byte (\"caf\xC3\xA9\" counts 4): every player plays it.\n"
           "Otherwise the toon is of version 0x00020002 and stores every string as\n"
           "UTF-8 (\"caf\xC3\xA9\" counts 5, \"\xE4\xB8\x96\xE7\x95\x8C\" 6): a player that knows "
           "only\n"
           "0x00020001 refuses it. 'version' chooses either; a character outside\n"
           "Windows-1252 is refused in a toon of 0x00020001. The 72nd place of a\n"
           "text, which no player says, is written only as an escape. A dump writes\n"
           "printable characters as themselves and other bytes as escapes.\n"
           "\n"
           "Example:\n"
           "\n"
           "  # a short hello\n"
           "  title \"Hello\"\n"
           "  design 640 480\n"
           "  speed 3\n"
           "\n"
           "  frame 0\n"
           "    at 120 200\n"
           "    pose 3\n"
           "    seconds 4\n"
           "    blink 1\n"
           "    text \"Hi there!\\r\\nI'm Tumbo.\"\n"
           "\n"
           "  frame 1\n"
           "    at 520 200\n"
           "    pose 7\n"
           "    seconds 2\n"
           "    text \"Bye!\"\n";
}
