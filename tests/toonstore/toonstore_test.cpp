// toonstore_test.cpp - loading toons from files and TOONFILE resources into
// the frame store, every refusal with its message, frames handed back and
// design points scaled to the client area.
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine.h"
#include "testhost.h"
#include "toontext.h"

#ifndef _WIN32
#include "platform_test.h"
#endif

namespace {

struct Box {
    std::string text;
    UINT icon;
};

ToonBytes CompileToon(const std::string &script)
{
    ToonBytes toon;
    std::string error;
    EXPECT_TRUE(CompileToonText(script, &toon, &error)) << error;
    return toon;
}

// n frames; frame k stands at (10 + k, 20 + k) in pose k % 8 for k + 1
// seconds, blinks on odd k and says "line k". The last frame's text fills
// all 72 bytes without a terminator (the 72nd, which no player says, written
// as an escape, as a script must).
ToonBytes FramesToon(int n)
{
    std::string script = "title \"frames\"\ndesign 750 500\nspeed 4\n";
    for (int k = 0; k < n; k++) {
        char block[200];
        snprintf(block, sizeof block, "frame\n at %d %d\n pose %d\n seconds %d\n blink %d\n", 10 + k, 20 + k,
                 k % 8, k + 1, k % 2);
        script += block;
        if (k == n - 1)
            script += " text \"" + std::string(71, 'x') + "\\x78\"\n";
        else
            script += " text \"line " + std::to_string(k) + "\"\n";
    }
    return CompileToon(script);
}

ToonBytes ResourceBytes(const char *name)
{
    HRSRC found = FindResourceA(TestModule(), name, "TOONFILE");
    EXPECT_TRUE(found != NULL) << name;
    if (found == NULL)
        return ToonBytes();
    HGLOBAL loaded = LoadResource(TestModule(), found);
    const unsigned char *bytes = (const unsigned char *)LockResource(loaded);
    ToonBytes toon(bytes, bytes + SizeofResource(TestModule(), found));
    FreeResource(loaded);
    return toon;
}

std::string Truncated(const std::string &text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

class ToonStore : public EngineTest {
protected:
    ToonStore() : EngineTest(1000, 400) {}

    void TearDown() override
    {
        EngineTest::TearDown();
#ifndef _WIN32
        // Every path closes its file and the detach frees the store.
        EXPECT_EQ(PlatformLiveFiles(), 0);
        EXPECT_EQ(PlatformLiveGlobalBlocks(), 0);
#endif
    }

    std::string WriteToon(const std::string &name, const ToonBytes &bytes)
    {
        std::string path = ScratchPath(name);
        WriteFileBytes(path, bytes);
        return path;
    }

    // The sample toon, 11 frames, as the toon a failed load must not disturb.
    void LoadIntro()
    {
        ASSERT_EQ(LoadToonResource(window, TestModule(), "intro"), 1);
        ASSERT_EQ(engine.frameCount, 11);
    }

    void ExpectBoxes(const std::vector<Box> &expected, const std::string &context)
    {
        std::vector<CapturedBox> shown = TakeMessageBoxes();
        ASSERT_EQ(shown.size(), expected.size()) << context;
        for (size_t i = 0; i < shown.size(); i++) {
            EXPECT_EQ(shown[i].text, expected[i].text) << context;
            EXPECT_EQ(shown[i].icon, expected[i].icon) << context;
            EXPECT_EQ(shown[i].owner, window) << context;
        }
    }
};

struct FrameCase {
    int k;
    int x, y, pose, seconds, blink;
    const char *text;
};

void ExpectFrame(const FrameCase &want, const std::string &context)
{
    ToonFrame frame;
    memset(&frame, 0x55, sizeof frame);
    ASSERT_EQ(GetToonFrame(want.k, &frame), 1) << context << " frame " << want.k;
    EXPECT_EQ(frame.x, want.x) << context << " frame " << want.k;
    EXPECT_EQ(frame.y, want.y) << context << " frame " << want.k;
    EXPECT_EQ(frame.pose, want.pose) << context << " frame " << want.k;
    EXPECT_EQ(frame.seconds, want.seconds) << context << " frame " << want.k;
    EXPECT_EQ(frame.blink, want.blink) << context << " frame " << want.k;
    EXPECT_STREQ(frame.text, want.text) << context << " frame " << want.k;
}

const FrameCase INTRO_FRAMES[] = {
    {0, 89, 104, 3, 5, 1, "Yo Dude, howzit going? My name is Tumbo!"},
    {2, 97, 233, 4, 5, 0, "He taught me all the basic movements \r\nand poses..."},
    {9, 850, 385, 0, 1, 0, ""},
    {10, 658, 385, 2, 5, 1, "...heh, heh, heh,\r\nPlease don't tell  them that I said that!!"},
};

TEST_F(ToonStore, SampleToonLoadsFromItsResourceAndAsAFile)
{
    ToonBytes intro = ResourceBytes("INTRO");
    ASSERT_EQ(intro.size(), 1116u);

    EXPECT_EQ(LoadToonResource(window, TestModule(), "intro"), 1);
    EXPECT_EQ(engine.frameCount, 11);
    EXPECT_EQ(engine.walkSpeed, 3);
    EXPECT_EQ(engine.toonHeader.designWidth, 750);
    EXPECT_EQ(engine.toonHeader.designHeight, 500);
    ExpectBoxes({}, "resource");
    for (const FrameCase &frame : INTRO_FRAMES)
        ExpectFrame(frame, "resource");

    for (const char *name : {"intro.tnf", "INTRO.TNF"}) {
        AttachTestEngine();
        std::string path = WriteToon(name, intro);
        EXPECT_EQ(LoadToonFile(window, path.c_str()), 1) << name;
        EXPECT_EQ(engine.frameCount, 11) << name;
        EXPECT_EQ(engine.walkSpeed, 3) << name;
        EXPECT_STREQ(engine.toonPath, path.c_str());
        ExpectBoxes({}, name);
        for (const FrameCase &frame : INTRO_FRAMES)
            ExpectFrame(frame, name);
    }
}

// Refusals before the file is opened leave the loaded toon as it was.
TEST_F(ToonStore, NamesAreRefusedBeforeTheFileIsOpened)
{
    std::string folder = ScratchPath("");
    ASSERT_LT(folder.size(), 100u);
    // A name toonPath cannot hold whole is refused even though the file
    // exists: cut short it could name another file.
    std::string tooLong = WriteToon(std::string(128 - folder.size() - 4, 'n') + ".tnf", ResourceBytes("INTRO"));
    ASSERT_EQ(tooLong.size(), 128u);
    std::string huge = folder + std::string(400, 'h') + ".tnf";

    struct Case {
        std::string name;
        std::string message;
    } cases[] = {
        {"intro.tnf.bak", "intro.tnf.bak - Invalid Toon File!"},
        {"intro.tn", "intro.tn - Invalid Toon File!"},
        {"tnf", "tnf - Invalid Toon File!"},
        {"", " - Invalid Toon File!"},
        {ScratchPath("missing.txt"), ScratchPath("missing.txt") + " - Invalid Toon File!"},
        {ScratchPath("missing.tnf"), ScratchPath("missing.tnf") + " - Toon File Not Found!"},
        {tooLong, tooLong + " - Toon File Not Found!"},
        // The message is cut to what messageText holds.
        {huge, Truncated(huge + " - Toon File Not Found!", 255)},
    };
    LoadIntro();
    for (const Case &c : cases) {
        EXPECT_EQ(LoadToonFile(window, c.name.c_str()), 0) << c.name;
        ExpectBoxes({{c.message, MB_ICONERROR}}, c.name);
        EXPECT_EQ(engine.frameCount, 11) << c.name;
        EXPECT_EQ(engine.toonHeader.frames, 11) << c.name;
    }
}

TEST_F(ToonStore, LongestNameThatFitsLoads)
{
    std::string folder = ScratchPath("");
    std::string path = WriteToon(std::string(127 - folder.size() - 4, 'f') + ".tnf", ResourceBytes("INTRO"));
    ASSERT_EQ(path.size(), 127u);
    EXPECT_EQ(LoadToonFile(window, path.c_str()), 1);
    EXPECT_EQ(engine.frameCount, 11);
    ExpectBoxes({}, path);
}

// A file counts (size - 103) / 92 frames and ignores the header's count.
TEST_F(ToonStore, FileSizeDecidesTheFrames)
{
    // Three frames and 91 bytes more, cut to each size below. The header
    // says 3 frames throughout.
    ToonBytes full = FramesToon(3);
    full.resize(full.size() + 91, 0xAB);
    const size_t header = 104, frame = 92;

    struct Case {
        size_t size;
        int result;
        int frames;
        bool warns;
    } cases[] = {
        {header + 2 * frame, 1, 2, false},
        {header + 2 * frame + 1, 1, 2, false},
        {header + 2 * frame + 90, 1, 2, false},
        {header + 2 * frame + 91, 1, 3, true},  // the last frame is a byte short
        {header + 3 * frame, 1, 3, false},
        {header + 3 * frame + 91, 1, 4, true},
        {header + frame, 1, 1, false},
        {header + frame - 1, 1, 1, true},
        {header + frame - 2, 0, 0, false},  // no whole frame
        {header, 0, 0, false},
        {header - 1, 0, 0, false},  // the header read comes up short
        {50, 0, 0, false},          // no header: never a huge count
        {1, 0, 0, false},
        {0, 0, 0, false},
    };
    for (const Case &c : cases) {
        std::string context = "size " + std::to_string(c.size);
        LoadIntro();
        std::string path = WriteToon("sized.tnf", ToonBytes(full.begin(), full.begin() + c.size));
        EXPECT_EQ(LoadToonFile(window, path.c_str()), c.result) << context;
        // Once the store is replaced the old count is gone with it.
        EXPECT_EQ(engine.frameCount, c.frames) << context;
        if (c.warns)
            ExpectBoxes({{"Error reading " + path + ".", MB_ICONWARNING}}, context);
        else
            ExpectBoxes({}, context);
        for (int k = 0; k < c.frames && k < 2; k++)
            ExpectFrame({k, 10 + k, 20 + k, k % 8, k + 1, k % 2, k == 0 ? "line 0" : "line 1"}, context);
        if (c.frames >= 3) {
            // The unterminated text comes back as 71 characters; a missing
            // last byte reads as 0.
            ExpectFrame({2, 12, 22, 2, 3, 0, std::string(71, 'x').c_str()}, context);
            const unsigned char *store = (const unsigned char *)GlobalLock(engine.frameStore);
            ASSERT_TRUE(store != NULL);
            EXPECT_EQ(store[3 * frame - 1], c.size < header + 3 * frame ? 0 : 'x') << context;
            EXPECT_EQ(store[c.frames * frame - 1], c.warns ? 0 : 'x') << context;
            GlobalUnlock(engine.frameStore);
        }
#ifndef _WIN32
        EXPECT_EQ(PlatformLiveFiles(), 0) << context;
#endif
    }
}

// A file whose length is a toon's and 4 GiB more is no toon of that length.
TEST_F(ToonStore, AFileOf4GiBAndMoreIsTooLargeToHold)
{
    ToonBytes toon = FramesToon(3);
    std::string path = WriteToon("huge.tnf", toon);
    ASSERT_TRUE(LengthenFile(path, (1ull << 32) + toon.size()));
    LoadIntro();
    EXPECT_EQ(LoadToonFile(window, path.c_str()), 0);
    remove(path.c_str());
    ExpectBoxes({{"Not enough memory.", MB_ICONERROR}}, path);
    EXPECT_EQ(engine.frameCount, 0);
}

TEST_F(ToonStore, ResourceCountComesFromItsHeaderWithinItsSize)
{
    struct Case {
        const char *name;
        int frames;
        int speed;
        FrameCase last;
    } cases[] = {
        {"fewer", 2, 5, {1, 200, 100, 1, 2, 0, "two"}},
        // frames says 9; two whole frames and the start of a third are there
        {"overcount", 2, 2, {1, 30, 40, 2, 2, 0, "second"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LoadToonResource(window, TestModule(), c.name), 1) << c.name;
        EXPECT_EQ(engine.frameCount, c.frames) << c.name;
        EXPECT_EQ(engine.walkSpeed, c.speed) << c.name;
        ExpectBoxes({}, c.name);
        ExpectFrame(c.last, c.name);
    }

    // The same bytes as files play what their size holds.
    struct FileCase {
        const char *resource;
        int frames;
    } files[] = {{"FEWER", 5}, {"OVERCOUNT", 2}};
    for (const FileCase &f : files) {
        std::string path = WriteToon("counted.tnf", ResourceBytes(f.resource));
        EXPECT_EQ(LoadToonFile(window, path.c_str()), 1) << f.resource;
        EXPECT_EQ(engine.frameCount, f.frames) << f.resource;
        ExpectBoxes({}, f.resource);
    }
}

TEST_F(ToonStore, OnlyTheVersionIsTested)
{
    ToonBytes odd = CompileToon("magic \"not a toon at all\"\ndesign 750 500\nspeed 9\n"
                                "frame\n at 1 2\n pose 3\n seconds 4\n");
    std::string path = WriteToon("odd.tnf", odd);
    EXPECT_EQ(LoadToonFile(window, path.c_str()), 1);
    EXPECT_EQ(engine.frameCount, 1);
    EXPECT_EQ(engine.walkSpeed, 9);
    ExpectBoxes({}, "odd magic, no title");

    // Swapped halves of the version: refused, and the store is already replaced.
    std::string bad = WriteToon("badversion.tnf", ResourceBytes("BADVERSION"));
    struct Case {
        std::string name;
        bool file;
    } cases[] = {{bad, true}, {"badversion", false}};
    for (const Case &c : cases) {
        LoadIntro();
        int result = c.file ? LoadToonFile(window, c.name.c_str())
                            : LoadToonResource(window, TestModule(), c.name.c_str());
        EXPECT_EQ(result, 0) << c.name;
        ExpectBoxes({{"Invalid ToonFile Version " + c.name + ".", MB_ICONWARNING}}, c.name);
        EXPECT_EQ(engine.frameCount, 0) << c.name;
        ToonFrame frame;
        EXPECT_EQ(GetToonFrame(0, &frame), 0) << c.name;
    }
}

// Refusals before the store is allocated change nothing.
TEST_F(ToonStore, ResourceRefusals)
{
    struct Case {
        const char *label;
        const char *name;
        std::vector<Box> boxes;
        int framesLeft;  // a refusal before the store is made keeps the toon loaded
    } cases[] = {
        {"empty", "", {}, 11},
        {"NOSUCH", "NOSUCH", {{"Toon Resource NOSUCH Not Found!", MB_ICONERROR}}, 11},
        {"short", "short", {{"Toon Resource short Is Too Short!", MB_ICONERROR}}, 11},
        // integer names are looked up as such and shown as "#n"
        {"#78", MAKEINTRESOURCEA(78), {{"Toon Resource #78 Not Found!", MB_ICONERROR}}, 11},
        {"#79", MAKEINTRESOURCEA(79), {{"Invalid ToonFile Version #79.", MB_ICONWARNING}}, 0},
        {"#0 is null", MAKEINTRESOURCEA(0), {}, 11},
    };
    for (const Case &c : cases) {
        AttachTestEngine();
        LoadIntro();
        EXPECT_EQ(LoadToonResource(window, TestModule(), c.name), 0) << c.label;
        ExpectBoxes(c.boxes, c.label);
        EXPECT_EQ(engine.frameCount, c.framesLeft) << c.label;
    }
}

TEST_F(ToonStore, AnIntegerNamedResourceLoadsAndPlays)
{
    EXPECT_EQ(LoadToonResource(window, TestModule(), MAKEINTRESOURCEA(77)), 1);
    EXPECT_EQ(engine.frameCount, 11);
    EXPECT_EQ(LoadToonResource(window, TestModule(), "#77"), 1);
    EXPECT_EQ(engine.frameCount, 11);
    EXPECT_EQ(TumboPlayToonResource(window, TestModule(), MAKEINTRESOURCEA(77)), 1);
    EXPECT_EQ(TumboStopPlayback(window), 1);
    ExpectBoxes({}, "#77");
}

TEST_F(ToonStore, NullNamesAreRefusedSilently)
{
    EXPECT_EQ(TumboPlayToonFile(window, NULL), 0);
    EXPECT_EQ(TumboPlayToonResource(window, TestModule(), NULL), 0);
    EXPECT_EQ(LoadToonFile(window, NULL), 0);
    EXPECT_EQ(LoadToonResource(window, TestModule(), NULL), 0);
    ExpectBoxes({}, "null names");
}

// The library only reads: a read-only toon plays, and so does a toon that
// another program holds open, allowing others only to read it.
TEST_F(ToonStore, ReadOnlyFileLoads)
{
    std::string path = WriteToon("readonly.tnf", ResourceBytes("INTRO"));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(LoadToonFile(window, path.c_str()), 1);
    EXPECT_EQ(engine.frameCount, 11);
    ExpectBoxes({}, "read-only");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    AttachTestEngine();
    EXPECT_EQ(LoadToonFile(window, path.c_str()), 1);
    EXPECT_EQ(engine.frameCount, 11);
    ExpectBoxes({}, "held open for reading");
    CloseHandle(reader);
}

TEST_F(ToonStore, FileThatCannotBeOpened)
{
    LoadIntro();
#ifdef _WIN32
    // A folder is found by the directory search but cannot be opened as a file.
    std::string path = ScratchPath("folder.tnf");
    ASSERT_TRUE(CreateDirectoryA(path.c_str(), NULL));
#else
    std::string path = WriteToon("locked.tnf", ResourceBytes("INTRO"));
    PlatformFailNext("OpenFile", 1);
#endif
    EXPECT_EQ(LoadToonFile(window, path.c_str()), 0);
    ExpectBoxes({{"Error opening file", MB_ICONERROR}}, path);
    EXPECT_EQ(engine.frameCount, 11);
#ifdef _WIN32
    RemoveDirectoryA(path.c_str());
#endif
}

#ifndef _WIN32
TEST_F(ToonStore, OutOfMemoryAndResourceFailures)
{
    std::string path = WriteToon("memory.tnf", ResourceBytes("INTRO"));
    struct Case {
        const char *api;
        bool file;
        const char *message;
        int frameCount;  // a failed allocation has already dropped the old toon
    } cases[] = {
        {"GlobalAlloc", true, "Not enough memory.", 0},
        {"GlobalAlloc", false, "Not Enough Memory!", 0},
        {"FindResourceA", false, "Toon Resource intro Not Found!", 11},
        {"LoadResource", false, "Toon Resource intro Not Loaded!", 11},
    };
    for (const Case &c : cases) {
        std::string context = std::string(c.api) + (c.file ? " file" : " resource");
        LoadIntro();
        PlatformFailNext(c.api, 1);
        int result = c.file ? LoadToonFile(window, path.c_str()) : LoadToonResource(window, TestModule(), "intro");
        PlatformClearFailures();
        EXPECT_EQ(result, 0) << context;
        ExpectBoxes({{c.message, MB_ICONERROR}}, context);
        EXPECT_EQ(engine.frameCount, c.frameCount) << context;
        EXPECT_EQ(PlatformLiveFiles(), 0) << context;
    }

    LoadIntro();
    ToonFrame frame;
    PlatformFailNext("GlobalLock", 1);
    EXPECT_EQ(GetToonFrame(0, &frame), 0);
}
#endif

TEST_F(ToonStore, GetToonFrameStaysInsideTheStore)
{
    ToonFrame untouched;
    memset(&untouched, 0x55, sizeof untouched);
    ToonFrame frame = untouched;

    EXPECT_EQ(GetToonFrame(0, &frame), 0) << "no store";
    EXPECT_EQ(memcmp(&frame, &untouched, sizeof frame), 0);

    std::string path = WriteToon("frames.tnf", FramesToon(4));
    ASSERT_EQ(LoadToonFile(window, path.c_str()), 1);
    for (int k : {-1, 4, 1000}) {
        EXPECT_EQ(GetToonFrame(k, &frame), 0) << k;
        EXPECT_EQ(memcmp(&frame, &untouched, sizeof frame), 0) << k;
    }

    // 72 characters without a terminator: 71 of them and the terminator.
    ASSERT_EQ(GetToonFrame(3, &frame), 1);
    EXPECT_EQ(std::string(frame.text), std::string(71, 'x'));
    EXPECT_EQ(frame.text[71], '\0');
}

TEST_F(ToonStore, ScaleToClient)
{
    // The test host's client area is 1000 x 400.
    struct Case {
        uint16_t designWidth, designHeight;
        int x, y;
        int result;
        int scaledX, scaledY;
    } cases[] = {
        {750, 500, 89, 104, 1, 118, 83},
        {750, 500, -100, 0, 1, -133, 0},  // truncated toward zero
        {0, 0, 89, 104, 0, 89, 104},      // no design size: untouched
        {0, 500, 89, 104, 1, 89, 83},     // one axis without a size is left as it is
        {750, 0, 89, 104, 1, 118, 104},
        {1, 1, INT32_MAX, INT32_MIN, 1, INT32_MAX, INT32_MIN},  // kept within 32 bits
    };
    for (const Case &c : cases) {
        engine.toonHeader.designWidth = c.designWidth;
        engine.toonHeader.designHeight = c.designHeight;
        EnginePoint point = {c.x, c.y};
        EXPECT_EQ(ScaleToClient(window, &point), c.result) << c.designWidth << "x" << c.designHeight;
        EXPECT_EQ(point.x, c.scaledX) << c.designWidth << "x" << c.designHeight << " x " << c.x;
        EXPECT_EQ(point.y, c.scaledY) << c.designWidth << "x" << c.designHeight << " y " << c.y;
    }
}

TEST_F(ToonStore, CursorIsPutBackAfterTheRead)
{
    std::string path = WriteToon("cursor.tnf", ResourceBytes("INTRO"));
    HCURSOR cross = LoadCursorA(NULL, IDC_CROSS);
    SetCursor(cross);
    EXPECT_EQ(LoadToonFile(window, path.c_str()), 1);
    EXPECT_EQ(GetCursor(), cross);
}

}  // namespace
