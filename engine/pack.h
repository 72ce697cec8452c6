// pack.h - the character pack as bytes: its layout, the geometry of its
// pictures and the face cells, and the reader that checks a whole pack before
// anything is made from it. Plain C++ without the Windows API: the library
// reads packs with it, and so does the tool that makes them.
#ifndef TUMBO_PACK_H
#define TUMBO_PACK_H

#include <stddef.h>
#include <stdint.h>

// The pictures of a pack: the 28 frames in the order of the frame table, the
// expression sheet, then optionally the bubble with its tail on the left and
// the one with its tail on the right.
const int PACK_FRAME_COUNT = 28;
const int PACK_FRAME_SIZE = 130;  // each frame is that wide and that high
const int PACK_SHEET = PACK_FRAME_COUNT;
const int PACK_BUBBLE_LEFT = PACK_FRAME_COUNT + 1;
const int PACK_BUBBLE_RIGHT = PACK_FRAME_COUNT + 2;
const int PACK_MIN_PICTURES = PACK_FRAME_COUNT + 1;
const int PACK_MAX_PICTURES = PACK_FRAME_COUNT + 3;
const int CHARACTER_NAME_SIZE = 32;  // the name and its terminator

extern const unsigned char PACK_MAGIC[8];
const uint32_t PACK_VERSION = 1;
// The version of a pack that may hold a second set of its pictures drawn at
// twice the size, for screens at 200 %: the same header with 58 or 62
// pictures, the second half of the directory the large set in the same order.
const uint32_t PACK_VERSION_LARGE = 2;
const int PACK_LARGE_PERCENT = 200;
const size_t PACK_HEADER_SIZE = 48;
const size_t PACK_ENTRY_SIZE = 8;
const size_t PACK_NAME_OFFSET = 16;
const size_t PACK_DIB_HEADER_SIZE = 40;
// Far above the largest pack of 24-bit pictures, both sets (about 7.6 MB).
const uint32_t MAX_PACK_SIZE = 1u << 24;

// The expression sheet: 5 columns (eye closed, eye open, mouth open twice,
// mouth at rest) and 8 rows (poses 0..7) of cells at a pitch of 11.
const int POSE_COUNT = 8;
const int FACE_CELL_SIZE = 10;
const int FACE_CELL_PITCH = 11;
const int FACE_SHAPES = 5;
const int SHEET_EYE_OPEN_COLUMN = 1;
const int SHEET_MOUTH_REST_COLUMN = 4;

struct PackPoint {
    int x, y;
};

// Where the eye cell and the mouth cell lie inside each pose's picture.
extern const PackPoint FACE_EYE_CELLS[POSE_COUNT];
extern const PackPoint FACE_MOUTH_CELLS[POSE_COUNT];

// The resource name of the built-in picture at index, and its size; at a
// percent of 100 or PACK_LARGE_PERCENT, the size of that set's picture.
const char *PackPictureName(int index);
void PackPictureSize(int index, int *width, int *height);
void PackPictureSizeAt(int index, int percent, int *width, int *height);

// One checked picture: where its colour table and its rows lie in the pack.
struct PackPicture {
    int width, height, bits, topDown;
    uint32_t colours;
    const unsigned char *palette;  // colours entries of blue, green, red, unused
    const unsigned char *rows;     // height rows of rowBytes, bottom row first unless topDown
    size_t rowBytes;
};

struct PackContents {
    char name[CHARACTER_NAME_SIZE];
    int pictureCount;  // PACK_MIN_PICTURES or PACK_MAX_PICTURES
    PackPicture pictures[PACK_MAX_PICTURES];
    int largeCount;  // 0, or pictureCount: the same pictures at PACK_LARGE_PERCENT
    PackPicture large[PACK_MAX_PICTURES];
};

// Checks the whole pack: its header, its name and every picture. 1 with the
// contents filled in (pointing into bytes), or 0 with the reason of the
// refusal, in the words of the library's message.
int CheckCharacterPack(const unsigned char *bytes, size_t size, PackContents *contents,
                       char *reason, size_t reasonSize);

// The highest colour index any pixel of a picture of 4 or 8 bits names; its
// rows must lie in the pack.
uint32_t PackHighestIndex(const PackPicture *picture);
// Row y of a checked picture (0 the top row) as width colours 0x00RRGGBB.
void PackRow(const PackPicture *picture, int y, uint32_t *colours);
// The whole of a checked picture, top row first, width colours a row.
void PackPixels(const PackPicture *picture, uint32_t *colours);

#endif  // TUMBO_PACK_H
