// charactertool.cpp - tnf character: the sheets an author paints
// (charactersheet.cpp), at 100 % and at 200 %, read from and written to PNG
// files (pngimage.cpp), and packs read and written whole. An output is
// written beside its name and renamed into place only when it is whole, so a
// refusal, a failure or a signal leaves none behind (scratch.cpp). The built-in Tumbo comes from the
// engine's pictures embedded in the tool.
#include "charactertool.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "charactersheet.h"
#include "engine.h"
#include "platform_test.h"
#include "pngimage.h"
#include "scratch.h"
#include "toontext.h"

// Moves one character between three forms: PNG sheets, pack files and a Character in memory.
// CharacterCommand checks the whole command line before a file is opened, then fills a Character
// from the built-in pictures, a pack or painted sheets, and has it drawn, encoded or described.
// The helpers that return an int print their own reason to stderr and hand back the exit status, 0
// for success, which callers pass up unchanged. UsePreviewCharacter stands apart: it loads a pack
// straight into the engine and reports through a bool and a string.
static const int EXIT_REFUSED = 1;
// Covers what stops the work before its content can be judged, such as bad arguments or an
// unreadable file, and also a failed write; EXIT_REFUSED is for input that was read but not
// accepted.
static const int EXIT_UNUSABLE = 2;

static const char USAGE[] =
    "usage: tnf character template OUT.png [--scale 200]\n"
    "       tnf character pack SHEET.png OUT.tch --name NAME [--large SHEET200.png]\n"
    "       tnf character unpack PACK.tch OUT.png [--scale 200]\n"
    "       tnf character check PACK.tch [--scale 200]\n";

