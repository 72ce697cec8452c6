// The library's pictures as the engine and its users rely on them: 4-bit
// bitmaps with the sixteen standard colours, black only as the transparent
// colour around navy outlines, every frame on one ground row, face cells
// that drop into the pose pictures without a seam, bubbles whose tail and
// text rectangle lie where the bubble code expects them, and committed
// files that the generator reproduces byte for byte. All of it holds for
// the 100 % set and for the 200 % one, whose lengths are twice as many
// pixels, and the 200 % set is a finer drawing of the same figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "charactersheet.h"
#include "faces.h"
#include "pack.h"

namespace {

const uint8_t kBlack = 0, kNavy = 4, kWhite = 15;

// A set of pictures: the folder it lies in and how many pixels a 100 %
// pixel is there.
struct Set {
  std::string folder;
  int scale;
};

std::vector<Set> LibrarySets() {
  return {{ARTWORK_RESOURCES, 1}, {std::string(ARTWORK_RESOURCES) + "/200", 2}};
}

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // palette indices, top row first
  uint8_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

std::string PicturePath(const Set& set, const std::string& name) {
  return set.folder + "/" + name + ".bmp";
}

// Reads an uncompressed 4-bit bitmap; reports what is wrong with the
// header instead of pixels when it is not one.
bool ReadBitmap(const std::string& path, Bitmap& bmp, std::string& error) {
  std::vector<uint8_t> b = ReadBytes(path);
  if (b.size() < 118) return error = "too short", false;
  if (b[0] != 'B' || b[1] != 'M') return error = "no BM signature", false;
  if (Le(b, 2, 4) != b.size()) return error = "file size field", false;
  if (Le(b, 14, 4) != 40) return error = "not a BITMAPINFOHEADER", false;
  if (Le(b, 26, 2) != 1 || Le(b, 28, 2) != 4) return error = "not one plane of 4 bits", false;
  if (Le(b, 30, 4) != 0) return error = "compressed", false;
  if (Le(b, 46, 4) != 0 && Le(b, 46, 4) != 16) return error = "colour count", false;
  bmp.width = int(Le(b, 18, 4));
  bmp.height = int(Le(b, 22, 4));
  const uint32_t offset = Le(b, 10, 4);
  const size_t rowBytes = ((size_t(bmp.width) * 4 + 31) / 32) * 4;
  if (offset != 118 || b.size() != offset + rowBytes * bmp.height) return error = "pixel data size", false;
  bmp.pixels.assign(size_t(bmp.width) * bmp.height, 0);
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x) {
      uint8_t byte = b[offset + (bmp.height - 1 - y) * rowBytes + x / 2];
      bmp.pixels[size_t(y) * bmp.width + x] = (x % 2 == 0) ? byte >> 4 : byte & 0x0F;
    }
  return true;
}

Bitmap Load(const Set& set, const std::string& name) {
  Bitmap bmp;
  std::string error;
  EXPECT_TRUE(ReadBitmap(PicturePath(set, name), bmp, error)) << PicturePath(set, name) << ": " << error;
  return bmp;
}

std::vector<std::string> FrameNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 8; ++i) names.push_back("tul2r" + std::to_string(i));
  for (int i = 1; i <= 8; ++i) names.push_back("tur2l" + std::to_string(i));
  for (const char* n : {"tultn1", "tultn2", "turtn1", "turtn2"}) names.push_back(n);
  for (int i = 1; i <= 8; ++i) names.push_back("pose0" + std::to_string(i));
  return names;
}

struct Expected {
  std::string name;
  int width, height;
};

std::vector<Expected> AllPictures(int scale) {
  std::vector<Expected> all;
  for (const std::string& n : FrameNames()) all.push_back({n, 130 * scale, 130 * scale});
  all.push_back({"bubleft", 160 * scale, 95 * scale});
  all.push_back({"bubright", 160 * scale, 95 * scale});
  all.push_back({"expresns", 54 * scale, 87 * scale});
  return all;
}

