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
// 'version' statement chooses instead. On failure returns false and sets
// error to "line N: what is wrong"; toon is then left empty.
bool CompileToonText(const std::string &script, ToonBytes *toon, std::string *error);

// Writes the text form of a toon; compiling that text gives back the same
// bytes. Returns false (with error set) when the bytes hold no header.
bool DumpToonText(const ToonBytes &toon, std::string *text, std::string *error);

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
