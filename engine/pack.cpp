// pack.cpp - the character pack read from a buffer of known length, through
// small reads that check every offset and size against the bytes that are
// there: the header, the name, the directory and every picture of both sets,
// before anything is made from them; the names and sizes of its pictures and
// where the face cells lie in each pose.
#include "pack.h"

#include <stdio.h>
#include <string.h>

// Validates a character pack held in memory and describes its pictures without copying any pixels.
// CheckCharacterPack settles the header, the name and the directory first, then hands one
// directory entry at a time to CheckPackPicture, which fills a PackPicture whose palette and rows
// point into the caller's buffer. That buffer must therefore outlive any use of the PackContents.
// Bounds are decided in BytesAt, and the first failure ends the check with a sentence in reason
// and a result of 0, when contents may already be partly filled.
const unsigned char PACK_MAGIC[8] = {'T', 'u', 'm', 'b', 'o', 'C', 'h', 'r'};

// Entry k here and entry k of the mouth table belong to the same pose, so the two must be
// reordered together.
const PackPoint FACE_EYE_CELLS[POSE_COUNT] = {
    {53, 17}, {58, 14}, {56, 16}, {59, 14}, {55, 15}, {63, 16}, {57, 17}, {64, 15},
};
const PackPoint FACE_MOUTH_CELLS[POSE_COUNT] = {
    {57, 32}, {62, 34}, {56, 32}, {55, 34}, {55, 32}, {59, 31}, {60, 32}, {64, 31},
};

// A name's position is the picture's index within a set, so the order follows the pack's
// directory; moving one would make refusals name the wrong picture.
static const char *const FRAME_NAMES[PACK_FRAME_COUNT] = {
    "tul2r1", "tul2r2", "tul2r3", "tul2r4", "tul2r5", "tul2r6", "tul2r7",
    "tul2r8", "tur2l1", "tur2l2", "tur2l3", "tur2l4", "tur2l5", "tur2l6",
    "tur2l7", "tur2l8", "tultn1", "tultn2", "turtn1", "turtn2", "pose01",
    "pose02", "pose03", "pose04", "pose05", "pose06", "pose07", "pose08"};

// The index must not be negative; one past the frames that is neither the sheet nor the left
// bubble counts as the right bubble.
const char *PackPictureName(int index)
{
    if (index < PACK_FRAME_COUNT)
        return FRAME_NAMES[index];
    return index == PACK_SHEET ? "expresns" : index == PACK_BUBBLE_LEFT ? "bubleft" : "bubright";
}

void PackPictureSize(int index, int *width, int *height)
{
    if (index < PACK_FRAME_COUNT) {
        *width = *height = PACK_FRAME_SIZE;
    } else if (index == PACK_SHEET) {
        *width = 54;
        *height = 87;
    } else {
        *width = 160;
        *height = 95;
    }
}

void PackPictureSizeAt(int index, int percent, int *width, int *height)
{
    // Adding 50 before dividing rounds to the nearest pixel: the 54 x 87 sheet at 150 % becomes 81
    // x 131, since 130.5 goes up.
    PackPictureSize(index, width, height);
    *width = (*width * percent + 50) / 100;
    *height = (*height * percent + 50) / 100;
}

// A buffer of known length; every read is checked against it.
struct PackBytes {
    const unsigned char *bytes;
    size_t size;
};

static const unsigned char *BytesAt(const PackBytes *pack, size_t offset, size_t count)
{
    // The subtraction comes only after offset is known to be within size, so it cannot wrap, and
    // offset + count is never formed because that sum could. With 100 bytes, offset 96 allows a
    // count of 4 but not 5.
    if (offset > pack->size || count > pack->size - offset)
        return NULL;
    return pack->bytes + offset;
}

// Assembles the value byte by byte, low byte first, so neither alignment nor the machine's byte
// order matters. On failure value is left untouched, which is why callers set theirs to 0
// beforehand.
static int U32At(const PackBytes *pack, size_t offset, uint32_t *value)
{
    const unsigned char *p = BytesAt(pack, offset, 4);
    if (!p)
        return 0;
    *value = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    return 1;
}

static int U16At(const PackBytes *pack, size_t offset, uint16_t *value)
{
    const unsigned char *p = BytesAt(pack, offset, 2);
    if (!p)
        return 0;
    *value = (uint16_t)(p[0] | p[1] << 8);
    return 1;
}

// Where a picture lies in the pack: its directory entry, which picture it
// is and the set it belongs to.
struct PackPlace {
    // entry counts through the whole directory, index starts at 0 again in each set; they differ
    // only for the large pictures.
    int entry, index, percent;
};

