// toontext_fuzz - the text form of toons: any bytes dump to a script that
// compiles back to the same bytes, any script either compiles or names its
// line, and the check never fails to answer.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ToonBytes bytes(data, data + size);
    std::string report;
    int status = CheckToon(bytes, &report);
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
    } else if (error.compare(0, 5, "line ") != 0) {
        Fail("an error names no line", error);
    }
    return 0;
}
