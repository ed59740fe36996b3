// Percolation experiment: the checking elements and their two tests, the
// largest-cluster map, and whole percolation attempts on small lattices with a
// scripted clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeWindow.h"
#include "TestLattice.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "base/Random.h"
#include "base/RandomStream.h"
#include "display/Colour.h"
#include "display/Surface.h"
#include "excitation/Excitation.h"
#include "lattice/Pole_U.h"
#include "percolation/ActivationOrder.h"
#include "percolation/Attempt.h"
#include "percolation/ClusterMap.h"
#include "percolation/Verdict.h"
#include "percolation/VerdictTexts.h"
#include "percolation/chElS_U.h"
#include "runapi/CheckLines.h"
#include "runapi/SimParams.h"

using namespace test_lattice;

namespace {

using CellSet = std::set<Cell>;

CellSet range_i(int i0, int i1, int j) {
  CellSet s;
  for (int i = i0; i <= i1; ++i) s.emplace(i, j);
  return s;
}
CellSet range_j(int i, int j0, int j1) {
  CellSet s;
  for (int j = j0; j <= j1; ++j) s.emplace(i, j);
  return s;
}
CellSet square(int from, int to) {
  CellSet s;
  for (int i = from; i <= to; ++i)
    for (int j = from; j <= to; ++j) s.emplace(i, j);
  return s;
}

Picture open_lattice(int L) {
  return Picture(static_cast<std::size_t>(L), std::string(static_cast<std::size_t>(L), '.'));
}

// The cells an element tests: every site of an L x L lattice is tried as the
// one element of a cluster. Holes on every other site leave the elements of
// one colour of a chessboard, each a cluster of its own; two such lattices
// hold every site.
CellSet tested_cells(const TCheckEl& el, CheckShape shape, int L) {
  CellSet cells;
  for (int colour = 0; colour < 2; ++colour) {
    Picture rows = open_lattice(L);
    for (int j = 1; j <= L; ++j)
      for (int i = 1; i <= L; ++i)
        if ((i + j) % 2 != colour) rows[j - 1][i - 1] = '#';
    const auto pole = make_pole(rows);
    for (const auto& [i, j] : cells_of(rows, '.')) {
      const TKlast* probe = activate(*pole, i, j);
      if (chEl_line_test(el, shape, *pole, probe)) cells.emplace(i, j);
    }
  }
  return cells;
}

bool same(const TCheckEl& a, const TCheckEl& b) {
  return a.start_i == b.start_i && a.start_j == b.start_j && a.len == b.len &&
         a.min_act == b.min_act;
}

std::string describe(const TCheckEl& e) {
  return "(" + std::to_string(e.start_i) + ", " + std::to_string(e.start_j) + ", " +
         std::to_string(e.len) + ", " + std::to_string(e.min_act) + ")";
}

// The seed that sends the next activation of an attempt on an L x L lattice
// to (i, j): its first two draws, i and then j.
std::uint32_t seed_towards(int i, int j, int L) {
  for (std::uint32_t seed = 1;; ++seed) {
    RandomGenerator g([] { return 0u; });
    g.set_state(seed);
    const int di = static_cast<int>(g.r(static_cast<std::uint32_t>(L))) + 1;
    const int dj = static_cast<int>(g.r(static_cast<std::uint32_t>(L))) + 1;
    if (di == i && dj == j) return seed;
  }
}

// A fake window that also keeps the order in which texts were set.
class RecordingWindow : public FakeWindow {
 public:
  void set_text(Control c, const std::string& t) override {
    sequence.emplace_back(c, t);
    FakeWindow::set_text(c, t);
  }
  // The texts set on the given labels, in order.
  std::vector<std::pair<Control, std::string>> texts_of(
      std::initializer_list<Control> labels) const {
    std::vector<std::pair<Control, std::string>> out;
    for (const auto& entry : sequence)
      if (std::find(labels.begin(), labels.end(), entry.first) != labels.end())
        out.push_back(entry);
    return out;
  }
  std::vector<std::pair<Control, std::string>> sequence;
};

// Everything one percolation attempt works on, for a lattice drawn as a
// picture: '#' a hole, anything else an element. The clock runs through the
// scripted readings first (one per activation, see script), then counts on.
// The attempt's images go to `images` (none: they are dropped).
class AttemptRig {
 public:
  explicit AttemptRig(const Picture& rows, int Scale = 1, std::filesystem::path images = {})
      : rows_(rows), images_(std::move(images)) {
    const int L = side_of(rows);
    pKlast_map = ByteMatrix(L);
    BhM_reach = ByteMatrix(L);
    pole = make_pole(rows);
    pole->SetCanvas(&surface, Scale);
    p.L = static_cast<std::uint16_t>(L);
    p.h_l = 1;
    p.Scale = static_cast<std::uint16_t>(Scale);
    p.kol_hole_side = p.L;
    p.kol_hole_pos = L * L;
    p.kol_adz_full = static_cast<std::int32_t>(pole->element_count());
    p.ad_kol_act_adz = 0;
    p.da_kol_act_adz = p.kol_adz_full;
    p.MaxN_kroku = 2;
    p.MaxN_UsbS = 1;
    p.NaxN_Uzb = 1;
    for (int i = 1; i <= L; ++i)
      for (int j = 1; j <= L; ++j) BhM_reach.at(i, j) = pole->element(i, j) ? 2 : 1;
    excitation = std::make_unique<ExcitationState>();
    excitation_setup(*excitation, p);
    check_elements(1, 1, 0);  // everything at the centre cell
  }
  AttemptRig(const AttemptRig&) = delete;
  AttemptRig& operator=(const AttemptRig&) = delete;

