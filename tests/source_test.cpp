// Source lattice: random hole placement in the hole-position matrix, its
// clearing, and the analysis that accepts or rejects a placement.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "FakeWindow.h"
#include "TestLattice.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "base/Random.h"
#include "base/Real48.h"
#include "display/Colour.h"
#include "display/Surface.h"
#include "runapi/BusyDelay.h"
#include "runapi/LatticeLimits.h"
#include "runapi/RunProblem.h"
#include "runapi/SimParams.h"
#include "source/Analysis.h"
#include "source/Holes.h"
#include "source/Reach.h"

using namespace test_lattice;

namespace {

// Sums the entries over the whole table, so the result is a count of holes only while the entries
// are 0 and 1; a 2, as in the reach matrix, would count twice.
int ones_in_table(const ByteMatrix& m) {
  int n = 0;
  for (int I = 1; I <= m.side(); ++I)
    for (int J = 1; J <= m.side(); ++J) n += m.at(I, J);
  return n;
}

// The hole panel's share per mille, as stored.
double per_mille(int v) {
  // Rounding to Real48 gives the tests the same slightly shifted value the program holds: 350
  // becomes 0.349999999999909, not 0.35. Expected shares and limits go through the same rounding
  // so that they can be compared exactly.
  return to_real48(v * 0.001);
}

// Fills just the fields that placement and clearing are tested with. L0 keeps its default, which
// leaves the 16-bit limit on the hole count in force. The one centre value serves for both
// coordinates.
TSimParams hole_params(int side, std::int32_t kol_hole_pos, double H_c0, int centre) {
  TSimParams p;
  p.kol_hole_side = static_cast<std::uint16_t>(side);
  p.kol_hole_pos = kol_hole_pos;
  p.H_c0 = H_c0;
  p.Centr_hole_i = p.Centr_hole_j = static_cast<std::uint16_t>(centre);
  return p;
}

}  // namespace

// ---------------------------------------------------------------------------
// Hole placement