// A built-in picture as the resource holds it, cut to the bytes its header
// promises.
static std::vector<unsigned char> BuiltInPicture(const char *name)
{
    HMODULE module = GetModuleHandleA(NULL);
    // Each step runs only if the one before it succeeded, so a missing resource ends as null bytes
    // and size 0, and the caller gets an empty vector.
    HRSRC found = FindResourceA(module, name, RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : NULL;
    const unsigned char *bytes = loaded ? (const unsigned char *)LockResource(loaded) : NULL;
    DWORD size = found ? SizeofResource(module, found) : 0;
    if (!bytes || size < PACK_DIB_HEADER_SIZE)
        return std::vector<unsigned char>();
    std::vector<unsigned char> dib(bytes, bytes + size);
    // The header fields are little-endian and are put together byte by byte, which needs no
    // alignment; only the low 16 bits of width, height and colour count are read.
    uint32_t width = dib[4] | dib[5] << 8, height = dib[8] | dib[9] << 8, bits = dib[14];
    uint32_t used = dib[32] | dib[33] << 8;
    // A colour count of 0 means the full palette for the depth: 16 entries at 4 bits, 256 at 8,
    // and none at 24.
    uint32_t colours = used ? used : bits <= 8 ? 1u << bits : 0;
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes a row.
    dib.resize(PACK_DIB_HEADER_SIZE + 4 * colours + (width * bits + 31) / 32 * 4 * height);
    return dib;
}

// The built-in Tumbo with his own bubbles, read as a pack of his pictures;
// with his pictures at 200 % too when large.
static bool BuiltInCharacter(bool large, Character *character, std::string *error)
{
    int count = large ? 2 * PACK_MAX_PICTURES : PACK_MAX_PICTURES;
    // Header and entry table are laid out in full, zeroed, before any picture is appended, so the
    // offsets written below stay right as the vector grows. The zeros also end the name.
    std::vector<unsigned char> pack(PACK_HEADER_SIZE + PACK_ENTRY_SIZE * count, 0);
    memcpy(pack.data(), PACK_MAGIC, sizeof PACK_MAGIC);
    pack[8] = (unsigned char)(large ? PACK_VERSION_LARGE : PACK_VERSION);
    pack[12] = (unsigned char)count;
    memcpy(pack.data() + PACK_NAME_OFFSET, "Tumbo", 5);
    for (int i = 0; i < count; i++) {
        // The second half repeats the same names with the percent added: with 31 pictures, i = 31
        // is picture 0 again with "_200" after its name.
        std::string name = PackPictureName(i % PACK_MAX_PICTURES);
        if (i >= PACK_MAX_PICTURES)
            name += "_" + std::to_string(PACK_LARGE_PERCENT);
        // A picture that is not found comes back empty and is entered with size 0; nothing is
        // reported here, as DecodePack judges the finished pack.
        std::vector<unsigned char> picture = BuiltInPicture(name.c_str());
        // Kept as an index and not a pointer, because the insert below may move the vector's
        // storage.
        size_t entry = PACK_HEADER_SIZE + PACK_ENTRY_SIZE * i;
        for (int b = 0; b < 4; b++) {
            // The offset is the pack's size before this picture is appended, so it must be written
            // ahead of the insert. Both numbers go in low byte first: 0x1234 becomes 34 12 00 00.
            pack[entry + b] = (unsigned char)(pack.size() >> (8 * b));
            pack[entry + 4 + b] = (unsigned char)(picture.size() >> (8 * b));
        }
        pack.insert(pack.end(), picture.begin(), picture.end());
    }
    std::string reason;
    // The built-in pictures take the same way in as a pack file, so they meet the same checks.
    if (!DecodePack(pack.data(), pack.size(), character, &reason)) {
        *error = "the built-in pictures are not in this tnf: " + reason;
        return false;
    }
    return true;
}

static int WriteSheet(const Character &character, int percent, const std::string &path)
{
    std::vector<uint32_t> sheet = DrawSheet(character, percent);
    std::string error;
    auto write = [&](const std::string &scratch, std::string *failure) {
        return WritePng(scratch, SheetWidth(percent), SheetHeight(percent), sheet.data(), true,
                        failure);
    };
    if (!WriteThroughScratch(path, write, &error)) {
        fprintf(stderr, "tnf: %s\n", error.c_str());
        return EXIT_UNUSABLE;
    }
    return 0;
}

static bool WriteBytes(const std::string &path, const std::vector<unsigned char> &bytes,
                       std::string *error)
{
    FILE *file = fopen(path.c_str(), "wb");
    // A null file makes this false without calling fwrite, and a short write still goes on to the
    // fclose below.
    bool written = file && fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close counts as part of the write: buffered bytes may reach the disk only now, and a
    // full disk may show only here.
    if (file && fclose(file) != 0)
        written = false;
    if (!written)
        *error = "cannot write " + path + ": " + strerror(errno);
    return written;
}

// A pack file's bytes, at most one more than the largest pack holds: a
// larger file, or one without end, is refused without being read through.
static bool ReadPackBytes(const std::string &path, std::string *bytes)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes->resize((size_t)MAX_PACK_SIZE + 1);
    // Shrinks the buffer to what was really read, so the string's size is the size DecodePack
    // gets.
    bytes->resize(fread(&(*bytes)[0], 1, bytes->size(), file));
    // An open can succeed where reading fails, as with a directory on POSIX systems, so a short
    // read alone does not tell the end of the file from an error.
    bool read = !ferror(file);
    // fclose may change errno, and ReadPack prints it, so it is kept across the close.
    int readErrno = errno;
    fclose(file);
    errno = readErrno;
    return read;
}

// A pack file's character; the exit status when it cannot be had.
static int ReadPack(const std::string &path, Character *character)
{
    std::string bytes;
    if (!ReadPackBytes(path, &bytes)) {
        fprintf(stderr, "tnf: cannot read %s: %s\n", path.c_str(), strerror(errno));
        return EXIT_UNUSABLE;
    }
    std::string refusal;
    if (!DecodePack((const unsigned char *)bytes.data(), bytes.size(), character, &refusal)) {
        fprintf(stderr, "tnf: %s: refused: %s\n", path.c_str(), refusal.c_str());
        return EXIT_REFUSED;
    }
    return 0;
}

