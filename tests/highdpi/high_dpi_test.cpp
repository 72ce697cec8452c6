// high_dpi_test.cpp - a whole play in a window of 192 DPI, where the DPI alone
// sizes him (nothing fixes his scale): he walks in, stands in his pose,
// blinks, speaks a line of plain Latin and one with accents in his bubble,
// moves his mouth and walks out, and nothing of him is left. At each moment
// the window is cut into its parts (him, his eye or mouth cell, the bubble,
// each line of its text) and each part is written down as where it is, the
// box of what it shows over its ground and a hash of its pixels; the rest of
// the window must be the backdrop.
//
// high_dpi_play.txt holds the record made with the portable layer. Natively
// the test keeps it current; under Wine, run in the prefix of 192 DPI, the
// same program draws with the system's own pictures and text and must give
// the same record. A run that differs writes what it made to
// high_dpi_play.actual.txt in its working directory and shows, for the small
// parts that differ (lines of text, face cells), the pixels it drew.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "playtools.h"
#include "testhost.h"
#include "toontext.h"
#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

const char ACTUAL[] = "high_dpi_play.actual.txt";
const int DPI = 192;
const int WIDTH = 900, HEIGHT = 640;
const int POSE = 2;  // the frame's pose 3
// the first line plain, the second with accents above the capitals and below the line
const char TEXT[] = "Hello there, twice my size!\r\xC0 la carte, \xC9mile? \xC7" "a va, \xD1o\xF1o?";
const uint32_t SEED = 1;  // the mouth's shapes
const int ART_ROWS = 40;  // parts up to this height are shown when they differ

// The window's DPI as the engine finds it: the system's per-window figure
// where it has the call, else its context's.
int DpiOfWindow(HWND window)
{
    typedef UINT(WINAPI * DpiForWindowProc)(HWND);
    HMODULE user = GetModuleHandleA("user32.dll");
    DpiForWindowProc dpiForWindow =
        (DpiForWindowProc)(void (*)(void))(user ? GetProcAddress(user, "GetDpiForWindow") : NULL);
    if (dpiForWindow)
        return (int)dpiForWindow(window);
    HDC dc = GetDC(window);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi;
}

char Kind(uint32_t pixel, uint32_t ground)
{
    if (pixel == ground)
        return '.';
    if (pixel == 0xFFFFFF)
        return 'o';
    if (pixel == 0)
        return '#';
    return '+';
}

// A rectangle of the window and what it shows over: the backdrop, or the
// bubble's white for the lines of its text.
struct Part {
    std::string name;
    RECT box;
    bool onPaper;
};

class HighDpiPlay : public EngineTest {
protected:
    HighDpiPlay() : EngineTest(WIDTH, HEIGHT) {}
    void SetUp() override
    {
        EngineTest::SetUp();
        SeedRandom(SEED);
        PaintBackdrop(window, WIDTH, HEIGHT);
        backdrop = Expected(WIDTH, HEIGHT, {});
    }

    static Part PartAt(const std::string &name, int x, int y, int width, int height, bool onPaper = false)
    {
        return {name, {x, y, x + width, y + height}, onPaper};
    }
    static Part Him(void)
    {
        const Sprite &him = engine.character;
        return PartAt("him", him.drawnX, him.drawnY, him.width, him.height);
    }
    static Part Cell(const char *name, const PackPoint &offset)
    {
        const Sprite &him = engine.character;
        int size = ScaleLength(FACE_CELL_SIZE);
        return PartAt(name, him.drawnX + ScaleLength(offset.x), him.drawnY + ScaleLength(offset.y), size, size);
    }
    // Each line of the bubble's text area at the height of its font's lines,
    // then the bubble.
    static std::vector<Part> Bubble(void)
    {
        const Sprite &bubble = engine.bubble;
        std::vector<Part> parts;
        RECT area;
        TEXTMETRICA metrics;
        HDC memory = CreateCompatibleDC(NULL);
        HGDIOBJ old = SelectObject(memory, engine.bubbleFont);
        BOOL measured = GetTextMetricsA(memory, &metrics);
        SelectObject(memory, old);
        DeleteDC(memory);
        if (BubbleTextArea(&area) && measured && metrics.tmHeight > 0) {
            for (int top = area.top, line = 1; top < area.bottom; top += metrics.tmHeight, line++) {
                int rows = std::min((int)metrics.tmHeight, (int)area.bottom - top);
                parts.push_back(PartAt("text line " + std::to_string(line), area.left, top,
                                       area.right - area.left, rows, true));
            }
        } else {
            ADD_FAILURE() << "the bubble has no text area or font";
        }
        parts.push_back(PartAt("bubble", bubble.drawnX, bubble.drawnY, bubble.width, bubble.height));
        return parts;
    }

