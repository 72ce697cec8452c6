// charactersheet.h - a character as an author paints him: one sheet with a
// cell for every picture of a pack, labelled and marked in the gutters
// between the cells, a second sheet of twice the size for his pictures at
// 200 %, and the pack made from them or unpacked into them. Plain C++ over
// the engine's pack reader (pack.h); the files are charactertool.cpp's.
#ifndef TUMBO_CHARACTERSHEET_H
#define TUMBO_CHARACTERSHEET_H

#include <stdint.h>

#include <string>
#include <vector>

// One picture of a pack, 0x00RRGGBB top-down, black the transparent colour.
struct CharacterPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// A character: his name and his 29 pictures (frames and face cells) or 31
// (with his own bubbles), in the order of the pack.
struct Character {
    std::string name;
    std::vector<CharacterPicture> pictures;
    std::vector<CharacterPicture> large;  // empty, or the same pictures drawn at 200 %
};

// The size of the sheet at percent (100 or PACK_LARGE_PERCENT), and where
// picture index lies in it (its top-left pixel).
int SheetWidth(int percent);
int SheetHeight(int percent);
void SheetCell(int percent, int index, int *x, int *y);

// The sheet of a character at percent, of his pictures or his large ones:
// each picture in its cell, black pixels transparent (alpha 0), the cells of
// missing bubbles left empty, and on the paper around them the title, each
// cell's name and what it shows, the eye and mouth boxes of each pose and a
// legend. Pixels 0xAARRGGBB, top-down.
std::vector<uint32_t> DrawSheet(const Character &character, int percent);

// The pictures in the cells of a sheet at percent (0xAARRGGBB; alpha below
// 128 counts as black). False with the reason, naming the cell, when it
// cannot be packed.
bool ReadSheet(int percent, int width, int height, const uint32_t *pixels,
               std::vector<CharacterPicture> *pictures, std::string *refusal);

// What would only look wrong: for each pose, an open-eye or resting-mouth
// cell that differs from the pose's own pixels where the library draws it;
// of either set, told by the pictures' size.
std::vector<std::string> FaceCellWarnings(const std::vector<CharacterPicture> &pictures);

// A name the pack can hold (1 to 31 bytes, none of them zero); else why not.
bool CheckCharacterName(const std::string &name, std::string *refusal);

// The bytes of a pack: of version 1 without large pictures, of version 2 with
// them after the others. Each picture keeps its colours: 4 bits when they fit
// (the sixteen standard colours in their order when it uses only those), 8
// bits when they fit, else 24.
std::vector<unsigned char> EncodePack(const Character &character);

// The character of a pack, checked as the library checks it; false with the
// library's reason.
bool DecodePack(const unsigned char *bytes, size_t size, Character *character, std::string *refusal);

// A picture as the bytes of a bitmap without its file header, as a pack holds it.
std::vector<unsigned char> EncodePicture(const CharacterPicture &picture);

#endif  // TUMBO_CHARACTERSHEET_H
