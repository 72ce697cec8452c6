// character_test.cpp - characters from packs: every way a pack is refused,
// a play with a pack's character showing his own pixels and leaving no trace,
// switching between plays, loads refused during a play and from inside the
// library's message boxes, and detach leaving nothing. The packs are made
// here from the built-in pictures of the test program's resources; the
// second character, Rivet, is the repository's own pack, a resource of the
// test program.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "engine.h"
#include "pixels.h"
#include "playtools.h"
#include "testhost.h"

#ifndef _WIN32
#include <unistd.h>

#include "platform_test.h"
#endif

namespace {

typedef std::vector<unsigned char> Bytes;
typedef std::vector<std::string> Trace;

const char *const PICTURE_NAMES[PACK_MAX_PICTURES] = {
    "tul2r1", "tul2r2", "tul2r3", "tul2r4", "tul2r5", "tul2r6", "tul2r7", "tul2r8",
    "tur2l1", "tur2l2", "tur2l3", "tur2l4", "tur2l5", "tur2l6", "tur2l7", "tur2l8",
    "tultn1", "tultn2", "turtn1", "turtn2", "pose01", "pose02", "pose03", "pose04",
    "pose05", "pose06", "pose07", "pose08", "expresns", "bubleft", "bubright"};

void Put32(Bytes &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (unsigned char)(value >> (8 * i));
}

uint32_t Get32(const Bytes &bytes, size_t at)
{
    return (uint32_t)bytes[at] | (uint32_t)bytes[at + 1] << 8 | (uint32_t)bytes[at + 2] << 16 |
           (uint32_t)bytes[at + 3] << 24;
}

// A built-in picture as the test program's resource holds it: a bitmap
// without its file header, cut to the bytes its header promises.
Bytes BuiltInPicture(const char *name)
{
    HRSRC found = FindResourceA(TestModule(), name, RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(TestModule(), found) : NULL;
    const unsigned char *bytes = loaded ? (const unsigned char *)LockResource(loaded) : NULL;
    if (!bytes)
        return Bytes();
    Bytes dib(bytes, bytes + SizeofResource(TestModule(), found));
    uint32_t width = Get32(dib, 4), height = Get32(dib, 8), bits = dib[14];
    uint32_t colours = Get32(dib, 32) ? Get32(dib, 32) : bits <= 8 ? 1u << bits : 0;
    size_t rows = (width * bits + 31) / 32 * 4 * height;
    dib.resize(40 + 4 * colours + rows);
    return dib;
}

std::vector<Bytes> BuiltInPictures(int count)
{
    std::vector<Bytes> pictures;
    for (int i = 0; i < count; i++)
        pictures.push_back(BuiltInPicture(PICTURE_NAMES[i]));
    return pictures;
}

// The built-in pictures with red and blue swapped in every palette: black
// stays black, and most of his colours change.
uint32_t Swapped(uint32_t pixel)
{
    return (pixel & 0x00FF00) | (pixel & 0xFF) << 16 | (pixel >> 16 & 0xFF);
}

std::vector<Bytes> RecolouredPictures(int count)
{
    std::vector<Bytes> pictures = BuiltInPictures(count);
    for (Bytes &dib : pictures)
        for (size_t entry = 40; entry < 40 + 4 * 16; entry += 4)
            std::swap(dib[entry], dib[entry + 2]);
    return pictures;
}

// The header, the directory and the pictures one after another.
Bytes MakePack(const std::vector<Bytes> &pictures, const char *name = "Test Figure")
{
    Bytes pack(48 + 8 * pictures.size(), 0);
    memcpy(pack.data(), "TumboChr", 8);
    Put32(pack, 8, 1);
    Put32(pack, 12, (uint32_t)pictures.size());
    memcpy(pack.data() + 16, name, strlen(name));
    for (size_t i = 0; i < pictures.size(); i++) {
        Put32(pack, 48 + 8 * i, (uint32_t)pack.size());
        Put32(pack, 52 + 8 * i, (uint32_t)pictures[i].size());
        pack.insert(pack.end(), pictures[i].begin(), pictures[i].end());
    }
    return pack;
}

std::string WritePack(const std::string &name, const Bytes &pack)
{
    std::string path = ScratchPath(name + ".tch");
    WriteFileBytes(path, pack);
    return path;
}

// The pictures now in use, to tell that a refusal changed nothing.
std::vector<HBITMAP> PicturesInUse(void)
{
    std::vector<HBITMAP> pictures(engine.spriteTable, engine.spriteTable + SPRITE_COUNT);
    pictures.push_back(engine.expressionSheet);
    pictures.push_back(engine.bubbleLeftBitmap);
    pictures.push_back(engine.bubbleRightBitmap);
    return pictures;
}

class Characters : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        PaintBackdrop(window, hostWidth, hostHeight);
    }
    Picture Shown() { return ReadWindow(window, 0, 0, hostWidth, hostHeight); }
    // A frame play up to the end of its walk in, blink off: the window shows
    // the pose picture where he stands and nothing else of him; after the
    // play, nothing of him at all.
    void ExpectStandingIn(const Picture &pose, const std::string &context)
    {
        ASSERT_EQ(TumboPlayToonFrame(window, 320, 240, 3, 0, "Hi"), 1) << context;
        ASSERT_TRUE(RunUntil(window, "delay")) << context;
        Picture expected = Expected(hostWidth, hostHeight,
                                    {{&pose, engine.character.drawnX, engine.character.drawnY}});
        EXPECT_EQ(Difference(Shown(), expected), "") << context;
        EXPECT_EQ(RunPlay(window).back(), "done") << context;
        EXPECT_EQ(Difference(Shown(), Expected(hostWidth, hostHeight, {})), "")
            << context << ": no trace after the play";
    }
};