// The reason of a refused picture: format with its entry and name put in,
// the name of a large picture saying it is the larger one.
static int Refuse(char *reason, size_t size, const char *format, const PackPlace &place)
{
    char name[32];
    if (place.percent == 100)
        snprintf(name, sizeof name, "%s", PackPictureName(place.index));
    else
        snprintf(name, sizeof name, "%s at %d %%", PackPictureName(place.index), place.percent);
    // format must take one %d and one %s, in that order.
    snprintf(reason, size, format, place.entry, name);
    // Always 0, so a check can refuse in a single return statement.
    return 0;
}

// Checks a picture of the pack against its directory entry; the reason of a
// refusal goes into reason.
static int CheckPackPicture(const PackBytes *pack, const PackPlace &place, PackPicture *picture,
                            char *reason, size_t reasonSize)
{
    uint32_t offset = 0, size = 0;
    size_t entry = PACK_HEADER_SIZE + (size_t)place.entry * PACK_ENTRY_SIZE;
    // These two results can be ignored because CheckCharacterPack has already found the whole
    // directory to be present.
    U32At(pack, entry, &offset);
    U32At(pack, entry + 4, &size);
    if (size == 0)
        return Refuse(reason, reasonSize, "picture %d (%s) is missing", place);
    const unsigned char *start = BytesAt(pack, offset, size);
    if (!start)
        return Refuse(reason, reasonSize, "picture %d (%s) lies beyond the end of the pack", place);
    // From here offsets count from the picture's own start and are bounded by its own size, so a
    // bad header cannot lead into a neighbouring picture.
    PackBytes dib = {start, size};
    uint32_t headerSize = 0, width = 0, height = 0, compression = 0, sizeImage = 0, used = 0;
    uint16_t planes = 0, bits = 0;
    if (!U32At(&dib, 0, &headerSize) || headerSize != PACK_DIB_HEADER_SIZE || size < PACK_DIB_HEADER_SIZE)
        return Refuse(reason, reasonSize, "picture %d (%s) has no bitmap header of 40 bytes",
                      place);
    // The header's 40 bytes are known to be there, so none of these reads can fail.
    U32At(&dib, 4, &width);
    U32At(&dib, 8, &height);
    U16At(&dib, 12, &planes);
    U16At(&dib, 14, &bits);
    U32At(&dib, 16, &compression);
    U32At(&dib, 20, &sizeImage);
    U32At(&dib, 32, &used);
    int wantWidth, wantHeight;
    PackPictureSizeAt(place.index, place.percent, &wantWidth, &wantHeight);
    // A negative height marks rows stored top-down. It was read unsigned, so -130 appears as
    // 4294967166 and is compared in that form.
    int topDown = height == (uint32_t)-wantHeight;
    if (width != (uint32_t)wantWidth || (height != (uint32_t)wantHeight && !topDown)) {
        char format[96];
        // The doubled percent signs survive this call as %d and %s, which Refuse then fills; only
        // the wanted size is put in here.
        snprintf(format, sizeof format, "picture %%d (%%s) is not %d x %d pixels", wantWidth,
                 wantHeight);
        return Refuse(reason, reasonSize, format, place);
    }
    if (planes != 1 || (bits != 4 && bits != 8 && bits != 24) || compression != 0)
        return Refuse(reason, reasonSize,
                      "picture %d (%s) is not an uncompressed bitmap of 4, 8 or 24 bits", place);
    // 16 colours for 4 bits, 256 for 8, and none for 24, so a 24-bit picture that declares a
    // palette is refused.
    uint32_t most = bits == 24 ? 0 : 1u << bits;
    if (used > most)
        return Refuse(reason, reasonSize,
                      "picture %d (%s) has a palette larger than its bits allow", place);
    // A count of 0 in the header stands for the full palette.
    uint32_t colours = bits == 24 ? 0 : used ? used : most;
    // Rows are padded to whole groups of 4 bytes: 54 pixels of 4 bits fill 27 bytes and take 28.
    size_t rowBytes = ((size_t)wantWidth * bits + 31) / 32 * 4;
    size_t imageBytes = rowBytes * (size_t)wantHeight;
    if (sizeImage != 0 && sizeImage != imageBytes)
        return Refuse(reason, reasonSize, "the header of picture %d (%s) lies about its size",
                      place);
    // The length must match exactly, with no spare bytes. The 54 x 87 sheet in 4 bits with 16
    // colours needs 40 + 64 + 2436 = 2540. This also guarantees that the palette and rows taken
    // below lie within the picture.
    if ((size_t)size != PACK_DIB_HEADER_SIZE + 4 * (size_t)colours + imageBytes)
        return Refuse(reason, reasonSize, "picture %d (%s) is not as long as its header says",
                      place);
    // The picture is filled in before the last check because PackHighestIndex works from it.
    picture->width = wantWidth;
    picture->height = wantHeight;
    picture->bits = bits;
    picture->topDown = topDown;
    picture->colours = colours;
    picture->palette = BytesAt(&dib, PACK_DIB_HEADER_SIZE, 4 * (size_t)colours);
    picture->rows = BytesAt(&dib, PACK_DIB_HEADER_SIZE + 4 * (size_t)colours, imageBytes);
    picture->rowBytes = rowBytes;
    // a pixel must name a colour of the palette
    if (bits != 24 && colours < most && PackHighestIndex(picture) >= colours)
        return Refuse(reason, reasonSize, "picture %d (%s) has a pixel outside its palette",
                      place);
    return 1;
}

