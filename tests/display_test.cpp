// Display and snapshots: the painting primitives pixel by pixel, the lattice
// views, and the BMP images read back from disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FileSizeLimit.h"
#include "TestLattice.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "display/BmpEncoder.h"
#include "display/CellPainting.h"
#include "display/Colour.h"
#include "display/KeptPicture.h"
#include "display/SnapshotStore.h"
#include "display/Surface.h"
#include "display/UF_Save.h"
#include "display/Views.h"

using namespace test_lattice;

namespace {

constexpr Colour kRed{255, 0, 0};
constexpr Colour kBlue{0, 0, 255};
constexpr Colour kGreen{0, 200, 0};

// One character a colour in the pictures below.
const std::vector<std::pair<char, Colour>> kLegend = {
    {'.', colours::kBlack},
    {'g', colours::kButtonFace},
    {'W', colours::kWhite},
    {'R', kRed},
    {'B', kBlue},
    {'N', colours::kNavy},
    {'A', colours::kAqua},
    {'G', colours::kPocketOutline},
    {'p', colours::kPocketFill},
    {'h', colours::kHole},
    {'e', kGreen},
};

// The pixels x0 .. x0 + w - 1 by y0 .. y0 + h - 1 as a picture, one row a line.
Picture region(const Surface& s, int x0, int y0, int w, int h) {
  Picture rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) {
      const Colour c = s.pixel(x, y);
      const auto it = std::find_if(kLegend.begin(), kLegend.end(),
                                   [c](const auto& entry) { return entry.second == c; });
      row += it == kLegend.end() ? '?' : it->first;
    }
    rows.push_back(row);
  }
  return rows;
}

