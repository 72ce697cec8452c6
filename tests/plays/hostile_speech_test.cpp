// hostile_speech_test.cpp - texts and hosts that try to break the pages of a
// talk: texts of nothing but blanks, blanks before the words, handlers of
// WM_TOON_SPEAK that call back into the library and answer what they like.
// Every case checks that the pages together say the text, that nothing of a
// bubble is left on the window when he is gone, and that the library is
// whole for the next play.
#include <gtest/gtest.h>
#include <string.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "playtools.h"
#include "testhost.h"

namespace {

typedef std::vector<std::string> Trace;

std::string Repeated(const std::string &part, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += part;
    return text;
}

class HostileSpeech : public EngineTest {
protected:
    void Restart()
    {
        AttachTestEngine();
        hostEvents = HostEvents();
        PaintBackdrop(window, hostWidth, hostHeight);
    }
    int PlayWide(const std::string &utf8)
    {
        std::vector<WCHAR> text = WideOf(utf8);
        return TumboPlayToonFrameW(window, 320, 240, 2, 0, text.data());
    }
    std::string Said()
    {
        std::string all;
        for (const auto &page : hostEvents.spoken)
            all += page.second;
        return all;
    }
    // The window shows the host's backdrop and nothing else.
    std::string LeftOnWindow()
    {
        Picture shown = ReadWindow(window, 0, 0, hostWidth, hostHeight);
        return Difference(shown, Expected(hostWidth, hostHeight, {}));
    }
};

// Blanks say nothing: no page is only blanks, blanks before the words never
// end the talk before the words are said, and a text of blanks alone is a talk
// with no bubble, told to no one.
TEST_F(HostileSpeech, BlanksAreNoPage)
{
    struct Case {
        const char *name;
        std::string text;
        std::string letters;  // what the pages say together
    } cases[] = {
        {"a space", " ", ""},
        {"a line break", "\r\n", ""},
        {"many spaces", std::string(3000, ' '), ""},
        {"many line breaks", Repeated("\r\n", 3000), ""},
        {"blank lines before the words", Repeated("\n", 40) + "Hello there", "Hellothere"},
        {"line breaks before the words", Repeated("\r\n", 2000) + "Hello there", "Hellothere"},
        {"spaces before the words", std::string(1500, ' ') + "Hello there", "Hellothere"},
        {"blank lines between the words", "One" + Repeated("\r\n", 40) + "Two", "OneTwo"},
        {"spaces between the words", "One" + std::string(2000, ' ') + "Two", "OneTwo"},
        {"line breaks after the words", "Goodbye" + Repeated("\r\n", 3000), "Goodbye"},
        {"spaces after the words", "Goodbye" + std::string(3000, ' '), "Goodbye"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_EQ(PlayWide(c.text), 1);
        Trace trace = RunPlay(window, 200);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), "done");
        EXPECT_EQ(Letters(Said()), c.letters);
        for (const auto &page : hostEvents.spoken)
            EXPECT_NE(Letters(page.second), "") << "page " << page.first << " says nothing";
        int talks = 0;
        for (const std::string &event : trace)
            talks += event.compare(0, 5, "talk:") == 0;
        EXPECT_EQ(talks, hostEvents.spoken.empty() ? 1 : (int)hostEvents.spoken.size())
            << "every bubble that stands is told, and no talk stands without one but for a blank text";
        PumpMessages();
        EXPECT_EQ(LeftOnWindow(), "") << "the window is the host's again";
        std::vector<WCHAR> text = WideOf(c.text);
        PlaceBubble(window);
        EXPECT_EQ(BubblePages(window, text.data(), -1), (int)hostEvents.spoken.size())
            << "the bubbles the text takes, as the talk showed them";
    }
}

