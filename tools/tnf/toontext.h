// toontext.h - the readable text form of a toon, and the checks a player
// would make: compile text to toon bytes, dump toon bytes to text, check a
// toon. Plain C++ without the Windows API, so the tool builds everywhere and
// tests can call it directly.
#ifndef TUMBO_TOONTEXT_H
#define TUMBO_TOONTEXT_H

#include <stdint.h>

#include <string>
#include <vector>

typedef std::vector<unsigned char> ToonBytes;

// Compiles a toon script (UTF-8). The toon is of version 0x00020001, its
// strings in Windows-1252, when every character of the script's strings is in
// that code page, else of version 0x00020002 with its strings in UTF-8; a
// 'version' statement chooses instead. Frames may leave out their numbers.
// On failure returns false and sets error to "line N: what is wrong", a line
// for each error found; toon is then left empty.
bool CompileToonText(const std::string &script, ToonBytes *toon, std::string *error);

// Where each field of a script is given: the line of its statement, 0 where
// the script leaves it out. A frame's own line is that of its 'frame'.
struct ToonScriptLines {
    int magic = 0, version = 0, title = 0, design = 0, frames = 0, speed = 0, reserved = 0,
        trailing = 0;
    struct Frame {
        int frame = 0, at = 0, pose = 0, seconds = 0, blink = 0, text = 0;
    };
    std::vector<Frame> frameLines;
};

// A frame's text as the toon holds it: its line, its characters, the places
// they take of the text's TOON_TEXT_LIMIT (one each in Windows-1252, 1 to 4
// in UTF-8) and the bytes themselves.
struct ToonScriptText {
    int frame = 0, line = 0;
    int characters = 0, places = 0;
    std::string bytes;
};

const int TOON_TEXT_LIMIT = 71;  // the places of a text, as a player says it

struct ToonScriptError {
    int line;
    std::string message;
};

// What compiling a script found: every error, each at the line of the field
// at fault, in the order of the lines; where the fields are; the texts.
struct ToonScriptReport {
    std::vector<ToonScriptError> errors;
    ToonScriptLines lines;
    std::vector<ToonScriptText> texts;
    bool utf8 = false;  // the toon's strings are UTF-8
};

// Compiles as CompileToonText does, going on after an error to find the
// rest; the toon is made only when there are none.
bool CompileToonScript(const std::string &script, ToonBytes *toon, ToonScriptReport *report);

// The line of the field a finding of CheckToon names ("frame 3: pose 9 is
// outside 0..7", "header: speed 9 ..."), else of the frame it names; 0 when
// it names neither.
int ToonFindingLine(const ToonScriptLines &lines, const std::string &finding);

// Numbers a script's frames in the order they come: each 'frame' line gets
// its number, written or rewritten, and nothing else of the script changes.
std::string RenumberToonScript(const std::string &script);

// Writes the text form of a toon; compiling that text gives back the same
// bytes. Returns false (with error set) when the bytes hold no header.
bool DumpToonText(const ToonBytes &toon, std::string *text, std::string *error);

// The milliseconds of a play the studio's time line shows, a day: the
// latest time a link stands at. CheckToon warns of a frame that surely
// comes later.
const int64_t TOON_TIME_LINE_LONGEST = 24 * 60 * 60 * 1000;

// Exit statuses of CheckToon and of the tool.
const int TOON_CHECK_CLEAN = 0;     // nothing a player would stumble on
const int TOON_CHECK_PROBLEMS = 1;  // problems found
const int TOON_CHECK_UNUSABLE = 2;  // not a toon at all

// How the speech bubble lays out a text: the lines it takes, the whole lines
// its text area shows, and the words wider than the area, each of which
// stands alone on its line and is cut at both sides.
struct BubbleFit {
    struct Word {
        int start, length;  // bytes of the text
        int width;          // pixels
    };
    int lines = 0;
    int shown = 0;
    int width = 0;  // the text area's, pixels
    std::vector<Word> wideWords;
};

// Lays out length bytes of text (no zero among them) as the bubble would.
typedef void (*BubbleLayout)(const char *text, int length, BubbleFit *fit);

// Tells, for each of count characters, whether a face the bubble draws
// UTF-8 texts with has it: found[i] for characters[i]. False when it cannot
// tell at all.
typedef bool (*GlyphLookup)(const uint32_t *characters, int count, bool *found);

// Reports, one line each, what a player would meet in the toon: problems,
// then warnings and notes, which do not change the result. With a layout,
// Windows-1252 texts that the bubble would cut, in lines or in width, are
// warned about (a UTF-8 text is said over as many bubbles as it needs); with
// a lookup, characters of UTF-8 texts that no face has.
int CheckToon(const ToonBytes &toon, std::string *report, BubbleLayout layout = 0,
              GlyphLookup glyphs = 0);

// Reads a whole file; false when it cannot be opened or read (errno tells).
bool ReadWholeFile(const char *path, std::string *bytes);

// The text printed by `tnf --help`: usage and the format with an example.
const char *ToonTextHelp(void);

#endif  // TUMBO_TOONTEXT_H
