// seek_test.cpp - a seek drawn without pixels and then painted afresh as a
// whole shows what the play drawn step by step shows at the same time, and
// the play goes on from there drawing the same: over INTRO (also by another
// character), a script of many frames, texts said over several bubbles, and
// at moments mid-walk, mid-blink and mid-talk with the mouth open.
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine.h"
#include "platform_test.h"
#include "stage.h"
#include "toontext.h"
#include "tumbo95.h"

namespace {

typedef std::vector<uint32_t> Picture;

// what a moment is taken for: a time the play stands at, and the states a
// seek may leave half drawn
enum Kind { AT_TIME, MID_WALK, EYE_SHUT, MOUTH_OPEN, LATER_PAGE, KINDS };
const char *const KIND_NAMES[KINDS] = {"a time", "mid-walk", "mid-blink", "mouth open",
                                       "a later bubble"};

const int64_t GOING_ON = 700;  // ms the play is watched on for after a moment
const int MOMENTS_OF_A_KIND = 3;

struct Moment {
    Kind kind;
    int64_t time;
    Picture picture, after;  // at the time, and GOING_ON later
};

struct Toon {
    const char *character;  // a pack taken once the stage is open, or null for Tumbo
    std::string script;
    int64_t every;          // ms between moments of one kind
    int64_t until;          // ms of the play watched, all of it when 0
    std::set<Kind> kinds;   // the kinds of moment taken, each shown by the toon
};

std::string ManyFrames(int count)
{
    std::string script = "title \"Many frames\"\ndesign 750 500\nspeed 3\n\n";
    for (int i = 0; i < count; i++)
        script += "frame " + std::to_string(i) + "\n  at " + std::to_string(80 + (i * 137) % 600) +
                  " " + std::to_string(100 + (i * 71) % 300) + "\n  pose " + std::to_string(i % 8) +
                  "\n  seconds 3\n  blink " + std::to_string(i % 2) + "\n  text \"Frame " +
                  std::to_string(i) + " says hello, and then a little more.\"\n\n";
    return script;
}

// texts in UTF-8, each longer than one bubble holds
const char LONG_TEXTS[] =
    "design 640 400\nspeed 4\n\n"
    "frame\n  at 120 200\n  pose 3\n  seconds 6\n  blink 1\n"
    "  text \"\xC5\x8C one, two, three, four, five, six, seven, eight, nine, ten, eleven\"\n\n"
    "frame\n  at 480 150\n  pose 6\n  seconds 6\n  blink 0\n"
    "  text \"\xC4\x81\\r\\nb\\r\\nc\\r\\nd\\r\\ne\\r\\nf\\r\\ng\\r\\nh\\r\\ni\\r\\nj\\r\\nk\"\n\n"
    "frame\n  at 560 300\n  pose 1\n  seconds 4\n  blink 1\n"
    "  text \"\xC4\x93 at the edge of the window a last long line that goes on and on\"\n";

std::string IntroScript(void)
{
    std::string script;
    EXPECT_TRUE(ReadWholeFile(INTRO_SCRIPT, &script)) << INTRO_SCRIPT;
    return script;
}

bool StartToon(const std::string &path, const ToonBytes &toon, const char *character,
               StageView *view)
{
    std::string error;
    int width = toon[88] | toon[89] << 8, height = toon[90] | toon[91] << 8;
    if (!OpenStage(width, height, StageBackground(), &error)) {
        ADD_FAILURE() << error;
        return false;
    }
    if (character && !TumboLoadCharacterFile(character)) {
        ADD_FAILURE() << "the pack " << character << " is refused";
        CloseStage();
        return false;
    }
    std::vector<std::string> warnings;
    if (!StartStagePlay(path, "the toon", 1, view, &warnings, &error)) {
        ADD_FAILURE() << error;
        CloseStage();
        return false;
    }
    return true;
}

Picture Shown(const StageView &view)
{
    Picture picture(view.pixels, view.pixels + (size_t)view.width * view.height);
    for (uint32_t &pixel : picture)
        pixel &= 0xFFFFFF;
    return picture;
}

bool IsKind(Kind kind)
{
    switch (kind) {
    case MID_WALK:
        return engine.walking != 0;
    case EYE_SHUT:
        return engine.faceShapes[0] == 1;
    case MOUTH_OPEN:
        return engine.faceShapes[1] != 0 && !engine.bubbleHidden;
    case LATER_PAGE:
        return engine.pageIndex > 0 && !engine.bubbleHidden;
    default:
        return false;
    }
}

// The toon's play drawn step by step, its window taken at the first step of
// each of its kinds (a time: any step) once every ms, and GOING_ON later.
std::vector<Moment> DrawnMoments(const std::string &path, const ToonBytes &toon, const Toon &t)
{
    int64_t every = t.every;
    std::vector<Moment> moments;
    StageView view;
    if (!StartToon(path, toon, t.character, &view))
        return moments;
    int64_t last[KINDS];
    int taken[KINDS] = {0};
    for (int64_t &at : last)
        at = -every;
    std::vector<size_t> waiting;  // moments whose later picture is to come
    bool going = true;
    while (going) {
        LONG due = PlatformNextTimerDue();
        int64_t next = due < 0 ? view.time + GOING_ON : view.time + due;
        for (size_t i : waiting)
            if (moments[i].time + GOING_ON < next)
                next = moments[i].time + GOING_ON;
        going = (AdvanceStage(next - view.time, &view) && !(t.until && view.time > t.until)) ||
                !waiting.empty();
        for (size_t w = 0; w < waiting.size();) {
            Moment &m = moments[waiting[w]];
            if (m.time + GOING_ON == view.time) {
                m.after = Shown(view);
                waiting.erase(waiting.begin() + (long)w);
            } else {
                w++;
            }
        }
        for (int k = 0; k < KINDS && going; k++) {
            Kind kind = (Kind)k;
            bool now = kind == AT_TIME ? view.time >= last[k] + every : IsKind(kind);
            if (!now || !t.kinds.count(kind) || (t.until && view.time > t.until) || view.time < last[k] + every ||
                (kind != AT_TIME && taken[k] >= MOMENTS_OF_A_KIND))
                continue;
            last[k] = view.time;
            taken[k]++;
            moments.push_back(Moment{kind, view.time, Shown(view), Picture()});
            waiting.push_back(moments.size() - 1);
        }
    }
    CloseStage();
    return moments;
}

// Each moment of the toon's drawn play against a seek to its time.
void SeekEachMoment(const Toon &t)
{
    char folder[] = "/tmp/seek-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    ToonBytes toon;
    std::string error;
    ASSERT_TRUE(CompileToonText(t.script, &toon, &error)) << error;
    std::string path = std::string(folder) + "/toon.tnf";
    std::ofstream(path, std::ios::binary).write((const char *)toon.data(), (long)toon.size());

    std::vector<Moment> moments = DrawnMoments(path, toon, t);
    std::set<Kind> seen;
    for (const Moment &m : moments)
        seen.insert(m.kind);
    for (Kind kind : t.kinds)
        EXPECT_TRUE(seen.count(kind)) << "no moment " << KIND_NAMES[kind];

    for (const Moment &m : moments) {
        StageView view;
        if (!StartToon(path, toon, t.character, &view))
            break;
        SeekStage(m.time, &view);
        EXPECT_EQ(view.time, m.time);
        EXPECT_TRUE(Shown(view) == m.picture) << KIND_NAMES[m.kind] << " at " << m.time << " ms";
        AdvanceStage(GOING_ON, &view);
        EXPECT_TRUE(Shown(view) == m.after)
            << KIND_NAMES[m.kind] << " at " << m.time << " ms, " << GOING_ON << " ms on";
        CloseStage();
    }
    unlink(path.c_str());
    rmdir(folder);
}

TEST(Seek, Intro)
{
    SeekEachMoment({NULL, IntroScript(), 20000, 0, {AT_TIME, MID_WALK, EYE_SHUT, MOUTH_OPEN}});
}

// pictures of other sizes, taken once the stage is open
TEST(Seek, IntroByAnotherCharacter)
{
    SeekEachMoment({RIVET, IntroScript(), 40000, 0, {AT_TIME, MID_WALK, MOUTH_OPEN}});
}

// far into a long play: its first 3,000 s, where the studio's figures pause
TEST(Seek, AThousandFrames)
{
    SeekEachMoment({NULL, ManyFrames(1000), 1000000, 3000000, {AT_TIME, MID_WALK}});
}

TEST(Seek, TextsOverSeveralBubbles)
{
    SeekEachMoment({NULL, LONG_TEXTS, 2500, 0, {AT_TIME, MID_WALK, MOUTH_OPEN, LATER_PAGE}});
}

}  // namespace