// A surface whose top-left side x side pixels are black.
Surface black_surface(int side) {
  Surface s;
  for (int x = 0; x < side; ++x)
    for (int y = 0; y < side; ++y) s.set_pixel(x, y, colours::kBlack);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Painting primitives

// Cells and blocks: one pixel, four pixels, then bordered squares; the outline
// colour shows only from size 3 on.
TEST(Painting, CellsAndBlocksByTheirSize) {
  const struct {
    const char* name;
    std::function<void(Surface&)> paint;
    Picture expected;  // pixels 0..9 by 0..9
  } cases[] = {
      {"cell (2, 2) of size 1",
       [](Surface& s) { PaintCell(s, kRed, kBlue, 2, 2, 1); },
       {"..........", "..........", "..B.......", "..........", "..........", "..........",
        "..........", "..........", "..........", ".........."}},
      {"cell (2, 2) of size 2",
       [](Surface& s) { PaintCell(s, kRed, kBlue, 2, 2, 2); },
       {"..........", "..........", "..........", "...BB.....", "...BB.....", "..........",
        "..........", "..........", "..........", ".........."}},
      {"cell (2, 2) of size 3",
       [](Surface& s) { PaintCell(s, kRed, kBlue, 2, 2, 3); },
       {"..........", "..........", "..........", "..........", "....RRR...", "....RBR...",
        "....RRR...", "..........", "..........", ".........."}},
      {"cell (2, 1) of size 4",
       [](Surface& s) { PaintCell(s, kRed, kBlue, 2, 1, 4); },
       {"..........", ".....RRRR.", ".....RBBR.", ".....RBBR.", ".....RRRR.", "..........",
        "..........", "..........", "..........", ".........."}},
      {"block (2, 3) of 1 x 1 sites at Scale 3",
       [](Surface& s) { PaintBlock(s, kRed, kBlue, 2, 3, 3); },
       {"..........", "..........", "..........", "..........", "..........", "..........",
        "..........", "....RRR...", "....RBR...", "....RRR..."}},
      {"block (2, 1) of 2 x 2 sites at Scale 1",
       [](Surface& s) { PaintBlock(s, kRed, kBlue, 2, 1, 2); },
       {"..........", "...BB.....", "...BB.....", "..........", "..........", "..........",
        "..........", "..........", "..........", ".........."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s = black_surface(12);
    c.paint(s);
    EXPECT_EQ(region(s, 0, 0, 10, 10), c.expected);
    // The colours stay set for whatever paints next.
    EXPECT_EQ(s.outline_colour, kRed);
    EXPECT_EQ(s.fill_colour, kBlue);
    EXPECT_EQ(s.outline_width, 1);
  }
}

TEST(Painting, MarksAreClosedLinesOnePixelWiderThanTheCell) {
  const struct {
    const char* name;
    int i, j, size;
    Picture expected;  // pixels 0..8 by 0..6
  } cases[] = {
      {"size 1 at (2, 2)",
       2,
       2,
       1,
       {".........", ".........", "..N......", ".........", ".........", ".........", "........."}},
      {"size 2 at (2, 2)",
       2,
       2,
       2,
       {".........", ".........", ".........", "...NN....", "...NN....", ".........", "........."}},
      {"size 3 at (1, 1)",
       1,
       1,
       3,
       {".........", ".NNNN....", ".N..N....", ".N..N....", ".NNNN....", ".........", "........."}},
      {"size 3 at (2, 1), reaching onto the next cells",
       2,
       1,
       3,
       {".........", "....NNNN.", "....N..N.", "....N..N.", "....NNNN.", ".........", "........."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s = black_surface(12);
    s.fill_colour = kGreen;
    PaintMark(s, colours::kNavy, c.i, c.j, c.size);
    EXPECT_EQ(region(s, 0, 0, 9, 7), c.expected);
    EXPECT_EQ(s.outline_colour, colours::kNavy);
    EXPECT_EQ(s.fill_colour, kGreen) << "a mark leaves the fill colour alone";
  }
}

TEST(Painting, GridOfThreeByThreeSquaresOfFivePixels) {
  Surface s = black_surface(20);
  GridColours(s);
  EXPECT_EQ(s.outline_colour, colours::kWhite);
  EXPECT_EQ(s.fill_colour, colours::kButtonFace);
  PaintGrid(s, 3, 5);
  const std::string edge = ".WWWWWWWWWWWWWWW..";
  const std::string inside = ".WgggWWgggWWgggW..";
  const std::string none(18, '.');
  Picture expected = {none};
  for (int row = 0; row < 3; ++row)
    for (const std::string& line : {edge, inside, inside, inside, edge}) expected.push_back(line);
  expected.push_back(none);
  EXPECT_EQ(region(s, 0, 0, 18, 17), expected);

  Surface untouched = black_surface(20);
  GridColours(untouched);
  PaintGrid(untouched, 3, 0);
  EXPECT_EQ(region(untouched, 0, 0, 20, 20), region(black_surface(20), 0, 0, 20, 20));
}

// A cell of no pixels (Scale 0 on a lattice wider than the paint box) ends
// the program with exit status 1.
TEST(Painting, ASizeOfZeroHaltsTheProgram) {
  Surface s;
  EXPECT_THROW(PaintCell(s, kRed, kRed, 1, 1, 0), ProgramHalt);
  EXPECT_THROW(PaintBlock(s, kRed, kRed, 1, 1, 0), ProgramHalt);
  EXPECT_THROW(PaintMark(s, kRed, 1, 1, 0), ProgramHalt);
}

// ---------------------------------------------------------------------------
// Lattice views

TEST(Views, BlankViewIsABlackSquareInTheCurrentOutlineColour) {
  Surface s;  // button face
  s.outline_colour = kRed;
  BlankView(s, 3, 2);
  EXPECT_EQ(region(s, 0, 0, 9, 9), (Picture{
                                       "RRRRRRRgg",
                                       "R.....Rgg",
                                       "R.....Rgg",
                                       "R.....Rgg",
                                       "R.....Rgg",
                                       "R.....Rgg",
                                       "RRRRRRRgg",
                                       "ggggggggg",
                                       "ggggggggg",
                                   }));
  EXPECT_EQ(s.fill_colour, colours::kBlack);

  // Before the lattice size is known only pixel (0, 0) is painted.
  Surface before;
  before.outline_colour = kRed;
  BlankView(before, 0, 1);
  EXPECT_EQ(region(before, 0, 0, 3, 3), (Picture{"Rgg", "ggg", "ggg"}));
}

TEST(Views, SourceViewPaintsEveryHolePositionByItsReach) {
  // (1, 1) and (2, 2) reached, (2, 1) a pocket, (1, 2) a hole.
  ByteMatrix reach(2);
  reach.at(1, 1) = 2;
  reach.at(2, 1) = 0;
  reach.at(1, 2) = 1;
  reach.at(2, 2) = 2;
  const struct {
    const char* name;
    int h_l, Scale;
    Picture expected;  // pixels 0..7 by 0..7
  } cases[] = {
      // One pixel a position: the pocket shows only its near-black fill.
      {"h_l 1, Scale 1",
       1,
       1,
       {"........", ".Wp.....", ".hW.....", "........", "........", "........", "........",
        "........"}},
      // The pocket is a green square with a near-black centre.
      {"h_l 1, Scale 3",
       1,
       3,
       {"........", ".WWWGGG.", ".WWWGpG.", ".WWWGGG.", ".hhhWWW.", ".hhhWWW.", ".hhhWWW.",
        "........"}},
      {"h_l 2, Scale 1",
       2,
       1,
       {"........", ".WWpp...", ".WWpp...", ".hhWW...", ".hhWW...", "........", "........",
        "........"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s = black_surface(10);
    SourceView(s, reach, 2, c.h_l, c.Scale);
    EXPECT_EQ(region(s, 0, 0, 8, 8), c.expected);
  }
}

TEST(Views, LargestClusterRedOverAquaTurnsOnlyTheMarkedCells) {
  ByteMatrix map(3);
  map.at(1, 1) = 1;
  map.at(2, 2) = 1;
  map.at(3, 3) = 1;  // beyond L = 2: never painted
  Surface s = black_surface(12);
  PKlastView(s, map, 2, 3, colours::kAqua);
  const Picture aqua = {"........", ".AAA....", ".AAA....", ".AAA....",
                        "....AAA.", "....AAA.", "....AAA.", "........"};
  EXPECT_EQ(region(s, 0, 0, 8, 8), aqua);

  PKlastView(s, map, 2, 3, kRed);
  const Picture red = {"........", ".RRR....", ".RRR....", ".RRR....",
                       "....RRR.", "....RRR.", "....RRR.", "........"};
  EXPECT_EQ(region(s, 0, 0, 8, 8), red);
  EXPECT_EQ(region(s, 0, 7, 12, 5), Picture(5, std::string(12, '.')));

  // Nothing marked, nothing painted.
  Surface empty = black_surface(12);
  PKlastView(empty, ByteMatrix(2), 2, 3, kRed);
  EXPECT_EQ(region(empty, 0, 0, 12, 12), region(black_surface(12), 0, 0, 12, 12));
}

TEST(Views, TheSurfaceGrowsToHoldTheWholeLatticeAndKeepsItsPicture) {
  Surface s;
  EXPECT_EQ(s.width(), 301);
  s.set_pixel(300, 300, kRed);
  s.ensure_side(401);
  EXPECT_EQ(s.width(), 401);
  EXPECT_EQ(s.height(), 401);
  EXPECT_EQ(s.pixel(300, 300), kRed);
  EXPECT_EQ(s.pixel(400, 400), colours::kButtonFace);
  PaintCell(s, kBlue, kBlue, 400, 400, 1);
  EXPECT_EQ(s.pixel(400, 400), kBlue);
  s.ensure_side(201);  // never shrinks
  EXPECT_EQ(s.width(), 401);
}

// ---------------------------------------------------------------------------
// Snapshot images

class SnapshotTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(SnapshotTest, HeaderSizesAndBottomUpRowsReadBack) {
  Surface s = black_surface(10);
  s.set_pixel(0, 0, kRed);
  s.set_pixel(4, 0, kGreen);
  s.set_pixel(0, 2, kBlue);
  s.set_pixel(4, 2, Colour{10, 20, 30});
  s.set_pixel(2, 1, Colour{1, 2, 3});
  s.set_pixel(5, 0, colours::kWhite);  // outside the image
  SaveSnapshot(5, 3, s, "img", dir.path());

  const Bmp b = read_bmp(dir / "img.bmp");
  ASSERT_TRUE(b.loaded());
  EXPECT_EQ(b.bytes[0], 'B');
  EXPECT_EQ(b.bytes[1], 'M');
  const std::uint32_t row = 16;  // 5 x 3 bytes, padded to a multiple of 4
  EXPECT_EQ(b.u32(2), 54 + 3 * row);
  EXPECT_EQ(b.bytes.size(), 54 + 3 * row);
  EXPECT_EQ(b.u32(10), 54u);
  EXPECT_EQ(b.u32(14), 40u);
  EXPECT_EQ(b.width(), 5);
  EXPECT_EQ(b.height(), 3);
  EXPECT_EQ(b.u16(26), 1);
  EXPECT_EQ(b.u16(28), 24);
  EXPECT_EQ(b.u32(30), 0u);
  // The first row stored is the bottom row of the picture, blue first.
  EXPECT_EQ(b.bytes[54], 255);
  EXPECT_EQ(b.bytes[55], 0);
  EXPECT_EQ(b.bytes[56], 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(b.pixel(x, y), s.pixel(x, y)) << "(" << x << ", " << y << ")";
}

// Rows padded with zeros to four bytes; what lies beyond the picture is black.
TEST(BmpEncoder, RowsArePaddedWithZerosAndPixelsBeyondThePictureAreBlack) {
  Surface s;  // 301 x 301, button face
  s.set_pixel(300, 300, kRed);
  const int w = 303, h = 302;  // 909 bytes a row, padded to 912
  const BmpImage image = EncodeBmp(s, w, h);
  Bmp b;
  b.bytes.assign(image.bytes.get(), image.bytes.get() + image.size);
  ASSERT_EQ(b.bytes.size(), 54u + 302u * 912u);
  EXPECT_EQ(b.row_bytes(), 912u);
  EXPECT_EQ(b.pixel(0, 0), colours::kButtonFace);
  EXPECT_EQ(b.pixel(300, 300), kRed);
  for (const auto& [x, y] : {std::pair{301, 0}, {302, 300}, {0, 301}, {302, 301}})
    EXPECT_EQ(b.pixel(x, y), colours::kBlack) << "(" << x << ", " << y << ")";
  for (int row = 0; row < h; ++row)
    for (std::size_t k = 909; k < 912; ++k)
      EXPECT_EQ(b.bytes[54 + static_cast<std::size_t>(row) * 912 + k], 0) << "row " << row;
}

TEST_F(SnapshotTest, ALatticeOf200IsSavedWithRowAndColumnZero) {
  Surface s;
  BlankView(s, 200, 1);
  PaintCell(s, kRed, kRed, 1, 1, 1);
  PaintCell(s, kBlue, kBlue, 200, 200, 1);
  s.set_pixel(0, 0, kGreen);
  s.set_pixel(0, 200, colours::kNavy);
  SaveSnapshot(201, 201, s, "kanc0", dir.path());

  const Bmp b = read_bmp(dir / "kanc0.bmp");
  ASSERT_TRUE(b.loaded());
  EXPECT_EQ(b.width(), 201);
  EXPECT_EQ(b.height(), 201);
  EXPECT_EQ(b.bytes.size(), 54u + 201u * 604u);
  EXPECT_EQ(b.pixel(0, 0), kGreen);
  EXPECT_EQ(b.pixel(1, 1), kRed);
  EXPECT_EQ(b.pixel(200, 200), kBlue);
  EXPECT_EQ(b.pixel(0, 200), colours::kNavy);
  EXPECT_EQ(b.pixel(100, 100), colours::kBlack);
}

TEST_F(SnapshotTest, NamesAreCutToEightCharacters) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {"Pkanc5934", "Pkanc593.bmp"}, {"Pkanc10000", "Pkanc100.bmp"}, {"Pkanc462", "Pkanc462.bmp"},
      {"MaxClust", "MaxClust.bmp"},  {"kanc37", "kanc37.bmp"},       {"All", "All.bmp"},
  };
  Surface s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveSnapshot(3, 3, s, c.name, dir.path());
    EXPECT_EQ(dir.files(), std::vector<std::string>{c.file});
    std::filesystem::remove(dir / c.file);
  }
}

TEST_F(SnapshotTest, AnExistingFileIsReplacedWhole) {
  Surface s;
  SaveSnapshot(40, 40, s, "Matrix", dir.path());
  s.set_pixel(1, 1, kRed);
  SaveSnapshot(3, 3, s, "Matrix", dir.path());
  const Bmp b = read_bmp(dir / "Matrix.bmp");
  EXPECT_EQ(b.bytes.size(), 54u + 3u * 12u);
  EXPECT_EQ(b.width(), 3);
  EXPECT_EQ(b.pixel(1, 1), kRed);
}

TEST_F(SnapshotTest, AFailedWholeReplacementLeavesThePreviousImageWhole) {
  Surface s;
  SaveSnapshot(40, 40, s, "Matrix", dir.path());
  const Bmp before = read_bmp(dir / "Matrix.bmp");
  {
    // The new image (90 bytes) does not fit the disk beside the old one.
    const FileSizeLimit no_room(60);
    EXPECT_THROW(SaveSnapshot(3, 3, s, "Matrix", dir.path()), IoError);
  }
  EXPECT_EQ(read_bmp(dir / "Matrix.bmp").bytes, before.bytes);
  EXPECT_EQ(twins_in(dir.path()), std::vector<std::string>{});
  SaveSnapshot(3, 3, s, "Matrix", dir.path());
  EXPECT_EQ(read_bmp(dir / "Matrix.bmp").width(), 3);
  EXPECT_EQ(dir.files(), std::vector<std::string>{"Matrix.bmp"});
}

TEST_F(SnapshotTest, AFileThatCannotBeWrittenIsAnInputOutputError) {
  Surface s;
  // A directory stands where the image should go.
  std::filesystem::create_directory(dir / "All.bmp");
  try {
    SaveSnapshot(3, 3, s, "All", dir.path());
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("All.bmp"), std::string::npos) << e.what();
  }
  // A folder that does not exist.
  EXPECT_THROW(SaveSnapshot(3, 3, s, "no/such", dir.path()), IoError);
}

// ---------------------------------------------------------------------------
// Cells painted during an attempt, and the images kept of them

namespace {

// A surface whose pixels all differ from one another, so that a picture drawn
// from a wrong place shows.
Surface patterned_surface(int side) {
  Surface s;
  s.ensure_side(side);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      s.set_pixel(x, y,
                  Colour{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 13),
                         static_cast<std::uint8_t>(x ^ y)});
  return s;
}

}  // namespace

// A painting that keeps codes gives back, at every moment, exactly the picture
// that painting the cells on the surface shows: at any Scale, on a lattice of
// odd or even side, with a few colours (two codes a byte) or many (one a byte),
// whether the cells are also shown or not.
TEST(CellPainting, KeptImagesAreThePaintedPicturePixelForPixel) {
  const struct {
    const char* name;
    int L;
    int Scale;
    int colours;
  } cases[] = {
      {"L 13, one pixel a cell", 13, 1, 10},  {"L 14, two pixels a cell", 14, 2, 10},
      {"L 9, three pixels a cell", 9, 3, 10}, {"L 8, five pixels a cell", 8, 5, 3},
      {"L 12, twenty colours", 12, 1, 20},    {"L 11, twenty colours, Scale 4", 11, 4, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int side = c.L * c.Scale + 1;
    Surface shown = patterned_surface(side);
    Surface hidden = patterned_surface(side);
    CellPainting both(&shown, c.Scale, true, true, c.L + 2);
    CellPainting kept(&hidden, c.Scale, false, true, 400);
    std::mt19937 gen(static_cast<unsigned>(c.L * 100 + c.Scale));
    for (int attempt = 0; attempt < 2; ++attempt) {
      both.begin(c.L);
      kept.begin(c.L);
      for (int n = 0; n < 3 * c.L * c.L; ++n) {
        const int i = static_cast<int>(gen() % c.L) + 1;
        const int j = static_cast<int>(gen() % c.L) + 1;
        const auto k = static_cast<std::uint8_t>(gen() % c.colours);
        const Colour colour{static_cast<std::uint8_t>(k * 11), 200, static_cast<std::uint8_t>(k)};
        both.paint(i, j, both.ink(colour));
        kept.paint(i, j, kept.ink(colour));
        if (n % (c.L * c.L / 2) == 0) {
          const RgbPicture want = RgbPicture::copy_of(shown, side, side);
          ASSERT_TRUE(both.image().pixels() == want) << "attempt " << attempt << ", cell " << n;
          ASSERT_TRUE(kept.image().pixels() == want) << "attempt " << attempt << ", cell " << n;
        }
      }
      both.end();
      kept.end();
      // What painting left as the current colours, the picture that was not
      // painted has too.
      EXPECT_EQ(hidden.outline_colour, shown.outline_colour);
      EXPECT_EQ(hidden.fill_colour, shown.fill_colour);
      EXPECT_EQ(hidden.outline_width, shown.outline_width);
      // The next attempt begins on the picture as the first left it.
      hidden = shown;
    }
  }
}

TEST(CellPainting, PaintingNothingLeavesThePictureAsItWas) {
  Surface s = patterned_surface(40);
  const Surface before = s;
  CellPainting none(&s, 2, false, false, 21);
  EXPECT_FALSE(none.paints());
  none.begin(19);
  none.paint(3, 4, none.ink(kRed));
  none.end();
  EXPECT_EQ(region(s, 0, 0, 40, 40), region(before, 0, 0, 40, 40));
  // Its colours are those painting the cell would have left.
  EXPECT_EQ(s.outline_colour, kRed);
  EXPECT_EQ(s.fill_colour, kRed);
}

// A cell of 0 pixels halts the program whether the cells are shown or not.
TEST(CellPainting, ACellOfZeroPixelsHaltsTheProgramShownOrNot) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "not shown");
    Surface s;
    CellPainting painting(&s, 0, shown, !shown, 7);
    ASSERT_TRUE(painting.paints());
    painting.begin(5);
    EXPECT_THROW(painting.paint(1, 1, painting.ink(kRed)), ProgramHalt);
  }
}

class SnapshotStoreTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::vector<std::string> written;
  std::function<void(const std::string&)> note() {
    return [this](const std::string& f) { written.push_back(f); };
  }
};