struct Refusal {
    const char *name;
    std::function<void(std::vector<Bytes> &pictures)> editPictures;
    std::function<void(Bytes &pack)> editPack;
    const char *reason;
};

void Nothing(std::vector<Bytes> &) {}
void NoEdit(Bytes &) {}

TEST_F(Characters, EveryBadPackIsRefusedWithItsReasonAndTheCharacterStays)
{
    const Refusal refusals[] = {
        {"no pack", Nothing, [](Bytes &p) { p[0] = 'X'; }, "it is no character pack"},
        {"empty file", Nothing, [](Bytes &p) { p.clear(); }, "it is no character pack"},
        {"header cut short", Nothing, [](Bytes &p) { p.resize(30); }, "its header is cut short"},
        {"version", Nothing, [](Bytes &p) { Put32(p, 8, 3); }, "its version 3 is not 1 or 2"},
        {"picture count", Nothing, [](Bytes &p) { Put32(p, 12, 30); }, "it holds 30 pictures, not 29 or 31"},
        {"a large set in version 1", Nothing, [](Bytes &p) { Put32(p, 12, 58); }, "it holds 58 pictures, not 29 or 31"},
        {"empty name", Nothing, [](Bytes &p) { p[16] = 0; }, "its name is empty or has no terminator"},
        {"name without terminator", Nothing, [](Bytes &p) { memset(p.data() + 16, 'a', 32); },
         "its name is empty or has no terminator"},
        {"directory cut short", Nothing, [](Bytes &p) { p.resize(48 + 8 * 12 + 3); },
         "its directory is cut short"},
        {"truncated", Nothing, [](Bytes &p) { p.resize(p.size() - 1); },
         "picture 28 (expresns) lies beyond the end of the pack"},
        {"offset out of bounds", Nothing, [](Bytes &p) { Put32(p, 48 + 8 * 5, 0xFFFFFFF0u); },
         "picture 5 (tul2r6) lies beyond the end of the pack"},
        {"size out of bounds", Nothing, [](Bytes &p) { Put32(p, 52 + 8 * 6, 0xFFFFFFFFu); },
         "picture 6 (tul2r7) lies beyond the end of the pack"},
        {"missing picture", Nothing, [](Bytes &p) { Put32(p, 52 + 8 * 3, 0); }, "picture 3 (tul2r4) is missing"},
        {"bitmap header size", [](std::vector<Bytes> &d) { Put32(d[1], 0, 12); }, NoEdit,
         "picture 1 (tul2r2) has no bitmap header of 40 bytes"},
        {"wrong width", [](std::vector<Bytes> &d) { Put32(d[0], 4, 131); }, NoEdit,
         "picture 0 (tul2r1) is not 130 x 130 pixels"},
        {"wrong sheet height", [](std::vector<Bytes> &d) { Put32(d[28], 8, 88); }, NoEdit,
         "picture 28 (expresns) is not 54 x 87 pixels"},
        {"16 bits", [](std::vector<Bytes> &d) { d[2][14] = 16; }, NoEdit,
         "picture 2 (tul2r3) is not an uncompressed bitmap of 4, 8 or 24 bits"},
        {"compressed", [](std::vector<Bytes> &d) { Put32(d[2], 16, 2); }, NoEdit,
         "picture 2 (tul2r3) is not an uncompressed bitmap of 4, 8 or 24 bits"},
        {"palette larger than the bits allow", [](std::vector<Bytes> &d) { Put32(d[5], 32, 17); }, NoEdit,
         "picture 5 (tul2r6) has a palette larger than its bits allow"},
        {"image size lies", [](std::vector<Bytes> &d) { Put32(d[7], 20, 8841); }, NoEdit,
         "the header of picture 7 (tul2r8) lies about its size"},
        {"height lies about the rows", [](std::vector<Bytes> &d) { d[20].resize(d[20].size() - 68); }, NoEdit,
         "picture 20 (pose01) is not as long as its header says"},
        {"pixel outside the palette",
         [](std::vector<Bytes> &d) {
             Put32(d[21], 32, 2);  // two colours left, pixels of sixteen
             d[21].erase(d[21].begin() + 40 + 8, d[21].begin() + 40 + 64);
         },
         NoEdit, "picture 21 (pose02) has a pixel outside its palette"},
    };
    std::vector<HBITMAP> inUse = PicturesInUse();
    for (const Refusal &refusal : refusals) {
        std::vector<Bytes> pictures = BuiltInPictures(PACK_MIN_PICTURES);
        refusal.editPictures(pictures);
        Bytes pack = MakePack(pictures);
        refusal.editPack(pack);
        std::string path = WritePack("refused", pack);
        EXPECT_EQ(TumboLoadCharacterFile(path.c_str()), 0) << refusal.name;
        std::vector<CapturedBox> boxes = TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << refusal.name;
        EXPECT_EQ(boxes[0].text, path + " - Character Pack Refused: " + refusal.reason + ".") << refusal.name;
        EXPECT_EQ(boxes[0].icon, (UINT)MB_ICONERROR) << refusal.name;
        EXPECT_TRUE(PicturesInUse() == inUse) << refusal.name << ": the character in use stays";
        EXPECT_STREQ(engine.characterName, "Tumbo") << refusal.name;
    }

    // files larger than any pack: one just over, and one whose length is a
    // pack's and 4 GiB more, read as the pack it starts with if only the
    // low part of its length were asked
    Bytes pack = MakePack(BuiltInPictures(PACK_MIN_PICTURES));
    const uint64_t lengths[] = {MAX_PACK_SIZE + 1ull, (1ull << 32) + pack.size()};
    for (uint64_t length : lengths) {
        std::string path = WritePack("large", pack);
        ASSERT_TRUE(LengthenFile(path, length)) << length;
        EXPECT_EQ(TumboLoadCharacterFile(path.c_str()), 0) << length;
        remove(path.c_str());
        std::vector<CapturedBox> boxes = TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << length;
        EXPECT_EQ(boxes[0].text, path + " - Character Pack Refused: the file is larger than any pack.");
        EXPECT_TRUE(PicturesInUse() == inUse) << length;
    }

    // files and resources that are not there, and a resource that is no pack
    struct Missing {
        std::function<int()> load;
        std::string text;
    } missing[] = {
        {[] { return TumboLoadCharacterFile("no-such-pack.tch"); },
         "no-such-pack.tch - Character Pack Refused: the file cannot be opened."},
        {[] { return TumboLoadCharacterResource(TestModule(), "nosuch"); },
         "nosuch - Character Pack Refused: no CHARACTER resource has that name."},
        {[] { return TumboLoadCharacterResource(TestModule(), MAKEINTRESOURCEA(77)); },
         "#77 - Character Pack Refused: it is no character pack."},
    };
    for (const Missing &m : missing) {
        EXPECT_EQ(m.load(), 0) << m.text;
        std::vector<CapturedBox> boxes = TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << m.text;
        EXPECT_EQ(boxes[0].text, m.text);
        EXPECT_TRUE(PicturesInUse() == inUse) << m.text;
    }

    // a path too long for the box: its end is shown, and the reason in full
    std::string longPath = ScratchPath(std::string(200, 'n') + ".tch");
    const std::string refused = " - Character Pack Refused: the file cannot be opened.";
    EXPECT_EQ(TumboLoadCharacterFile(longPath.c_str()), 0);
    std::vector<CapturedBox> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string &text = boxes[0].text;
    ASSERT_GT(text.size(), refused.size() + 3) << text;
    EXPECT_EQ(text.substr(text.size() - refused.size()), refused) << text;
    std::string shown = text.substr(0, text.size() - refused.size());
    EXPECT_EQ(shown.substr(0, 3), "...") << text;
    EXPECT_EQ(longPath.substr(longPath.size() - (shown.size() - 3)), shown.substr(3)) << text;
}