  void check_elements(int side, int length, int dist) {
    chEl.emplace(build_check_elements(p.L, static_cast<std::uint16_t>(side),
                                      static_cast<std::uint16_t>(length), 0, 0,
                                      static_cast<std::uint16_t>(dist)));
  }

  // The next activations land on these cells, in this order.
  void script(const std::vector<Cell>& cells) {
    for (const auto& [i, j] : cells) readings.push_back(seed_towards(i, j, p.L));
  }
  void script_tag(char c) { script(cells_of(rows_, c)); }

  std::uint8_t attempt() {
    AttemptContext ctx{.pole = *pole,
                       .p = p,
                       .rng = rng,
                       .window = w,
                       .surface = surface,
                       .chEl = *chEl,
                       .pKlast_map = pKlast_map,
                       .BhM_reach = BhM_reach,
                       .excitation = *excitation,
                       .N_ClustS = N_ClustS,
                       .gauge = gauge,
                       .progress = progress,
                       .decimal_separator = '.',
                       .snapshots = &snapshots};
    const std::uint8_t result = percolation_attempt(ctx, &outcome);
    if (images_.empty())
      snapshots.clear();
    else
      snapshots.flush(images_, {});
    return result;
  }

  // The cells marked in the map.
  CellSet marked() const {
    CellSet s;
    for (int i = 1; i <= p.L; ++i)
      for (int j = 1; j <= p.L; ++j)
        if (pKlast_map.at(i, j) == 1) s.emplace(i, j);
    return s;
  }
  CellSet cells_tagged(const std::string& tags) const {
    CellSet s;
    for (char c : tags)
      for (const Cell& cell : cells_of(rows_, c)) s.insert(cell);
    return s;
  }

  Picture rows_;
  std::filesystem::path images_;
  std::unique_ptr<TPole> pole;
  TSimParams p;
  std::deque<std::uint32_t> readings;
  std::uint32_t after_script = 50000000;
  RandomGenerator rng{[this] {
    if (readings.empty()) return ++after_script;
    const std::uint32_t r = readings.front();
    readings.pop_front();
    return r;
  }};
  RecordingWindow w;
  Surface surface;
  SnapshotStore snapshots;
  std::optional<CheckElements> chEl;
  ByteMatrix pKlast_map;
  ByteMatrix BhM_reach;
  std::unique_ptr<ExcitationState> excitation;
  std::uint16_t N_ClustS = 0;
  Gauge gauge;
  ProgressBoard progress;
  AttemptOutcome outcome;
};

// A cross of 17 elements on a 9 x 9 lattice: the column i = 4 and the row
// j = 5. It percolates exactly when all 17 are active, whatever the order.
const Picture kCross = {"###.#####", "###.#####", "###.#####", "###.#####", ".........",
                        "###.#####", "###.#####", "###.#####", "###.#####"};

}  // namespace

// ---------------------------------------------------------------------------
// Checking elements

// ---------------------------------------------------------------------------
// The decisions of an attempt

