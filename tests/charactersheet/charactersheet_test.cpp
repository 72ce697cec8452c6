// charactersheet_test.cpp - tnf character through the tool itself: the
// template packs to exactly the built-in pictures and a sheet survives
// unpack and pack byte for byte, at each depth its colours need; what a sheet
// is refused for and warned about, naming the cell, with its exit status and
// nothing left behind on a refusal; check and preview with a pack. A pack
// of version 2 with its pictures at 200 %: read or refused by the library's
// reader, and its two sheets.
#include <dirent.h>
#include <png.h>
#include <setjmp.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "charactersheet.h"
#include "pack.h"
#include "pngimage.h"
#include "toontext.h"

namespace {

typedef std::vector<unsigned char> Bytes;

std::string Folder(void)
{
    static std::string folder;
    if (folder.empty()) {
        char name[] = "/tmp/charactersheet-test-XXXXXX";
        folder = mkdtemp(name) ? name : "/tmp";
    }
    return folder + "/";
}

Bytes ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> FilesInFolder(const std::string &path = Folder())
{
    std::set<std::string> names;
    DIR *folder = opendir(path.c_str());
    while (struct dirent *entry = folder ? readdir(folder) : NULL)
        if (entry->d_name[0] != '.')
            names.insert(entry->d_name);
    if (folder)
        closedir(folder);
    return names;
}

struct ToolRun {
    int status;
    std::string out, err;
};

// The tool with arguments (names in the test's folder), its exit status and
// what it wrote.
ToolRun Tnf(const std::string &arguments)
{
    std::string out = Folder() + "stdout.txt", err = Folder() + "stderr.txt";
    std::string command = "cd " + Folder() + " && " + TNF_PROGRAM + " " + arguments + " >" + out +
                          " 2>" + err;
    int status = system(command.c_str());
    ToolRun run = {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ""};
    ReadWholeFile(out.c_str(), &run.out);
    ReadWholeFile(err.c_str(), &run.err);
    remove(out.c_str());
    remove(err.c_str());
    return run;
}

std::string LargePicturePath(int index)
{
    return std::string(ENGINE_RESOURCES) + "/200/" + PackPictureName(index) + ".bmp";
}

// The pack of the built-in pictures as the library's resources hold them:
// each .bmp file without its 14-byte file header, one after another; with
// those at 200 % after them when large.
Bytes BuiltInPack(bool large = false)
{
    int count = large ? 2 * PACK_MAX_PICTURES : PACK_MAX_PICTURES;
    Bytes pack(PACK_HEADER_SIZE + PACK_ENTRY_SIZE * count, 0);
    memcpy(pack.data(), "TumboChr", 8);
    pack[8] = large ? 2 : 1;
    pack[12] = (unsigned char)count;
    memcpy(pack.data() + 16, "Tumbo", 5);
    for (int i = 0; i < count; i++) {
        int index = i % PACK_MAX_PICTURES;
        Bytes file = ReadBytes(i < PACK_MAX_PICTURES
                                   ? std::string(ENGINE_RESOURCES) + "/" + PackPictureName(index) + ".bmp"
                                   : LargePicturePath(index));
        EXPECT_GT(file.size(), 14u) << i;
        for (int b = 0; b < 4; b++) {
            pack[48 + 8 * i + b] = (unsigned char)(pack.size() >> (8 * b));
            pack[52 + 8 * i + b] = (unsigned char)((file.size() - 14) >> (8 * b));
        }
        pack.insert(pack.end(), file.begin() + 14, file.end());
    }
    return pack;
}

PngPicture ReadSheetFile(const std::string &name)
{
    PngPicture sheet;
    std::string error;
    EXPECT_TRUE(ReadPng(Folder() + name, 1 << 24, &sheet, &error)) << error;
    return sheet;
}

void WriteSheetFile(const std::string &name, const PngPicture &sheet)
{
    std::string error;
    ASSERT_TRUE(WritePng(Folder() + name, sheet.width, sheet.height, sheet.pixels.data(), true, &error))
        << error;
}

// A sheet as some painting programs save it: 16 bits a sample (each 8-bit
// sample v as v * 257) and no chunk on its gamma or colour space.
void WriteSixteenBitSheet(const std::string &name, const PngPicture &sheet)
{
    FILE *file = fopen((Folder() + name).c_str(), "wb");
    ASSERT_NE(file, (FILE *)NULL);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row((size_t)sheet.width * 8);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, (png_uint_32)sheet.width, (png_uint_32)sheet.height, 16,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < sheet.height; y++) {
            for (int x = 0; x < sheet.width; x++) {
                uint32_t pixel = sheet.pixels[(size_t)y * sheet.width + x];
                const int shifts[] = {16, 8, 0, 24};  // red, green, blue, alpha
                for (int c = 0; c < 4; c++)
                    row[8 * x + 2 * c] = row[8 * x + 2 * c + 1] = (png_byte)(pixel >> shifts[c]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, NULL);
    } else {
        ADD_FAILURE() << "libpng could not write " << name;
    }
    png_destroy_write_struct(&png, &info);
    fclose(file);
}

const PngPicture &Template(void)
{
    static PngPicture sheet;
    if (sheet.pixels.empty()) {
        EXPECT_EQ(Tnf("character template template.png").status, 0);
        sheet = ReadSheetFile("template.png");
    }
    return sheet;
}

// Every pixel of a cell of the sheet at percent given by paint(x, y) within
// the cell.
void PaintCell(PngPicture *sheet, int index, std::function<uint32_t(int x, int y)> paint,
               int percent = 100)
{
    int left, top, width, height;
    SheetCell(percent, index, &left, &top);
    PackPictureSizeAt(index, percent, &width, &height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            sheet->pixels[(size_t)(top + y) * sheet->width + left + x] = paint(x, y);
}

void SetCellPixel(PngPicture *sheet, int index, int x, int y, uint32_t colour, int percent = 100)
{
    int left, top;
    SheetCell(percent, index, &left, &top);
    sheet->pixels[(size_t)(top + y) * sheet->width + left + x] = colour;
}

// A picture twice the size, each pixel made four: a large set of the right
// sizes, whatever it looks like.
CharacterPicture Doubled(const CharacterPicture &picture)
{
    CharacterPicture doubled;
    doubled.width = 2 * picture.width;
    doubled.height = 2 * picture.height;
    for (int y = 0; y < doubled.height; y++)
        for (int x = 0; x < doubled.width; x++)
            doubled.pixels.push_back(picture.pixels[(size_t)(y / 2) * picture.width + x / 2]);
    return doubled;
}

// The built-in Tumbo with pictures (29 without his bubbles, or 31), and the
// same doubled as his large set.
Character LargeTumbo(size_t pictures)
{
    Bytes builtIn = BuiltInPack();
    Character tumbo;
    std::string refusal;
    EXPECT_TRUE(DecodePack(builtIn.data(), builtIn.size(), &tumbo, &refusal)) << refusal;
    tumbo.pictures.resize(pictures);
    for (const CharacterPicture &picture : tumbo.pictures)
        tumbo.large.push_back(Doubled(picture));
    return tumbo;
}

void WriteBytes(const std::string &name, const Bytes &bytes)
{
    std::ofstream(Folder() + name, std::ios::binary).write((const char *)bytes.data(), bytes.size());
}

// The sheet at 200 % of the doubled Tumbo, as tnf unpacks it, and the sheet
// of his pictures beside it (large.png).
const PngPicture &LargeSheet(void)
{
    static PngPicture sheet;
    if (sheet.pixels.empty()) {
        WriteBytes("large.tch", EncodePack(LargeTumbo(PACK_MAX_PICTURES)));
        EXPECT_EQ(Tnf("character unpack large.tch large.png").status, 0);
        EXPECT_EQ(Tnf("character unpack large.tch large200.png --scale 200").status, 0);
        sheet = ReadSheetFile("large200.png");
    }
    return sheet;
}

// The bits per pixel of picture index of a pack tnf wrote.
int BitsOf(const Bytes &pack, int index)
{
    size_t offset = pack[48 + 8 * index] | pack[49 + 8 * index] << 8 | pack[50 + 8 * index] << 16;
    return pack[offset + 14];
}

// Packs sheet, written as file, with the tool's arguments: the run ends with
// status and says message, the whole of standard error, and only the pack
// (out.tch) is left, and only when it is made.
void ExpectPackOf(const std::string &name, const std::string &file, const PngPicture &sheet,
                  const std::string &arguments, int status, const std::string &message)
{
    WriteSheetFile(file, sheet);
    std::set<std::string> before = FilesInFolder();
    ToolRun run = Tnf(arguments);
    EXPECT_EQ(run.status, status) << name;
    EXPECT_EQ(run.err, message) << name;
    std::set<std::string> after = FilesInFolder();
    after.erase("out.tch");
    EXPECT_TRUE(after == before) << name << ": only the pack is left";
    EXPECT_EQ(access((Folder() + "out.tch").c_str(), F_OK) == 0, status == 0)
        << name << ": and only when it is made";
    remove((Folder() + "out.tch").c_str());
}

TEST(CharacterSheet, TheTemplatePacksToTheBuiltInPicturesAndEverySheetSurvivesUnpackAndPack)
{
    ASSERT_FALSE(Template().pixels.empty());
    ASSERT_EQ(Tnf("character pack template.png tumbo.tch --name Tumbo").status, 0);
    EXPECT_TRUE(ReadBytes(Folder() + "tumbo.tch") == BuiltInPack());
    // saved again with 16 bits a sample and no word on its colours
    WriteSixteenBitSheet("template16.png", Template());
    ASSERT_EQ(Tnf("character pack template16.png tumbo16.tch --name Tumbo").status, 0);
    EXPECT_TRUE(ReadBytes(Folder() + "tumbo16.tch") == BuiltInPack()) << "16 bits a sample";

    // colours that fit 4 bits in a palette of their own, 8 bits, and only 24
    // bits; and a sheet without bubbles
    const struct {
        const char *name;
        std::function<void(PngPicture *)> edit;
        int picture, bits;
        size_t pictures;
    } sheets[] = {
        {"tumbo", [](PngPicture *) {}, 0, 4, PACK_MAX_PICTURES},
        {"own palette", [](PngPicture *s) { SetCellPixel(s, 3, 60, 60, 0xFF123456); }, 3, 4,
         PACK_MAX_PICTURES},
        {"200 colours",
         [](PngPicture *s) {
             PaintCell(s, 5, [](int x, int y) { return 0xFF000100u * (uint32_t)((x + y) % 200 + 1); });
         },
         5, 8, PACK_MAX_PICTURES},
        {"many colours",
         [](PngPicture *s) {
             PaintCell(s, PACK_SHEET, [](int x, int y) { return 0xFF000000u | (uint32_t)(y * 54 + x + 1); });
         },
         PACK_SHEET, 24, PACK_MAX_PICTURES},
        {"no bubbles",
         [](PngPicture *s) {
             PaintCell(s, PACK_BUBBLE_LEFT, [](int, int) { return 0u; });
             PaintCell(s, PACK_BUBBLE_RIGHT, [](int, int) { return 0xFF000000u; });
         },
         0, 4, PACK_MIN_PICTURES},
    };
    for (const auto &sheet : sheets) {
        PngPicture edited = Template();
        sheet.edit(&edited);
        WriteSheetFile("sheet.png", edited);
        ToolRun packed = Tnf("character pack sheet.png first.tch --name \"Round Trip\"");
        ASSERT_EQ(packed.status, 0) << sheet.name << ": " << packed.err;
        Bytes first = ReadBytes(Folder() + "first.tch");
        EXPECT_EQ(first[12], sheet.pictures) << sheet.name;
        EXPECT_EQ(BitsOf(first, sheet.picture), sheet.bits) << sheet.name;
        ASSERT_EQ(Tnf("character unpack first.tch back.png").status, 0) << sheet.name;
        ASSERT_EQ(Tnf("character pack back.png second.tch --name \"Round Trip\"").status, 0) << sheet.name;
        EXPECT_TRUE(ReadBytes(Folder() + "second.tch") == first) << sheet.name;
        ToolRun checked = Tnf("character check second.tch");
        EXPECT_EQ(checked.status, 0) << sheet.name;
        // (the repainted face cells are warned about after this line)
        EXPECT_EQ(checked.out.substr(0, checked.out.find('\n') + 1), "second.tch: Round Trip, " + std::to_string(sheet.pictures) +
                                   " pictures (" +
                                   (sheet.pictures == PACK_MAX_PICTURES ? "its own bubbles"
                                                                        : "the library's bubbles") +
                                   ")\n")
            << sheet.name;
    }
}

void Put32(Bytes *bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        (*bytes)[at + i] = (unsigned char)(value >> (8 * i));
}

uint32_t EntryOffset(const Bytes &pack, int entry)
{
    size_t at = 48 + 8 * entry;
    return pack[at] | pack[at + 1] << 8 | pack[at + 2] << 16 | (uint32_t)pack[at + 3] << 24;
}

// The library's reader on packs of version 2: both sets read, or only the
// first; a large picture refused in the words of the first set's, naming it
// as the picture at 200 %.
TEST(CharacterSheet, APackOfVersionTwoIsReadWithBothSetsOrRefusedNamingTheLargePicture)
{
    const Character both = LargeTumbo(PACK_MAX_PICTURES), noBubbles = LargeTumbo(PACK_MIN_PICTURES);
    Character small = both;
    small.large.clear();
    const std::map<const Character *, Bytes> packs = {
        {&both, EncodePack(both)}, {&noBubbles, EncodePack(noBubbles)}, {&small, EncodePack(small)}};
    const struct {
        const char *name;
        const Character *character;
        std::function<void(Bytes *)> edit;
        std::string refusal;  // empty: read
        size_t pictures, large;
    } cases[] = {
        {"both sets", &both, [](Bytes *) {}, "", 31, 31},
        {"both sets without bubbles", &noBubbles, [](Bytes *) {}, "", 29, 29},
        {"no large set", &small, [](Bytes *p) { (*p)[8] = 2; }, "", 31, 0},
        {"a large frame of the first set's size", &both,
         [](Bytes *p) {
             Put32(p, 48 + 8 * 33, EntryOffset(*p, 2));
             Put32(p, 52 + 8 * 33, EntryOffset(*p, 3) - EntryOffset(*p, 2));
         },
         "picture 33 (tul2r3 at 200 %) is not 260 x 260 pixels", 0, 0},
        {"a large sheet of the wrong height", &noBubbles,
         [](Bytes *p) { Put32(p, EntryOffset(*p, 57) + 8, 175); },
         "picture 57 (expresns at 200 %) is not 108 x 174 pixels", 0, 0},
        {"cut short", &both, [](Bytes *p) { p->pop_back(); },
         "picture 61 (bubright at 200 %) lies beyond the end of the pack", 0, 0},
        {"a large picture missing", &both, [](Bytes *p) { Put32(p, 52 + 8 * 40, 0); },
         "picture 40 (tur2l2 at 200 %) is missing", 0, 0},
        {"a count of neither", &both, [](Bytes *p) { Put32(p, 12, 60); },
         "it holds 60 pictures, not 29, 31, 58 or 62", 0, 0},
        {"a large set in version 1", &both, [](Bytes *p) { (*p)[8] = 1; },
         "it holds 62 pictures, not 29 or 31", 0, 0},
        {"version 3", &both, [](Bytes *p) { (*p)[8] = 3; }, "its version 3 is not 1 or 2", 0, 0},
    };
    for (const auto &c : cases) {
        Bytes pack = packs.at(c.character);
        EXPECT_EQ(pack[8], c.character->large.empty() ? 1 : 2) << c.name;
        c.edit(&pack);
        Character read;
        std::string refusal;
        bool taken = DecodePack(pack.data(), pack.size(), &read, &refusal);
        EXPECT_EQ(taken, c.refusal.empty()) << c.name;
        EXPECT_EQ(refusal, c.refusal) << c.name;
        if (!taken)
            continue;
        ASSERT_EQ(read.pictures.size(), c.pictures) << c.name;
        ASSERT_EQ(read.large.size(), c.large) << c.name;
        for (size_t i = 0; i < c.pictures; i++)
            EXPECT_TRUE(read.pictures[i].pixels == c.character->pictures[i].pixels) << c.name << " " << i;
        for (size_t i = 0; i < c.large; i++)
            EXPECT_TRUE(read.large[i].pixels == c.character->large[i].pixels) << c.name << " large " << i;
    }
}

// The two sheets of a pack with a large set survive unpack and pack byte for
// byte; check tells of both sets.
TEST(CharacterSheet, BothSheetsOfAPackWithALargeSetSurviveUnpackAndPack)
{
    for (size_t pictures : {(size_t)PACK_MAX_PICTURES, (size_t)PACK_MIN_PICTURES}) {
        Bytes pack = EncodePack(LargeTumbo(pictures));
        WriteBytes("both.tch", pack);
        ASSERT_EQ(Tnf("character unpack both.tch both.png").status, 0) << pictures;
        ToolRun unpacked = Tnf("character unpack both.tch both200.png --scale 200");
        ASSERT_EQ(unpacked.status, 0) << pictures << ": " << unpacked.err;
        PngPicture sheet = ReadSheetFile("both200.png");
        EXPECT_EQ(sheet.width, 2352) << pictures;
        EXPECT_EQ(sheet.height, 1300) << pictures;
        ToolRun packed = Tnf("character pack both.png again.tch --name Tumbo --large both200.png");
        ASSERT_EQ(packed.status, 0) << pictures << ": " << packed.err;
        EXPECT_TRUE(ReadBytes(Folder() + "again.tch") == pack) << pictures;
        ToolRun checked = Tnf("character check again.tch --scale 200");
        EXPECT_EQ(checked.status, 0) << pictures;
        std::string n = std::to_string(pictures);
        EXPECT_EQ(checked.out.substr(0, checked.out.find('\n') + 1),
                  "again.tch: Tumbo, " + n + " pictures (" +
                      (pictures == PACK_MAX_PICTURES ? "its own bubbles" : "the library's bubbles") +
                      ") and the same " + n + " at 200 %\n")
            << pictures;
    }
}

// The template at 200 % is the built-in pictures at 200 %, once the library
// has them.
TEST(CharacterSheet, TheTemplateAt200PercentPacksToTheBuiltInPicturesAt200Percent)
{
    struct stat there;
    if (stat(LargePicturePath(0).c_str(), &there) != 0)
        GTEST_SKIP() << "no built-in pictures at 200 % in " ENGINE_RESOURCES;
    ASSERT_FALSE(Template().pixels.empty());
    ASSERT_EQ(Tnf("character template template200.png --scale 200").status, 0);
    ToolRun packed = Tnf("character pack template.png tumbo200.tch --name Tumbo --large template200.png");
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_TRUE(ReadBytes(Folder() + "tumbo200.tch") == BuiltInPack(true));
}

// What the sheet at 200 % is refused for and warned about, as pack --large
// reads it beside the other.
TEST(CharacterSheet, ASheetAt200PercentIsRefusedOrWarnedAboutLikeTheOther)
{
    ASSERT_FALSE(LargeSheet().pixels.empty());
    const struct {
        const char *name;
        std::function<void(PngPicture *)> edit;
        int status;
        std::string message;  // the whole of standard error
    } cases[] = {
        {"the other sheet", [](PngPicture *s) { *s = Template(); }, 1,
         "tnf: sheet200.png: the sheet is 1184 x 732 pixels, the size of the sheet at 100 %, not 2352 x "
         "1300 (start from tnf character template --scale 200)\n"},
        {"frame cell left empty", [](PngPicture *s) { PaintCell(s, 3, [](int, int) { return 0u; }, 200); },
         1, "tnf: sheet200.png: cell tul2r4 (WALKS RIGHT, STEP 3) is empty\n"},
        {"bubbles on one sheet only",
         [](PngPicture *s) {
             PaintCell(s, PACK_BUBBLE_LEFT, [](int, int) { return 0u; }, 200);
             PaintCell(s, PACK_BUBBLE_RIGHT, [](int, int) { return 0u; }, 200);
         },
         1, "tnf: sheet200.png: its bubbles are empty, but those of large.png are drawn: draw them on "
            "both sheets, or on neither for the library's own\n"},
        {"open eye unlike its pose",
         [](PngPicture *s) {
             // pose 3's open-eye cell: column 1, row 2 of the face cells
             SetCellPixel(s, PACK_SHEET, 22 + 9, 44 + 9, 0xFFFF00FF, 200);
         },
         0, "tnf: sheet200.png: warning: pose 3 (pose03 at 200 %): the open-eye cell (O) of expresns at "
            "200 % differs in 1 pixels from the pose's own at 112, 32, where the library draws it\n"},
    };
    for (const auto &c : cases) {
        PngPicture edited = LargeSheet();
        c.edit(&edited);
        ExpectPackOf(c.name, "sheet200.png", edited,
                     "character pack large.png out.tch --name Edited --large sheet200.png", c.status,
                     c.message);
    }
}

TEST(CharacterSheet, ASheetIsRefusedOrWarnedAboutNamingTheCellAndARefusalLeavesNothing)
{
    ASSERT_FALSE(Template().pixels.empty());
    const uint32_t TRANSPARENT = 0x00FFFFFF;
    const struct {
        const char *name;
        std::function<void(PngPicture *)> edit;
        int status;
        std::string message;  // the whole of standard error
    } cases[] = {
        {"writing on the paper", [](PngPicture *s) { s->pixels[5] = 0xFFFF0000; }, 0, ""},
        {"wrong size",
         [](PngPicture *s) {
             s->height -= 1;
             s->pixels.resize((size_t)s->width * s->height);
         },
         1, "tnf: sheet.png: the sheet is 1184 x 731 pixels, not 1184 x 732 (start from tnf character template)\n"},
        {"frame cell left empty", [&](PngPicture *s) { PaintCell(s, 3, [&](int, int) { return TRANSPARENT; }); },
         1, "tnf: sheet.png: cell tul2r4 (WALKS RIGHT, STEP 3) is empty\n"},
        {"frame cell painted black", [](PngPicture *s) { PaintCell(s, 27, [](int, int) { return 0xFF000000u; }); },
         1, "tnf: sheet.png: cell pose08 (POSE 8, FACING YOU) is empty\n"},
        {"face cells left empty", [](PngPicture *s) { PaintCell(s, PACK_SHEET, [](int, int) { return 0x40FFFFFFu; }); },
         1, "tnf: sheet.png: cell expresns (FACE CELLS) is empty\n"},
        {"one bubble", [](PngPicture *s) { PaintCell(s, PACK_BUBBLE_RIGHT, [](int, int) { return 0u; }); },
         1, "tnf: sheet.png: cell bubright (TAIL RIGHT, OPTIONAL) is empty, but bubleft is drawn: "
            "draw both bubbles, or neither for the library's own\n"},
        {"open eye unlike its pose",
         [](PngPicture *s) {
             // pose 3's open-eye cell: column 1, row 2 of the face cells
             SetCellPixel(s, PACK_SHEET, 11 + 4, 22 + 4, 0xFFFF00FF);
         },
         0, "tnf: sheet.png: warning: pose 3 (pose03): the open-eye cell (O) of expresns differs in 1 "
            "pixels from the pose's own at 56, 16, where the library draws it\n"},
        {"pose unlike its resting mouth",
         [](PngPicture *s) {
             SetCellPixel(s, 24, 55 + 2, 32 + 3, 0xFF00FF00);
             SetCellPixel(s, 24, 55 + 3, 32 + 3, 0xFF00FF00);
         },
         0, "tnf: sheet.png: warning: pose 5 (pose05): the resting-mouth cell (R) of expresns differs in 2 "
            "pixels from the pose's own at 55, 32, where the library draws it\n"},
    };
    for (const auto &c : cases) {
        PngPicture edited = Template();
        c.edit(&edited);
        ExpectPackOf(c.name, "sheet.png", edited, "character pack sheet.png out.tch --name Edited",
                     c.status, c.message);
    }

    // unreadable and unusable inputs, and a name the pack cannot hold
    std::ofstream(Folder() + "text.png") << "no picture";
    Bytes broken = BuiltInPack();
    broken.resize(broken.size() - 1);
    std::ofstream(Folder() + "cut.tch", std::ios::binary).write((const char *)broken.data(), broken.size());
    WriteBytes("small.tch", BuiltInPack());
    const struct {
        std::string arguments;
        int status;
        std::string start;
    } inputs[] = {
        {"character pack text.png out.tch --name X", 2, "tnf: cannot read text.png: "},
        {"character pack absent.png out.tch --name X", 2, "tnf: cannot read absent.png: "},
        {"character pack template.png out.tch --name \"\"", 2, "tnf: the name \"\" is not 1 to 31 characters"},
        {"character pack template.png out.tch --name 12345678901234567890123456789012", 2, "tnf: the name"},
        {"character unpack cut.tch out.png", 1,
         "tnf: cut.tch: refused: picture 30 (bubright) lies beyond the end of the pack\n"},
        {"character check cut.tch", 1, "tnf: cut.tch: refused: picture 30 (bubright) lies beyond the end"},
        {"character check absent.tch", 2, "tnf: cannot read absent.tch: "},
        {"character check /dev/zero", 1, "tnf: /dev/zero: refused: the file is larger than any pack\n"},
        {"character unpack /dev/zero out.png", 1, "tnf: /dev/zero: refused: the file is larger than any pack\n"},
        {"character unpack small.tch out.png --scale 200", 1, "tnf: small.tch: it holds no pictures at 200 %\n"},
        {"character check small.tch --scale 200", 1, "tnf: small.tch: it holds no pictures at 200 %\n"},
        {"character template out.png --scale 150", 2, "tnf: --scale is 100 or 200, not 150\n"},
        {"character pack template.png out.tch --name X --scale 200", 2, "usage: tnf character"},
        {"preview nothing.txt out.gif --character cut.tch", 2,
         "tnf: cut.tch - Character Pack Refused: picture 30 (bubright) lies beyond the end of the pack."},
    };
    std::ofstream(Folder() + "nothing.txt") << "design 200 200\nspeed 5\nframe\n at 100 100\n pose 1\n seconds 1\n";
    for (const auto &input : inputs) {
        std::set<std::string> before = FilesInFolder();
        ToolRun run = Tnf(input.arguments);
        EXPECT_EQ(run.status, input.status) << input.arguments;
        EXPECT_EQ(run.err.compare(0, input.start.size(), input.start), 0) << input.arguments << ": " << run.err;
        EXPECT_TRUE(FilesInFolder() == before) << input.arguments;
    }

    // a pack the library takes plays the toon in his place
    ASSERT_EQ(Tnf("preview nothing.txt tumbo.gif").status, 0);
    ASSERT_EQ(Tnf("preview nothing.txt rivet.gif --character " RIVET_PACK).status, 0);
    EXPECT_FALSE(ReadBytes(Folder() + "rivet.gif") == ReadBytes(Folder() + "tumbo.gif"));
}

// A signal that ends the tool while it writes its output leaves nothing: the
// template is caught as soon as its scratch file is there.
TEST(CharacterSheet, ASignalWhileTheOutputIsWrittenLeavesNothing)
{
    std::string folder = Folder() + "signalled";
    mkdir(folder.c_str(), 0777);
    std::string program = TNF_PROGRAM, command = "character", what = "template";
    std::string out = folder + "/out.png";
    char *argv[] = {&program[0], &command[0], &what[0], &out[0], nullptr};
    const int signals[] = {SIGINT, SIGTERM};
    for (int number : signals) {
        bool caught = false;
        int status = 0;
        // the tool may finish before it is seen writing: it is run again
        for (int attempt = 0; attempt < 5 && !caught; attempt++) {
            for (const std::string &name : FilesInFolder(folder))
                remove((folder + "/" + name).c_str());
            pid_t child = fork();
            if (child == 0) {
                execv(argv[0], argv);
                _exit(127);
            }
            ASSERT_GT(child, 0);
            bool ended = false;
            while (!caught && !ended) {
                usleep(500);
                ended = waitpid(child, &status, WNOHANG) == child;
                caught = !ended && !FilesInFolder(folder).empty();
            }
            if (caught) {
                kill(child, number);
                waitpid(child, &status, 0);
            }
        }
        ASSERT_TRUE(caught) << strsignal(number) << ": the tool was never seen writing";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << strsignal(number) << ": status " << status;
        EXPECT_EQ(FilesInFolder(folder), std::set<std::string>()) << strsignal(number);
    }
}

}  // namespace
