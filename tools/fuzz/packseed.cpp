// packseed - the seeds of character_fuzz, made from the built-in pictures:
// builtin.tch, the whole character with both bubbles, and shared.tch, the
// smallest valid pack, whose 28 frames are all one picture.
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

// Entry i of the directory names unique[use[i]].
static bool WritePack(const std::string &path, const std::vector<Bytes> &unique,
                      const std::vector<int> &use)
{
    Bytes pack(48 + 8 * use.size(), 0);
    memcpy(pack.data(), "TumboChr", 8);
    Put32(pack, 8, 1);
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
    std::string out = argv[1];
    bool written = WritePack(out + "/builtin.tch", pictures, all) &&
                   WritePack(out + "/shared.tch", {pictures[0], pictures[28]}, shared);
    return written ? 0 : 1;
}