// The pictures of a sheet file at percent, its warnings told; the exit
// status when they cannot be had.
static int ReadSheetFile(const std::string &path, int percent,
                         std::vector<CharacterPicture> *pictures)
{
    std::string error;
    PngPicture sheet;
    // room for a sheet twice the size, to say how large a wrong one is
    if (!ReadPng(path, 4 * (size_t)SheetWidth(percent) * SheetHeight(percent), &sheet, &error)) {
        fprintf(stderr, "tnf: cannot read %s: %s\n", path.c_str(), error.c_str());
        return EXIT_UNUSABLE;
    }
    if (!ReadSheet(percent, sheet.width, sheet.height, sheet.pixels.data(), pictures, &error)) {
        fprintf(stderr, "tnf: %s: %s\n", path.c_str(), error.c_str());
        return EXIT_REFUSED;
    }
    // Warnings leave the status at 0: a sheet that only looks wrong is still packed.
    for (const std::string &warning : FaceCellWarnings(*pictures))
        fprintf(stderr, "tnf: %s: warning: %s\n", path.c_str(), warning.c_str());
    return 0;
}

static int PackSheet(const std::string &sheetPath, const std::string &largePath,
                     const std::string &outPath, const std::string &name)
{
    std::string error;
    // The name is checked before any sheet is read, and a bad one counts as a bad argument, not as
    // refused input.
    if (!CheckCharacterName(name, &error)) {
        fprintf(stderr, "tnf: %s\n", error.c_str());
        return EXIT_UNUSABLE;
    }
    Character character;
    character.name = name;
    int status = ReadSheetFile(sheetPath, 100, &character.pictures);
    if (status == 0 && !largePath.empty())
        status = ReadSheetFile(largePath, PACK_LARGE_PERCENT, &character.large);
    if (status != 0)
        return status;
    // The two sets can differ only by the bubbles: 31 large pictures against 29 means they are
    // drawn on the 200 % sheet and empty on the other.
    if (!largePath.empty() && character.large.size() != character.pictures.size()) {
        bool largeDrawn = character.large.size() > character.pictures.size();
        fprintf(stderr,
                "tnf: %s: its bubbles are %s, but those of %s are %s: draw them on both sheets, "
                "or on neither for the library's own\n",
                largePath.c_str(), largeDrawn ? "drawn" : "empty", sheetPath.c_str(),
                largeDrawn ? "empty" : "drawn");
        return EXIT_REFUSED;
    }
    std::vector<unsigned char> pack = EncodePack(character);
    auto write = [&](const std::string &scratch, std::string *failure) {
        return WriteBytes(scratch, pack, failure);
    };
    if (!WriteThroughScratch(outPath, write, &error)) {
        fprintf(stderr, "tnf: %s\n", error.c_str());
        return EXIT_UNUSABLE;
    }
    return 0;
}

// A pack file's character, one with pictures at 200 % when large; the exit
// status when it cannot be had.
static int ReadPackAt(const std::string &path, bool large, Character *character)
{
    int status = ReadPack(path, character);
    // A pack without large pictures is valid in itself; it is refused only when the 200 % set was
    // asked for. An earlier failure keeps its own status.
    if (status == 0 && large && character->large.empty()) {
        fprintf(stderr, "tnf: %s: it holds no pictures at %d %%\n", path.c_str(),
                PACK_LARGE_PERCENT);
        status = EXIT_REFUSED;
    }
    return status;
}

static int CheckPack(const std::string &path, bool large)
{
    Character character;
    int status = ReadPackAt(path, large, &character);
    if (status != 0)
        return status;
    // Nothing in a Character says whose bubbles it has; the number of pictures tells it.
    bool ownBubbles = character.pictures.size() == (size_t)PACK_MAX_PICTURES;
    std::string largeSet;
    if (!character.large.empty())
        largeSet = " and the same " + std::to_string(character.large.size()) + " at " +
                   std::to_string(PACK_LARGE_PERCENT) + " %";
    printf("%s: %s, %d pictures (%s)%s\n", path.c_str(), character.name.c_str(),
           (int)character.pictures.size(),
           ownBubbles ? "its own bubbles" : "the library's bubbles", largeSet.c_str());
    // An empty large set is skipped, since FaceCellWarnings tells the set by the size of its
    // pictures. The warnings are part of the answer here and go to stdout, unlike those of
    // ReadSheetFile.
    for (const std::vector<CharacterPicture> *pictures : {&character.pictures, &character.large})
        if (!pictures->empty())
            for (const std::string &warning : FaceCellWarnings(*pictures))
                printf("%s: warning: %s\n", path.c_str(), warning.c_str());
    return 0;
}