TEST_F(Characters, APacksCharacterPlaysInHisOwnPixelsAndSwitchesBetweenPlays)
{
    Picture builtIn = ReadBitmap(engine.spriteTable[22]);  // pose 2: the frame play's pose 3
    Picture recoloured = builtIn;
    for (uint32_t &pixel : recoloured.pixels)
        pixel = Swapped(pixel);
    ASSERT_NE(Difference(recoloured, builtIn), "");
    ExpectStandingIn(builtIn, "the built-in Tumbo");

    // a pack that holds its own bubbles, then one that speaks in the library's
    const struct {
        int pictures;
        const char *name;
    } packs[] = {{PACK_MAX_PICTURES, "Own Bubbles"}, {PACK_MIN_PICTURES, "Mascot"}};
    for (const auto &pack : packs) {
        std::string path = WritePack(pack.name, MakePack(RecolouredPictures(pack.pictures), pack.name));
        ASSERT_EQ(TumboLoadCharacterFile(path.c_str()), 1) << pack.name;
        EXPECT_TRUE(TakeMessageBoxes().empty()) << pack.name;
        EXPECT_STREQ(engine.characterName, pack.name);
        EXPECT_NE(engine.bubbleLeftBitmap, (HBITMAP)NULL) << pack.name;
        EXPECT_NE(engine.bubbleRightBitmap, (HBITMAP)NULL) << pack.name;
        ExpectStandingIn(recoloured, pack.name);
    }

    // and Tumbo again
    EXPECT_EQ(TumboLoadCharacterFile(NULL), 1);
    EXPECT_STREQ(engine.characterName, "Tumbo");
    ExpectStandingIn(builtIn, "Tumbo again");
    EXPECT_TRUE(TakeMessageBoxes().empty());
}

