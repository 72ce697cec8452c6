// playtools.cpp - toons from scripts, plays driven event by event, walk checks.
#include "playtools.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include "testhost.h"
#include "toontext.h"

#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#endif

// The frame text goes between the quotes unescaped, so a text with a quote or line break of its
// own changes the script's structure.
std::string ToonScript(int designWidth, int designHeight, int speed, const std::vector<ScriptFrame> &frames)
{
    char header[120];
    snprintf(header, sizeof header, "title \"test\"\ndesign %d %d\nspeed %d\n", designWidth, designHeight, speed);
    std::string script = header;
    for (const ScriptFrame &frame : frames) {
        // The buffer takes only the five numbers, at most 92 characters even with the widest ints.
        // The text can be any length, so it is appended separately.
        char block[160];
        snprintf(block, sizeof block, "frame\n at %d %d\n pose %d\n seconds %d\n blink %d\n", frame.x, frame.y,
                 frame.pose, frame.seconds, frame.blink);
        script += block;
        script += " text \"" + frame.text + "\"\n";
    }
    return script;
}

int PlayToonScript(HWND window, const std::string &name, const std::string &script)
{
    ToonBytes toon;
    std::string error;
    // A failed compile is recorded but doesn't stop the function: gtest's fatal assertions need a
    // void one.
    EXPECT_TRUE(CompileToonText(script, &toon, &error)) << error;
    std::string path = ScratchPath(name + ".tnf");
    WriteFileBytes(path, toon);
    return TumboPlayToonFile(window, path.c_str());
}

// the host's record of the step kind
static ToonFrame stepRecord;

const std::vector<PlayKind> &PlayKinds(void)
{
    // Built on the first call. Tests also pick kinds by index (0 toon, 1 frame, 2 step), so keep
    // this order.
    static const std::vector<PlayKind> kinds = {
        {"toon",
         [](HWND w) {
             return PlayToonScript(w, "life", ToonScript(640, 480, 3, {{300, 200, 2, 2, 1, "one"}, {500, 300, 5, 1, 0, "two"}}));
         }},
        {"frame", [](HWND w) { return TumboPlayToonFrame(w, 420, 260, 3, 1, "Hello there"); }},
        {"step",
         [](HWND w) {
             // Static storage keeps the pointer valid after the lambda returns; each start refills
             // the record from zero.
             memset(&stepRecord, 0, sizeof stepRecord);
             stepRecord.x = 120;
             stepRecord.y = 200;
             stepRecord.pose = 6;
             stepRecord.seconds = 2;
             stepRecord.blink = 1;
             strcpy(stepRecord.text, "A step");
             return TumboPlayToonStep(w, &stepRecord, 400, 220);
         }},
    };
    return kinds;
}

// Only reads the engine, so RunUntil can look ahead without moving the play. The order of the
// checks decides when several states hold: a walk with a talk still pending counts as "walk".
static std::string NextEvent(void)
{
    if (engine.walking)
        return "walk";
    if (engine.pendingTalkSeconds != 0)
        return "delay";
    if (!engine.bubbleHidden)
        return "talk";
    return "";
}

std::string StepPlay(HWND window)
{
    std::string event = NextEvent();
    if (event == "walk") {
        FinishWalk(window);
    } else if (event == "delay") {
        TickTimer(window, IDT_TALK_DELAY);
    } else if (event == "talk") {
        // The line is read before the tick that ends the talk.
        event += ":" + Utf8Of(engine.speechText);
        TickTimer(window, IDT_TALK);
    }
    return event;
}

std::vector<std::string> RunPlay(HWND window, int limit)
{
    std::vector<std::string> trace;
    // Compared with the count on entry, so plays finished earlier don't end this run.
    int done = hostEvents.doneCount;
    for (int i = 0; i < limit && hostEvents.doneCount == done; i++) {
        std::string event = StepPlay(window);
        if (event.empty()) {
            trace.push_back("stalled");
            return trace;
        }
        trace.push_back(event);
    }
    // If the limit runs out first, the trace ends with neither "done" nor "stalled".
    if (hostEvents.doneCount != done)
        trace.push_back("done");
    return trace;
}

bool RunUntil(HWND window, const std::string &event, int limit)
{
    int done = hostEvents.doneCount;
    for (int i = 0; i < limit && hostEvents.doneCount == done; i++) {
        std::string next = NextEvent();
        // Matches the bare name, so "talk" works and "talk:one" never does. The event found is
        // left pending.
        if (next == event)
            return true;
        if (next.empty())
            return false;
        StepPlay(window);
    }
    return false;
}

void ExpectWalk(int x0, int y0, int x1, int y1, int pose, const std::string &context)
{
    ASSERT_NE(engine.walking, 0u) << context << ": no walk runs";
    int last = engine.walkStepCount;
    // At least one stride, or the divisions below would be by zero.
    ASSERT_GE(last, 2) << context;
    // Entry 0 is the start and entry "last" the closing pose, leaving last - 1 strides.
    long long strides = last - 1;
    const WalkStep *path = engine.walkPath;
    EXPECT_EQ(path[0].x, x0) << context << ": start x";
    EXPECT_EQ(path[0].y, y0) << context << ": start y";
    // From 100 to 205 in 10 strides, each is 105 / 10 = 10, so the walk ends at 200, not 205.
    EXPECT_EQ(path[strides].x, x0 + strides * (((long long)x1 - x0) / strides)) << context << ": end x";
    EXPECT_EQ(path[strides].y, y0 + strides * (((long long)y1 - y0) / strides)) << context << ": end y";
    EXPECT_EQ(path[last].bitmap, engine.spriteTable[20 + pose]) << context << ": closing pose";
    // A purely vertical walk counts as side 2.
    EXPECT_EQ(engine.bubbleSide, x1 > x0 ? 1 : 2) << context << ": direction";
}

bool PlayState::operator==(const PlayState &other) const
{
    return nextFrameIndex == other.nextFrameIndex && placed == other.placed && talkPending == other.talkPending &&
           pauseState == other.pauseState && playing == other.playing;
}

PlayState CurrentPlayState(void)
{
    // Matched to the fields by position, so keep the order of the struct.
    return {engine.nextFrameIndex, engine.placed, engine.talkPending, engine.pauseState, IsTumboPlaying()};
}

std::ostream &operator<<(std::ostream &out, const PlayState &state)
{
    return out << "{next " << state.nextFrameIndex << ", placed " << state.placed << ", talkPending "
               << state.talkPending << ", pause " << state.pauseState << ", playing " << state.playing << "}";
}

std::vector<unsigned char> EngineBytes(void)
{
    std::vector<unsigned char> bytes(sizeof engine);
    memcpy(bytes.data(), &engine, sizeof engine);
    return bytes;
}

std::string Letters(const std::string &text)
{
    std::string letters;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t')
            letters += c;
    return letters;
}

bool MakeFolderNamed(const std::string &utf8Path)
{
    std::vector<WCHAR> name = WideOf(utf8Path);
#ifdef _WIN32
    _wmkdir((const wchar_t *)name.data());
#else
    mkdir(utf8Path.c_str(), 0755);
#endif
    // The result of making the folder is ignored, since an existing one fails there too. The
    // invalid value has every bit set, so it must be ruled out before the directory bit is tested.
    DWORD attributes = GetFileAttributesW(name.data());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
