// toontext_fuzz - the text form of toons, of Windows-1252 texts and of UTF-8
// texts: any bytes dump to a script that compiles back to the same bytes, any
// script either compiles or names the line of each error, renumbering a
// script that compiles gives the same toon, and the check never fails to
// answer, asking a stand-in for the faces about the characters of UTF-8 texts.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "toontext.h"

static void Fail(const char *what, const std::string &detail)
{
    fprintf(stderr, "toontext_fuzz: %s\n%s\n", what, detail.c_str());
    abort();
}

// Faces that have every other character asked about.
static bool HalfTheFaces(const uint32_t *characters, int count, bool *found)
{
    for (int i = 0; i < count; i++) {
        if (characters[i] < 0x20 || characters[i] > 0x10FFFF)
            Fail("the faces were asked about no character", std::to_string(characters[i]));
        found[i] = i % 2 == 0;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ToonBytes bytes(data, data + size);
    std::string report;
    int status = CheckToon(bytes, &report, NULL, HalfTheFaces);
    if (status != TOON_CHECK_CLEAN && status != TOON_CHECK_PROBLEMS &&
        status != TOON_CHECK_UNUSABLE)
        Fail("check gave no status", report);

    std::string text, error;
    if (DumpToonText(bytes, &text, &error)) {
        ToonBytes again;
        if (!CompileToonText(text, &again, &error))
            Fail("a dump did not compile", error + "\n" + text);
        if (again != bytes)
            Fail("a dump compiled to other bytes", text);
    }

    std::string script(reinterpret_cast<const char *>(data), size);
    ToonBytes toon;
    if (CompileToonText(script, &toon, &error)) {
        std::string dumped;
        if (!DumpToonText(toon, &dumped, &error))
            Fail("a compiled toon did not dump", error);
    } else {
        // every error, a line each, names its line
        for (size_t at = 0; at < error.size(); at = error.find('\n', at) + 1) {
            if (error.compare(at, 5, "line ") != 0)
                Fail("an error names no line", error);
            if (error.find('\n', at) == std::string::npos)
                break;
        }
    }

    // renumbering changes only the numbers: once is enough, and it compiles
    // whenever the script did
    std::string renumbered = RenumberToonScript(script);
    if (RenumberToonScript(renumbered) != renumbered)
        Fail("renumbering twice changed the script", script);
    ToonBytes again;
    if (!toon.empty() && !CompileToonText(renumbered, &again, &error))
        Fail("a renumbered script did not compile", error + "\n" + renumbered);
    if (!toon.empty() && again != toon)
        Fail("a renumbered script compiled to other bytes", renumbered);
    return 0;
}