// Rivet from his resource: the window shows his own pose picture, read from
// his pack here, and nothing of him after the play; Tumbo's frame tables are
// not his.
TEST_F(Characters, TheSecondCharacterPlaysInHisPixelsAndLeavesNoTrace)
{
    HRSRC found = FindResourceA(TestModule(), "RIVET", "CHARACTER");
    HGLOBAL loaded = found ? LoadResource(TestModule(), found) : NULL;
    const unsigned char *bytes = loaded ? (const unsigned char *)LockResource(loaded) : NULL;
    ASSERT_NE(bytes, (const unsigned char *)NULL);
    static PackContents contents;
    char reason[160];
    ASSERT_EQ(CheckCharacterPack(bytes, SizeofResource(TestModule(), found), &contents, reason,
                                 sizeof reason),
              1)
        << reason;
    Picture pose;  // pose 2: the frame play's pose 3
    pose.width = pose.height = CHARACTER_SIZE;
    pose.pixels.resize((size_t)CHARACTER_SIZE * CHARACTER_SIZE);
    for (int y = 0; y < CHARACTER_SIZE; y++)
        PackRow(&contents.pictures[22], y, &pose.pixels[(size_t)y * CHARACTER_SIZE]);
    Picture tumbo = ReadBitmap(engine.spriteTable[22]);
    ASSERT_NE(Difference(pose, tumbo), "");

    ASSERT_EQ(TumboLoadCharacterResource(TestModule(), "RIVET"), 1);
    EXPECT_TRUE(TakeMessageBoxes().empty());
    EXPECT_STREQ(engine.characterName, "Rivet");
    ExpectStandingIn(pose, "Rivet");
    ASSERT_EQ(TumboLoadCharacterResource(TestModule(), NULL), 1);
    ExpectStandingIn(tumbo, "Tumbo after Rivet");
}

