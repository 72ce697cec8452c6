// packseed - the seeds of character_fuzz, made from the built-in pictures:
// builtin.tch, the whole character with both bubbles, and shared.tch, the
// smallest valid pack, whose 28 frames are all one picture; of version 2,
// shared-v2.tch, the same pictures, and shared-large.tch, with them at twice
// the size as its large set (each pixel made four, the shape of a large
// picture for the fuzzer to start from).
// usage: packseed OUT_DIR FRAME.bmp x28 SHEET.bmp BUBBLE_LEFT.bmp BUBBLE_RIGHT.bmp
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

static void Put32(Bytes &bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (unsigned char)(value >> (8 * i));
}

// A .bmp file without its 14-byte file header.
static Bytes ReadPicture(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return file.size() > 14 ? Bytes(file.begin() + 14, file.end()) : Bytes();
}

static uint32_t U32(const Bytes &bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | (uint32_t)bytes[at + 3] << 24;
}

// A picture of 4, 8 or 24 bits twice as wide and twice as high.
static Bytes Doubled(const Bytes &picture)
{
    int32_t width = (int32_t)U32(picture, 4), height = (int32_t)U32(picture, 8);
    int bits = picture[14];
    uint32_t used = U32(picture, 32);
    size_t colours = bits == 24 ? 0 : used ? used : 1u << bits;
    size_t rows = (size_t)(height < 0 ? -height : height);
    size_t rowBytes = ((size_t)width * bits + 31) / 32 * 4;
    size_t doubledBytes = ((size_t)width * 2 * bits + 31) / 32 * 4;
    Bytes doubled(picture.begin(), picture.begin() + 40 + 4 * colours);
    Put32(doubled, 4, (uint32_t)(2 * width));
    Put32(doubled, 8, (uint32_t)(2 * height));
    Put32(doubled, 20, (uint32_t)(doubledBytes * rows * 2));
    for (size_t y = 0; y < rows; y++) {
        const unsigned char *row = &picture[40 + 4 * colours + rowBytes * y];
        Bytes wide(doubledBytes, 0);
        for (int x = 0; x < 2 * width; x++) {
            int from = x / 2;
            if (bits == 24) {
                memcpy(&wide[3 * x], row + 3 * from, 3);
            } else if (bits == 8) {
                wide[x] = row[from];
            } else {
                int value = from % 2 ? row[from / 2] & 15 : row[from / 2] >> 4;
                wide[x / 2] |= (unsigned char)(x % 2 ? value : value << 4);
            }
        }
        doubled.insert(doubled.end(), wide.begin(), wide.end());
        doubled.insert(doubled.end(), wide.begin(), wide.end());
    }
    return doubled;
}

// Entry i of the directory names unique[use[i]].
static bool WritePack(const std::string &path, uint32_t version, const std::vector<Bytes> &unique,
                      const std::vector<int> &use)
{
    Bytes pack(48 + 8 * use.size(), 0);
    memcpy(pack.data(), "TumboChr", 8);
    Put32(pack, 8, version);
    Put32(pack, 12, (uint32_t)use.size());
    memcpy(pack.data() + 16, "Tumbo", 5);
    std::vector<uint32_t> offsets;
    for (const Bytes &picture : unique) {
        offsets.push_back((uint32_t)pack.size());
        pack.insert(pack.end(), picture.begin(), picture.end());
    }
    for (size_t i = 0; i < use.size(); i++) {
        Put32(pack, 48 + 8 * i, offsets[use[i]]);
        Put32(pack, 52 + 8 * i, (uint32_t)unique[use[i]].size());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char *)pack.data(), (std::streamsize)pack.size());
    return (bool)out;
}

int main(int argc, char **argv)
{
    if (argc != 2 + 31) {
        fprintf(
            stderr,
            "usage: packseed OUT_DIR FRAME.bmp x28 SHEET.bmp BUBBLE_LEFT.bmp BUBBLE_RIGHT.bmp\n");
        return 2;
    }
    std::vector<Bytes> pictures;
    for (int i = 2; i < argc; i++) {
        pictures.push_back(ReadPicture(argv[i]));
        if (pictures.back().empty()) {
            fprintf(stderr, "packseed: cannot read %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<int> all;
    for (int i = 0; i < 31; i++)
        all.push_back(i);
    std::vector<int> shared(28, 0);
    shared.push_back(1);
    // the large set: the second half of the directory, in the same order
    std::vector<int> sharedLarge = shared;
    for (int use : shared)
        sharedLarge.push_back(2 + use);
    std::string out = argv[1];
    bool written =
        WritePack(out + "/builtin.tch", 1, pictures, all) &&
        WritePack(out + "/shared.tch", 1, {pictures[0], pictures[28]}, shared) &&
        WritePack(out + "/shared-v2.tch", 2, {pictures[0], pictures[28]}, shared) &&
        WritePack(out + "/shared-large.tch", 2,
                  {pictures[0], pictures[28], Doubled(pictures[0]), Doubled(pictures[28])},
                  sharedLarge);
    return written ? 0 : 1;
}