// The last picture kept under a file name is the one written, once; the
// files come in the order of their names and the store is empty afterwards.
TEST_F(SnapshotStoreTest, TheLastPictureKeptUnderAFileNameIsWrittenOnce) {
  Surface s;
  s.set_pixel(1, 1, kRed);
  SnapshotStore store;
  store.keep("kanc1", KeptPicture::copy_of(s, 3, 3));
  store.keep("Pkanc5934", KeptPicture::copy_of(s, 3, 3));
  s.set_pixel(1, 1, kBlue);
  store.keep("Pkanc5937", KeptPicture::copy_of(s, 4, 4));  // the same file, Pkanc593.bmp
  store.keep("kanc0", KeptPicture::copy_of(s, 2, 2));
  EXPECT_EQ(store.size(), 3u);
  EXPECT_TRUE(dir.files().empty());

  store.flush(dir.path(), note());
  EXPECT_EQ(written, (std::vector<std::string>{"Pkanc593.bmp", "kanc0.bmp", "kanc1.bmp"}));
  std::vector<std::string> files = dir.files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, written);
  const Bmp p = read_bmp(dir / "Pkanc593.bmp");
  EXPECT_EQ(p.width(), 4);
  EXPECT_EQ(p.pixel(1, 1), kBlue);
  EXPECT_EQ(read_bmp(dir / "kanc1.bmp").pixel(1, 1), kRed);
  // A picture is kept as it was when it was kept.
  EXPECT_EQ(read_bmp(dir / "kanc1.bmp").width(), 3);
  EXPECT_EQ(store.size(), 0u);
  written.clear();
  store.flush(dir.path(), note());
  EXPECT_TRUE(written.empty());
}