// Where he stands at the end of a play, a new character takes his place: the
// old one leaves the window and the next play brings the new one in.
TEST_F(Characters, ALoadBetweenPlaysTakesHimOutOfTheWindow)
{
    ASSERT_NE(PlayKinds()[2].start(window), 0);  // a step: he stays where it ends
    EXPECT_EQ(RunPlay(window).back(), "done");
    ASSERT_NE(Difference(Shown(), Expected(hostWidth, hostHeight, {})), "");
    std::string path = WritePack("between", MakePack(RecolouredPictures(PACK_MIN_PICTURES)));
    EXPECT_EQ(TumboLoadCharacterFile(path.c_str()), 1);
    EXPECT_EQ(Difference(Shown(), Expected(hostWidth, hostHeight, {})), "");
    EXPECT_EQ(engine.character.source, (HBITMAP)NULL);
    EXPECT_EQ(PlayKinds()[1].start(window), 1);
    EXPECT_EQ(RunPlay(window).back(), "done");
}

TEST_F(Characters, NoLoadDuringAPlayInAnyPhase)
{
    std::string path = WritePack("midplay", MakePack(RecolouredPictures(PACK_MIN_PICTURES)));
    const struct {
        const char *name, *event;
        bool paused;
    } phases[] = {{"walking", "walk", false}, {"talking", "talk", false}, {"paused", "talk", true}};
    for (const PlayKind &kind : PlayKinds())
        for (const auto &phase : phases) {
            std::string context = std::string(kind.name) + ", " + phase.name;
            ASSERT_NE(kind.start(window), 0) << context;
            ASSERT_TRUE(RunUntil(window, phase.event)) << context;
            if (phase.paused) {
                ASSERT_EQ(PauseTumboPlayback(window), 1) << context;
            }
            std::vector<unsigned char> before = EngineBytes();
            EXPECT_EQ(TumboLoadCharacterFile(path.c_str()), 0) << context;
            EXPECT_EQ(TumboLoadCharacterFile(NULL), 0) << context;
            EXPECT_EQ(TumboLoadCharacterResource(TestModule(), MAKEINTRESOURCEA(77)), 0) << context;
            EXPECT_TRUE(EngineBytes() == before) << context;
            EXPECT_TRUE(TakeMessageBoxes().empty()) << context;
            if (phase.paused) {
                ASSERT_EQ(ContinueTumboPlayback(window), 1) << context;
            }
            EXPECT_EQ(RunPlay(window).back(), "done") << context;
        }
}

TEST_F(Characters, NoLoadOrPlayFromInsideTheLibrarysMessageBoxes)
{
    std::string good = WritePack("good", MakePack(RecolouredPictures(PACK_MIN_PICTURES)));
    Bytes bad = MakePack(BuiltInPictures(PACK_MIN_PICTURES));
    Put32(bad, 8, 7);
    std::string badPath = WritePack("bad", bad);
    std::vector<HBITMAP> inUse = PicturesInUse();

    // inside a toon's box (the toon is not there)
    std::vector<int> inner;
    hostEvents.onBox = [&](HWND) {
        inner = {TumboLoadCharacterFile(good.c_str()), TumboLoadCharacterFile(NULL),
                 TumboLoadCharacterFile(badPath.c_str())};
    };
    EXPECT_EQ(TumboPlayToonFile(window, ScratchPath("absent.tnf").c_str()), 0);
    EXPECT_EQ(inner, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(TakeMessageBoxes().size(), 1u) << "the toon's own box only";
    EXPECT_TRUE(PicturesInUse() == inUse);

    // inside a refused pack's box, owned by the window he stood in
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "first"), 1);
    EXPECT_EQ(RunPlay(window).back(), "done");
    inner.clear();
    hostEvents.onBox = [&](HWND owner) {
        inner = {TumboPlayToonFrame(owner, 300, 200, 1, 0, "inner"), TumboLoadCharacterFile(good.c_str()),
                 TumboLoadCharacterFile(NULL), IsTumboPlaying()};
    };
    EXPECT_EQ(TumboLoadCharacterFile(badPath.c_str()), 0);
    EXPECT_EQ(inner, (std::vector<int>{0, 0, 0, 0}));
    std::vector<CapturedBox> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_TRUE(PicturesInUse() == inUse);
    EXPECT_EQ(engine.playClaimed, 0);

    // everything is free again
    EXPECT_EQ(TumboLoadCharacterFile(good.c_str()), 1);
    EXPECT_EQ(TumboPlayToonFrame(window, 300, 200, 1, 0, "after"), 1);
    EXPECT_EQ(RunPlay(window).back(), "done");
}

