// tnf - the toon tool: compile a toon script, dump a toon as a script, check
// a toon, preview it as an animated GIF, make and check character packs. The text form is toontext.cpp's, the
// preview and the bubble's layout preview.cpp's, the faces' characters
// faces.cpp's; this file reads and writes files.
#include <stdio.h>
#include <string.h>

#include <string>

#include "charactertool.h"
#include "faces.h"
#include "preview.h"
#include "toontext.h"

// Picks the command from the first argument and turns its outcome into the exit status. preview
// and character go off with their own arguments before anything is counted; compile, dump, check
// and renumber share one path, which reads the input whole and then converts it. Results go to
// stdout or the named file and errors to stderr. A script with mistakes ends with 1, while wrong
// usage, files that cannot be read or written and toons that cannot be dumped end with 2.
static const int EXIT_UNUSABLE = 2;

static bool WriteWholeFile(const char *path, const ToonBytes &bytes)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed after a short write too, and its own result
    // counts because buffered bytes may only fail to reach the disk here.
    return fclose(file) == 0 && ok;
}

static int Usage(void)
{
    fputs(
        "usage: tnf compile SCRIPT OUT.tnf | tnf dump FILE.tnf | tnf check FILE.tnf\n"
        "       tnf renumber SCRIPT\n"
        "       tnf preview TOON OUT.gif [--size WxH] [--background FILE.bmp|#RRGGBB] [--seed N]\n"
        "                   [--character PACK.tch] [--scale PERCENT]\n"
        "       tnf preview TOON OUT.png --at SECONDS [same options]\n"
        "       tnf character template OUT.png [--scale 200]\n"
        "       tnf character pack SHEET.png OUT.tch --name NAME [--large SHEET200.png]\n"
        "       tnf character unpack PACK.tch OUT.png [--scale 200]\n"
        "       tnf character check PACK.tch [--scale 200]\n"
        "       tnf --help | tnf --version\n",
        stderr);
    return EXIT_UNUSABLE;
}

int main(int argc, char **argv)
{
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(ToonTextHelp(), stdout);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("tnf %s\n", TUMBO_VERSION);
        return 0;
    }
    if (argc >= 2 && strcmp(argv[1], "preview") == 0)
        return PreviewCommand(argc - 2, argv + 2);
    if (argc >= 2 && strcmp(argv[1], "character") == 0)
        return CharacterCommand(argc - 2, argv + 2);
    if (argc < 3)
        return Usage();
    const char *command = argv[1];
    const char *input = argv[2];
    bool compile = strcmp(command, "compile") == 0;
    // compile alone names an output file, hence four arguments against three.
    if (compile ? argc != 4 : argc != 3)
        return Usage();
    bool renumber = strcmp(command, "renumber") == 0;
    if (!compile && !renumber && strcmp(command, "dump") != 0 && strcmp(command, "check") != 0)
        return Usage();

    std::string bytes;
    if (!ReadWholeFile(input, &bytes)) {
        fprintf(stderr, "tnf: cannot read %s\n", input);
        return EXIT_UNUSABLE;
    }

    // The renumbered script goes to stdout; the input file is left as it was.
    if (renumber) {
        std::string script = RenumberToonScript(bytes);
        fwrite(script.data(), 1, script.size(), stdout);
        return 0;
    }
    if (compile) {
        ToonBytes toon;
        ToonScriptReport report;
        // Each error gets a line with the script's name and line number, and the output file is
        // not touched.
        if (!CompileToonScript(bytes, &toon, &report)) {
            for (const ToonScriptError &error : report.errors)
                fprintf(stderr, "%s: line %d: %s\n", input, error.line, error.message.c_str());
            return 1;
        }
        if (!WriteWholeFile(argv[3], toon)) {
            fprintf(stderr, "tnf: cannot write %s\n", argv[3]);
            return EXIT_UNUSABLE;
        }
        return 0;
    }

    ToonBytes toon(bytes.begin(), bytes.end());
    std::string text;
    if (strcmp(command, "dump") == 0) {
        std::string error;
        if (!DumpToonText(toon, &text, &error)) {
            fprintf(stderr, "%s: %s\n", input, error.c_str());
            return EXIT_UNUSABLE;
        }
        fputs(text.c_str(), stdout);
        return 0;
    }
    // In builds without the engine or the Windows API the layout or the lookup is null. The
    // verdict on the toon becomes the exit status.
    int status = CheckToon(toon, &text, ToolBubbleLayout(), ToolGlyphLookup());
    printf("%s", text.c_str());
    return status;
}