int CharacterCommand(int argc, char **argv)
{
    std::vector<std::string> names;
    std::string name, largePath, scale;
    // Kept apart from name, so that --name "" counts as given and gets the reason from
    // CheckCharacterName, not the usage text.
    bool named = false;
    for (int i = 0; i < argc; i++) {
        // Tested before the branches below step over the value with ++i, so they stay within argc.
        // The value is taken as it stands, even if it begins with "--".
        bool valued = strcmp(argv[i], "--name") == 0 || strcmp(argv[i], "--large") == 0 ||
                      strcmp(argv[i], "--scale") == 0;
        if (valued && i + 1 >= argc) {
            fprintf(stderr, "tnf: %s needs a value\n%s", argv[i], USAGE);
            return EXIT_UNUSABLE;
        }
        if (strcmp(argv[i], "--name") == 0) {
            name = argv[++i];
            named = true;
        } else if (strcmp(argv[i], "--large") == 0) {
            largePath = argv[++i];
        } else if (strcmp(argv[i], "--scale") == 0) {
            scale = argv[++i];
        } else if (strncmp(argv[i], "--", 2) == 0) {
            fprintf(stderr, "tnf: unknown option %s\n%s", argv[i], USAGE);
            return EXIT_UNUSABLE;
        } else {
            // Operands are gathered in order wherever the options stand among them; the first is
            // the command.
            names.push_back(argv[i]);
        }
    }
    std::string command = names.empty() ? "" : names[0];
    // The count includes the command itself: pack and unpack take an input and an output, template
    // and check one file.
    size_t operands = command == "pack" || command == "unpack" ? 3 : 2;
    bool known = command == "template" || command == "pack" || command == "unpack" ||
                 command == "check";
    // pack reads both sheets at once; the others work on one, at a scale
    bool optionsFit = command == "pack" ? scale.empty() : largePath.empty();
    // --name is required by pack and refused by the others, which one comparison covers.
    if (!known || names.size() != operands || named != (command == "pack") || !optionsFit) {
        fputs(USAGE, stderr);
        return EXIT_UNUSABLE;
    }
    if (!scale.empty() && scale != "100" && scale != std::to_string(PACK_LARGE_PERCENT)) {
        fprintf(stderr, "tnf: --scale is 100 or %d, not %s\n%s", PACK_LARGE_PERCENT,
                scale.c_str(), USAGE);
        return EXIT_UNUSABLE;
    }
    bool large = !scale.empty() && scale != "100";
    int percent = large ? PACK_LARGE_PERCENT : 100;
    Character character;
    std::string error;
    if (command == "template") {
        if (!BuiltInCharacter(large, &character, &error)) {
            fprintf(stderr, "tnf: %s\n", error.c_str());
            return EXIT_UNUSABLE;
        }
        return WriteSheet(character, percent, names[1]);
    }
    if (command == "pack")
        return PackSheet(names[1], largePath, names[2], name);
    if (command == "check")
        return CheckPack(names[1], large);
    // Only unpack is left by now. With --scale 200 it draws the pack's large pictures, so a pack
    // lacking them must stop here and not reach WriteSheet.
    int status = ReadPackAt(names[1], large, &character);
    return status != 0 ? status : WriteSheet(character, percent, names[2]);
}

bool UsePreviewCharacter(const std::string &path, std::string *error)
{
    // The engine tells its reason in a message box, which the platform layer records. Old ones are
    // cleared first, so that box 0 belongs to this load.
    PlatformClearMessageBoxes();
    int used = TumboLoadCharacterFile(path.c_str());
    if (!used)
        *error = PlatformMessageBoxCount() > 0 ? PlatformMessageBoxAt(0)->text
                                               : path + ": the library does not take the pack";
    // Must come after the text has been copied into error; it also keeps this load's boxes from
    // being taken for later ones.
    PlatformClearMessageBoxes();
    return used != 0;
}
