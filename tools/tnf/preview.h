// preview.h - what tnf does with the engine itself: the preview of a toon as
// an animated GIF, and the bubble's layout of a text for check. Built where
// the portable layer is (the native build); elsewhere nopreview.cpp answers
// that the tool cannot.
#ifndef TUMBO_PREVIEW_H
#define TUMBO_PREVIEW_H

#include <stdint.h>

#include <string>

#include "toontext.h"

struct PreviewOptions {
    int width = 0, height = 0;  // the window; 0 x 0: the toon's design size
    std::string background;     // empty: the sample program's texture; FILE.bmp; or #RRGGBB
    uint32_t seed = 1;          // the mouth's random shapes
    std::string character;      // empty: the built-in Tumbo; else a pack file
    int scale = 100;            // his size, as in a window of 96 x scale / 100 DPI: 50..400
    bool progress = false;      // a line on standard error that updates
};

struct PreviewSummary {
    int frames = 0;
    int64_t playLength = 0;  // milliseconds, until the host is told the play is over
    int64_t delays = 0;      // the frames' delays added up, hundredths of a second
    bool exactColours = true;
};

// Previews a toon (.tnf, or a file beginning with the toon magic) or a script
// (anything else, compiled first) into the GIF output. Returns 0, or
// TOON_CHECK_UNUSABLE with error naming what is wrong; no output is then left.
// While it runs, a signal that would end the process (one not ignored or
// handled already) removes the scratch files first and then ends it as the
// signal would have.
int PreviewToonFile(const std::string &input, const std::string &output,
                    const PreviewOptions &options, PreviewSummary *summary, std::string *error);

// Writes the window at the virtual time at (milliseconds since the play
// started; a time past its end gives the window as the play left it) to the
// PNG output. Returns 0, or TOON_CHECK_UNUSABLE with error naming what is
// wrong.
int PreviewStillFile(const std::string &input, const std::string &output,
                     const PreviewOptions &options, int64_t at, std::string *error);

// tnf preview TOON OUT.gif [--size WxH] [--background FILE.bmp|#RRGGBB] [--seed N]
// [--character PACK.tch] [--scale PERCENT], or OUT.png --at SECONDS for the still at that time:
// arguments after "preview"; the exit status.
int PreviewCommand(int argc, char **argv);

// The engine's layout of bubble texts, or null where the tool has none.
BubbleLayout ToolBubbleLayout(void);

#endif  // TUMBO_PREVIEW_H
