// backgr - draws TumboAPP's window background "BACKGR": a 140 x 140 light-grey
// stucco texture in the 16 standard VGA colours, written as a 4-bit BMP.
//
// The plaster is a relief of random lumps on a torus (every distance wraps at
// the edges, so the tile repeats without a seam), lit from the top-left: faces
// turned to the light become white specks, faces turned away grey ones, the
// flat ground stays silver. A sprinkle of single grains roughens it. Only
// integer arithmetic and our own generator: the output is the same bytes on
// every machine.
//
// usage: backgr <output.bmp>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

const int tileSize = 140;

// The 16 standard VGA colours in their usual order, as red, green, blue.
const uint8_t vgaPalette[16][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};
const uint8_t silver = 7;
const uint8_t grey = 8;
const uint8_t white = 15;

// xorshift32 with a fixed seed.
uint32_t randomState = 0x7E5C0u;

uint32_t NextRandom()
{
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return randomState;
}

int RandomBelow(int limit)
{
    return static_cast<int>(NextRandom() % static_cast<uint32_t>(limit));
}

int Wrap(int value)
{
    return ((value % tileSize) + tileSize) % tileSize;
}

// Shortest distance between two coordinates on the wrapped tile.
int WrappedDistance(int a, int b)
{
    int d = Wrap(a - b);
    return d > tileSize / 2 ? tileSize - d : d;
}

std::vector<uint8_t> DrawStucco()
{
    std::vector<int> relief(tileSize * tileSize, 0);
    const int lumps = 650;
    for (int lump = 0; lump < lumps; lump++) {
        int cx = RandomBelow(tileSize);
        int cy = RandomBelow(tileSize);
        int radius = 2 + RandomBelow(4);
        int height = 1 + RandomBelow(4);
        int r2 = radius * radius;
        for (int y = cy - radius; y <= cy + radius; y++) {
            for (int x = cx - radius; x <= cx + radius; x++) {
                int dx = WrappedDistance(x, cx);
                int dy = WrappedDistance(y, cy);
                int d2 = dx * dx + dy * dy;
                if (d2 < r2) {
                    relief[Wrap(y) * tileSize + Wrap(x)] += height * (r2 - d2);
                }
            }
        }
    }

    std::vector<uint8_t> pixels(tileSize * tileSize, silver);
    const int edge = 48;
    for (int y = 0; y < tileSize; y++) {
        for (int x = 0; x < tileSize; x++) {
            int slope = relief[Wrap(y - 1) * tileSize + Wrap(x - 1)] -
                        relief[Wrap(y + 1) * tileSize + Wrap(x + 1)];
            uint8_t colour = silver;
            if (slope < -edge) {
                colour = white;
            } else if (slope > edge) {
                colour = grey;
            }
            int grain = RandomBelow(1000);
            if (grain < 22) {
                colour = grey;
            } else if (grain < 40) {
                colour = white;
            }
            pixels[y * tileSize + x] = colour;
        }
    }
    return pixels;
}

void PutLittleEndian(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// A bottom-up 4-bit BMP with a 16-entry palette; rows padded to 4 bytes.
std::vector<uint8_t> EncodeBitmap(const std::vector<uint8_t> &pixels)
{
    const uint32_t rowBytes = ((tileSize * 4 + 31) / 32) * 4;
    const uint32_t imageBytes = rowBytes * tileSize;
    const uint32_t headerBytes = 14 + 40 + 16 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, headerBytes + imageBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, headerBytes, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, tileSize, 4);
    PutLittleEndian(out, tileSize, 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 4, 2);
    PutLittleEndian(out, 0, 4);  // no compression
    PutLittleEndian(out, imageBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 16, 4);
    for (const uint8_t *colour : vgaPalette) {
        out.push_back(colour[2]);
        out.push_back(colour[1]);
        out.push_back(colour[0]);
        out.push_back(0);
    }
    for (int y = tileSize - 1; y >= 0; y--) {
        const uint8_t *row = &pixels[y * tileSize];
        for (int x = 0; x < tileSize; x += 2) {
            out.push_back(static_cast<uint8_t>(row[x] << 4 | row[x + 1]));
        }
        for (uint32_t pad = tileSize / 2; pad < rowBytes; pad++) {
            out.push_back(0);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: backgr <output.bmp>\n");
        return 2;
    }
    std::vector<uint8_t> bytes = EncodeBitmap(DrawStucco());
    std::FILE *file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
