// speech_test.cpp - what he says in every language and at any length: wide
// texts of direct plays, UTF-8 toons, pages of long texts over bubbles in
// turn, WM_TOON_SPEAK and handlers that change the play from inside it, wide
// paths, and texts that are no proper text.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine.h"
#include "playtools.h"
#include "testhost.h"
#include "toontext.h"

namespace {

typedef std::vector<std::string> Trace;

// The pages are strung together with nothing between them, so a space or line break dropped where
// a page ends stays lost. The result is therefore fit for comparison only through Letters, as the
// language test does on both sides.
std::string Joined(const std::vector<std::pair<int, std::string>> &pages)
{
    std::string all;
    for (const auto &page : pages)
        all += page.second;
    return all;
}

const char LONG_ENGLISH[] =
    "Welcome! This help text is far longer than one bubble holds, so he says it over several "
    "bubbles in turn, a page at a time, each broken at the end of a line, and the host hears "
    "each page as it comes up, to speak it aloud or to show it as a caption.";

class Speech : public EngineTest {
protected:
    // Gives a case of a table the engine and an empty record of host messages as a fresh test
    // would have them. It replaces hostEvents whole, handlers included, so an onSpeak handler has
    // to be set after this call.
    void Restart()
    {
        AttachTestEngine();
        hostEvents = HostEvents();
    }
    // The buffer is gone when this returns, while he speaks only after his walk. The tests built
    // on it thus also rely on the call having kept the text for itself.
    int PlayWide(const std::string &utf8)
    {
        std::vector<WCHAR> text = WideOf(utf8);
        return TumboPlayToonFrameW(window, 320, 240, 2, 0, text.data());
    }
    // Whether the page, as the bubble lays it out, fits one bubble.
    bool FitsOneBubble(const std::string &page)
    {
        // The callers ask after a play has ended or been stopped, so the bubble is placed anew
        // before the page is measured.
        PlaceBubble(window);
        std::vector<WCHAR> text = WideOf(page);
        return BubblePages(window, text.data(), -1) == 1;
    }
};

// Plays each text from a fresh engine to its end and then judges the pages the host was told:
// their order, their size, their ends and, joined, their content.
TEST_F(Speech, EveryLanguageIsSaidPageByPageAndEachPageIsToldToTheHost)
{
    struct Case {
        const char *name;
        std::string text;
        // A lower bound, so a layout that breaks a text into more pages still passes. The cases
        // with 2 or 3 are the ones that force the text over several bubbles.
        int pages;  // at least
    } cases[] = {
        {"Polish", "Zażółć gęślą jaźń", 1},
        {"Czech", "Příliš žluťoučký kůň úpěl ďábelské ódy", 1},
        {"Turkish", "Çok güzel, ışık ve ğ", 1},
        {"Vietnamese", "Tiếng Việt có dấu", 1},
        {"Greek", "Καλημέρα κόσμε", 1},
        {"Cyrillic", "Здравствуйте, как дела?", 1},
        {"Chinese", "欢迎使用我们的程序，祝你今天愉快。", 1},
        {"Japanese", "ようこそ！今日はいい天気ですね。カタカナもあります。", 1},
        {"Korean", "안녕하세요, 만나서 반갑습니다", 1},
        {"a mix", "Hello, Здравствуйте, Καλημέρα, ようこそ, 欢迎, 안녕하세요!", 1},
        {"long English", LONG_ENGLISH, 3},
        {"long Japanese",
         "ようこそ！このヘルプはとても長いので、一つの吹き出しには入りません。ですから、"
         "いくつかの吹き出しに分けて、順番に話します。どのページも行の終わりで分かれます。",
         2},
        {"lines of their own", "One\r\nTwo\r\nThree\r\nFour\r\nFive\r\nSix\r\nSeven", 2},
        {"a run no line breaks", "Emoji: \U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605"
         "\U0001F606\U0001F607\U0001F608\U0001F609\U0001F60A\U0001F60B\U0001F60C\U0001F60D"
         "\U0001F60E\U0001F60F\U0001F610\U0001F611\U0001F612\U0001F613\U0001F614\U0001F615"
         "\U0001F616\U0001F617\U0001F618\U0001F619\U0001F61A\U0001F61B\U0001F61C\U0001F61D", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_EQ(PlayWide(c.text), 1);
        Trace trace = RunPlay(window, 400);
        // Asserted and not just expected, because back() on an empty trace is undefined.
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), "done");
        const auto &pages = hostEvents.spoken;
        ASSERT_GE((int)pages.size(), c.pages);
        for (size_t i = 0; i < pages.size(); i++) {
            EXPECT_EQ(pages[i].first, (int)i) << "the pages come in order";
            EXPECT_FALSE(pages[i].second.empty());
            EXPECT_TRUE(FitsOneBubble(pages[i].second)) << pages[i].second;
            EXPECT_NE(pages[i].second.back(), ' ') << "no page ends in a space";
        }
        // Spaces at a page break are not told, so the plain strings could differ even when no word
        // is lost. Letters is applied to both sides to compare what remains.
        EXPECT_EQ(Letters(Joined(pages)), Letters(c.text)) << "every page together is the text";
    }
}

