// playtools.h - what the play tests share: toons written from scripts, a play
// driven event by event as the host's timers would drive it, and looks at the
// walk under way.
#ifndef TUMBO_PLAYTOOLS_H
#define TUMBO_PLAYTOOLS_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"

struct ScriptFrame {
    int x, y, pose, seconds, blink;
    std::string text;
};

// The text of a toon with the given design size, speed and frames.
std::string ToonScript(int designWidth, int designHeight, int speed, const std::vector<ScriptFrame> &frames);
// Compiles the script into a scratch file and plays it; the entry point's result.
int PlayToonScript(HWND window, const std::string &name, const std::string &script);

// The kinds of play, each started on a window from an idle engine: a toon of
// two frames, a single frame and a step.
struct PlayKind {
    const char *name;
    std::function<int(HWND)> start;
};
const std::vector<PlayKind> &PlayKinds(void);

// One event of a play, as the host's timers bring it about: finishes the walk
// under way ("walk"), ends the pre-talk delay ("delay") or ends the talk
// ("talk:" and the line shown). Empty when nothing is scheduled.
std::string StepPlay(HWND window);
// Steps until WM_TOON_DONE arrives ("done" closes the trace) or nothing is
// scheduled any more ("stalled").
std::vector<std::string> RunPlay(HWND window, int limit = 100);
// Steps until the next event would be the named one ("walk", "delay", "talk");
// false when the play ends or stalls first.
bool RunUntil(HWND window, const std::string &event, int limit = 100);

// The walk just started goes from (x0, y0) towards (x1, y1) and closes in pose:
// its first entry is the start, its last stride the end as the planner's
// truncated strides reach it.
void ExpectWalk(int x0, int y0, int x1, int y1, int pose, const std::string &context);

// What the state table of a play says about the sequencer.
struct PlayState {
    int nextFrameIndex, placed, talkPending, pauseState, playing;
    bool operator==(const PlayState &other) const;
};
PlayState CurrentPlayState(void);
std::ostream &operator<<(std::ostream &out, const PlayState &state);

// A text without its blanks (spaces, tabs and line breaks): what the pages
// of a talk say together, however they are split.
std::string Letters(const std::string &text);

// A folder named in UTF-8, made unless it is there (a scratch folder of an
// earlier run under Wine may be); whether it is there now.
bool MakeFolderNamed(const std::string &utf8Path);

// The engine state as bytes, to tell that a refused call changed nothing.
std::vector<unsigned char> EngineBytes(void);

#endif  // TUMBO_PLAYTOOLS_H