TEST(Verdict, APercentageIsPassedOnlyBeyondItsExactShare) {
  const struct {
    std::int32_t active, full;
    int n;
    bool passed;
  } cases[] = {
      // 2800 / 40000 x 100 is a hair above 7 in floating point.
      {.active = 2800, .full = 40000, .n = 7, .passed = false},
      {.active = 2801, .full = 40000, .n = 7, .passed = true},
      {.active = 5600, .full = 40000, .n = 14, .passed = false},
      {.active = 11200, .full = 40000, .n = 28, .passed = false},
      {.active = 22000, .full = 40000, .n = 55, .passed = false},
      {.active = 22400, .full = 40000, .n = 56, .passed = false},
      {.active = 22401, .full = 40000, .n = 56, .passed = true},
      {.active = 3, .full = 7, .n = 42, .passed = true},
      {.active = 2147483647 / 100, .full = 2147483647, .n = 1, .passed = false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.active) + " of " + std::to_string(c.full));
    EXPECT_EQ(passed_percent(c.active, c.full, c.n), c.passed);
  }
}

TEST(Verdict, AnAttemptIsJudgedByPercolationConcentrationAndCheckingElements) {
  const struct {
    const char* name;
    bool percolated;
    std::int32_t active;
    bool reaches;
    Concentration concentration;
    bool asked;
    bool accepted;
  } cases[] = {
      {"no percolation", false, 900, true, Concentration::exceeded, false, false},
      {"percolated too early", true, 499, true, Concentration::too_small, false, false},
      {"within, all reached", true, 500, true, Concentration::within, true, true},
      {"within, an element missed", true, 700, false, Concentration::within, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool asked = false;
    const AttemptVerdict v = judge_attempt(c.percolated, c.active, 500, [&] {
      asked = true;
      return c.reaches;
    });
    EXPECT_EQ(v.percolated, c.percolated);
    EXPECT_EQ(v.concentration, c.concentration);
    EXPECT_EQ(asked, c.asked) << "the checking elements are asked only within the window";
    EXPECT_EQ(v.reaches_checking_elements.has_value(), c.asked);
    EXPECT_EQ(v.accepted, c.accepted);
  }
}

TEST(CheckElements, TheExampleOfALattice200WithHolesOf4) {
  const CheckElements el = build_check_elements(200, 6, 50, 16, 17, 75);
  const struct {
    const char* name;
    const TCheckEl& got;
    TCheckEl want;
  } cases[] = {
      {"square", el.chEl_Square, {97, 97, 6, 16}},    {"right", el.chEl_Right, {175, 75, 50, 17}},
      {"left", el.chEl_Left, {25, 125, 50, 17}},      {"top", el.chEl_Top, {75, 25, 50, 17}},
      {"bottom", el.chEl_Bottom, {125, 175, 50, 17}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(same(c.got, c.want))
        << c.name << ": " << describe(c.got) << " instead of " << describe(c.want);
}

// The lines of an even length are shifted by one against each other; those of
// an odd length cover the same range. The drawing reaches one cell further.
TEST(CheckElements, TestedAndDrawnCellsOfEvenAndOddLines) {
  const struct {
    int length;
    CellSet square, right, left, top, bottom;
  } cases[] = {
      {50, square(97, 102), range_j(175, 75, 124), range_j(25, 76, 125), range_i(75, 124, 25),
       range_i(76, 125, 175)},
      {51, square(97, 102), range_j(175, 75, 125), range_j(25, 75, 125), range_i(75, 125, 25),
       range_i(75, 125, 175)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    const CheckElements el =
        build_check_elements(200, 6, static_cast<std::uint16_t>(c.length), 16, 17, 75);
    EXPECT_EQ(tested_cells(el.chEl_Square, CheckShape::Square, 200), c.square);
    EXPECT_EQ(tested_cells(el.chEl_Right, CheckShape::Right, 200), c.right);
    EXPECT_EQ(tested_cells(el.chEl_Left, CheckShape::Left, 200), c.left);
    EXPECT_EQ(tested_cells(el.chEl_Top, CheckShape::Top, 200), c.top);
    EXPECT_EQ(tested_cells(el.chEl_Bottom, CheckShape::Bottom, 200), c.bottom);
  }

  // Drawn at one pixel an element: (len + 1) x (len + 1) and len + 1 cells.
  const CheckElements el = build_check_elements(200, 6, 50, 16, 17, 75);
  Surface s;
  draw_check_elements(el, s, 1);
  CellSet navy;
  for (int x = 0; x < s.width(); ++x)
    for (int y = 0; y < s.height(); ++y)
      if (s.pixel(x, y) == colours::kNavy) navy.emplace(x, y);
  CellSet drawn = square(97, 103);
  for (const CellSet& line :
       {range_j(175, 75, 125), range_j(25, 75, 125), range_i(75, 125, 25), range_i(75, 125, 175)})
    drawn.insert(line.begin(), line.end());
  EXPECT_EQ(navy, drawn);
}

TEST(CheckElements, ElementsWithACellOutsideTheLatticeAreRefused) {
  const struct {
    const char* name;
    int L, side, length, dist;
    bool fits;
  } cases[] = {
      {"lines at 1 and 199", 200, 6, 50, 99, true},
      {"left line at 0", 200, 6, 50, 100, false},
      {"right line at 201", 200, 6, 50, 101, false},
      {"left line before the table", 200, 6, 50, 150, false},
      {"lines from 1 to 199", 200, 6, 199, 75, true},
      {"lines from 0", 200, 6, 200, 75, false},
      {"lines of no cells", 200, 6, 0, 75, false},
      {"a square wider than the lattice", 4, 6, 1, 1, false},
      {"everything at the border of 7", 7, 3, 5, 2, true},
      {"lines one cell too long for 7", 7, 3, 7, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto build = [&c] {
      return build_check_elements(c.L, static_cast<std::uint16_t>(c.side),
                                  static_cast<std::uint16_t>(c.length), 0, 0,
                                  static_cast<std::uint16_t>(c.dist));
    };
    if (c.fits) {
      EXPECT_TRUE(check_elements_fit(build(), c.L));
    } else {
      EXPECT_THROW(build(), RangeError);
    }
  }
  // Elements built for a lattice of 200 do not fit a later one of 174.
  const CheckElements el = build_check_elements(200, 6, 50, 16, 17, 75);
  EXPECT_TRUE(check_elements_fit(el, 175));
  EXPECT_FALSE(check_elements_fit(el, 174));
}

// The panels refuse a centre square and check lines outside the lattice
// before building them: their tests refuse exactly what the building would.
TEST(CheckElements, ThePanelsTestsAgreeWithTheBuilding) {
  for (int L = 1; L <= 12; ++L)
    for (int side = 1; side <= 8; ++side)
      for (int length = 0; length <= 12; ++length)
        for (int dist = 0; dist <= 10; ++dist) {
          bool built = true;
          try {
            build_check_elements(L, static_cast<std::uint16_t>(side),
                                 static_cast<std::uint16_t>(length), 0, 0,
                                 static_cast<std::uint16_t>(dist));
          } catch (const RangeError&) {
            built = false;
          }
          ASSERT_EQ(centre_square_fits(L, side) && check_lines_fit(L, length, dist), built)
              << "L " << L << ", side " << side << ", length " << length << ", dist " << dist;
        }
}

TEST(CheckElements, BlockIndexRoundsUp) {
  const struct {
    int x, h_l, index;
  } cases[] = {{1, 4, 1}, {4, 4, 1},    {5, 4, 2}, {8, 4, 2},
               {9, 4, 3}, {175, 4, 44}, {7, 1, 7}, {200, 10, 20}};
  for (const auto& c : cases) EXPECT_EQ(block_index(c.x, c.h_l), c.index) << c.x << " / " << c.h_l;
}

// With holes of 4 x 4 sites, the right line (i = 175, j = 75 .. 124) runs
// through the hole positions I = 44, J = 19 (two of its cells) to 31 (four
// each). Only the right line asks for hole-free cells here: 17 of them.
TEST(SourceLatticeCheck, CountsCellsNotHolePositions) {
  CheckElements el = build_check_elements(200, 6, 50, 16, 17, 75);
  for (TCheckEl* e : {&el.chEl_Square, &el.chEl_Left, &el.chEl_Top, &el.chEl_Bottom})
    e->min_act = 0;
  const struct {
    int J0, J1;  // the free positions of column 44
    int cells;
    std::uint8_t result;
  } cases[] = {{20, 23, 16, 0}, {20, 24, 20, 1}, {19, 22, 14, 0}, {19, 23, 18, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " hole-free cells");
    ByteMatrix BhM(50);
    for (int I = 1; I <= 50; ++I)
      for (int J = 1; J <= 50; ++J) BhM.at(I, J) = (I == 44 && J >= c.J0 && J <= c.J1) ? 0 : 1;
    EXPECT_EQ(source_lattice_check(el, BhM, 4), c.result);
  }
}

TEST(SourceLatticeCheck, LinesOfOneCellAskForNothing) {
  // Only the four positions under the square are free.
  ByteMatrix BhM(50);
  for (int I = 1; I <= 50; ++I)
    for (int J = 1; J <= 50; ++J)
      BhM.at(I, J) = (I == 25 || I == 26) && (J == 25 || J == 26) ? 0 : 1;
  EXPECT_EQ(source_lattice_check(build_check_elements(200, 6, 1, 16, 0, 75), BhM, 4), 1);
  EXPECT_EQ(source_lattice_check(build_check_elements(200, 6, 1, 16, 1, 75), BhM, 4), 0);
  EXPECT_EQ(source_lattice_check(build_check_elements(200, 6, 1, 37, 0, 75), BhM, 4), 0)
      << "the square has only 36 cells";
}

// On a 20 x 20 lattice: square 9..11, right i = 16 (j 8..12), left i = 4
// (j 12 down to 8), top j = 4 (i 8..12), bottom j = 16 (i 12 down to 8).
// The cluster is a ring along the border with a spur to one cell of each
// element (S the square, R, L, T, B the lines); no other cell of it is tested.
// Which cells each element tests, the square's included, is checked cell by
// cell above.
TEST(CheckLineTest, EveryElementNeedsOneCellOfTheLargestCluster) {
  const Picture rows = {
      "pppppppppppppppppppp", "p......p...........p", "p......p...........p",
      "p......T...........p", "p..................p", "pppppp.............p",
      "p....p.............p", "p....p.........Rpppp", "p....p.............p",
      "p....pppS..........p", "p..................p", "pppL...............p",
      "p..................p", "p..................p", "p..................p",
      "p..........B.......p", "p..........p.......p", "p..........p.......p",
      "p..........p.......p", "pppppppppppppppppppp",
  };
  const CheckElements el = build_check_elements(20, 3, 5, 0, 0, 6);
  // The cluster of the ring, every tagged cell active but `gap`.
  struct Built {
    std::unique_ptr<TPole> pole;
    const TKlast* ring;
  };
  const auto build = [&](Cell gap) {
    Built b{make_pole(open_lattice(20)), nullptr};
    for (int j = 1; j <= 20; ++j)
      for (int i = 1; i <= 20; ++i)
        if (at(rows, i, j) != '.' && Cell(i, j) != gap) activate(*b.pole, i, j);
    b.ring = b.pole->element(1, 1).klast();
    return b;
  };

  const Built whole = build({0, 0});
  EXPECT_EQ(whole.pole->klastS.kol_klastSp, 1);
  EXPECT_TRUE(check_line_test(el, *whole.pole, whole.ring));
  EXPECT_FALSE(check_line_test(el, *whole.pole, nullptr));

  // Each hit, and the spur cell before it.
  const struct {
    char tag;
    Cell spur;
  } hits[] = {{'S', {8, 10}}, {'R', {17, 8}}, {'L', {3, 12}}, {'T', {8, 3}}, {'B', {12, 17}}};
  for (const auto& h : hits) {
    SCOPED_TRACE(std::string("without ") + h.tag);
    const Cell hit = cells_of(rows, h.tag).at(0);
    const Built without = build(hit);
    EXPECT_FALSE(check_line_test(el, *without.pole, without.ring));
    // Another cluster on the same cell does not count.
    const Built cut_off = build(h.spur);
    ASSERT_NE(cut_off.pole->element(hit.first, hit.second).klast(), cut_off.ring);
    EXPECT_FALSE(check_line_test(el, *cut_off.pole, cut_off.ring));
  }
}

// ---------------------------------------------------------------------------
// Largest-cluster map

// The order fetched ahead is the permutation drawn one place at each turn
// (each site exchanged with a place among those not yet taken), on lattices
// small enough that places drawn ahead collide with the ones before them.
TEST(ActivationOrder, IsThePermutationDrawnOnePlaceAtATurn) {
  for (const int L : {1, 2, 3, 5, 16}) {
    for (const std::uint64_t number : {0u, 1u, 7u}) {
      const auto pole = make_pole(open_lattice(L));
      const RandomStream stream(20261218, StreamKind::attempt, number);
      ActivationOrder order(*pole, stream);
      RandomStream reference_stream = stream;
      std::vector<std::uint32_t> reference = pole->element_sites();
      for (std::size_t t = 0; t < reference.size(); ++t) {
        const auto left = static_cast<std::uint32_t>(reference.size() - t);
        std::swap(reference[t], reference[t + reference_stream.uniform(left)]);
        ASSERT_EQ(order.left(), left);
        ASSERT_EQ(order.next(), reference[t])
            << "L " << L << ", stream " << number << ", turn " << t;
      }
      EXPECT_EQ(order.left(), 0u);
    }
  }
}

TEST(ClusterMap, ClearThenMarkLeavesExactlyTheLargestCluster) {
  const Picture rows = {"aa.b", "a..b", "..#b", "c..."};
  auto pole = make_pole(rows);
  TKlast* a = activate_all(*pole, rows, 'a');
  activate_all(*pole, rows, 'b');
  activate_all(*pole, rows, 'c');
  TSimParams p;
  p.L = 4;
  p.h_l = 1;
  p.kol_hole_side = 4;
  p.Scale = 1;
  ByteMatrix reach(4);
  reach.fill_square(4, 2);
  reach.at(3, 3) = 1;

  ByteMatrix map(5);
  map.fill_square(5, 1);  // an earlier, larger lattice
  Surface s;
  clear_pKlast_map(map, p, s, reach);
  mark_pKlast_map(map, *pole, a, 4);
  for (int i = 1; i <= 5; ++i) {
    for (int j = 1; j <= 5; ++j) {
      const bool beyond = i == 5 || j == 5;
      const bool in_a = i <= 4 && j <= 4 && at(rows, i, j) == 'a';
      EXPECT_EQ(map.at(i, j), beyond || in_a ? 1 : 0) << "(" << i << ", " << j << ")";
    }
  }
  // Clearing repaints the source lattice view.
  EXPECT_EQ(s.pixel(1, 1), colours::kWhite);
  EXPECT_EQ(s.pixel(3, 3), colours::kHole);
}

// ---------------------------------------------------------------------------
// Percolation attempts

class AttemptTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(AttemptTest, VerdictsAndTheHandOverToTheWalks) {
  const char* dots = verdict_text::kThirtyDots;
  const struct {
    const char* name;
    std::int32_t ad, da;
    int line_length;
    std::uint8_t result;
    std::int32_t kol_act_adz;
    const char* pran;
    const char* ccr;
    const char* zver;
    std::uint16_t N_ClustS;
    const char* ratio;
  } cases[] = {
      {"accepted", 0, 17, 3, 1, 17, verdict_text::kHappened, verdict_text::kWithin,
       verdict_text::kMatches, 1, "1"},
      {"percolated below the lower bound", 18, 17, 3, 0, 17, verdict_text::kHappened,
       verdict_text::kTooSmall, dots, 0, "1"},
      {"a check line out of reach", 0, 17, 1, 0, 17, verdict_text::kHappened, verdict_text::kWithin,
       verdict_text::kDoesNotMatch, 0, "1"},
      // The walks do not count a cluster above da_kol_act_adz.
      {"percolated by the activation past the upper bound", 0, 16, 3, 1, 17,
       verdict_text::kHappened, verdict_text::kWithin, verdict_text::kMatches, 0, "1"},
      {"upper bound passed", 0, 10, 3, 0, 11, verdict_text::kNotHappened, verdict_text::kExceeded,
       dots, 0, "0.647058823529412"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AttemptRig rig(kCross);
    rig.p.ad_kol_act_adz = c.ad;
    rig.p.da_kol_act_adz = c.da;
    // Square 3..5 around c = 4, lines at distance 3.
    rig.check_elements(3, c.line_length, 3);

    EXPECT_EQ(rig.attempt(), c.result);
    EXPECT_EQ(rig.pole->kol_act_adz, c.kol_act_adz);
    EXPECT_EQ(rig.outcome.percolated, c.kol_act_adz == 17);

    using Texts = std::vector<std::pair<Control, std::string>>;
    Texts expected = {{Control::Stan_Pran_Label, dots},
                      {Control::Stan_by_Zver_El_Label, dots},
                      {Control::Stan_CCr_Label, dots},
                      {Control::Stan_Pran_Label, c.pran},
                      {Control::Stan_CCr_Label, c.ccr}};
    if (std::string(c.zver) != dots) expected.emplace_back(Control::Stan_by_Zver_El_Label, c.zver);
    EXPECT_EQ(rig.w.texts_of({Control::Stan_Pran_Label, Control::Stan_CCr_Label,
                              Control::Stan_by_Zver_El_Label}),
              expected);
    EXPECT_EQ(rig.w.texts[Control::try_Ccr_Label], c.ratio);

    // The walks ran on the cluster when it was counted.
    EXPECT_EQ(rig.N_ClustS, c.N_ClustS);
    EXPECT_EQ(rig.excitation->agul_kol_uzb, c.N_ClustS);
    EXPECT_EQ(rig.gauge.position, c.N_ClustS);

    // The view: the source lattice with the largest cluster red or aqua.
    const Colour cluster_colour = c.result == 1 ? colours::kRed : colours::kAqua;
    for (int i = 1; i <= 9; ++i) {
      for (int j = 1; j <= 9; ++j) {
        const Colour want = at(kCross, i, j) == '#'        ? colours::kHole
                            : rig.pKlast_map.at(i, j) == 1 ? cluster_colour
                                                           : colours::kWhite;
        EXPECT_EQ(rig.surface.pixel(i, j), want) << "(" << i << ", " << j << ")";
      }
    }
    // The map holds the largest cluster of the moment the attempt stopped.
    ASSERT_NE(rig.outcome.pKlast, nullptr);
    EXPECT_EQ(static_cast<int>(rig.marked().size()), rig.outcome.pKlast->N_adz);
    for (T_KlastSp n = rig.pole->klastS.head(); n; n = n.next())
      EXPECT_LE(n.klast()->N_adz, rig.outcome.pKlast->N_adz);
  }
}

// Lattices with holes on every second column, so that no cluster reaches the
// right edge. Each activation after the first may save the next "kanc" image,
// at most one, once the share is strictly above its number; "Pkanc" is named
// after the share in hundredths of a percent, rounded to even and cut to 8
// characters.
TEST_F(AttemptTest, ImagesOfAnAttempt) {
  const Picture of_32(8, ".#.#.#.#");
  const Picture of_200(20, ".#.#.#.#.#.#.#.#.#.#");
  const struct {
    const char* name;
    const Picture& rows;
    std::int32_t da;
    const char* pkanc;
    std::vector<int> active;  // active elements shown by kanc1, kanc2, ...
  } cases[] = {
      {"1 of 32: 312.5", of_32, 0, "Pkanc312.bmp", {}},
      {"3 of 32: 937.5", of_32, 2, "Pkanc938.bmp", {2, 3}},
      // 3.125 % an activation: the image numbers lag behind the share.
      {"11 of 32: 3437.5, cut from Pkanc3438",
       of_32,
       10,
       "Pkanc343.bmp",
       {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      // 0.5 % an activation: 2 of 200 is 1 %, not above it.
      {"5 of 200", of_200, 4, "Pkanc250.bmp", {3, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& f : dir.files()) std::filesystem::remove(dir / f);
    AttemptRig rig(c.rows, 2, dir.path());
    rig.p.da_kol_act_adz = c.da;
    EXPECT_EQ(rig.attempt(), 0);
    ASSERT_EQ(rig.pole->kol_act_adz, c.da + 1);

    std::vector<std::string> expected = {"kanc0.bmp", c.pkanc};
    for (std::size_t n = 1; n <= c.active.size(); ++n)
      expected.push_back("kanc" + std::to_string(n) + ".bmp");
    std::vector<std::string> files = dir.files();
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);

    // Every image is the whole lattice, L x Scale + 1 pixels, showing the
    // elements active when it was saved.
    const int L = side_of(c.rows);
    auto active_cells = [&](const Bmp& b) {
      int n = 0;
      for (int i = 1; i <= L; ++i)
        for (int j = 1; j <= L; ++j)
          if (at(c.rows, i, j) != '#' &&
              !(b.pixel((i - 1) * 2 + 1, (j - 1) * 2 + 1) == colours::kButtonFace))
            ++n;
      return n;
    };
    for (std::size_t n = 0; n <= c.active.size(); ++n) {
      const Bmp b = read_bmp(dir / ("kanc" + std::to_string(n) + ".bmp"));
      ASSERT_TRUE(b.loaded()) << n;
      EXPECT_EQ(b.width(), 2 * L + 1);
      EXPECT_EQ(b.height(), 2 * L + 1);
      EXPECT_EQ(active_cells(b), n == 0 ? 0 : c.active[n - 1]) << "kanc" << n;
    }
    const Bmp last = read_bmp(dir / c.pkanc);
    ASSERT_TRUE(last.loaded());
    EXPECT_EQ(last.width(), 2 * L + 1);
    EXPECT_EQ(active_cells(last), c.da + 1);
  }
}

// The images of an attempt are the same files whether the cells are painted on
// the picture, kept as codes, or both, and the picture is left with the same
// current colours.
TEST_F(AttemptTest, TheImagesAreTheSameWhereverTheCellsArePainted) {
  Picture rows(24, std::string(24, '.'));
  for (int k = 0; k < 24; k += 5) rows[k][(k * 7) % 24] = '#';
  rows[10] = "..#..###....#.#.#.......";
  const struct {
    const char* name;
    bool shown;
    bool kept;
  } modes[] = {{"shown", true, false}, {"kept", false, true}, {"shown and kept", true, true}};
  std::map<std::string, std::vector<unsigned char>> first;
  Colour first_outline, first_fill;
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    for (const std::string& f : dir.files()) std::filesystem::remove(dir / f);
    AttemptRig rig(rows, 3, dir.path());
    rig.pole->SetCanvas(&rig.surface, 3, m.shown, m.kept);
    rig.attempt();
    std::map<std::string, std::vector<unsigned char>> files;
    for (const std::string& f : dir.files()) files[f] = read_bmp(dir / f).bytes;
    ASSERT_GT(files.size(), 10u);
    if (first.empty()) {
      first = files;
      first_outline = rig.surface.outline_colour;
      first_fill = rig.surface.fill_colour;
      continue;
    }
    EXPECT_TRUE(files == first);
    EXPECT_EQ(rig.surface.outline_colour, first_outline);
    EXPECT_EQ(rig.surface.fill_colour, first_fill);
  }
}

// Holes split the lattice, so no cluster can reach all four edges; once every
// element is active the attempt ends without percolation.
TEST_F(AttemptTest, EveryElementActiveWithoutPercolationEndsTheAttempt) {
  const Picture rows = {"..#.", "..#.", "..#.", "..#."};
  for (std::int32_t da : {12, 20}) {
    SCOPED_TRACE("da_kol_act_adz " + std::to_string(da));
    AttemptRig rig(rows, 1, dir.path());
    rig.p.da_kol_act_adz = da;
    EXPECT_EQ(rig.attempt(), 0);
    EXPECT_EQ(rig.pole->kol_act_adz, 12);
    EXPECT_FALSE(rig.outcome.percolated);
    EXPECT_EQ(rig.w.texts[Control::Stan_Pran_Label], verdict_text::kNotHappened);
    EXPECT_EQ(rig.w.texts[Control::Stan_CCr_Label], verdict_text::kExceeded);
    EXPECT_EQ(rig.outcome.pKlast->N_adz, 8);
    EXPECT_TRUE(std::filesystem::exists(dir / "Pkanc100.bmp"));  // Pkanc10000
  }
}

// The activations are scripted through the clock, one reading per activation.
TEST_F(AttemptTest, TheLargestClusterIsReplacedOnlyByALargerOne) {
  const struct {
    const char* name;
    Picture rows;
    std::string order;   // tags, activated tag by tag in reading order
    std::string marked;  // tags of the cells in the map afterwards
    bool percolated;
  } cases[] = {
      {"equal sizes keep the older", {"A#B", "###", "###"}, "AB", "A", false},
      {"equal sizes keep the older, other order", {"A#B", "###", "###"}, "BA", "B", false},
      {"a larger one takes over", {"A#BC", "####", "####", "####"}, "ABC", "BC", false},
      // A (3) is the largest when X joins B (3) first and then A into B's
      // cluster: the merged cluster replaces the absorbed A.
      {"an absorbed largest cluster gives way to the merged one",
       {"AAAXBBB", "#######", "#######", "#######", "#######", "#######", "#######"},
       "ABX",
       "ABX",
       false},
      // The cross touches all four edges, but the block of 25 stays larger.
      {"a smaller cluster on all four edges does not percolate",
       {"##x######", "##x######", "xxxxxxxxx", "##x######", "##x#bbbbb", "##x#bbbbb", "##x#bbbbb",
        "##x#bbbbb", "##x#bbbbb"},
       "bx",
       "b",
       false},
      {"the same cross first percolates",
       {"##x######", "##x######", "xxxxxxxxx", "##x######", "##x#bbbbb", "##x#bbbbb", "##x#bbbbb",
        "##x#bbbbb", "##x#bbbbb"},
       "xb",
       "x",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AttemptRig rig(c.rows);
    rig.p.ad_kol_act_adz = 1000;  // no check-line test, no walks
    for (char tag : c.order) rig.script_tag(tag);
    EXPECT_EQ(rig.attempt(), 0);
    EXPECT_EQ(rig.outcome.percolated, c.percolated);
    EXPECT_EQ(rig.marked(), rig.cells_tagged(c.marked));
    EXPECT_TRUE(rig.readings.empty() || c.percolated) << "not every scripted activation was made";
  }
}