// A file that cannot be written keeps none of the others from being written;
// the failure is raised once they are, and names the file.
TEST_F(SnapshotStoreTest, AFileThatCannotBeWrittenKeepsNoOtherFromBeingWritten) {
  Surface s;
  SnapshotStore store;
  for (const char* name : {"kanc0", "kanc1", "kanc2"})
    store.keep(name, KeptPicture::copy_of(s, 3, 3));
  std::filesystem::create_directory(dir / "kanc1.bmp");  // stands where the image should go
  try {
    store.flush(dir.path(), note());
    ADD_FAILURE() << "no error";
  } catch (const IoError& e) {
    EXPECT_NE(std::string(e.what()).find("kanc1.bmp"), std::string::npos) << e.what();
  }
  EXPECT_EQ(written, (std::vector<std::string>{"kanc0.bmp", "kanc2.bmp"}));
  EXPECT_TRUE(read_bmp(dir / "kanc2.bmp").loaded());
  EXPECT_EQ(twins_in(dir.path()), std::vector<std::string>{});
}

// While the picture is not drawn, the views change no pixel and leave the
// current colours that drawing them leaves.
TEST(Views, UndrawnViewsKeepOnlyTheirColours) {
  ByteMatrix reach(4);
  const Picture positions = {"..#.", "#...", "....", "..#."};
  for (int I = 1; I <= 4; ++I)
    for (int J = 1; J <= 4; ++J) reach.at(I, J) = at(positions, I, J) == '#' ? 1 : 2;
  ByteMatrix none(4);
  ByteMatrix some(4);
  some.at(2, 3) = 1;
  const struct {
    const char* name;
    std::function<void(Surface&)> view;
  } cases[] = {
      {"source view, one pixel a position", [&](Surface& s) { SourceView(s, reach, 4, 1, 1); }},
      {"source view, a pocket last",
       [&](Surface& s) {
         reach.at(4, 4) = 0;
         SourceView(s, reach, 4, 1, 1);
         reach.at(4, 4) = 2;
       }},
      {"source view, blocks of 3 x 2 pixels", [&](Surface& s) { SourceView(s, reach, 4, 3, 2); }},
      {"cluster view, one cell", [&](Surface& s) { PKlastView(s, some, 4, 1, colours::kAqua); }},
      {"cluster view, no cell", [&](Surface& s) { PKlastView(s, none, 4, 1, colours::kAqua); }},
      {"cluster view, Scale 3", [&](Surface& s) { PKlastView(s, some, 4, 3, kRed); }},
      {"blank view", [&](Surface& s) { BlankView(s, 4, 2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface drawn = patterned_surface(40);
    drawn.outline_colour = kGreen;
    drawn.fill_colour = kBlue;
    Surface undrawn = drawn;
    undrawn.set_drawing(false);
    c.view(drawn);
    c.view(undrawn);
    undrawn.set_drawing(true);
    EXPECT_EQ(undrawn.outline_colour, drawn.outline_colour);
    EXPECT_EQ(undrawn.fill_colour, drawn.fill_colour);
    EXPECT_EQ(undrawn.outline_width, drawn.outline_width);
    const Surface untouched = patterned_surface(40);
    EXPECT_TRUE(RgbPicture::copy_of(undrawn, 40, 40) == RgbPicture::copy_of(untouched, 40, 40));
  }
}
