// stage.h - the engine on the portable layer, inside the tool: a host window
// over a background, a toon played on the virtual clock with every change of
// the window handed on, and the lines the speech bubble takes for a text.
// Native build only.
#ifndef TUMBO_STAGE_H
#define TUMBO_STAGE_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "toontext.h"

// What the host paints under him: the sample program's texture, a .bmp file,
// or one colour; either picture is tiled from the top-left corner as the
// sample program tiles its own.
struct StageBackground {
    std::string file;     // empty: the sample program's texture
    bool plain = false;   // one colour instead of a picture
    uint32_t colour = 0;  // 0xRRGGBB
};

// The window's pixels (0x00RRGGBB, top-down, width a row) and the rectangle
// written since the last look, right and bottom exclusive.
struct StageView {
    int64_t time;  // milliseconds since the play started
    int width, height;
    const uint32_t *pixels;
    int left, top, right, bottom;
};

// Called with the window as painted before the play (time 0, the whole
// window), then after every instant of the virtual clock whose ticks wrote
// into the window. Returning false stops the play.
typedef std::function<bool(const StageView &view)> StageWatcher;

// Attaches the engine to the pictures in this program and opens a visible
// host window of the given client size over the background.
bool OpenStage(int width, int height, const StageBackground &background, std::string *error);

// His size on the open stage's window from the next play on: percent of his
// pictures' own (50..400), as a window of 96 x percent / 100 DPI gives it;
// at 100 every pixel is as on a stage never scaled. False when the engine
// refuses the percentage.
bool ScaleStage(int percent);

// Why the stage cannot show the BMP picture in the file, in an author's
// words ("it is compressed (run-length encoded); save it uncompressed"), or
// empty when it can. OpenStage's error over such a background gives the same.
std::string BackgroundFault(const std::string &path);
void CloseStage(void);

// The colours of every picture the engine draws him and his bubble with, at
// the stage's scale too, and the two of the bubble's text.
std::vector<uint32_t> StageCharacterColours(void);

// Plays the toon file on the open stage with the mouth's random shapes drawn
// from seed, until the play ends. length is the play's length: the time at
// which the host was told it is over. On refusal error says why; warnings
// holds what the engine showed on a load it went on with. The toon's own
// path in the engine's messages reads as shownName.
bool PlayOnStage(const std::string &toonPath, const std::string &shownName, uint32_t seed,
                 const StageWatcher &watch, int64_t *length, std::vector<std::string> *warnings,
                 std::string *error);

// A play taken in steps, for a still at one time and for a page that plays
// in real time: started, then its virtual clock moved on by so many
// milliseconds at a time. StartStagePlay starts the toon as PlayOnStage does
// and leaves the window as painted before the play in view (time 0, the
// whole window).
bool StartStagePlay(const std::string &toonPath, const std::string &shownName, uint32_t seed,
                    StageView *view, std::vector<std::string> *warnings, std::string *error);

// Runs the virtual clock on by milliseconds, firing each timer that falls due
// on the way, or until the play ends. view then holds the window and the
// rectangle written since the last look (empty when nothing was). Returns
// whether the play goes on.
bool AdvanceStage(int64_t milliseconds, StageView *view);

// AdvanceStage drawing nothing: the window shows nothing it should until
// ShowStage. Returns whether the play goes on.
bool AdvanceStageUnseen(int64_t milliseconds);
// The window as a play run unseen since it started leaves it now, drawn
// once: the host paints it afresh as a whole and the engine draws him, his
// face and his bubble over it as they stand, mid-walk too. view then holds
// the whole window. Returns whether the play goes on.
bool ShowStage(StageView *view);
// A play just started run on to a time: AdvanceStageUnseen, then ShowStage.
// The window is as AdvanceStage would leave it.
bool SeekStage(int64_t milliseconds, StageView *view);
// The frame the play is at: the index of the frame he walks to or stands at,
// -1 before the first walk, the frame count on the walk out.
int StageFrame(void);

// The picture of a pose (0..7), the one he closes a walk in: 0x00RRGGBB
// top-down, width a row, black where nothing is drawn. Needs an open stage;
// false when the pose or its picture cannot be had.
bool StagePosePicture(int pose, std::vector<uint32_t> *pixels, int *width, int *height);

// The bubble's layout of a text with the engine's own font, line breaking and
// text area (toontext.h's BubbleLayout). Opens a stage of its own when none
// is open.
void StageBubbleLayout(const char *text, int length, BubbleFit *fit);

#endif  // TUMBO_STAGE_H
