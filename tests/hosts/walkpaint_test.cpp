// walkpaint_test.cpp - a host that repaints its window while he walks: just
// after a walk starts (a talk, a blink or a struck pose just before it),
// between strides and at the closing pose, in a toon whose frames change
// pose and in a single frame's walk out after its talk.
//
// What must hold: a paint of the whole window shows exactly what the window
// showed before it, him as the walk draws him and no face cell of a standing
// pose on a stride; and the play goes on drawing what the same play without
// those paints draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "hostwindow.h"
#include "pixels.h"
#include "testhost.h"
#include "toontext.h"
#include "tumbo95.h"

namespace {

const int WIDTH = 640, HEIGHT = 400;

struct Host : HostWindow {
    DoubleBuffer buffer;  // kept for the window's life
};

Host host;

void PaintContent(HDC dc)
{
    static const Picture content = HostContentPicture(WIDTH, HEIGHT, 0);
    int saved = EnterDevicePixels(dc);
    DrawPicture(dc, content);
    RestoreDC(dc, saved);
}

// the library is given the paint context, as most hosts do
void ContentThenPaint(HWND, HDC dc, const RECT &)
{
    PaintContent(dc);
    Tumbo_Paint(dc);
}

// the window is composed in the buffer and copied on
void BufferThenCopy(HWND window, HDC dc, const RECT &)
{
    PaintContent(host.buffer.dc);
    TumboPaintWindow(window, host.buffer.dc);
    int saved = EnterDevicePixels(dc);
    BitBlt(dc, 0, 0, WIDTH, HEIGHT, host.buffer.dc, 0, 0, SRCCOPY);
    RestoreDC(dc, saved);
}

struct Buffering {
    const char *name;
    bool buffered;
};

struct Play {
    const char *name;
    std::function<int(HWND)> start;
};

int PlayScript(HWND window, const std::string &script)
{
    ToonBytes toon;
    std::string error;
    EXPECT_TRUE(CompileToonText(script, &toon, &error)) << error;
    std::string path = ScratchPath("walkpaint.tnf");
    WriteFileBytes(path, toon);
    return TumboPlayToonFile(window, path.c_str());
}

// Each frame stands in another pose than the last; the second blinks and says
// more than its time lets the mouth finish; the third only strikes its pose.
const char TOON[] =
    "title \"walks\"\ndesign 640 400\nspeed 3\n"
    "frame\n at 200 200\n pose 2\n seconds 1\n blink 1\n text \"Hello\"\n"
    "frame\n at 470 260\n pose 5\n seconds 1\n blink 1\n"
    " text \"And now a longer line, said while the mouth moves on\"\n"
    "frame\n at 330 150\n pose 7\n seconds 0\n blink 0\n text \"\"\n"
    "frame\n at 150 300\n pose 0\n seconds 1\n blink 0\n text \"Bye\"\n";

class WalkPaints : public ::testing::Test {
protected:
    void SetUp() override { AttachTestEngine(); }
    void TearDown() override
    {
        Close();
        PumpMessages();
    }
    void Open(const Buffering &kind)
    {
        window = CreateWindowExA(0, HostWindowClass(0), "walkpaint", WS_POPUP | WS_VISIBLE, 0, 0,
                                 WIDTH, HEIGHT, NULL, NULL, GetModuleHandleA(NULL), NULL);
        host = Host();
        host.answer = true;
        host.paint = kind.buffered ? BufferThenCopy : ContentThenPaint;
        KeepHostWindow(window, &host);
        if (kind.buffered) {
            MakeDoubleBuffer(window, WIDTH, HEIGHT, &host.buffer);
        }
        Repaint(window);
    }
    void Close()
    {
        if (!window)
            return;
        TumboStopPlayback(window);
        FreeDoubleBuffer(&host.buffer);
        DestroyWindow(window);
        ForgetHostWindow(window);
        window = NULL;
    }
    // The play from start to end, each timer ticked as the host would forward
    // it; at each moment he walks (a walk just started included) the window
    // is read, and with repaint it is then painted afresh and read again,
    // every difference noted. What the window showed at each moment is
    // returned.
    std::vector<Picture> Run(const Buffering &kind, const Play &play, bool repaint,
                             std::vector<std::string> *stale)
    {
        AttachTestEngine();
        SeedRandom(7);
        Open(kind);
        std::vector<Picture> shown;
        EXPECT_EQ(play.start(window), 1);
        for (int event = 0; event < 2000 && host.dones == 0; event++) {
            if (engine.walking) {
                PumpMessages();
                shown.push_back(ShownWindow(window));
                if (repaint) {
                    Repaint(window);
                    Picture now = ShownWindow(window);
                    if (now.pixels != shown.back().pixels)
                        stale->push_back("moment " + std::to_string(shown.size() - 1) +
                                         ", step " + std::to_string(engine.walkStepIndex) +
                                         " of the walk: " + Difference(now, shown.back()));
                }
                Tumbo_Timer(window, IDT_WALK);
                continue;
            }
            if (engine.pendingTalkSeconds != 0)
                Tumbo_Timer(window, IDT_TALK_DELAY);
            else if (engine.mouthActive && engine.mouthStep < 2)
                Tumbo_Timer(window, IDT_MOUTH);
            else if (!engine.bubbleHidden)
                Tumbo_Timer(window, IDT_TALK);
            else
                break;  // nothing is under way
        }
        EXPECT_EQ(host.dones, 1) << "the play ends";
        Close();
        return shown;
    }
    HWND window = NULL;
};

TEST_F(WalkPaints, APaintMidWalkShowsWhatTheWalkDrew)
{
    const Buffering kinds[] = {{"a paint context", false}, {"a double buffer", true}};
    const Play plays[] = {
        {"a toon changing pose", [](HWND w) { return PlayScript(w, TOON); }},
        {"a frame's walk out after its talk",
         [](HWND w) { return TumboPlayToonFrame(w, 420, 200, 4, 1, "Hello there, and a bit more"); }},
    };
    for (const Buffering &kind : kinds) {
        for (const Play &play : plays) {
            SCOPED_TRACE(std::string(kind.name) + ", " + play.name);
            std::vector<std::string> stale;
            std::vector<Picture> unpainted = Run(kind, play, false, &stale);
            std::vector<Picture> painted = Run(kind, play, true, &stale);
            for (const std::string &line : stale)
                ADD_FAILURE() << line;
            ASSERT_EQ(painted.size(), unpainted.size());
            ASSERT_GT(painted.size(), 20u);
            for (size_t i = 0; i < painted.size(); i++)
                if (painted[i].pixels != unpainted[i].pixels)
                    ADD_FAILURE() << "moment " << i << " against the play without paints: "
                                  << Difference(painted[i], unpainted[i]);
        }
    }
}

}  // namespace