TEST(ArtworkFormat, EveryPictureIsA4BitBitmapOfItsSizeWithTheStandardPalette) {
  const uint8_t palette[16][3] = {
      {0, 0, 0},   {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
      {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0}, {255, 255, 0},
      {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
  };
  for (const Set& set : LibrarySets())
    for (const Expected& e : AllPictures(set.scale)) {
      SCOPED_TRACE(PicturePath(set, e.name));
      Bitmap bmp = Load(set, e.name);
      EXPECT_EQ(bmp.width, e.width);
      EXPECT_EQ(bmp.height, e.height);
      std::vector<uint8_t> b = ReadBytes(PicturePath(set, e.name));
      ASSERT_GE(b.size(), 118u);
      for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(b[54 + 4 * i + 2], palette[i][0]) << "red of colour " << i;
        EXPECT_EQ(b[54 + 4 * i + 1], palette[i][1]) << "green of colour " << i;
        EXPECT_EQ(b[54 + 4 * i + 0], palette[i][2]) << "blue of colour " << i;
      }
    }
}

// Black is transparent: whatever is drawn meets it only with a navy
// outline, so no black line is ever part of the picture.
TEST(ArtworkOutline, EveryPixelBesideTransparentBlackIsNavy) {
  for (const Set& set : LibrarySets())
    for (const Expected& e : AllPictures(set.scale)) {
      SCOPED_TRACE(PicturePath(set, e.name));
      Bitmap bmp = Load(set, e.name);
      int faults = 0;
      for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x) {
          uint8_t c = bmp.At(x, y);
          if (c == kBlack || c == kNavy) continue;
          const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
          for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            bool black = nx >= 0 && ny >= 0 && nx < bmp.width && ny < bmp.height && bmp.At(nx, ny) == kBlack;
            if (black && faults++ < 5) ADD_FAILURE() << "colour " << int(c) << " at (" << x << ", " << y << ") meets black";
          }
        }
      EXPECT_EQ(faults, 0);
    }
}

// The lowest drawn row of every frame of a set, which must be the same for
// all of them.
int GroundRow(const Set& set) {
  int ground = -1;
  for (const std::string& name : FrameNames()) {
    SCOPED_TRACE(PicturePath(set, name));
    Bitmap bmp = Load(set, name);
    int lowest = -1;
    for (int y = 0; y < bmp.height; ++y)
      for (int x = 0; x < bmp.width; ++x)
        if (bmp.At(x, y) != kBlack) lowest = y;
    if (ground < 0) ground = lowest;
    EXPECT_EQ(lowest, ground);
  }
  return ground;
}

// At 200 % he stands on the lower of the two rows the 100 % ground row
// becomes, so the engine places both sets on the same line; the top and
// side edges of every frame stay clear.
TEST(ArtworkFrames, EveryFrameStandsOnTheSameGroundRowWithinThePicture) {
  std::vector<Set> sets = LibrarySets();
  int ground = GroundRow(sets[0]);
  EXPECT_GT(ground, 120);
  EXPECT_EQ(GroundRow(sets[1]), 2 * ground + 1);
  for (const Set& set : sets)
    for (const std::string& name : FrameNames()) {
      SCOPED_TRACE(PicturePath(set, name));
      Bitmap bmp = Load(set, name);
      for (int i = 0; i < bmp.width; ++i) {
        EXPECT_EQ(bmp.At(i, 0), kBlack);
        EXPECT_EQ(bmp.At(0, i), kBlack);
        EXPECT_EQ(bmp.At(bmp.width - 1, i), kBlack);
      }
    }
}

Bitmap Cell(const Bitmap& sheet, int shape, int pose, int scale) {
  const int size = art::kCellSize * scale, pitch = art::kCellPitch * scale;
  Bitmap cell;
  cell.width = cell.height = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) cell.pixels.push_back(sheet.At((shape - 1) * pitch + x, pose * pitch + y));
  return cell;
}