// Texts at the limit, of every shape: each is said whole, cut at the limit,
// page after page; a run that no line can break is said as much of it at a
// time as a page is looked for in.
TEST_F(HostileSpeech, TextsAtTheLimitAreSaidWhole)
{
    struct Case {
        const char *name;
        std::function<WCHAR(int)> unit;
    } cases[] = {
        {"words", [](int i) { return i % 7 == 6 ? (WCHAR)' ' : (WCHAR)('a' + i % 26); }},
        {"one word", [](int) { return (WCHAR)'w'; }},
        {"closing marks that may not begin a line", [](int) { return (WCHAR)0x3002; }},
        {"pairs", [](int i) { return (WCHAR)(i % 2 ? 0xDE00 : 0xD83D); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        std::vector<WCHAR> text;
        for (int i = 0; i < TUMBO_TEXT_LIMIT + 100; i++)
            text.push_back(c.unit(i));
        text.push_back(0);
        ASSERT_EQ(TumboPlayToonFrameW(window, 320, 240, 2, 0, text.data()), 1);
        Trace trace = RunPlay(window, 5000);
        EXPECT_EQ(trace.back(), "done");
        text[TUMBO_TEXT_LIMIT] = 0;
        EXPECT_EQ(Letters(Said()), Letters(Utf8Of(text.data())));
        EXPECT_GT(hostEvents.spoken.size(), 1u);
        for (const auto &page : hostEvents.spoken)
            ASSERT_LE(WideOf(page.second).size(), 1024u + 1) << "page " << page.first;
    }
}

// Wide paths that are no toon or no pack, however they look: each is refused
// with its reason and the name as given, and changes nothing.
TEST_F(HostileSpeech, WidePathsThatAreNoFile)
{
    const std::string folder = ScratchPath("hostile-paths");
    ASSERT_TRUE(MakeFolderNamed(folder));
    ASSERT_TRUE(MakeFolderNamed(folder + "/folder.tnf"));
    ASSERT_TRUE(MakeFolderNamed(folder + "/folder.tch"));
    const std::string longName = folder + "/" + std::string(300, 'n') + ".tnf";
    // a toon where a pack is asked for
    std::vector<unsigned char> toonBytes(TOON_HEADER_SIZE + TOON_FRAME_SIZE, 0);
    memcpy(toonBytes.data(), "Tumbo Toon Frame File", 21);
    toonBytes[32] = 0x02;
    toonBytes[34] = 0x02;
    WriteFileBytes(folder + "/toon.tch", toonBytes);
    struct Case {
        const char *name;
        std::string path;
        bool pack;
        std::string message;  // after the path
    } cases[] = {
        {"a folder named as a toon", folder + "/folder.tnf", false, " - Toon File Not Found!"},
        {"a pattern", folder + "/*.tnf", false, " - Toon File Not Found!"},
        {"a pattern of one character", folder + "/?.tnf", false, " - Toon File Not Found!"},
        {"a name longer than any path", longName, false, " - Toon File Not Found!"},
        {"a folder named as a pack", folder + "/folder.tch", true,
         " - Character Pack Refused: the file cannot be opened."},
        {"a pattern for a pack", folder + "/*.tch", true,
         " - Character Pack Refused: the file cannot be opened."},
        {"a toon for a pack", folder + "/toon.tch", true, " - Character Pack Refused: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TakeMessageBoxes();
        std::vector<WCHAR> name = WideOf(c.path);
        EXPECT_EQ(c.pack ? TumboLoadCharacterFileW(name.data()) : TumboPlayToonFileW(window, name.data()), 0);
        EXPECT_EQ(TakeMessageBoxes().size(), 1u);
        std::string shown = Utf8Of(engine.wideMessageText);
        EXPECT_NE(shown.find(c.path + c.message), std::string::npos) << shown;
        EXPECT_EQ(engine.playInProgress, 0);
        EXPECT_STREQ(engine.characterName, "Tumbo");
    }
}

const char LONG_ENGLISH[] =
    "Welcome! This help text is far longer than one bubble holds, so he says it over several "
    "bubbles in turn, a page at a time, each broken at the end of a line, and the host hears "
    "each page as it comes up, to speak it aloud or to show it as a caption.";

// A pause on a page and what the host does before it continues: the talk
// begins again on that page, told again with its index, and goes on to the end.
TEST_F(HostileSpeech, AContinuedTalkBeginsAgainOnItsPage)
{
    struct Case {
        const char *name;
        std::function<void(HWND)> meanwhile;
    } cases[] = {
        {"nothing", [](HWND) {}},
        {"a narrower window", [](HWND w) { SetWindowPos(w, NULL, 0, 0, 200, 480, SWP_NOMOVE | SWP_NOZORDER); }},
        {"every timer ticked", [](HWND w) {
             for (UINT id = IDT_WALK; id <= IDT_MOUTH; id++)
                 Tumbo_Timer(w, id);
         }},
        {"a second pause and a repaint", [](HWND w) {
             EXPECT_EQ(PauseTumboPlayback(w), 0);
             InvalidateRect(w, NULL, TRUE);
             UpdateWindow(w);
         }},
    };
    for (const Case &c : cases) {
        for (int pausedOn = 0; pausedOn < 3; pausedOn++) {
            SCOPED_TRACE(std::string(c.name) + ", page " + std::to_string(pausedOn));
            Restart();
            ASSERT_EQ(PlayWide(LONG_ENGLISH), 1);
            ASSERT_TRUE(RunUntil(window, "talk"));
            while ((int)hostEvents.spoken.size() <= pausedOn)
                ASSERT_FALSE(StepPlay(window).empty());
            const auto told = hostEvents.spoken.back();
            ASSERT_EQ(told.first, pausedOn);
            ASSERT_EQ(PauseTumboPlayback(window), 1);
            c.meanwhile(window);
            EXPECT_EQ(hostEvents.spoken.size(), (size_t)pausedOn + 1) << "nothing told while paused";
            ASSERT_EQ(ContinueTumboPlayback(window), 1);
            EXPECT_EQ(RunPlay(window, 400).back(), "done");
            ASSERT_GT(hostEvents.spoken.size(), (size_t)pausedOn + 1);
            EXPECT_EQ(hostEvents.spoken[pausedOn + 1].first, pausedOn) << "the same page again";
            if (!strcmp(c.name, "nothing")) {
                EXPECT_EQ(hostEvents.spoken[pausedOn + 1].second, told.second);
            }
            std::string again;
            for (size_t i = pausedOn + 1; i < hostEvents.spoken.size(); i++) {
                EXPECT_EQ(hostEvents.spoken[i].first, (int)i - 1);
                again += hostEvents.spoken[i].second;
            }
            std::string before;
            for (int i = 0; i < pausedOn; i++)
                before += hostEvents.spoken[i].second;
            EXPECT_EQ(Letters(before + again), Letters(LONG_ENGLISH));
        }
    }
}

// The wide entry points from a thread that owns no window he is in: each is
// refused while he speaks on the main thread, and the talk goes on untouched.
TEST_F(HostileSpeech, WideCallsFromAnotherThreadAreRefused)
{
    ASSERT_EQ(PlayWide(LONG_ENGLISH), 1);
    ASSERT_TRUE(RunUntil(window, "talk"));
    ASSERT_EQ(hostEvents.spoken.size(), 1u);
    std::vector<unsigned char> before = EngineBytes();
    std::vector<int> results;
    std::thread worker([this, &results] {
        std::vector<WCHAR> text = WideOf("Von drüben");
        std::vector<WCHAR> path = WideOf(ScratchPath("from-another-thread.tnf"));
        ToonFrame step;
        memset(&step, 0, sizeof step);
        results = {TumboPlayToonFrameW(window, 100, 100, 1, 0, text.data()),
                   TumboPlayToonStepW(window, &step, 200, 200, text.data()),
                   TumboPlayToonFileW(window, path.data()), TumboLoadCharacterFileW(NULL),
                   TumboLoadCharacterFileW(path.data())};
    });
    worker.join();
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_TRUE(EngineBytes() == before) << "nothing changed";
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_EQ(RunPlay(window, 400).back(), "done");
    EXPECT_EQ(Letters(Said()), Letters(LONG_ENGLISH));
}

// Texts of one character, right to left, or heavy with combining marks: the
// pages say the text, and no page of a Latin text begins with a mark.
TEST_F(HostileSpeech, ShortAndMarkedTextsAreSaidWhole)
{
    std::string marked, hebrew, arabic;
    for (int i = 0; i < 120; i++)
        marked += i % 5 == 4 ? " " : "e\xCC\x81\xCC\xA3";  // e, acute, dot below
    for (int i = 0; i < 40; i++) {
        hebrew += "שלום עולם ";
        arabic += "مرحبا بالعالم ";
    }
    struct Case {
        const char *name;
        std::string text;
        int pages;  // at least
    } cases[] = {
        {"one character", "a", 1},
        {"one pair", "\xF0\x9F\x98\x80", 1},
        {"combining marks", marked, 2},
        {"Hebrew", hebrew, 2},
        {"Arabic", arabic, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_EQ(PlayWide(c.text), 1);
        EXPECT_EQ(RunPlay(window, 400).back(), "done");
        EXPECT_GE((int)hostEvents.spoken.size(), c.pages);
        EXPECT_EQ(Letters(Said()), Letters(c.text));
        for (const auto &page : hostEvents.spoken) {
            std::vector<WCHAR> text = WideOf(page.second);
            EXPECT_FALSE(text[0] >= 0x300 && text[0] <= 0x36F) << "page " << page.first << " begins with a mark";
        }
    }
}

}  // namespace