    // One moment: a line with its name, then one for each part, then the
    // rest. A pixel belongs to the first part that holds it: a face cell
    // before him, a line of text before the bubble, the bubble before him.
    void Note(const std::string &moment, const std::vector<Part> &parts)
    {
        Picture shown = ReadWindow(window, 0, 0, WIDTH, HEIGHT);
        lines.push_back(moment);
        std::vector<bool> covered(shown.pixels.size(), false);
        for (const Part &part : parts) {
            RECT box = part.box;
            box.left = std::max(box.left, (LONG)0);
            box.top = std::max(box.top, (LONG)0);
            box.right = std::min(box.right, (LONG)WIDTH);
            box.bottom = std::min(box.bottom, (LONG)HEIGHT);
            uint32_t hash = 2166136261u;
            int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
            std::string picture;
            for (int y = box.top; y < box.bottom; y++) {
                picture += "    |";
                for (int x = box.left; x < box.right; x++) {
                    if (covered[(size_t)y * WIDTH + x]) {
                        picture += ' ';
                        continue;
                    }
                    uint32_t pixel = shown.At(x, y);
                    uint32_t ground = part.onPaper ? 0xFFFFFF : backdrop.At(x, y);
                    for (int shift = 16; shift >= 0; shift -= 8) {
                        hash ^= pixel >> shift & 0xFF;
                        hash *= 16777619u;
                    }
                    covered[(size_t)y * WIDTH + x] = true;
                    picture += Kind(pixel, ground);
                    if (pixel != ground) {
                        left = std::min(left, x);
                        top = std::min(top, y);
                        right = std::max(right, x + 1);
                        bottom = std::max(bottom, y + 1);
                    }
                }
                picture += "|\n";
            }
            char line[200];
            int length = snprintf(line, sizeof line, "  %s at %d,%d, %d x %d: ", part.name.c_str(),
                                  (int)part.box.left, (int)part.box.top, (int)(part.box.right - part.box.left),
                                  (int)(part.box.bottom - part.box.top));
            if (right < 0)
                snprintf(line + length, sizeof line - length, "only its ground, pixels %08x", hash);
            else
                snprintf(line + length, sizeof line - length, "shows %d,%d-%d,%d, pixels %08x",
                         left - (int)part.box.left, top - (int)part.box.top, right - (int)part.box.left,
                         bottom - (int)part.box.top, hash);
            if (box.bottom - box.top <= ART_ROWS)
                art[lines.size()] = picture;
            lines.push_back(line);
        }
        int others = 0;
        std::string first;
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++)
                if (!covered[(size_t)y * WIDTH + x] && shown.At(x, y) != backdrop.At(x, y) && others++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y);
        lines.push_back(others ? "  the rest: " + std::to_string(others) + " pixels not the backdrop, the first at " + first
                               : "  the rest: the backdrop");
    }

    // Holds the run's record to the one kept; where they differ, shows the
    // differences (and this run's pixels of the small parts) and writes the
    // whole run to ACTUAL.
    void HoldToRecord(void)
    {
        std::string expected, all;
        ASSERT_TRUE(ReadWholeFile(HIGH_DPI_RECORD, &expected)) << HIGH_DPI_RECORD;
        for (const std::string &line : lines)
            all += line + "\n";
        std::vector<std::string> kept;
        for (size_t start = 0; start < expected.size();) {
            size_t end = std::min(expected.find('\n', start), expected.size());
            kept.push_back(expected.substr(start, end - start));
            start = end + 1;
        }
        std::string differences;
        for (size_t i = 0; i < lines.size() || i < kept.size(); i++) {
            std::string want = i < kept.size() ? kept[i] : "(nothing)";
            std::string got = i < lines.size() ? lines[i] : "(nothing)";
            if (want == got)
                continue;
            differences += "record:   " + want + "\nthis run: " + got + "\n";
            if (art.count(i))
                differences += art[i];
        }
        if (!differences.empty()) {
            FILE *file = fopen(ACTUAL, "wb");
            if (file) {
                fwrite(all.data(), 1, all.size(), file);
                fclose(file);
            }
        }
        EXPECT_TRUE(differences.empty()) << differences << "the whole run is in " << ACTUAL
                                         << " ('.' its ground, 'o' white, '#' black, '+' another colour)";
    }

    Picture backdrop;
    std::vector<std::string> lines;
    std::map<size_t, std::string> art;  // the small parts' pixels, by index into lines
};

