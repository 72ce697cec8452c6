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
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "playtools.h"
#include "testhost.h"

namespace {

typedef std::vector<std::string> Trace;

// The text without its spaces and line breaks: what its pages say together.
std::string Letters(const std::string &text)
{
    std::string letters;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t')
            letters += c;
    return letters;
}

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

}  // namespace