Bitmap Crop(const Bitmap& bmp, art::CellPoint at, int scale) {
  const int size = art::kCellSize * scale;
  Bitmap cell;
  cell.width = cell.height = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) cell.pixels.push_back(bmp.At(at.x * scale + x, at.y * scale + y));
  return cell;
}

TEST(ArtworkFaces, SheetSeparatorsAreWhite) {
  for (const Set& set : LibrarySets()) {
    SCOPED_TRACE(set.folder);
    Bitmap sheet = Load(set, "expresns");
    const int size = art::kCellSize * set.scale, pitch = art::kCellPitch * set.scale;
    for (int y = 0; y < sheet.height; ++y)
      for (int x = 0; x < sheet.width; ++x)
        if (x % pitch >= size || y % pitch >= size) {
          EXPECT_EQ(sheet.At(x, y), kWhite) << "(" << x << ", " << y << ")";
        }
  }
}

// Shapes 2 and 5 are the pose's own eye and mouth; shapes 1, 3 and 4 differ
// from them but keep the cell's outer ring (a pixel wide at 100 %, two at
// 200 %), so a blink or a word shows no seam; the two open mouths differ
// from each other; a cell lies wholly on the face, so it holds no
// transparent black.
void ExpectCellsMatchThePoses(const Set& set) {
  Bitmap sheet = Load(set, "expresns");
  const int size = art::kCellSize * set.scale, ring = set.scale;
  for (int pose = 0; pose < art::kPoseCount; ++pose) {
    SCOPED_TRACE("pose " + std::to_string(pose));
    Bitmap picture = Load(set, "pose0" + std::to_string(pose + 1));
    const struct {
      int shape;
      art::CellPoint at;
      int restShape;
    } cells[] = {
        {1, art::eyeOffsets[pose], 2},
        {2, art::eyeOffsets[pose], 2},
        {3, art::mouthOffsets[pose], 5},
        {4, art::mouthOffsets[pose], 5},
        {5, art::mouthOffsets[pose], 5},
    };
    for (const auto& c : cells) {
      SCOPED_TRACE("shape " + std::to_string(c.shape));
      Bitmap cell = Cell(sheet, c.shape, pose, set.scale);
      Bitmap own = Crop(picture, c.at, set.scale);
      if (c.shape == c.restShape) {
        EXPECT_EQ(cell.pixels, own.pixels);
      } else {
        EXPECT_NE(cell.pixels, own.pixels);
      }
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          EXPECT_NE(cell.At(x, y), kBlack) << "(" << x << ", " << y << ")";
          bool inRing = x < ring || y < ring || x >= size - ring || y >= size - ring;
          if (inRing) {
            EXPECT_EQ(cell.At(x, y), own.At(x, y)) << "seam at (" << x << ", " << y << ")";
          }
        }
    }
    EXPECT_NE(Cell(sheet, 3, pose, set.scale).pixels, Cell(sheet, 4, pose, set.scale).pixels);
  }
}

TEST(ArtworkFaces, CellsMatchEveryPosePicture) {
  for (const Set& set : LibrarySets()) {
    SCOPED_TRACE(set.folder);
    ExpectCellsMatchThePoses(set);
  }
}

TEST(ArtworkFaces, EyeAndMouthCellsDoNotOverlap) {
  for (int pose = 0; pose < art::kPoseCount; ++pose) {
    art::CellPoint e = art::eyeOffsets[pose], m = art::mouthOffsets[pose];
    bool apart = e.x + art::kCellSize <= m.x || m.x + art::kCellSize <= e.x ||
                 e.y + art::kCellSize <= m.y || m.y + art::kCellSize <= e.y;
    EXPECT_TRUE(apart) << "pose " << pose;
  }
}

