// toontext.h - the readable text form of a toon, and the checks a player
// would make: compile text to toon bytes, dump toon bytes to text, check a
// toon. Plain C++ without the Windows API, so the tool builds everywhere and
// tests can call it directly.
#ifndef TUMBO_TOONTEXT_H
#define TUMBO_TOONTEXT_H

#include <string>
#include <vector>

typedef std::vector<unsigned char> ToonBytes;

// Compiles a toon script. On failure returns false and sets error to
// "line N: what is wrong"; toon is then left empty.
bool CompileToonText(const std::string &script, ToonBytes *toon, std::string *error);

// Writes the text form of a toon; compiling that text gives back the same
// bytes. Returns false (with error set) when the bytes hold no header.
bool DumpToonText(const ToonBytes &toon, std::string *text, std::string *error);

// Exit statuses of CheckToon and of the tool.
const int TOON_CHECK_CLEAN = 0;     // nothing a player would stumble on
const int TOON_CHECK_PROBLEMS = 1;  // problems found
const int TOON_CHECK_UNUSABLE = 2;  // not a toon at all

// Reports, one line each, what a player would meet in the toon: problems,
// then warnings and notes, which do not change the result.
int CheckToon(const ToonBytes &toon, std::string *report);

// The text printed by `tnf --help`: usage and the format with an example.
const char *ToonTextHelp(void);

#endif  // TUMBO_TOONTEXT_H