int CheckCharacterPack(const unsigned char *bytes, size_t size, PackContents *contents,
                       char *reason, size_t reasonSize)
{
    PackBytes pack = {bytes, size};
    const unsigned char *magic = BytesAt(&pack, 0, sizeof PACK_MAGIC);
    uint32_t version = 0, count = 0;
    // An empty reason means no refusal so far, and the chain below is judged by it alone, so
    // reasonSize must leave room for at least one character and the terminator.
    reason[0] = '\0';
    if (!magic || memcmp(magic, PACK_MAGIC, sizeof PACK_MAGIC) != 0)
        snprintf(reason, reasonSize, "it is no character pack");
    else if (!U32At(&pack, 8, &version) || !U32At(&pack, 12, &count) ||
             !BytesAt(&pack, PACK_NAME_OFFSET, CHARACTER_NAME_SIZE))
        snprintf(reason, reasonSize, "its header is cut short");
    else if (version != PACK_VERSION && version != PACK_VERSION_LARGE)
        snprintf(reason, reasonSize, "its version %u is not %u or %u", (unsigned)version,
                 (unsigned)PACK_VERSION, (unsigned)PACK_VERSION_LARGE);
    else if (version == PACK_VERSION && count != (uint32_t)PACK_MIN_PICTURES &&
             count != (uint32_t)PACK_MAX_PICTURES)
        snprintf(reason, reasonSize, "it holds %u pictures, not %d or %d", (unsigned)count,
                 PACK_MIN_PICTURES, PACK_MAX_PICTURES);
    else if (version == PACK_VERSION_LARGE && count != (uint32_t)PACK_MIN_PICTURES &&
             count != (uint32_t)PACK_MAX_PICTURES && count != 2u * PACK_MIN_PICTURES &&
             count != 2u * PACK_MAX_PICTURES)
        snprintf(reason, reasonSize, "it holds %u pictures, not %d, %d, %d or %d",
                 (unsigned)count, PACK_MIN_PICTURES, PACK_MAX_PICTURES, 2 * PACK_MIN_PICTURES,
                 2 * PACK_MAX_PICTURES);
    if (reason[0])
        return 0;
    const char *name = (const char *)bytes + PACK_NAME_OFFSET;
    // A length equal to the field's size means that no terminator was found inside it.
    size_t nameLength = strnlen(name, CHARACTER_NAME_SIZE);
    if (nameLength == 0 || nameLength == (size_t)CHARACTER_NAME_SIZE) {
        snprintf(reason, reasonSize, "its name is empty or has no terminator");
        return 0;
    }
    // count is one of the few accepted values by now, so the product stays small; this test must
    // follow the count checks.
    if (!BytesAt(&pack, PACK_HEADER_SIZE, PACK_ENTRY_SIZE * count)) {
        snprintf(reason, reasonSize, "its directory is cut short");
        return 0;
    }
    // more than the pictures of one set: the second half is the large set
    int large = count > (uint32_t)PACK_MAX_PICTURES;
    memcpy(contents->name, name, nameLength + 1);
    contents->pictureCount = large ? (int)count / 2 : (int)count;
    contents->largeCount = large ? contents->pictureCount : 0;
    for (int i = 0; i < contents->pictureCount; i++) {
        PackPlace place = {i, i, 100};
        if (!CheckPackPicture(&pack, place, &contents->pictures[i], reason, reasonSize))
            return 0;
    }
    // The large set's entries follow the whole first set, in the same order, so index i names the
    // same picture in both.
    for (int i = 0; i < contents->largeCount; i++) {
        PackPlace place = {contents->pictureCount + i, i, PACK_LARGE_PERCENT};
        if (!CheckPackPicture(&pack, place, &contents->large[i], reason, reasonSize))
            return 0;
    }
    return 1;
}