// The tail's tip: at 100 % the outermost drawn column holds exactly rows 49
// to 51, at 200 % the outermost two hold rows 98 to 102, a tip centred on
// row 100. The line is written into the rectangle 120 pixels wide from row
// 26, 10 pixels away from the tail side (all twice at 200 %); down to the
// bottom outline (the rectangle's last two rows lie below the 95-row
// picture) it is all white.
TEST(ArtworkBubbles, TailTipAndTextRectangle) {
  const struct {
    const char* name;
    int tipColumn, outerColumn, textLeft;
  } bubbles[] = {
      {"bubleft", 1, 0, 30},
      {"bubright", 158, 159, 10},
  };
  for (const Set& set : LibrarySets())
    for (const auto& b : bubbles) {
      SCOPED_TRACE(PicturePath(set, b.name));
      const int k = set.scale, tipRow = 50 * k;
      Bitmap bmp = Load(set, b.name);
      for (int y = 0; y < bmp.height; ++y)
        for (int i = 0; i < k; ++i) {
          EXPECT_EQ(bmp.At(b.outerColumn * k + i, y), kBlack) << "row " << y;
          bool tip = y >= tipRow - k && y <= tipRow + k;
          EXPECT_EQ(bmp.At(b.tipColumn * k + i, y) != kBlack, tip) << "row " << y;
        }
      EXPECT_EQ(bmp.At(b.tipColumn * k, tipRow), kNavy);
      for (int y = 26 * k; y < 94 * k; ++y)
        for (int x = b.textLeft * k; x < (b.textLeft + 120) * k; ++x)
          ASSERT_EQ(bmp.At(x, y), kWhite) << "(" << x << ", " << y << ")";
      EXPECT_EQ(bmp.At(0, 0), kBlack);
      EXPECT_EQ(bmp.At(bmp.width - 1, bmp.height - 1), kBlack);
    }
}