TEST_F(Speech, AnAnsiLineIsOneBubbleCutAsBeforeAndToldWhole)
{
    std::string line(71, 'w');
    // Puts spaces at 5, 11, 17 and so on up to 65, which makes twelve words of five letters. The
    // line ends in a letter, so the cut after 71 characters falls inside a word, not at a space
    // that might be trimmed.
    for (size_t i = 5; i < line.size(); i += 6)
        line[i] = ' ';
    // 71 characters and the 8 of "overflow" make 79. The last 8 must vanish without a second page,
    // unlike a wide text, which goes on in the next bubble.
    ASSERT_EQ(TumboPlayToonFrame(window, 320, 240, 2, 0, (line + "overflow").c_str()), 1);
    RunPlay(window);
    ASSERT_EQ(hostEvents.spoken.size(), 1u);
    EXPECT_EQ(hostEvents.spoken[0].first, 0);
    EXPECT_EQ(hostEvents.spoken[0].second, line) << "71 characters, in one bubble";
}

// The record carries a text of its own, "the record's", which must not turn up in either case: the
// argument decides, and a null argument means that the host is told nothing.
TEST_F(Speech, AStepSaysTheArgumentsTextNotTheRecords)
{
    struct Case {
        const char *name;
        const char *text;  // null: none
        std::vector<std::pair<int, std::string>> spoken;
    } cases[] = {
        {"a text", "Ďakujem, ďalší krok", {{0, "Ďakujem, ďalší krok"}}},
        {"none", NULL, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ToonFrame record;
        memset(&record, 0, sizeof record);
        record.x = 100;
        record.y = 200;
        record.seconds = 1;
        strcpy(record.text, "the record's");
        // Built from an empty string when the case has no text, since a std::string cannot be made
        // from a null pointer. The call below still gets NULL then, not this empty buffer.
        std::vector<WCHAR> text = WideOf(c.text ? c.text : "");
        ASSERT_NE(TumboPlayToonStepW(window, &record, 400, 220, c.text ? text.data() : NULL), 0);
        // The call moves the record on to the point walked to, from x 100 to 400.
        EXPECT_EQ(record.x, 400);
        EXPECT_EQ(RunPlay(window).back(), "done");
        EXPECT_EQ(hostEvents.spoken, c.spoken);
    }
}

// A toon whose texts are given as bytes, in a toon of the version given.
std::vector<unsigned char> ToonOf(uint32_t version, const std::vector<std::string> &texts)
{
    // The toon is compiled with "x" as every text, and the real bytes are laid over it afterwards.
    // So malformed bytes reach the file exactly as given, whatever the compiler would make of
    // them.
    std::vector<ScriptFrame> frames;
    for (size_t i = 0; i < texts.size(); i++)
        frames.push_back({200 + 100 * (int)i, 240, 1, 1, 0, "x"});
    ToonBytes toon;
    std::string error;
    // An EXPECT, because the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_TRUE(CompileToonText(ToonScript(640, 480, 5, frames), &toon, &error)) << error;
    // The version stands at offset 32, low byte first: 0x00020003 is stored as 03 00 02 00.
    for (int k = 0; k < 4; k++)
        toon[32 + k] = (unsigned char)(version >> (8 * k));
    for (size_t i = 0; i < texts.size(); i++) {
        unsigned char *text = &toon[TOON_HEADER_SIZE + i * TOON_FRAME_SIZE + 20];
        // Clearing the field removes the compiled "x" and ends shorter texts with a null. A text
        // of 72 bytes or more is copied up to 72 and leaves no terminator, which one of the cases
        // needs.
        memset(text, 0, TOON_TEXT_SIZE);
        memcpy(text, texts[i].data(), texts[i].size() < 72 ? texts[i].size() : 72);
    }
    return toon;
}

TEST_F(Speech, ToonTextsAreReadAsTheirVersionSays)
{
    const std::string japanese = "ようこそ！今日はいい天気ですね。";  // 48 bytes
    // In the malformed case each bad part becomes U+FFFD, but not one for one: the cut-off
    // sequence E3 81 gives a single mark, the encoded surrogate ED A0 80 gives three, and the
    // overlong C0 AF gives two. The letters between them show where reading picks up again.
    struct Case {
        const char *name;
        uint32_t version;
        std::vector<std::string> texts;
        std::vector<std::string> spoken;
    } cases[] = {
        {"Windows-1252", TOON_VERSION, {"caf\xE9 \x80 \x93quoted\x94"}, {"café € “quoted”"}},
        {"UTF-8", TOON_VERSION_UTF8, {"café", japanese}, {"café", japanese}},
        {"invalid UTF-8", TOON_VERSION_UTF8, {"a\xFF" "b\xE3\x81" "c\xED\xA0\x80" "d\xC0\xAF"},
         {"a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "d\xEF\xBF\xBD\xEF\xBF\xBD"}},
        {"UTF-8 of 72 bytes, no terminator", TOON_VERSION_UTF8, {std::string(72, 'u')},
         {std::string(71, 'u')}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        std::string path = ScratchPath(std::string("speech-") + c.name + ".tnf");
        WriteFileBytes(path, ToonOf(c.version, c.texts));
        ASSERT_EQ(TumboPlayToonFile(window, path.c_str()), 1);
        EXPECT_EQ(RunPlay(window, 200).back(), "done");
        std::vector<std::string> spoken;
        for (const auto &page : hostEvents.spoken)
            spoken.push_back(page.second);
        // The page numbers are left aside and just the texts compared, in the order told. For the
        // unterminated field of 72 bytes, 71 are expected, as the last byte does not count as
        // text.
        EXPECT_EQ(spoken, c.spoken);
    }
    // a version no player knows is still refused, with its message
    Restart();
    std::string path = ScratchPath("speech-unknown.tnf");
    WriteFileBytes(path, ToonOf(0x00020003, {"x"}));
    EXPECT_EQ(TumboPlayToonFile(window, path.c_str()), 0);
    std::vector<CapturedBox> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Invalid ToonFile Version " + path + ".");
}

// A surrogate without its partner is replaced by one U+FFFD and the text around it is kept. D83D
// followed by DE00 is U+1F600, told as F0 9F 98 80, while the same two units reversed are two
// strays and give two marks.
TEST_F(Speech, BadWideTextsAreTakenNeverRefused)
{
    struct Case {
        const char *name;
        std::vector<WCHAR> text;
        std::string spoken;
    } cases[] = {
        {"a high surrogate alone", {'a', 0xD83D, 'b', 0}, "a\xEF\xBF\xBD" "b"},
        {"a low surrogate alone", {'a', 0xDE00, 0}, "a\xEF\xBF\xBD"},
        {"a pair", {'a', 0xD83D, 0xDE00, 0}, "a\xF0\x9F\x98\x80"},
        {"a pair reversed", {0xDE00, 0xD83D, 0}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ASSERT_EQ(TumboPlayToonFrameW(window, 320, 240, 1, 0, c.text.data()), 1);
        RunPlay(window);
        ASSERT_EQ(hostEvents.spoken.size(), 1u);
        EXPECT_EQ(hostEvents.spoken[0].second, c.spoken);
    }
    // none: a talk without a bubble, nothing told
    Restart();
    ASSERT_EQ(TumboPlayToonFrameW(window, 320, 240, 1, 0, NULL), 1);
    // The talk still takes its turn in the trace, with nothing after the colon.
    EXPECT_EQ(RunPlay(window), (Trace{"walk", "delay", "talk:", "walk", "done"}));
    EXPECT_TRUE(hostEvents.spoken.empty());
}

TEST_F(Speech, AHugeTextIsTakenUpToTheLimit)
{
    std::vector<WCHAR> text;
    for (int i = 0; i < 3 * TUMBO_TEXT_LIMIT; i++)
        text.push_back(i % 7 == 6 ? ' ' : (WCHAR)('a' + i % 26));
    // The high half is the last unit within the limit and the low half the first beyond it.
    // Cutting at the limit exactly would leave half a character, hence the expected length of one
    // less.
    text[TUMBO_TEXT_LIMIT - 1] = 0xD83D;  // a pair across the limit is left out whole
    text[TUMBO_TEXT_LIMIT] = 0xDE00;
    text.push_back(0);
    ASSERT_EQ(TumboPlayToonFrameW(window, 320, 240, 1, 0, text.data()), 1);
    EXPECT_EQ(engine.speechLength, 0) << "taken when he speaks";
    // RunUntil halts before the event it names, so the talk has begun but not ended: the text is
    // taken and the first page told. The remaining pages are not played, the play is stopped
    // instead.
    ASSERT_TRUE(RunUntil(window, "talk"));
    EXPECT_EQ(engine.speechLength, TUMBO_TEXT_LIMIT - 1);
    ASSERT_EQ(hostEvents.spoken.size(), 1u);
    EXPECT_EQ(TumboStopPlayback(window), 1);
    EXPECT_TRUE(FitsOneBubble(hostEvents.spoken[0].second));
}

// The handlers call back into the library while it is still telling the host of a page. Every case
// checks how the interrupted play ends, and then that another play runs normally.
TEST_F(Speech, AHandlerMayStopPauseOrPlayAgain)
{
    struct Case {
        const char *name;
        // Takes the window and the page's number. Its result is passed on as the host's answer to
        // the message.
        std::function<LRESULT(HWND, int)> handler;
        std::string last;  // the trace's last event
        int pages;         // told in all
    } cases[] = {
        {"stops", [](HWND w, int) { return (LRESULT)TumboStopPlayback(w) * 0; }, "stalled", 1},
        {"pauses and continues",
         [](HWND w, int index) {
             static int paused;
             // The counter lets this happen once. The page is told again after the continue, and
             // without the counter it would be paused each time. The three pages the text has at
             // least and one told again make the 4 expected below.
             if (index == 1 && !paused++) {
                 PauseTumboPlayback(w);
                 ContinueTumboPlayback(w);
             }
             return (LRESULT)0;
         },
         "done", 4},
        {"plays again",
         [](HWND w, int index) {
             // The new play's first page has index 0 as well, but by then two pages are on record,
             // so the size check keeps the handler from starting plays without end.
             if (index == 0 && hostEvents.spoken.size() == 1) {
                 TumboStopPlayback(w);
                 std::vector<WCHAR> text = WideOf("Noch einmal, bitte.");
                 TumboPlayToonFrameW(w, 300, 200, 1, 0, text.data());
             }
             return (LRESULT)5000;
         },
         "done", 2},
        {"answers for a page it has stopped",
         [](HWND w, int) {
             // The play is stopped before the answer is given, so a nonzero answer arrives for a
             // page that is already gone. It must not set the play going again, which is why the
             // trace has to end in "stalled".
             TumboStopPlayback(w);
             return (LRESULT)1000;
         },
         "stalled", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto handler = c.handler;
        // Set after Restart, which would have wiped it. The wrapper holds a copy of the handler
        // and drops the text, which the cases do not use.
        hostEvents.onSpeak = [handler](HWND w, int index, const WCHAR *) { return handler(w, index); };
        ASSERT_EQ(PlayWide(LONG_ENGLISH), 1);
        Trace trace = RunPlay(window, 400);
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), c.last);
        EXPECT_GE((int)hostEvents.spoken.size(), c.pages);
        // the library is whole: a new play runs to its end
        hostEvents = HostEvents();
        // The result is not checked: where the play has already ended there may be nothing to
        // stop. The handlers were cleared just before, so they cannot disturb the play that
        // follows.
        TumboStopPlayback(window);
        ASSERT_EQ(PlayWide("Und noch einmal."), 1);
        EXPECT_EQ(RunPlay(window).back(), "done");
        EXPECT_EQ(hostEvents.spoken.size(), 1u);
    }
}

// The window goes while the library is still waiting for the answer to its message, and the answer
// then belongs to a window that no longer exists. The play must be over, and a new window must be
// able to play.
TEST_F(Speech, AHandlerMayDestroyTheWindow)
{
    hostEvents.onSpeak = [](HWND w, int, const WCHAR *) {
        DestroyWindow(w);
        return (LRESULT)60000;
    };
    ASSERT_EQ(PlayWide(LONG_ENGLISH), 1);
    ASSERT_TRUE(RunUntil(window, "talk"));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(IsTumboPlaying(), 0);
    window = CreateTestHost(hostWidth, hostHeight);
    // Clears the handler too, as it would otherwise destroy the new window at its first page.
    hostEvents = HostEvents();
    ASSERT_EQ(PlayWide("Hier bin ich wieder."), 1);
    EXPECT_EQ(RunPlay(window).back(), "done");
}

// Writes bytes to a file named in UTF-8, through the system's wide names.
bool WriteNamed(const std::string &utf8Path, const std::vector<unsigned char> &bytes)
{
    std::vector<WCHAR> name = WideOf(utf8Path);
    // CREATE_ALWAYS replaces a file left by an earlier run.
    HANDLE file = CreateFileW(name.data(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL wrote = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, NULL);
    CloseHandle(file);
    // A write that succeeds but falls short counts as a failure too.
    return wrote && written == bytes.size();
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> FileBytes(const std::string &path)
{
    std::vector<unsigned char> bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    // An int, so that the byte 0xFF stays distinct from EOF.
    int c;
    while ((c = fgetc(file)) != EOF)
        bytes.push_back((unsigned char)c);
    fclose(file);
    return bytes;
}

TEST_F(Speech, WidePathsOutsideTheAnsiCodePageOpen)
{
    const std::string folder = ScratchPath("Мультфильмы");
    ASSERT_TRUE(MakeFolderNamed(folder));
    const std::string toon = folder + "/动画.tnf";
    ASSERT_TRUE(WriteNamed(toon, ToonOf(TOON_VERSION_UTF8, {"Привет из папки"})));
    std::vector<WCHAR> toonName = WideOf(toon);
    ASSERT_EQ(TumboPlayToonFileW(window, toonName.data()), 1);
    EXPECT_EQ(RunPlay(window).back(), "done");
    ASSERT_EQ(hostEvents.spoken.size(), 1u);
    EXPECT_EQ(hostEvents.spoken[0].second, "Привет из папки");

    const std::string pack = folder + "/机器人.tch";
    ASSERT_TRUE(WriteNamed(pack, FileBytes(RIVET_PACK)));
    std::vector<WCHAR> packName = WideOf(pack);
    ASSERT_EQ(TumboLoadCharacterFileW(packName.data()), 1);
    EXPECT_STREQ(engine.characterName, "Rivet");
    // NULL in place of a name brings back the character called Tumbo.
    EXPECT_EQ(TumboLoadCharacterFileW(NULL), 1);
    EXPECT_STREQ(engine.characterName, "Tumbo");

    // refusals name the file as given
    struct Refusal {
        const char *name;
        std::string path;
        // A closure, because two different calls are tested: the toon calls need the fixture's
        // window, the pack call does not.
        std::function<int(const WCHAR *)> call;
        std::string message;
    } refusals[] = {
        {"a toon not there", folder + "/没有.tnf",
         [this](const WCHAR *p) { return TumboPlayToonFileW(window, p); }, " - Toon File Not Found!"},
        {"no toon name", folder + "/动画.txt",
         [this](const WCHAR *p) { return TumboPlayToonFileW(window, p); }, " - Invalid Toon File!"},
        {"a pack not there", folder + "/没有.tch", [](const WCHAR *p) { return TumboLoadCharacterFileW(p); },
         " - Character Pack Refused: the file cannot be opened."},
    };
    // Empties the list of boxes, so that the one box counted for each refusal is its own.
    TakeMessageBoxes();
    // No 动画.txt is ever written, yet it is refused as invalid, not as missing: the ending is
    // judged before the file is looked for.
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        std::vector<WCHAR> name = WideOf(r.path);
        EXPECT_EQ(r.call(name.data()), 0);
        std::vector<CapturedBox> boxes = TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Utf8Of(engine.wideMessageText), r.path + r.message);
    }
}

}  // namespace
