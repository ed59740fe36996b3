// Excitation walks: the step list and trace map, the data series, the single
// walk on a cluster and the experiment run on every accepted cluster.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeWindow.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "base/Random.h"
#include "display/Colour.h"
#include "display/Surface.h"
#include "excitation/Excitation.h"
#include "excitation/Sliady_U.h"
#include "excitation/TypeS_U.h"
#include "excitation/Walk.h"
#include "lattice/Pole_U.h"
#include "results/Exponents.h"
#include "results/StepGrid.h"
#include "results/StepStatistics.h"
#include "results/WalkTally.h"
#include "runapi/SimParams.h"
#include "shell/ProgressTexts.h"

namespace {

// ---------------------------------------------------------------------------
// Small lattices drawn as pictures: one string per row j (top to bottom), one
// character per column i (left to right). '#' an element of the walked
// cluster, '.' a passive element, ' ' a hole (no element).

struct Lattice {
  std::unique_ptr<TPole> pole;
  const TKlast* pKlast = nullptr;
  ByteMatrix pKlast_map;
  int L = 0;
};

std::unique_ptr<Lattice> make_lattice(const std::vector<std::string>& rows) {
  auto lat = std::make_unique<Lattice>();
  lat->L = static_cast<int>(rows.size());
  const auto L = static_cast<std::uint16_t>(lat->L);
  lat->pKlast_map = ByteMatrix(lat->L);
  ByteMatrix BhM(lat->L);
  for (int j = 1; j <= lat->L; ++j)
    for (int i = 1; i <= lat->L; ++i) BhM.at(i, j) = rows[j - 1][i - 1] == ' ' ? 1 : 0;
  lat->pole = std::make_unique<TPole>(L, L);
  lat->pole->Fill(BhM, L, 1);
  lat->pole->LinkNeighbours();
  for (int j = 1; j <= lat->L; ++j) {
    for (int i = 1; i <= lat->L; ++i) {
      if (rows[j - 1][i - 1] != '#') continue;
      lat->pole->Activate(lat->pole->element(i, j));
      ++lat->pole->kol_act_adz;
      lat->pKlast_map.at(i, j) = 1;
      lat->pKlast = lat->pole->element(i, j).klast();
    }
  }
  return lat;
}

// An L x L lattice without holes whose every element belongs to the cluster.
std::unique_ptr<Lattice> full_lattice(int L) {
  return make_lattice(std::vector<std::string>(L, std::string(L, '#')));
}

bool in_cluster(const Lattice& lat, int i, int j) {
  const TAdz e = lat.pole->element(i, j);
  return e && e.klast() == lat.pKlast;
}

int marked_cells(const ByteMatrix& map) {
  int n = 0;
  for (int i = 1; i <= map.side(); ++i)
    for (int j = 1; j <= map.side(); ++j) n += map.at(i, j);
  return n;
}

std::vector<double> values(const TDataS& s) {
  std::vector<double> v;
  for (std::size_t k = 0; k < s.count(); ++k) v.push_back(s.value(k));
  return v;
}

TSimParams walk_params(int L, std::uint16_t MaxN_kroku, std::uint16_t d_krok_i = 0,
                       std::uint16_t d_krok_j = 0) {
  TSimParams p;
  p.L = static_cast<std::uint16_t>(L);
  p.Scale = 1;
  p.MaxN_kroku = MaxN_kroku;
  p.d_krok_i = d_krok_i;
  p.d_krok_j = d_krok_j;
  p.MaxN_UsbS = 1;
  p.NaxN_Uzb = 1;
  return p;
}

// A clock stuck on one millisecond: the generator reseeds once and then runs
// on, as it does when many steps fall within one millisecond.
UtcMillisClock constant_clock() {
  return [] { return 43210000u; };
}

// A clock that moves on by a millisecond at every reading and counts them.
UtcMillisClock counting_clock(int& readings) {
  return [&readings] { return static_cast<std::uint32_t>(1000 + 7 * ++readings); };
}

// ---------------------------------------------------------------------------
// Data series

TEST(DataSeries, PresetGivesOneNodeAtLeastWithTheCursorOnTheLast) {
  const struct {
    std::uint16_t n;
    std::uint16_t count;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {1000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    TDataS s;
    s.Preset(c.n, 0.5f);
    EXPECT_EQ(s.count(), c.count);
    EXPECT_EQ(s.cursor(), c.count - 1u);
    EXPECT_EQ(values(s), std::vector<double>(c.count, 0.5f));
  }

  TDataS fresh;
  EXPECT_EQ(values(fresh), std::vector<double>{0.0f});
  fresh.Append(2.5f);
  EXPECT_EQ(values(fresh), (std::vector<double>{0.0f, 2.5f}));
  EXPECT_EQ(fresh.cursor(), 1u);
}

TEST(DataSeries, AverageNextKeepsTheRunningMeanAsTheNearestFloat) {
  TDataS s;
  s.Preset(1, 5.0f);
  s.Rewind();
  s.AverageNext(1, 7.0f);  // the old value has weight 0
  EXPECT_EQ(s.value(0), 7.0f);
  EXPECT_TRUE(s.at_end());
  s.Rewind();
  s.AverageNext(2, 3.0f);
  EXPECT_EQ(s.value(0), 5.0f);

  TDataS third;
  const float xs[] = {1.0f, 2.0f, 4.0f};
  for (int k = 1; k <= 3; ++k) {
    third.Rewind();
    third.AverageNext(k, xs[k - 1]);
  }
  EXPECT_EQ(third.value(0), static_cast<float>(7.0 / 3.0));

  // Weights beyond 16 bits: 70000 ones and one 70002 have the mean 2.
  TDataS wide;
  wide.Preset(1, 1.0f);
  wide.Rewind();
  wide.AverageNext(70001, 70002.0f);
  EXPECT_EQ(wide.value(0), 2.0f);

  wide.Rewind();
  EXPECT_THROW(wide.AverageNext(0, 1.0f), DivisionError);
}

TEST(DataSeries, PutNextRunsTheCursorOffTheLastNode) {
  TDataS s;
  s.Preset(3, 0.0f);
  s.Rewind();
  for (float x : {1.0f, 2.0f, 3.0f}) {
    EXPECT_FALSE(s.at_end());
    s.PutNext(x);
  }
  EXPECT_TRUE(s.at_end());
  EXPECT_EQ(values(s), (std::vector<double>{1.0f, 2.0f, 3.0f}));
  EXPECT_THROW(s.PutNext(4.0f), RangeError);
}

// ---------------------------------------------------------------------------
// Step list and trace map

TEST(StepList, BuildGivesOneNodeAtLeastWithTheCursorOnTheLast) {
  const struct {
    std::uint16_t n;
    std::size_t nodes;
  } cases[] = {{0, 1}, {1, 1}, {1000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    TKrokS_Sp list;
    list.Build(c.n);
    EXPECT_EQ(list.count, c.n);
    EXPECT_EQ(list.node_count(), c.nodes);
    EXPECT_EQ(list.cursor(), c.nodes - 1);
    list.Write(3, 4);
    EXPECT_EQ(list.cursor(), c.nodes);  // none
    EXPECT_THROW(list.Write(3, 4), RangeError);
  }
}

TEST(StepList, EraseMarksClearsTheFirstStepsAndRewinds) {
  ByteMatrix map(5);
  map.at(2, 3) = map.at(2, 4) = map.at(5, 5) = 1;
  TKrokS_Sp list;
  list.Build(4);
  list.Rewind();
  list.Write(2, 3);
  list.Write(2, 4);
  list.Write(2, 3);

  list.EraseMarks(0, map);
  EXPECT_EQ(list.cursor(), 0u);
  EXPECT_EQ(marked_cells(map), 3);

  list.EraseMarks(3, map);
  EXPECT_EQ(list.cursor(), 0u);
  EXPECT_EQ(marked_cells(map), 1);  // (5, 5) was never a step
  EXPECT_EQ(map.at(5, 5), 1);
}

TEST(StepList, ClearMapKeepsCellsOutsideTheSquare) {
  ByteMatrix map(400);
  const std::pair<int, int> inside[] = {{1, 1}, {7, 7}, {1, 7}};
  const std::pair<int, int> outside[] = {{8, 1}, {1, 8}, {8, 8}, {400, 400}};
  for (auto [i, j] : inside) map.at(i, j) = 1;
  for (auto [i, j] : outside) map.at(i, j) = 1;
  ClearMap(map, 7);
  for (auto [i, j] : inside) EXPECT_EQ(map.at(i, j), 0) << i << "," << j;
  for (auto [i, j] : outside) EXPECT_EQ(map.at(i, j), 1) << i << "," << j;
}

// ---------------------------------------------------------------------------
// The single walk

class WalkTest : public ::testing::Test {
 protected:
  void set_up(const std::vector<std::string>& rows, std::uint16_t MaxN_kroku,
              std::uint16_t d_krok_i = 0, std::uint16_t d_krok_j = 0) {
    lat = make_lattice(rows);
    p = walk_params(lat->L, MaxN_kroku, d_krok_i, d_krok_j);
    excitation_setup(st, p);
  }
  void walk(RandomGenerator& rng) { run_one_walk(st, *lat->pole, lat->pKlast, p, rng); }

  std::vector<std::pair<int, int>> positions() const {
    std::vector<std::pair<int, int>> v;
    for (std::size_t k = 0; k < p.MaxN_kroku; ++k)
      v.emplace_back(st.krokS.node(k).i, st.krokS.node(k).j);
    return v;
  }

  std::unique_ptr<Lattice> lat;
  TSimParams p;
  ExcitationState st;
};

TEST_F(WalkTest, BackAndForthBetweenTwoCells) {
  // clang-format off
  set_up({"       ",
          "       ",
          "  ##   ",
          "       ",
          "       ",
          "       ",
          "       "},
         8);
  // clang-format on
  RandomGenerator rng(constant_clock());
  walk(rng);

  const std::pair<int, int> A{st.i0, st.j0};
  ASSERT_TRUE(A == std::make_pair(3, 3) || A == std::make_pair(4, 3));
  const std::pair<int, int> B = A.first == 3 ? std::make_pair(4, 3) : std::make_pair(3, 3);
  const auto pos = positions();
  for (std::size_t k = 0; k < pos.size(); ++k) EXPECT_EQ(pos[k], k % 2 == 0 ? B : A) << k;
  // The start counts as visited only once a step enters it.
  EXPECT_EQ(values(*st.S_uzb), (std::vector<double>{1, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(values(*st.R2_uzb), (std::vector<double>{1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(st.cul_col_sliadou, 2);
  EXPECT_EQ(st.N_Kroku, 8);
  EXPECT_EQ(marked_cells(st.karta_sliadou), 2);
}

TEST_F(WalkTest, EraseMarksAfterAWalkThatRevisitsCells) {
  // clang-format off
  set_up({".......",
          ".......",
          "..###..",
          "..###..",
          "..###..",
          ".......",
          "......."},
         60);
  // clang-format on
  RandomGenerator rng(constant_clock());
  walk(rng);

  const auto pos = positions();
  const std::set<std::pair<int, int>> distinct(pos.begin(), pos.end());
  ASSERT_LT(distinct.size(), pos.size());
  EXPECT_EQ(st.cul_col_sliadou, distinct.size());
  EXPECT_EQ(marked_cells(st.karta_sliadou), static_cast<int>(distinct.size()));
  for (auto [i, j] : distinct) EXPECT_EQ(st.karta_sliadou.at(i, j), 1);

  st.krokS.EraseMarks(p.MaxN_kroku, st.karta_sliadou);
  EXPECT_EQ(marked_cells(st.karta_sliadou), 0);
  EXPECT_EQ(st.krokS.cursor(), 0u);
}

TEST_F(WalkTest, AWalkOfNoStepsOnlyChoosesItsStart) {
  // clang-format off
  set_up({".....",
          ".###.",
          ".###.",
          ".###.",
          "....."},
         0);
  // clang-format on
  st.S_uzb->Rewind();
  st.S_uzb->PutNext(42.0f);
  st.R2_uzb->Rewind();
  st.R2_uzb->PutNext(42.0f);
  RandomGenerator rng(constant_clock());
  walk(rng);
  EXPECT_TRUE(in_cluster(*lat, st.i0, st.j0));
  EXPECT_EQ(st.S_uzb->value(0), 42.0f);
  EXPECT_EQ(st.R2_uzb->value(0), 42.0f);
  EXPECT_EQ(marked_cells(st.karta_sliadou), 0);
  EXPECT_EQ(st.N_Kroku, 0);
}

// Many walks on a cluster that reaches the left edge, so that attempts are
// often abandoned: each finished walk must look as if it had been the only one.
TEST_F(WalkTest, EveryFinishedWalkIsWholeAndLeavesOnlyItsOwnMarks) {
  // clang-format off
  set_up({".........",
          ".........",
          "#######..",
          "..#...#..",
          "..#####..",
          "......#..",
          "......#..",
          ".........",
          "........."},
         12);
  // clang-format on
  int readings = 0;
  RandomGenerator rng(counting_clock(readings));
  int restarted_walks = 0;
  for (int w = 0; w < 300; ++w) {
    SCOPED_TRACE(w);
    if (st.walked_since_setup) st.krokS.EraseMarks(p.MaxN_kroku, st.karta_sliadou);
    ASSERT_EQ(marked_cells(st.karta_sliadou), 0);
    const int i_prev = st.i0;
    const int j_prev = st.j0;
    const int readings_before = readings;
    walk(rng);
    // One clock reading a step: more readings than steps mean abandoned attempts.
    ASSERT_GE(readings - readings_before, p.MaxN_kroku);
    if (readings - readings_before > static_cast<int>(p.MaxN_kroku)) {
      ++restarted_walks;
    } else {
      // With d_krok_i = d_krok_j = 0 a start differs from the previous one in both indices.
      EXPECT_NE(st.i0, i_prev);
      EXPECT_NE(st.j0, j_prev);
    }
    ASSERT_TRUE(in_cluster(*lat, st.i0, st.j0));

    std::set<std::pair<int, int>> seen;
    int i = st.i0;
    int j = st.j0;
    const auto pos = positions();
    for (std::size_t k = 0; k < pos.size(); ++k) {
      const auto [ni, nj] = pos[k];
      ASSERT_EQ(std::abs(ni - i) + std::abs(nj - j), 1) << "step " << k + 1;
      ASSERT_TRUE(in_cluster(*lat, ni, nj));
      if (k + 1 < pos.size()) {
        ASSERT_NE(ni, 1) << "edge before the last step";
      }
      i = ni;
      j = nj;
      seen.insert(pos[k]);
      const int di = st.i0 - i;
      const int dj = st.j0 - j;
      ASSERT_EQ(st.R2_uzb->value(k), static_cast<float>(di * di + dj * dj)) << k;
      ASSERT_EQ(st.S_uzb->value(k), static_cast<float>(seen.size())) << k;
    }
    ASSERT_EQ(marked_cells(st.karta_sliadou), static_cast<int>(seen.size()));
    for (auto [mi, mj] : seen) ASSERT_EQ(st.karta_sliadou.at(mi, mj), 1);
  }
  EXPECT_GT(restarted_walks, 30);
}

TEST(WalkErrors, NoAdmissibleStartIsAnErrorNotAHang) {
  // clang-format off
  const std::vector<std::string> block = {"......",
                                          ".####.",
                                          ".####.",
                                          ".####.",
                                          ".####.",
                                          "......"};
  const std::vector<std::string> row = {"      ",
                                        "      ",
                                        "  ##  ",
                                        "      ",
                                        "      ",
                                        "      "};
  // clang-format on
  const struct {
    const char* name;
    std::vector<std::string> rows;
    std::uint16_t d_krok_i;
    std::uint16_t d_krok_j;
    int good_walks;  // walks that still find a start
  } cases[] = {
      // Starts lie in 2..L-2 = 2..4, and the first start must be farther than 4 from 0.
      {"d_krok_i reaches L - 2", block, 4, 0, 0},
      {"d_krok_j reaches L - 2", block, 0, 4, 0},
      // Every cell of the cluster shares row 3 with the previous start.
      {"one row after the first walk", row, 0, 0, 1},
      {"too small a lattice", {"###", "###", "###"}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lat = make_lattice(c.rows);
    const TSimParams p = walk_params(lat->L, 5, c.d_krok_i, c.d_krok_j);
    ExcitationState st;
    excitation_setup(st, p);
    RandomGenerator rng(constant_clock());
    for (int w = 0; w < c.good_walks; ++w) {
      if (st.walked_since_setup) st.krokS.EraseMarks(p.MaxN_kroku, st.karta_sliadou);
      run_one_walk(st, *lat->pole, lat->pKlast, p, rng);
    }
    if (st.walked_since_setup) st.krokS.EraseMarks(p.MaxN_kroku, st.karta_sliadou);
    try {
      run_one_walk(st, *lat->pole, lat->pKlast, p, rng);
      ADD_FAILURE() << "a walk without an admissible start";
    } catch (const ProblemError& e) {
      const auto* w = std::get_if<WalkImpossible>(&e.problem());
      ASSERT_NE(w, nullptr) << e.what();
      EXPECT_EQ(w->why, WalkImpossible::Why::no_start);
      EXPECT_EQ(w->d_krok_i, c.d_krok_i);
      EXPECT_EQ(w->d_krok_j, c.d_krok_j);
    }
  }
}

// A walk asked for without its set-up is the program's own fault: an internal
// error naming the place, not a message that asks the user to change an entry.
TEST(WalkErrors, AWalkWithoutItsSetUpIsAnInternalErrorNamingThePlace) {
  auto lat = make_lattice({"###", "###", "###"});
  const TSimParams p = walk_params(lat->L, 5);
  RandomGenerator rng(constant_clock());
  const auto expect_internal = [&](ExcitationState& st, const TKlast* cluster) {
    try {
      run_one_walk(st, *lat->pole, cluster, p, rng);
      ADD_FAILURE() << "the walk went on";
    } catch (const InternalError& e) {
      const std::string what = e.what();
      // The folder and the file, without the path of the machine it was built on.
      EXPECT_NE(what.find(" at excitation/Walk.cpp:"), std::string::npos) << what;
    }
  };
  ExcitationState not_set_up;
  expect_internal(not_set_up, lat->pKlast);
  ExcitationState set_up;
  excitation_setup(set_up, p);
  expect_internal(set_up, nullptr);
}

// ---------------------------------------------------------------------------
// The experiment on accepted clusters

class ExperimentTest : public ::testing::Test {
 protected:
  void set_up(std::unique_ptr<Lattice> l, TSimParams params) {
    lat = std::move(l);
    p = params;
    p.kol_adz_full = lat->L * lat->L;
    p.ad_kol_act_adz = 0;
    p.da_kol_act_adz = p.kol_adz_full;
    excitation_setup(st, p);
  }
  void hand_over(RandomGenerator& rng, char decimal_separator = '.') {
    ClusterContext ctx{.pole = *lat->pole,
                       .pKlast = lat->pKlast,
                       .p = p,
                       .rng = rng,
                       .window = window,
                       .surface = surface,
                       .pKlast_map = lat->pKlast_map,
                       .N_ClustS = N_ClustS,
                       .gauge = gauge,
                       .progress = progress,
                       .decimal_separator = decimal_separator};
    accepted_cluster(st, ctx);
  }

  std::unique_ptr<Lattice> lat;
  TSimParams p;
  ExcitationState st;
  FakeWindow window;
  Surface surface;
  std::uint16_t N_ClustS = 0;
  Gauge gauge;
  // The counters reach the window as a run's do.
  ProgressBoard progress;
  ProgressLabels labels;
  void SetUp() override {
    progress.follow([this](const RunProgress& now) { labels.tell(window, now); });
  }
};

// clang-format off
const std::vector<std::string> kSmallCluster = {"..........",
                                                "..######..",
                                                "..#....#..",
                                                "..#.####..",
                                                "..#.#..#..",
                                                "..###..#..",
                                                "......##..",
                                                "..........",
                                                "..........",
                                                ".........."};
// clang-format on

TEST_F(ExperimentTest, SetUpStartsAFreshListMapAndSeries) {
  set_up(make_lattice(kSmallCluster), walk_params(10, 1000));
  st.agul_kol_uzb = st.N_Uzb = st.N_UzbS = 7;
  // A map left larger by an earlier, larger lattice keeps its size.
  st.karta_sliadou.ensure_side(12);
  st.karta_sliadou.at(10, 10) = 1;
  st.karta_sliadou.at(11, 11) = 1;
  for (std::uint16_t MaxN_kroku : {0, 1, 25}) {
    SCOPED_TRACE(MaxN_kroku);
    p.MaxN_kroku = MaxN_kroku;
    excitation_setup(st, p);
    EXPECT_EQ(st.agul_kol_uzb + st.N_Uzb + st.N_UzbS + st.N_Kroku + st.cul_col_sliadou, 0);
    EXPECT_FALSE(st.walked_since_setup);
    EXPECT_EQ(st.karta_sliadou.at(10, 10), 0);
    EXPECT_EQ(st.karta_sliadou.at(11, 11), 1);  // outside the L x L square
    const std::size_t nodes = MaxN_kroku == 0 ? 1 : MaxN_kroku;
    EXPECT_EQ(st.krokS.node_count(), nodes);
    for (const TDataS* s : {st.S_uzb.get(), st.R2_uzb.get(), st.S_av.get(), st.R2_av.get()})
      EXPECT_EQ(values(*s), std::vector<double>(nodes, 0.0f));
  }
}

TEST_F(ExperimentTest, TheWindowOfActiveElementsIncludesBothBounds) {
  set_up(make_lattice(kSmallCluster), walk_params(10, 5));
  p.MaxN_UsbS = 2;
  p.NaxN_Uzb = 3;
  const std::int32_t n = lat->pole->kol_act_adz;
  const struct {
    const char* name;
    std::int32_t ad;
    std::int32_t da;
    bool accepted;
  } cases[] = {
      {"at the lower bound", n, n + 5, true},
      {"at the upper bound", n - 5, n, true},
      {"one below", n + 1, n + 5, false},
      {"one above", n - 5, n - 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p.ad_kol_act_adz = c.ad;
    p.da_kol_act_adz = c.da;
    excitation_setup(st, p);
    gauge = Gauge{};
    window = FakeWindow();
    labels.reset();  // a new window is told everything anew
    N_ClustS = 0;
    RandomGenerator rng(constant_clock());
    hand_over(rng);
    EXPECT_EQ(N_ClustS, c.accepted ? 1 : 0);
    EXPECT_EQ(gauge.position, c.accepted ? 1 : 0);
    EXPECT_EQ(window.gauge.position, gauge.position) << "the window shows the gauge";
    EXPECT_EQ(window.titles.size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(st.agul_kol_uzb, c.accepted ? 6 : 0);
    EXPECT_EQ(window.picture_changes, c.accepted ? 1 : 0);
    EXPECT_FALSE(window.text(Control::try_Ccr_Label).empty());  // shown either way
  }
}

TEST_F(ExperimentTest, RatioLabelShowsTheStoredSixByteReal) {
  set_up(make_lattice(kSmallCluster), walk_params(10, 5));
  p.MaxN_UsbS = 0;
  p.kol_adz_full = 20;
  lat->pole->kol_act_adz = 13;
  p.ad_kol_act_adz = 0;
  p.da_kol_act_adz = 20;
  RandomGenerator rng(constant_clock());
  hand_over(rng, '.');
  EXPECT_EQ(window.text(Control::try_Ccr_Label), "0.649999999999636");
  hand_over(rng, ',');
  EXPECT_EQ(window.text(Control::try_Ccr_Label), "0,649999999999636");
}

TEST_F(ExperimentTest, TitleShowsTheGaugeProgressInWholePercent) {
  const struct {
    int gauge_max;
    std::vector<std::string> titles;
  } cases[] = {
      {4, {" зроблена 25 % ", " зроблена 50 % ", " зроблена 75 % ", " зроблена 100 % "}},
      {3, {" зроблена 33 % ", " зроблена 66 % ", " зроблена 100 % "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gauge_max);
    // No statistics: the cluster is still counted and the gauge still advances.
    TSimParams params = walk_params(10, 5);
    params.MaxN_UsbS = 0;
    set_up(make_lattice(kSmallCluster), params);
    window = FakeWindow();
    labels.reset();
    gauge = Gauge{c.gauge_max, 0};
    N_ClustS = 0;
    RandomGenerator rng(constant_clock());
    for (std::size_t k = 0; k < c.titles.size(); ++k) hand_over(rng);
    EXPECT_EQ(window.titles, c.titles);
    EXPECT_EQ(N_ClustS, c.titles.size());
    EXPECT_EQ(window.text(Control::N_ClustSLabel), std::to_string(c.titles.size()));
    EXPECT_EQ(st.agul_kol_uzb, 0);
  }
}

TEST_F(ExperimentTest, LabelsChangeOncePerWalkAndPerStatistic) {
  TSimParams params = walk_params(10, 30);
  params.Scale = 3;
  params.MaxN_UsbS = 2;
  params.NaxN_Uzb = 3;
  set_up(make_lattice(kSmallCluster), params);
  RandomGenerator rng(constant_clock());
  hand_over(rng);

  const std::vector<std::string> walks = {"........", "1", "2", "3", "........", "1", "2", "3"};
  EXPECT_EQ(window.history[Control::N_UzbLabel], walks);
  EXPECT_EQ(window.history[Control::N_UzbSLabel], (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(st.agul_kol_uzb, 6);
  // The cluster is shown in red: cell (3, 2) has its top-left pixel at (7, 4).
  EXPECT_EQ(surface.pixel(7 + 1, 4 + 1), colours::kRed);
  EXPECT_EQ(window.picture_changes, 1);
}

TEST_F(ExperimentTest, MeansAreOverEveryWalkOfTheRun) {
  set_up(make_lattice(kSmallCluster), walk_params(10, 40));
  RandomGenerator rng(constant_clock());

  hand_over(rng);  // first cluster, one walk
  const auto S1 = values(*st.S_uzb);
  const auto R1 = values(*st.R2_uzb);
  EXPECT_EQ(values(*st.S_av), S1);
  EXPECT_EQ(values(*st.R2_av), R1);

  hand_over(rng);  // next cluster: its walk starts on a map without marks
  const auto S2 = values(*st.S_uzb);
  const auto R2 = values(*st.R2_uzb);
  ASSERT_NE(R1, R2);
  EXPECT_EQ(marked_cells(st.karta_sliadou), st.cul_col_sliadou);
  EXPECT_EQ(S2.back(), st.cul_col_sliadou);
  for (std::size_t k = 0; k < S1.size(); ++k) {
    EXPECT_EQ(st.S_av->value(k), static_cast<float>((S1[k] + S2[k]) / 2)) << k;
    EXPECT_EQ(st.R2_av->value(k), static_cast<float>((R1[k] + R2[k]) / 2)) << k;
  }
  EXPECT_EQ(st.agul_kol_uzb, 2);
}

TEST_F(ExperimentTest, WalksOfNoStepsFoldTheirUntouchedZeros) {
  TSimParams params = walk_params(10, 0);
  params.NaxN_Uzb = 4;
  set_up(make_lattice(kSmallCluster), params);
  // The tally keeps walks of no values; the means still have their one value.
  WalkTally tally;
  tally.reset(0);
  st.tally = &tally;
  RandomGenerator rng(constant_clock());
  hand_over(rng);
  EXPECT_EQ(st.agul_kol_uzb, 4);
  EXPECT_EQ(values(*st.S_av), std::vector<double>{0.0f});
  EXPECT_EQ(values(*st.R2_av), std::vector<double>{0.0f});
  EXPECT_EQ(tally.walks(), 4u);
}

// The same seeded walks recorded at every step and on a log-spaced grid (the
// one a walk beyond 65535 steps is given, here forced on one of 65535 steps)
// give the same values at the grid's steps, and the same run-wide means there.
// The small cluster lies away from the edge, so its walks are never begun
// again.
TEST_F(ExperimentTest, LogGridKeepsTheEveryStepValuesAtItsSteps) {
  TSimParams params = walk_params(10, 65535);
  params.MaxN_UsbS = 2;
  params.NaxN_Uzb = 2;
  const StepGrid log_grid =
      StepGrid::log_spaced(65535, StepGrid::kEveryStepUpTo, StepGrid::kPointsPerDecade);
  ASSERT_FALSE(log_grid.every_step());
  struct Recorded {
    ClusterWalkStats walks;
    std::vector<double> S_av;
  };
  const auto record = [&](const StepGrid& grid) {
    set_up(make_lattice(kSmallCluster), params);
    excitation_setup(st, p, grid);
    WalkTally tally;
    tally.reset(grid);
    st.tally = &tally;
    RandomGenerator rng(constant_clock());
    hand_over(rng);
    hand_over(rng);
    st.tally = nullptr;
    return Recorded{tally.snapshot(), values(*st.S_av)};
  };
  const Recorded every = record(StepGrid::every_step(65535));
  const Recorded logged = record(log_grid);
  ASSERT_EQ(every.S_av.size(), 65535u);
  ASSERT_EQ(logged.S_av.size(), log_grid.size());
  for (std::size_t i = 0; i < log_grid.size(); ++i)
    ASSERT_EQ(logged.S_av[i], every.S_av[log_grid.k(i) - 1]) << "step " << log_grid.k(i);
  ASSERT_EQ(every.walks.clusters.size(), 2u);
  ASSERT_EQ(logged.walks.clusters.size(), 2u);
  ASSERT_EQ(logged.walks.steps, log_grid.size());
  for (std::size_t c = 0; c < 2; ++c) {
    for (std::size_t t = 0; t < 2; ++t) {
      SCOPED_TRACE(testing::Message() << "cluster " << c << ", statistic " << t);
      const StatisticMeans& all = every.walks.clusters[c].statistics.at(t);
      const StatisticMeans& some = logged.walks.clusters[c].statistics.at(t);
      EXPECT_EQ(some.walks, all.walks);
      ASSERT_EQ(some.S_mean.size(), log_grid.size());
      for (std::size_t i = 0; i < log_grid.size(); ++i) {
        const std::size_t k = log_grid.k(i);
        ASSERT_EQ(some.S_mean[i], all.S_mean[k - 1]) << "step " << k;
        ASSERT_EQ(some.R2_mean[i], all.R2_mean[k - 1]) << "step " << k;
      }
    }
  }
  // The walks move along the grid, so the comparison is not of constants.
  const std::vector<double>& R2 = logged.walks.clusters[0].statistics[0].R2_mean;
  EXPECT_GT(std::set<double>(R2.begin(), R2.end()).size(), 3u);
}

// On a lattice without holes whose every element is in the cluster the walk is
// the simple random walk, whose mean squared distance after k steps is k. The
// clock stands still, so the generator runs on from its first seed.
TEST_F(ExperimentTest, MeanSquaredDistanceAfterKStepsIsK) {
  TSimParams params = walk_params(400, 100, 5, 5);
  params.MaxN_UsbS = 8;
  params.NaxN_Uzb = 1000;
  set_up(full_lattice(400), params);
  RandomGenerator rng(constant_clock());
  hand_over(rng);
  ASSERT_EQ(st.agul_kol_uzb, 8000);
  for (int k = 1; k <= 100; ++k) {
    // 8000 walks: the standard error of the mean is about 1.1 % of k.
    EXPECT_NEAR(st.R2_av->value(k - 1), k, 0.04 * k) << "after " << k << " steps";
  }
  EXPECT_EQ(st.S_av->value(0), 1.0f);
  EXPECT_EQ(st.R2_av->value(0), 1.0f);
}

// The error bars are honest: on a lattice whose every element is in the
// cluster, R2(k) = k exactly for the simple random walk, so the per-step means
// over clusters lie within about three of their standard errors of k, the
// fitted d_w within three of its errors of 2, and the errors are small enough
// for that to say something.
TEST_F(ExperimentTest, ErrorBarsOnAFullLatticeCoverTheExactMeans) {
  // A walk that touches the edge is begun again, which pulls R2 of long walks
  // below k (about 1.5 % at 200 steps on this lattice); 100 steps keep that
  // well inside the error bars.
  TSimParams params = walk_params(400, 100, 5, 5);
  params.MaxN_UsbS = 4;
  params.NaxN_Uzb = 250;
  set_up(full_lattice(400), params);
  WalkTally tally;
  tally.reset(params.MaxN_kroku);
  st.tally = &tally;
  RandomGenerator rng(constant_clock());
  constexpr int kClusters = 12;
  for (int c = 0; c < kClusters; ++c) hand_over(rng);

  const ClusterWalkStats walks = tally.snapshot();
  ASSERT_EQ(walks.clusters.size(), std::size_t{kClusters});
  ASSERT_EQ(walks.walks(), kClusters * 4u * 250u);
  const StepStatistics stats = step_statistics(walks);
  for (const std::size_t k : {1u, 10u, 25u, 50u, 75u, 100u}) {
    SCOPED_TRACE(k);
    const StepRow& row = stats.rows[k - 1];
    ASSERT_TRUE(row.R2_mean && row.R2_se);
    EXPECT_LE(std::abs(*row.R2_mean - double(k)), 3 * *row.R2_se + 1e-12);
    EXPECT_LT(*row.R2_se, 0.03 * double(k));
  }
  const Exponents e = fit_exponents(walks, default_fit_range(params.MaxN_kroku));
  ASSERT_TRUE(e.d_w && e.d_w_se && e.slope_R2_se);
  EXPECT_NEAR(*e.d_w, 2.0, 3 * *e.d_w_se);
  EXPECT_LT(*e.d_w_se, 0.05);
  EXPECT_NEAR(*e.slope_R2, 1.0, 3 * *e.slope_R2_se);
}

}  // namespace