// The 200 % picture is the same figure in the same place: each pixel drawn
// in one picture lies within a 100 % pixel of one drawn in the other. It is
// a drawing of its own, not an enlargement: some four pixels that one 100 %
// pixel becomes differ.
TEST(ArtworkLarge, EachPictureIsAFinerDrawingOfTheSameFigure) {
  std::vector<Set> sets = LibrarySets();
  for (const Expected& e : AllPictures(1)) {
    SCOPED_TRACE(e.name);
    Bitmap small = Load(sets[0], e.name), large = Load(sets[1], e.name);
    ASSERT_EQ(large.width, 2 * small.width);
    ASSERT_EQ(large.height, 2 * small.height);
    // whether anything is drawn in the square of 100 % pixels x0..x1, y0..y1
    auto drawnIn = [](const Bitmap& bmp, int scale, int x0, int y0, int x1, int y1) {
      for (int y = std::max(y0 * scale, 0); y < std::min((y1 + 1) * scale, bmp.height); ++y)
        for (int x = std::max(x0 * scale, 0); x < std::min((x1 + 1) * scale, bmp.width); ++x)
          if (bmp.At(x, y) != kBlack) return true;
      return false;
    };
    int strays = 0, lost = 0;
    bool finer = false;
    for (int y = 0; y < large.height; ++y)
      for (int x = 0; x < large.width; ++x)
        if (large.At(x, y) != kBlack && !drawnIn(small, 1, x / 2 - 1, y / 2 - 1, x / 2 + 1, y / 2 + 1) &&
            strays++ < 5)
          ADD_FAILURE() << "(" << x << ", " << y << ") drawn at 200 % is far from the 100 % figure";
    for (int y = 0; y < small.height; ++y)
      for (int x = 0; x < small.width; ++x) {
        if (small.At(x, y) != kBlack && !drawnIn(large, 2, x - 1, y - 1, x + 1, y + 1) && lost++ < 5)
          ADD_FAILURE() << "(" << x << ", " << y << ") drawn at 100 % is far from the 200 % figure";
        uint8_t c = large.At(2 * x, 2 * y);
        finer = finer || c != large.At(2 * x + 1, 2 * y) || c != large.At(2 * x, 2 * y + 1) ||
                c != large.At(2 * x + 1, 2 * y + 1);
      }
    EXPECT_EQ(strays, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(finer) << "an enlargement of the 100 % picture";
  }
}

TEST(ArtworkGenerator, ReproducesTheCommittedPicturesByteForByte) {
  const std::string dir = ::testing::TempDir() + "artwork_out_" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  ASSERT_EQ(std::system(("'" + std::string(ARTWORK_GENERATOR) + "' '" + dir + "'").c_str()), 0);
  const Set madeSets[] = {{dir, 1}, {dir + "/200", 2}};
  for (const Set& committedSet : LibrarySets()) {
    const Set& madeSet = madeSets[committedSet.scale - 1];
    for (const Expected& e : AllPictures(committedSet.scale)) {
      std::vector<uint8_t> made = ReadBytes(PicturePath(madeSet, e.name));
      std::vector<uint8_t> committed = ReadBytes(PicturePath(committedSet, e.name));
      EXPECT_FALSE(made.empty()) << PicturePath(madeSet, e.name);
      EXPECT_TRUE(made == committed) << PicturePath(committedSet, e.name) << " differs from what the generator draws";
    }
  }
  if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
}

// Rivet: the generator makes the committed pack byte for byte; the library
// takes it; his face cells drop into his poses; he stands on Tumbo's ground
// row; and none of Tumbo's skin, shirt or trouser colours is his.
TEST(ArtworkRivet, ReproducesTheCommittedPackOfAFigureInHisOwnColours) {
  const std::string made = ::testing::TempDir() + "rivet_" + std::to_string(::getpid()) + ".tch";
  ASSERT_EQ(std::system(("'" + std::string(ARTWORK_GENERATOR) + "' --rivet '" + made + "'").c_str()), 0);
  std::vector<uint8_t> pack = ReadBytes(made);
  std::remove(made.c_str());
  EXPECT_TRUE(pack == ReadBytes(RIVET_PACK)) << "characters/rivet.tch differs from what the generator draws";

  Character rivet;
  std::string refusal;
  ASSERT_TRUE(DecodePack(pack.data(), pack.size(), &rivet, &refusal)) << refusal;
  EXPECT_EQ(rivet.name, "Rivet");
  EXPECT_EQ(rivet.pictures.size(), size_t(PACK_MIN_PICTURES)) << "he speaks in the library's bubbles";
  EXPECT_TRUE(FaceCellWarnings(rivet.pictures).empty());
  for (int i = 0; i < PACK_FRAME_COUNT; ++i) {
    const CharacterPicture& frame = rivet.pictures[i];
    int lowest = -1;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        uint32_t colour = frame.pixels[size_t(y) * frame.width + x];
        if (colour != 0) lowest = y;
        EXPECT_TRUE(colour != 0xFFFF00 && colour != 0xFF0000 && colour != 0x0000FF)
            << PackPictureName(i) << " at " << x << ", " << y;
      }
    EXPECT_EQ(lowest, 126) << PackPictureName(i);
  }
}

// His pictures as bitmaps, both sets: he stands on the ground row of each,
// and his face cells drop into his poses as Tumbo's do.
TEST(ArtworkRivet, BothSetsStandOnTheGroundAndKeepTheirFaceCells) {
  const std::string dir = ::testing::TempDir() + "rivet_bitmaps_" + std::to_string(::getpid());
  ASSERT_EQ(std::system(("'" + std::string(ARTWORK_GENERATOR) + "' --rivet-bitmaps '" + dir + "'").c_str()), 0);
  for (const Set& set : {Set{dir, 1}, Set{dir + "/200", 2}}) {
    SCOPED_TRACE(set.folder);
    EXPECT_EQ(GroundRow(set), 127 * set.scale - 1);
    ExpectCellsMatchThePoses(set);
  }
  if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir;
}

}  // namespace