TEST(PlaceHoles, PlacesExactlyTheWantedDistinctHolesAndNeverAtTheCentre) {
  // kol_hole is the expected count, H_c0 x kol_hole_pos rounded to the nearest whole number.
  // Truncation would fail here: 0.349999999999909 x 400 is just below 140.
  const struct {
    const char* name;
    int side;
    std::int32_t kol_hole_pos;
    double H_c0;
    int centre;
    std::int32_t kol_hole;
  } cases[] = {
      {"hole size entered as 0", 6, 0, per_mille(350), 3, 0},
      {"H_c0 of 0", 6, 36, 0.0, 3, 0},
      {"one hole", 7, 49, to_real48(1.0 / 49), 4, 1},
      {"350 per mille of 400 positions", 20, 400, per_mille(350), 10, 140},
      {"every position but the centre", 5, 25, per_mille(960), 3, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSimParams p = hole_params(c.side, c.kol_hole_pos, c.H_c0, c.centre);
    int readings = 0;
    // The callback stands in for the reading a reseed takes its value from. It counts its calls
    // and returns 5003, 5006 and so on, so readings ends up as the number of reseeds.
    RandomGenerator rng([&readings] { return static_cast<std::uint32_t>(5000 + 3 * ++readings); });
    // A known starting state lets the cases without holes show that the generator was neither
    // reseeded nor drawn from.
    rng.set_state(777);
    ByteMatrix BhM(c.side);
    place_holes(BhM, p, rng);

    EXPECT_EQ(p.kol_hole, c.kol_hole);
    // Each hole set a free position: as many ones as holes, all in the square.
    int in_square = 0;
    for (int I = 1; I <= c.side; ++I)
      for (int J = 1; J <= c.side; ++J) in_square += BhM.at(I, J);
    EXPECT_EQ(in_square, c.kol_hole);
    EXPECT_EQ(ones_in_table(BhM), c.kol_hole);
    EXPECT_EQ(BhM.at(c.centre, c.centre), 0);
    // The generator is reseeded once before each hole, and only then.
    EXPECT_EQ(readings, c.kol_hole);
    if (c.kol_hole == 0) {
      EXPECT_EQ(rng.state(), 777u) << "nothing may be drawn";
    }
  }
}

// A hole goes where the first draws after the reseed point, I first, then J;
// a draw that hits the centre is redrawn from the same generator, without a
// new reseed.
TEST(PlaceHoles, DrawsIThenJAndRedrawsTheCentreWithoutReseeding) {
  const int side = 9, centre = 5;
  struct Draws {
    std::uint32_t seed;
    int I, J;  // where the hole lands
  };
  // Seeds whose first draw is an off-centre position with I != J, and whose
  // first draw is the centre.
  auto find = [&](bool first_at_centre) {
    // The loop has no upper bound and ends by returning the first seed that fits. Each candidate
    // starts a fresh generator, so draws made for one seed do not affect the next.
    for (std::uint32_t seed = 1000;; ++seed) {
      RandomGenerator g([] { return 0u; });
      g.set_state(seed);
      const int I = static_cast<int>(g.r(side)) + 1;
      const int J = static_cast<int>(g.r(side)) + 1;
      const bool at_centre = I == centre && J == centre;
      if (first_at_centre != at_centre) continue;
      if (!first_at_centre && I != J) return Draws{seed, I, J};
      if (first_at_centre) {
        // The third and fourth draws of the same generator are where the hole must land. Had the
        // placement reseeded after hitting the centre, it would draw the centre again. Requiring
        // I2 != J2 also rules out a second hit on (5, 5).
        const int I2 = static_cast<int>(g.r(side)) + 1;
        const int J2 = static_cast<int>(g.r(side)) + 1;
        if (I2 != J2) return Draws{seed, I2, J2};
      }
    }
  };
  for (bool first_at_centre : {false, true}) {
    SCOPED_TRACE(first_at_centre ? "first draw at the centre" : "first draw off the centre");
    const Draws d = find(first_at_centre);
    TSimParams p = hole_params(side, side * side, to_real48(1.0 / 81), centre);
    // The reseed before the hole reads this seed, which puts the generator in the state that find
    // started from; no set_state is needed here.
    RandomGenerator rng([seed = d.seed] { return seed; });
    ByteMatrix BhM(side);
    place_holes(BhM, p, rng);
    ASSERT_EQ(p.kol_hole, 1);
    EXPECT_EQ(BhM.at(d.I, d.J), 1);
    EXPECT_EQ(ones_in_table(BhM), 1);
  }
}

// The first case wants 25 holes where 24 positions are available, the second 80000 where the limit
// is 65535. Both must throw before the first hole is set, so the matrix is still empty afterwards.
TEST(PlaceHoles, HolesThatCannotBePlacedAreRefusedInsteadOfSearchedForEver) {
  const struct {
    const char* name;
    int side;
    double H_c0;
  } cases[] = {
      {"every position, the centre included", 5, 1.0},
      {"more than a 16-bit count", 400, per_mille(500)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSimParams p = hole_params(c.side, c.side * c.side, c.H_c0, c.side / 2);
    RandomGenerator rng([] { return 1u; });
    ByteMatrix BhM(c.side);
    EXPECT_THROW(place_holes(BhM, p, rng), RangeError);
    EXPECT_EQ(ones_in_table(BhM), 0);
  }
  // The arguments are the holes wanted, the positions and the largest count allowed. The holes
  // must be fewer than the positions, since the centre stays free, and may equal the limit: 24 of
  // 25 fits, 25 of 25 does not.
  EXPECT_TRUE(holes_fit(24, 25, 65535));
  EXPECT_FALSE(holes_fit(25, 25, 65535));
  EXPECT_TRUE(holes_fit(65535, 160000, 65535));
  EXPECT_FALSE(holes_fit(65536, 160000, 65535));
  // The limit given by most_holes changes between 300 and 301: the same 65536 holes are refused at
  // the first and fit at the second.
  EXPECT_FALSE(holes_fit(65536, 160000, most_holes(300)));
  EXPECT_TRUE(holes_fit(65536, 160000, most_holes(301)));
}

// Beyond the window's limits a placement counts as many holes as the lattice
// has positions: 50 % of 1024 x 1024 positions is 524288 holes.
TEST(PlaceHoles, ALatticeBeyondTheWindowPlacesMoreHolesThanA16BitCount) {
  TSimParams p = hole_params(1024, 1024 * 1024, per_mille(500), 512);
  // This is what lifts the 16-bit limit; with L0 left at its default, as in the test above, a
  // count over 65535 is refused.
  p.L0 = 2048;
  // Each reseed reads the same 1, so the placement must reach 524288 distinct positions without
  // relying on different readings.
  RandomGenerator rng([] { return 1u; });
  ByteMatrix BhM(1024);
  place_holes(BhM, p, rng);
  EXPECT_EQ(p.kol_hole, 524288);
  EXPECT_EQ(ones_in_table(BhM), 524288);
  EXPECT_EQ(BhM.at(512, 512), 0);
}

// The table is 7 x 7 but the parameters describe a 5 x 5 square. Starting from all ones shows both
// what was cleared and that rows and columns 6 and 7 were left alone.
TEST(ClearBhM, FreesOnlyTheSquareOfHolePositions) {
  ByteMatrix BhM(7);
  for (int I = 1; I <= 7; ++I)
    for (int J = 1; J <= 7; ++J) BhM.at(I, J) = 1;
  TSimParams p = hole_params(5, 25, 0.0, 3);
  clear_BhM(BhM, p);
  for (int I = 1; I <= 7; ++I) {
    for (int J = 1; J <= 7; ++J) {
      const bool inside = I <= 5 && J <= 5;
      EXPECT_EQ(BhM.at(I, J), inside ? 0 : 1) << "(" << I << ", " << J << ")";
    }
  }
}

// ---------------------------------------------------------------------------
// Source lattice analysis

// Hole matrices are pictures of hole positions: '#' a hole, anything else
// free; row J from the top, column I from the left.
class AnalysisTest : public ::testing::Test {
 protected:
  // These edits set the concentration bounds in thousandths: (650 - 80) / 1000 = 0.57 and (650 +
  // 80) / 1000 = 0.73.
  void SetUp() override {
    w.texts[Control::Xc_Edit] = "650";
    w.texts[Control::dXc_Edit] = "80";
  }

  // Loads the placement with hole positions of h_l x h_l sites.
  void load(const Picture& positions, int h_l, double H_c_max) {
    const int side = side_of(positions);
    // Tests call load several times, so the parameters start afresh and no count or bound from the
    // previous analysis remains. The window texts and kol_hole1 are kept.
    p = TSimParams{};
    p.h_l = static_cast<std::uint16_t>(h_l);
    p.kol_hole_side = static_cast<std::uint16_t>(side);
    p.kol_hole_pos = side * side;
    p.L = static_cast<std::uint16_t>(side * h_l);
    p.Scale = 1;
    const int c = p.L / 2;
    // Rounds the centre site up to the hole position that contains it. With 5 positions of 2
    // sites, L is 10, c is 5, and 5 / 2 with a remainder gives position 3.
    p.Centr_hole_i = p.Centr_hole_j = static_cast<std::uint16_t>(c / h_l + (c % h_l > 0 ? 1 : 0));
    p.H_c_max = H_c_max;
    p.kol_hole = static_cast<std::int32_t>(cells_of(positions, '#').size());
    BhM = hole_matrix(positions);
    BhM_reach = ByteMatrix(side);
    // A failed assertion here leaves load but not the test that called it, which would carry on
    // with this placement.
    ASSERT_EQ(BhM.at(p.Centr_hole_i, p.Centr_hole_j), 0) << "the centre position must be free";
  }

  // Runs the whole analysis on the fixture's own members, so tests read the results from p,
  // kol_hole1, BhM, BhM_reach and the window afterwards. Returns 1 for an accepted placement and 0
  // for a rejected one.
  std::uint8_t analyse() {
    AnalysisContext ctx{.BhM = BhM,
                        .BhM_reach = BhM_reach,
                        .p = p,
                        .kol_hole1 = kol_hole1,
                        .window = w,
                        .surface = surface,
                        .pause = pause,
                        .decimal_separator = '.'};
    return analyse_BhM(ctx);
  }

  // Looks the label up with count because the bracket operator of a standard map would create the
  // missing entry.
  bool label_set(Control c) const { return w.texts.count(c) != 0; }

  ByteMatrix BhM;
  ByteMatrix BhM_reach;
  TSimParams p;
  // No count can be -1, so a test can tell that the analysis has written its result.
  std::int32_t kol_hole1 = -1;
  FakeWindow w;
  Surface surface;
  PauseSetting pause{std::chrono::nanoseconds::zero()};
};

TEST_F(AnalysisTest, WithoutHolesEverythingIsReachedAndAccepted) {
  const Picture open(6, "......");
  for (bool hole_size_zero : {false, true}) {
    SCOPED_TRACE(hole_size_zero ? "hole size entered as 0" : "H_c0 of 0");
    load(open, 1, 0.0);
    // With no positions there is nothing to divide the unreached count by; the share must still
    // come out as 0 and the placement be accepted.
    if (hole_size_zero) p.kol_hole_pos = 0;
    EXPECT_EQ(analyse(), 1);
    EXPECT_EQ(kol_hole1, 0);
    EXPECT_EQ(p.H_c_last, 0.0);
    EXPECT_EQ(p.kol_hole, 0);
    EXPECT_EQ(p.kol_adz_full, 36);
    EXPECT_EQ(ones_in_table(BhM), 0);
    // In the reach matrix 2 marks a position reached from the centre, 1 a hole and 0 a free
    // position that was not reached.
    for (int I = 1; I <= 6; ++I)
      for (int J = 1; J <= 6; ++J) EXPECT_EQ(BhM_reach.at(I, J), 2);
    EXPECT_EQ(w.texts[Control::kol_hole1_Label], "0");
    EXPECT_EQ(w.texts[Control::hole_c2_Label], "0");
    // Round(0.5699... x 36) and Round(0.7299... x 36).
    EXPECT_EQ(p.ad_kol_act_adz, 21);
    EXPECT_EQ(p.da_kol_act_adz, 26);
  }
}

// The ring shuts in the centre (3, 3), the one position reached, so 49 - 1 = 48 are unreached, the
// 8 holes included. The maximum of 1.0 allows a share of 48/49, so the rejection comes from the
// edges not being touched.
TEST_F(AnalysisTest, ARingAroundTheCentreIsRejected) {
  load({".......", ".###...", ".#.#...", ".###...", ".......", ".......", "......."}, 1, 1.0);
  const ByteMatrix placed = BhM;
  // A value the analysis would not compute for this placement, so an unwanted write shows up
  // below.
  p.kol_adz_full = 41;
  EXPECT_EQ(analyse(), 0);
  EXPECT_EQ(kol_hole1, 48);
  EXPECT_EQ(w.texts[Control::kol_hole1_Label], "48");
  EXPECT_EQ(p.H_c_last, to_real48(48.0 / 49));
  EXPECT_EQ(BhM_reach.at(3, 3), 2);
  EXPECT_EQ(BhM_reach.at(2, 2), 1);
  EXPECT_EQ(BhM_reach.at(1, 1), 0);
  EXPECT_EQ(BhM_reach.at(7, 7), 0);
  // A rejection leaves the placement, the counts and the bounds alone.
  for (int I = 1; I <= 7; ++I)
    for (int J = 1; J <= 7; ++J) EXPECT_EQ(BhM.at(I, J), placed.at(I, J));
  EXPECT_EQ(p.kol_hole, 8);
  EXPECT_EQ(p.kol_adz_full, 41);
  EXPECT_FALSE(label_set(Control::ad_kol_act_adzLabel));
  EXPECT_EQ(w.picture_changes, 0);
}

TEST_F(AnalysisTest, TheReachedRegionMustTouchAllFourEdges) {
  const struct {
    const char* name;
    Picture positions;
    // Holes and cut-off free positions together. A single band reaches 7 positions, leaving 42;
    // the crossing bands reach 7 + 7 - 1 = 13, leaving 36.
    std::int32_t unreached;
    bool accepted;
  } cases[] = {
      {.name = "a band from I = 1 to I = 7",
       .positions = {".......", "#######", ".......", "#######", ".......", ".......", "......."},
       .unreached = 42,
       .accepted = false},
      {.name = "a band from J = 1 to J = 7",
       .positions = {".#.#...", ".#.#...", ".#.#...", ".#.#...", ".#.#...", ".#.#...", ".#.#..."},
       .unreached = 42,
       .accepted = false},
      {.name = "both bands crossing at the centre",
       .positions = {".#.#...", "##.####", ".......", "##.####", ".#.#...", ".#.#...", ".#.#..."},
       .unreached = 36,
       .accepted = true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A maximum of 1.0 cannot be exceeded, which leaves the four edges as the deciding condition.
    load(c.positions, 1, 1.0);
    const PlacementVerdict v = judge_placement(BhM, BhM_reach, p);
    EXPECT_EQ(v.touches_all_edges, c.accepted);
    EXPECT_EQ(v.accepted, c.accepted);
    EXPECT_EQ(v.kol_hole1, c.unreached);
    EXPECT_EQ(v.H_c_last, to_real48(c.unreached / 49.0));
    // Must follow judge_placement, which marks the reached positions in BhM_reach. The return
    // value is the number of pockets filled: 42 - 14 = 28 for the first band, 36 - 20 = 16 for the
    // crossing.
    EXPECT_EQ(fill_pockets(BhM, BhM_reach, 7), c.unreached - p.kol_hole);
    EXPECT_EQ(ones_in_table(BhM), c.unreached) << "holes and pockets are holes now";
  }
}

TEST_F(AnalysisTest, APocketIsCountedAndFilledOnAcceptance) {
  // The position (5, 5) is free but cut off; positions are 2 x 2 sites.
  load({".....", ".....", ".....", "....#", "...#."}, 2, per_mille(200));
  ASSERT_EQ(p.Centr_hole_i, 3);
  EXPECT_EQ(analyse(), 1);
  EXPECT_EQ(kol_hole1, 3);
  EXPECT_EQ(p.H_c_last, to_real48(3.0 / 25));
  // The filled pocket now counts as a hole, so the 2 holes placed have become 3.
  EXPECT_EQ(p.kol_hole, 3);
  EXPECT_EQ(BhM.at(5, 5), 1);
  EXPECT_EQ(BhM_reach.at(5, 5), 0) << "the view still shows the pocket";
  // Each hole position takes away 2 x 2 sites, which leaves 88 of the 100.
  EXPECT_EQ(p.kol_adz_full, 10 * 10 - 3 * 2 * 2);
  EXPECT_EQ(p.ad_kol_act_adz, 50);  // Round(0.5699... x 88)
  EXPECT_EQ(p.da_kol_act_adz, 64);  // Round(0.7299... x 88)
  EXPECT_EQ(w.texts[Control::ad_kol_act_adzLabel], "50");
  EXPECT_EQ(w.texts[Control::da_kol_act_adzLabel], "64");
  EXPECT_EQ(w.texts[Control::ad_Conc_critLabel], "0.569999999999595");
  EXPECT_EQ(w.texts[Control::da_Conc_critLabel], "0.729999999999677");
  // The source lattice is shown: blocks of 2 x 2 pixels.
  EXPECT_EQ(surface.pixel(9, 9), colours::kPocketFill);
  EXPECT_EQ(surface.pixel(7, 9), colours::kHole);
  EXPECT_EQ(surface.pixel(1, 1), colours::kWhite);
  EXPECT_GE(w.picture_changes, 1);
}

TEST_F(AnalysisTest, AnUnreachedShareEqualToTheMaximumIsAccepted) {
  // 120 per mille of 25 positions is 3 positions.
  const struct {
    // The last two cases show that pockets count towards the limit: two holes plus a pocket just
    // meet it, while three holes, allowed alone, fail with a pocket at 4/25 = 0.16.
    const char* name;
    Picture positions;
    std::int32_t kol_hole1;
    std::uint8_t result;
  } cases[] = {
      {"three holes", {".....", "...#.", ".....", ".#.#.", "....."}, 3, 1},
      {"four holes", {".....", "...#.", ".....", ".###.", "....."}, 4, 0},
      {"two holes and a pocket", {".....", ".....", ".....", "....#", "...#."}, 3, 1},
      {"three holes and a pocket", {".....", ".....", ".#...", "....#", "...#."}, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit and the share 3/25 are both rounded to Real48, so they come out equal and the
    // comparison is a true boundary case.
    load(c.positions, 1, per_mille(120));
    EXPECT_EQ(analyse(), c.result);
    EXPECT_EQ(kol_hole1, c.kol_hole1);
  }
}

TEST_F(AnalysisTest, Lattice200WithHolesOf10AndTheBoundsOfThePanel) {
  // 140 holes on odd columns I in the upper 14 rows: no pockets, all edges
  // reached through the free lower rows.
  Picture positions(20, std::string(20, '.'));
  // Ten odd columns times 14 rows give the 140 holes. The even columns between them stay open
  // downwards, and the centre (10, 10) lies in one of them.
  for (int J = 1; J <= 14; ++J)
    for (int I = 1; I <= 19; I += 2) positions[J - 1][I - 1] = '#';
  load(positions, 10, per_mille(388));
  ASSERT_EQ(p.L, 200);
  ASSERT_EQ(p.kol_hole, 140);
  EXPECT_EQ(analyse(), 1);
  EXPECT_EQ(kol_hole1, 140);
  EXPECT_EQ(w.texts[Control::kol_hole1_Label], "140");
  EXPECT_EQ(w.texts[Control::hole_c2_Label], "0.349999999999909");
  EXPECT_EQ(p.kol_hole, 140);
  // 200 x 200 sites less 140 holes of 10 x 10 leave 26000; the bounds below are 0.57 and 0.73 of
  // that.
  EXPECT_EQ(p.kol_adz_full, 26000);
  EXPECT_EQ(p.ad_kol_act_adz, 14820);
  EXPECT_EQ(p.da_kol_act_adz, 18980);
  EXPECT_EQ(w.texts[Control::ad_kol_act_adzLabel], "14820");
  EXPECT_EQ(w.texts[Control::da_kol_act_adzLabel], "18980");
}

TEST_F(AnalysisTest, TheConcentrationEditsAreReadOnlyOnAcceptance) {
  // Text that is not a number makes any reading of the edit fail. The rejected ring must return 0
  // without noticing it, while the open lattice, which is accepted, must throw.
  w.texts[Control::Xc_Edit] = "six hundred";
  load({".......", ".###...", ".#.#...", ".###...", ".......", ".......", "......."}, 1, 1.0);
  EXPECT_EQ(analyse(), 0);
  load(Picture(7, "......."), 1, 1.0);
  EXPECT_THROW(analyse(), ProblemError);

  // Read afresh: a value changed since the panel counts.
  w.texts[Control::Xc_Edit] = "500";
  w.texts[Control::dXc_Edit] = "100";
  load(Picture(10, ".........."), 1, 1.0);
  EXPECT_EQ(analyse(), 1);
  EXPECT_EQ(p.ad_kol_act_adz, 40);
  EXPECT_EQ(p.da_kol_act_adz, 60);
}