// Natively the layer gives the window its DPI. Under Wine the DPI is the
// prefix's: tests/wine-prefix.sh sets its HKCU\Control Panel\Desktop
// LogPixels to 192. What Wine 8.0 makes of that, found by trying it: every context reports 192 for LOGPIXELSX and LOGPIXELSY
// (a window's, the screen's, a memory context's), and GetDpiForWindow and
// GetDpiForSystem give 192 whether or not the process says it is aware. Wine
// takes every process as aware of each monitor's DPI from its start:
// SetProcessDPIAware returns TRUE and changes nothing, and
// SetProcessDpiAwarenessContext refuses the unaware, system and per-monitor
// contexts as set already (ERROR_ACCESS_DENIED) and the second per-monitor
// and the GDI-scaled ones as unknown (ERROR_INVALID_PARAMETER). Nothing of
// the program's own is enlarged: a client area of 300 x 200 stays 300 x 200
// pixels on the X screen, drawn pixel for pixel, and a font asked for by its
// height in pixels is that height, as at 96 DPI. Only Wine's own metrics
// grow (a scroll bar from 17 to 34 pixels, the message font from 11 to 22).
TEST_F(HighDpiPlay, IsDrawnAsRecorded)
{
#ifndef _WIN32
    PlatformSetWindowDpi(window, DPI);
#endif
    ASSERT_EQ(DpiOfWindow(window), DPI) << "run in the prefix of 192 DPI (tests/wine-prefix.sh makes it)";
    lines.push_back("# His play in a window of 192 DPI, moment by moment (see high_dpi_test.cpp).");
    ASSERT_EQ(TumboPlayToonFrame(window, 450, 330, POSE + 1, 1, TEXT), 1);
    lines.push_back("window " + std::to_string(WIDTH) + " x " + std::to_string(HEIGHT) + " at " +
                    std::to_string(DpiOfWindow(window)) + " DPI, he is drawn at " + std::to_string(engine.scale) +
                    " %");

    hostEvents.answerEndFrame = false;
    TickTimer(window, IDT_WALK, engine.walkStepCount / 2);
    Note("walking in", {Him()});
    FinishWalk(window);
    Note("standing", {Him()});

    hostEvents.answerEndFrame = true;
    Tumbo_EndFrame(window);
    Note("blinking", {Cell("eye cell", FACE_EYE_CELLS[POSE]), Him()});

    ASSERT_EQ(StepPlay(window), "delay");
    std::vector<Part> parts = Bubble();
    parts.push_back(Him());
    Note("speaking", parts);
    TickTimer(window, IDT_MOUTH, 3);
    parts.insert(parts.begin(), Cell("mouth cell", FACE_MOUTH_CELLS[POSE]));
    Note("moving his mouth", parts);

    ASSERT_EQ(StepPlay(window).substr(0, 5), "talk:");
    TickTimer(window, IDT_WALK, engine.walkStepCount / 2);
    Note("walking out", {Him()});
    std::vector<std::string> rest = RunPlay(window);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest.back(), "done");
    Note("gone", {});

    HoldToRecord();
}

}  // namespace
