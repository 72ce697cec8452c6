// artwork: draws the library's pictures and writes them as 4-bit bitmaps,
// and draws the second character, Rivet, as a character pack.
//
//   artwork <folder>          writes the 28 character frames, "bubleft",
//                             "bubright" and "expresns" as <name>.bmp, and
//                             the same pictures drawn at 200 % as
//                             200/<name>.bmp
//   artwork --rivet <file>    writes Rivet's pack (his 28 frames and his
//                             expression sheet, and the same at 200 %; he
//                             speaks in the library's bubbles)
//   artwork --rivet-bitmaps <folder>
//                             writes the same pictures as <name>.bmp and
//                             200/<name>.bmp in his colours, for the
//                             pictures of the documentation
//
// The output depends on nothing but this program, so running it again
// gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bubbles.h"
#include "canvas.h"
#include "charactersheet.h"
#include "faces.h"
#include "figure.h"
#include "pack.h"
#include "rivet.h"

using namespace art;

namespace {

struct Picture {
    std::string name;
    Canvas canvas;
};

// The scales the pictures are drawn at: the 100 % set and the 200 % one.
const int kScales[] = {1, 2};

// A face cell taken from a picture of the pose drawn with that expression.
// Everything but the cell's inner 8 x 8 units (the cell less a ring a unit
// wide) must equal the pose's own picture, so that the cell drops in
// without a seam.
bool TakeCell(const Canvas &pose, const Canvas &variant, CellPoint at, const std::string &what,
              Canvas &cell)
{
    const int k = pose.scale;
    for (int y = 0; y < pose.height; ++y)
        for (int x = 0; x < pose.width; ++x) {
            bool inner = x >= (at.x + 1) * k && x < (at.x + kCellSize - 1) * k &&
                         y >= (at.y + 1) * k && y < (at.y + kCellSize - 1) * k;
            if (!inner && pose.At(x, y) != variant.At(x, y)) {
                std::fprintf(stderr, "artwork: %s spills out of its cell at (%d, %d) at %d %%\n",
                             what.c_str(), x, y, 100 * k);
                return false;
            }
        }
    cell = Crop(variant, at.x, at.y, kCellSize, kCellSize);
    return true;
}

// How one character is drawn.
struct Drawing {
    Canvas (*walkRight)(int frame, int scale);
    Canvas (*turnFromRight)(int step, int scale);
    Canvas (*pose)(int pose, EyeShape eye, MouthShape mouth, int scale);
};

const Drawing kTumbo = {DrawWalkRight, DrawTurnFromRight, DrawPose};
const Drawing kRivet = {DrawRivetWalkRight, DrawRivetTurnFromRight, DrawRivetPose};

// The 28 frames and the expression sheet of a character at a scale.
bool DrawCharacter(const Drawing &draw, int scale, std::vector<Picture> &out)
{
    for (int i = 0; i < 8; ++i)
        out.push_back({"tul2r" + std::to_string(i + 1), draw.walkRight(i, scale)});
    for (int i = 0; i < 8; ++i)
        out.push_back({"tur2l" + std::to_string(i + 1), Mirrored(draw.walkRight(i, scale))});
    out.push_back({"tultn1", draw.turnFromRight(0, scale)});
    out.push_back({"tultn2", draw.turnFromRight(1, scale)});
    out.push_back({"turtn1", Mirrored(draw.turnFromRight(0, scale))});
    out.push_back({"turtn2", Mirrored(draw.turnFromRight(1, scale))});

    Canvas sheet(kShapeCount * kCellPitch - 1, kPoseCount * kCellPitch - 1, scale);
    sheet.pixels.assign(sheet.pixels.size(), WHITE);
    for (int pose = 0; pose < kPoseCount; ++pose) {
        Canvas base = draw.pose(pose, EYE_OPEN, MOUTH_REST, scale);
        out.push_back({"pose0" + std::to_string(pose + 1), base});
        const struct {
            EyeShape eye;
            MouthShape mouth;
            bool isEye;
        } shapes[kShapeCount] = {
            {EYE_CLOSED, MOUTH_REST, true},      {EYE_OPEN, MOUTH_REST, true},
            {EYE_OPEN, MOUTH_OPEN_ROUND, false}, {EYE_OPEN, MOUTH_OPEN_WIDE, false},
            {EYE_OPEN, MOUTH_REST, false},
        };
        for (int s = 0; s < kShapeCount; ++s) {
            Canvas variant = draw.pose(pose, shapes[s].eye, shapes[s].mouth, scale);
            Canvas cell;
            std::string what =
                "expression " + std::to_string(s + 1) + " of pose0" + std::to_string(pose + 1);
            if (!TakeCell(base, variant, shapes[s].isEye ? eyeOffsets[pose] : mouthOffsets[pose],
                          what, cell))
                return false;
            Blit(sheet, cell, s * kCellPitch, pose * kCellPitch);
        }
    }
    out.push_back({"expresns", sheet});
    return true;
}

bool DrawAll(int scale, std::vector<Picture> &out)
{
    if (!DrawCharacter(kTumbo, scale, out))
        return false;
    out.push_back({"bubleft", DrawBubbleLeft(scale)});
    out.push_back({"bubright", DrawBubbleRight(scale)});
    return true;
}

// Rivet's pictures in the order of a pack, each pixel in his own colours.
void PutInPackOrder(const std::vector<Picture> &drawn, std::vector<CharacterPicture> &pictures)
{
    for (int index = 0; index < PACK_MIN_PICTURES; ++index) {
        for (const Picture &p : drawn) {
            if (p.name != PackPictureName(index))
                continue;
            CharacterPicture picture;
            picture.width = p.canvas.width;
            picture.height = p.canvas.height;
            for (uint8_t colour : p.canvas.pixels) {
                const uint8_t *rgb = rivetPaletteRgb[colour & 15];
                picture.pixels.push_back(uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
            }
            pictures.push_back(picture);
        }
    }
}

bool WriteRivet(const std::string &path)
{
    std::vector<Picture> drawn, large;
    if (!DrawCharacter(kRivet, 1, drawn) || !DrawCharacter(kRivet, 2, large))
        return false;
    Character rivet;
    rivet.name = "Rivet";
    PutInPackOrder(drawn, rivet.pictures);
    PutInPackOrder(large, rivet.large);
    std::vector<unsigned char> pack = EncodePack(rivet);
    if (!WriteFile(path, std::vector<uint8_t>(pack.begin(), pack.end()))) {
        std::fprintf(stderr, "artwork: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

static bool WriteBitmaps(const std::vector<Picture> &pictures, const std::string &folder,
                         const uint8_t (*palette)[3])
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Picture &p : pictures) {
        std::string path = folder + "/" + p.name + ".bmp";
        if (!WriteFile(path, EncodeBmp(p.canvas, palette))) {
            std::fprintf(stderr, "artwork: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

// The folder of the set drawn at a scale: the 100 % pictures in the folder
// itself, the 200 % ones in its "200".
static std::string SetFolder(const std::string &folder, int scale)
{
    return scale == 1 ? folder : folder + "/" + std::to_string(100 * scale);
}

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--rivet")
        return WriteRivet(argv[2]) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--rivet-bitmaps") {
        for (int scale : kScales) {
            std::vector<Picture> rivet;
            if (!DrawCharacter(kRivet, scale, rivet) ||
                !WriteBitmaps(rivet, SetFolder(argv[2], scale), rivetPaletteRgb))
                return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: artwork <folder> | artwork --rivet <file> | "
                     "artwork --rivet-bitmaps <folder>\n");
        return 2;
    }
    for (int scale : kScales) {
        std::vector<Picture> pictures;
        if (!DrawAll(scale, pictures) || !WriteBitmaps(pictures, SetFolder(argv[1], scale), paletteRgb))
            return 1;
    }
    return 0;
}