#ifndef _WIN32
// A picture that cannot be made refuses the pack, and what was made of it
// goes: one of the pack's own, or one of the library's bubbles that a pack
// without bubbles speaks in.
TEST_F(Characters, APictureThatCannotBeMadeRefusesThePack)
{
    std::string path = WritePack("unmade", MakePack(RecolouredPictures(PACK_MIN_PICTURES)));
    std::vector<HBITMAP> inUse = PicturesInUse();
    int objects = PlatformLiveGdiObjects();
    const char *const failing[] = {"CreateDIBSection", "LoadImageA"};
    for (const char *api : failing) {
        ASSERT_TRUE(PlatformFailNext(api, 1));
        EXPECT_EQ(TumboLoadCharacterFile(path.c_str()), 0) << api;
        PlatformClearFailures();
        std::vector<CapturedBox> boxes = TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << api;
        EXPECT_EQ(boxes[0].text, path + " - Character Pack Refused: not enough memory for its pictures.");
        EXPECT_TRUE(PicturesInUse() == inUse) << api;
        EXPECT_STREQ(engine.characterName, "Tumbo") << api;
        EXPECT_EQ(PlatformLiveGdiObjects(), objects) << api;
    }

    // nor does Tumbo come back with holes in him: the pack stays in use
    ASSERT_EQ(TumboLoadCharacterFile(path.c_str()), 1);
    inUse = PicturesInUse();
    std::string name = engine.characterName;
    objects = PlatformLiveGdiObjects();
    ASSERT_TRUE(PlatformFailNext("LoadImageA", 1));
    EXPECT_EQ(TumboLoadCharacterFile(NULL), 0);
    PlatformClearFailures();
    std::vector<CapturedBox> boxes = TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Tumbo - Character Pack Refused: not enough memory for its pictures.");
    EXPECT_TRUE(PicturesInUse() == inUse);
    EXPECT_EQ(engine.characterName, name);
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
}

// Only one character's pictures are held: every load gives back what the one
// before made, and detach leaves nothing.
TEST_F(Characters, OneCharactersPicturesAtATimeAndDetachLeavesNothing)
{
    DestroyTestHost(window);
    DetachTestEngine();
    int objects = PlatformLiveGdiObjects(), contexts = PlatformLiveDCs();
    int blocks = PlatformLiveGlobalBlocks(), files = PlatformLiveFiles();
    AttachTestEngine();
    window = CreateTestHost(hostWidth, hostHeight);
    int builtIn = PlatformLiveGdiObjects();
    std::string path = WritePack("held", MakePack(RecolouredPictures(PACK_MAX_PICTURES)));
    for (int round = 0; round < 2; round++) {
        ASSERT_EQ(TumboLoadCharacterFile(path.c_str()), 1);
        EXPECT_EQ(PlatformLiveGdiObjects(), builtIn) << "31 pictures for 31";
        EXPECT_EQ(PlatformLiveGlobalBlocks(), blocks);
        EXPECT_EQ(PlatformLiveFiles(), files);
        ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 2, 1, "held"), 1);
        EXPECT_EQ(RunPlay(window).back(), "done");
    }
    ASSERT_EQ(TumboLoadCharacterFile(NULL), 1);
    EXPECT_EQ(PlatformLiveGdiObjects(), builtIn);
    ASSERT_EQ(TumboLoadCharacterFile(path.c_str()), 1);
    ASSERT_EQ(TumboPlayToonFrame(window, 300, 200, 2, 1, "last"), 1);
    EXPECT_EQ(RunPlay(window).back(), "done");
    DestroyTestHost(window);
    DetachTestEngine();
    EXPECT_EQ(PlatformLiveGdiObjects(), objects);
    EXPECT_EQ(PlatformLiveDCs(), contexts);
    EXPECT_EQ(PlatformLiveGlobalBlocks(), blocks);
    EXPECT_EQ(PlatformLiveFiles(), files);
    AttachTestEngine();
    window = CreateTestHost(hostWidth, hostHeight);
}
#endif

}  // namespace


