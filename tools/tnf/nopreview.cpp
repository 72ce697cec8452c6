// nopreview.cpp - stands in for the preview where the tool is built without
// the portable layer (the Windows tnf.exe, the build machine's own tnf).
#include <stdio.h>

#include "charactertool.h"
#include "preview.h"

// Answers the preview and character entry points in a build that has neither the engine nor
// libpng. Those that can fail do so with one of two fixed messages, returned in error or printed
// to stderr, so main.cpp links and runs unchanged.
static const char NO_ENGINE[] = "tnf preview plays the toon through the engine on the portable "
                                "layer; use the tnf of the native build";

int PreviewToonFile(const std::string &input, const std::string &output,
                    const PreviewOptions &options, PreviewSummary *summary, std::string *error)
{
    (void)input;
    (void)output;
    (void)options;
    *summary = PreviewSummary();
    *error = NO_ENGINE;
    // The summary was reset above, so a caller sees no frames of an earlier preview.
    return TOON_CHECK_UNUSABLE;
}

int PreviewCommand(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    fprintf(stderr, "tnf: %s\n", NO_ENGINE);
    return TOON_CHECK_UNUSABLE;
}

BubbleLayout ToolBubbleLayout(void)
{
    // main.cpp hands this null on to CheckToon.
    return NULL;
}

static const char NO_PNG[] = "tnf character reads and writes PNG sheets and shows the library's "
                             "pictures, which only the tnf of the native (Linux) build does";

int CharacterCommand(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    fprintf(stderr, "tnf: %s\n", NO_PNG);
    return TOON_CHECK_UNUSABLE;
}

bool UsePreviewCharacter(const std::string &path, std::string *error)
{
    (void)path;
    *error = NO_PNG;
    return false;
}
