// Lattice model: filling the lattice from a hole matrix, the neighbour links,
// clearing clusters and elements, and the clusters that activation builds and
// merges, with their colours on the lattice view.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestLattice.h"
#include "base/Errors.h"
#include "base/Grid.h"
#include "display/Colour.h"
#include "display/Surface.h"
#include "lattice/Klast.h"
#include "lattice/KlastColour.h"
#include "lattice/Pole_U.h"
#include "lattice/Sites.h"

using namespace test_lattice;

namespace {

constexpr Colour kBlue{0, 0, 255};
constexpr Colour kYellow{255, 255, 0};
constexpr Colour kRed{255, 0, 0};
constexpr Colour kGreen{0, 255, 64};
// Painted over a cluster to see whether a merge repaints it.
constexpr Colour kUntouched{77, 77, 77};

// The clusters of the set, following its list from the head.
std::vector<const TKlast*> clusters_in_set(const T_KlastS& set) {
  std::vector<const TKlast*> out;
  for (T_KlastSp n = set.head(); n; n = n.next())
    if (n.klast() != nullptr) out.push_back(n.klast());
  return out;
}

// The elements of a cluster, following its list from the head.
std::vector<TAdz> elements_in(const TPole& pole, const TKlast* k) {
  std::vector<TAdz> out;
  for (T_AdzSp n = pole.list_head(k); n; n = n.next()) out.push_back(n.adz());
  return out;
}

// Checks everything the set promises at any moment of an attempt: the set's
// list and its count, each cluster's list and size, every active element in
// exactly one cluster, and the clusters being exactly the connected groups of
// active elements.
void expect_set_invariants(const TPole& pole) {
  const T_KlastS& set = pole.klastS;
  T_KlastSp last;
  int nodes = 0;
  for (T_KlastSp n = set.head(); n; n = n.next()) {
    last = n;
    ++nodes;
  }
  ASSERT_TRUE(last == set.tail());
  if (set.kol_klastSp == 0) {
    EXPECT_EQ(nodes, 1);
    EXPECT_EQ(set.head().klast(), nullptr);
  } else {
    EXPECT_EQ(nodes, set.kol_klastSp);
  }

  std::map<std::uint32_t, int> held;  // by site
  std::int64_t total = 0;
  std::set<const TKlast*> distinct;
  for (const TKlast* k : clusters_in_set(set)) {
    EXPECT_TRUE(distinct.insert(k).second) << "a cluster is held twice";
    const auto elems = elements_in(pole, k);
    EXPECT_EQ(static_cast<int>(elems.size()), k->N_adz);
    EXPECT_GE(k->N_adz, 1);
    EXPECT_FALSE(pole.list_tail(k).next());
    EXPECT_TRUE(pole.list_tail(k).adz() == elems.back());
    for (const TAdz e : elems) {
      EXPECT_EQ(e.klast(), k);
      ++held[e.site()];
    }
    total += k->N_adz;
  }
  EXPECT_EQ(total, pole.kol_act_adz);

  const int L = pole.side_i();
  for (int i = 1; i <= L; ++i) {
    for (int j = 1; j <= L; ++j) {
      const TAdz e = pole.element(i, j);
      if (!e) continue;
      const int times = held.count(e.site()) != 0 ? held[e.site()] : 0;
      EXPECT_EQ(times, e.klast() != nullptr ? 1 : 0) << "element (" << i << ", " << j << ")";
      if (e.klast() == nullptr) continue;
      // Active neighbours always share the cluster.
      for (int k = 1; k <= 4; ++k)
        if (e.nb(k) && e.nb(k).klast() != nullptr) {
          EXPECT_EQ(e.nb(k).klast(), e.klast())
              << "element (" << i << ", " << j << ") direction " << k;
        }
    }
  }
  // And a cluster is connected: a search over active neighbours from its
  // first element finds all of it.
  for (const TKlast* k : clusters_in_set(set)) {
    const TAdz first = pole.list_head(k).adz();
    std::set<std::uint32_t> seen{first.site()};
    std::vector<TAdz> todo{first};
    while (!todo.empty()) {
      const TAdz e = todo.back();
      todo.pop_back();
      for (int d = 1; d <= 4; ++d)
        if (e.nb(d) && e.nb(d).klast() == k && seen.insert(e.nb(d).site()).second)
          todo.push_back(e.nb(d));
    }
    EXPECT_EQ(static_cast<int>(seen.size()), k->N_adz);
  }
}

// The neighbour links of every element, to compare before and after.
std::vector<std::array<TAdz, 4>> all_links(const TPole& pole) {
  std::vector<std::array<TAdz, 4>> links;
  for (int i = 1; i <= pole.side_i(); ++i)
    for (int j = 1; j <= pole.side_j(); ++j)
      if (const TAdz e = pole.element(i, j)) links.push_back({e.nb(1), e.nb(2), e.nb(3), e.nb(4)});
  return links;
}

}  // namespace

// ---------------------------------------------------------------------------
// Lattice and elements

TEST(Fill, GivesEverySiteOfAFreeHolePositionAnElementAndNoOtherSite) {
  const struct {
    const char* name;
    Picture hole_positions;
    int h_l;
  } cases[] = {
      {"no holes, one site a position", {"....", "....", "....", "...."}, 1},
      {"holes of 2 x 2 sites", {".#.", "...", "..#"}, 2},
      {"holes of 3 x 3 sites", {"#.", ".."}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int side = side_of(c.hole_positions);
    const int L = side * c.h_l;
    const ByteMatrix BhM = hole_matrix(c.hole_positions);
    TPole pole(static_cast<std::uint16_t>(L), static_cast<std::uint16_t>(L));
    pole.Fill(BhM, side, c.h_l);

    std::size_t expected_count = 0;
    for (int i = 1; i <= L; ++i) {
      for (int j = 1; j <= L; ++j) {
        const bool hole = at(c.hole_positions, (i - 1) / c.h_l + 1, (j - 1) / c.h_l + 1) == '#';
        const TAdz e = pole.element(i, j);
        if (hole) {
          EXPECT_FALSE(e) << "(" << i << ", " << j << ")";
          continue;
        }
        ++expected_count;
        ASSERT_TRUE(e) << "(" << i << ", " << j << ")";
        EXPECT_EQ(e.i(), i);
        EXPECT_EQ(e.j(), j);
        EXPECT_EQ(e.klast(), nullptr);
      }
    }
    EXPECT_EQ(pole.element_count(), expected_count);
    // The lattice's sites are all there is: a position beyond them, even
    // one within the window's 400 x 400, is a range error.
    for (int k = 1; k <= L + 1; ++k) {
      EXPECT_THROW(pole.element(L + 1, k), RangeError);
      EXPECT_THROW(pole.element(k, L + 1), RangeError);
      EXPECT_THROW(pole.element(0, k), RangeError);
    }
    EXPECT_THROW(pole.element(400, 400), RangeError);
  }
}

// Hole positions that cover more sites than the lattice has are a programming
// error of the caller: refused, and nothing is written outside the lattice.
TEST(Fill, HolePositionsBeyondTheLatticeAreARangeError) {
  ByteMatrix BhM(5);
  BhM.fill_square(5, 1);
  BhM.at(5, 1) = 0;  // the one free position lies in column 5
  TPole pole(4, 4);
  EXPECT_THROW(pole.Fill(BhM, 5, 1), RangeError);
  EXPECT_EQ(pole.element_count(), 0u);
  EXPECT_THROW(pole.element(5, 1), RangeError);
}

// The site numbers follow the lattice's side, and turning one back into its
// coordinates (by the stride's reciprocal) gives them exactly on every site,
// border included, up to the companion's largest lattice.
TEST(SiteNumbering, EverySiteGivesBackItsCoordinates) {
  for (const int L : {1, 2, 3, 100, 299, 400, 1000, 4096}) {
    SCOPED_TRACE(L);
    const SiteNumbering sites(L, L);
    EXPECT_EQ(sites.stride(), L + 2);
    EXPECT_EQ(sites.sites(), static_cast<std::uint32_t>(L + 2) * static_cast<std::uint32_t>(L + 2));
    int wrong = 0;
    for (int i = 0; i <= L + 1; ++i)
      for (int j = 0; j <= L + 1; ++j) {
        const std::uint32_t s = sites.of(i, j);
        wrong += sites.i_of(s) != i || sites.j_of(s) != j;
      }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_THROW(SiteNumbering(20000, 20000), RangeError);
}

// A lattice beyond the window's 400 x 400: its elements, their neighbours and
// the clusters they merge into are where they are on a small one.
TEST(Fill, ALatticeBeyondTheWindowsTableHasEveryElementAndNeighbour) {
  const int L = 1000;
  ByteMatrix BhM(L);
  BhM.at(L, L) = 1;  // one hole, in the last corner
  TPole pole(L, L);
  pole.Fill(BhM, L, 1);
  EXPECT_EQ(pole.element_count(), static_cast<std::size_t>(L) * L - 1);
  EXPECT_FALSE(pole.element(L, L));
  const TAdz e = pole.element(L, L - 1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.i(), L);
  EXPECT_EQ(e.j(), L - 1);
  EXPECT_FALSE(e.nb(1));  // beyond the right edge
  EXPECT_FALSE(e.nb(4));  // the hole
  EXPECT_EQ(e.nb(2), pole.element(L - 1, L - 1));
  EXPECT_EQ(e.nb(3), pole.element(L, L - 2));
  // A row across the whole lattice is one cluster touching left and right.
  for (int i = 1; i <= L; ++i) test_lattice::activate(pole, i, 500);
  const TKlast* k = pole.element(1, 500).klast();
  EXPECT_EQ(k->N_adz, L);
  EXPECT_EQ(pole.element(L, 500).klast(), k);
  EXPECT_EQ(pole.klastS.kol_klastSp, 1);
}

TEST(LinkNeighbours, EachLinkNamesTheElementOneStepAwayAndIsReturned) {
  // '#' hole; the element at (2, 3) is walled in by holes on all four sides.
  const struct {
    const char* name;
    Picture hole_positions;
    int h_l;
  } cases[] = {
      {"one element", {"."}, 1},
      {"no holes", {"....", "....", "....", "...."}, 1},
      {"holes and a walled-in element", {".....", ".#.#.", "#.#..", ".#...", "....."}, 1},
      {"across the border of 2 x 2 hole blocks", {".#.", "...", "#.."}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int side = side_of(c.hole_positions);
    const int L = side * c.h_l;
    TPole pole(static_cast<std::uint16_t>(L), static_cast<std::uint16_t>(L));
    pole.Fill(hole_matrix(c.hole_positions), side, c.h_l);
    pole.LinkNeighbours();

    const int di[5] = {0, 1, -1, 0, 0};
    const int dj[5] = {0, 0, 0, -1, 1};
    const int opposite[5] = {0, 2, 1, 4, 3};
    for (int i = 1; i <= L; ++i) {
      for (int j = 1; j <= L; ++j) {
        const TAdz e = pole.element(i, j);
        if (!e) continue;
        for (int k = 1; k <= 4; ++k) {
          SCOPED_TRACE("element (" + std::to_string(i) + ", " + std::to_string(j) + ") direction " +
                       std::to_string(k));
          const int ni = i + di[k], nj = j + dj[k];
          const bool inside = ni >= 1 && ni <= L && nj >= 1 && nj <= L;
          EXPECT_TRUE(e.nb(k) == (inside ? pole.element(ni, nj) : TAdz()));
          if (e.nb(k)) {
            EXPECT_TRUE(e.nb(k).nb(opposite[k]) == e);
          }
        }
      }
    }
  }

  const auto walled = make_pole({".....", ".#.#.", "#.#..", ".#...", "....."});
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(walled->element(2, 3).nb(k));
  // The corner (1, 1) has neither a left nor an upper neighbour.
  EXPECT_FALSE(walled->element(1, 1).nb(2));
  EXPECT_FALSE(walled->element(1, 1).nb(3));
}

TEST(ClearClusters, OnALatticeWithoutActiveElementsChangesNothing) {
  auto pole = make_pole({"...", ".#.", "..."});
  pole->kol_act_adz = 0;
  pole->ClearClusters();
  EXPECT_EQ(pole->kol_act_adz, 0);
  EXPECT_EQ(pole->klastS.kol_klastSp, 0);
  expect_set_invariants(*pole);
}

TEST(ClearClusters, MakesEveryElementPassiveAndKeepsTheLinksForTheNextAttempt) {
  const Picture rows = {"aa.b", "#a.b", "..#.", "cc.."};
  auto pole = make_pole(rows);
  const auto links = all_links(*pole);
  for (char c : {'a', 'b', 'c'}) activate_all(*pole, rows, c);
  ASSERT_EQ(pole->kol_act_adz, 7);
  ASSERT_EQ(pole->klastS.kol_klastSp, 3);

  pole->ClearClusters();
  EXPECT_EQ(pole->kol_act_adz, 0);
  EXPECT_EQ(pole->klastS.kol_klastSp, 0);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      if (const TAdz e = pole->element(i, j)) {
        EXPECT_EQ(e.klast(), nullptr);
      }
  EXPECT_TRUE(all_links(*pole) == links);
  expect_set_invariants(*pole);

  // A second attempt starts at once, on every element this time.
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      if (pole->element(i, j)) activate(*pole, i, j);
  EXPECT_EQ(pole->klastS.kol_klastSp, 1);
  EXPECT_EQ(pole->klastS.head().klast()->N_adz, 14);
  expect_set_invariants(*pole);
}

TEST(ClearElements, EmptiesTheTableSoThatANewFillCanFollow) {
  auto pole = make_pole({"..#", "...", "#.."});
  pole->ClearClusters();
  pole->ClearElements();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_FALSE(pole->element(i, j));
  EXPECT_EQ(pole->element_count(), 0u);

  const Picture next = {"#..", "...", "..."};
  pole->Fill(hole_matrix(next), 3, 1);
  pole->LinkNeighbours();
  EXPECT_EQ(pole->element_count(), 8u);
  EXPECT_FALSE(pole->element(1, 1));
  EXPECT_TRUE(pole->element(3, 1));
  EXPECT_TRUE(pole->element(1, 3));
  EXPECT_FALSE(pole->element(2, 1).nb(2));
  activate(*pole, 2, 1);
  activate(*pole, 3, 1);
  expect_set_invariants(*pole);
}

// ---------------------------------------------------------------------------
// Clusters and merging, painted at one pixel an element

class MergeTest : public ::testing::Test {
 protected:
  void load(const Picture& rows) {
    rows_ = rows;
    pole = make_pole(rows);
    pole->SetCanvas(&canvas, 1);
  }
  TKlast* activate_tag(char c) { return activate_all(*pole, rows_, c); }
  TKlast* cluster_at(int i, int j) const { return pole->element(i, j).klast(); }
  Colour pixel(int i, int j) const { return canvas.pixel(i, j); }

  Picture rows_;
  std::unique_ptr<TPole> pole;
  Surface canvas;
};

TEST_F(MergeTest, AnElementWithoutActiveNeighboursIsANewClusterAndIsNotPainted) {
  load({"...", ".a.", "..."});
  const Colour before = pixel(2, 2);
  TKlast* k = activate_tag('a');
  EXPECT_EQ(k->N_adz, 1);
  EXPECT_EQ(pole->klastS.kol_klastSp, 1);
  EXPECT_EQ(pixel(2, 2), before);
  expect_set_invariants(*pole);
}

TEST_F(MergeTest, OnATieTheNewElementsClusterSurvivesAndBothCellsTurnBlue) {
  load({"ab.", "...", "..."});
  TKlast* first = activate_tag('a');
  TKlast* merged = activate_tag('b');
  EXPECT_NE(merged, first) << "the cluster of the element activated earlier survived the tie";
  EXPECT_EQ(cluster_at(1, 1), merged);
  EXPECT_EQ(merged->N_adz, 2);
  EXPECT_EQ(pole->klastS.kol_klastSp, 1);
  EXPECT_EQ(pole->klastS.head().klast(), merged);
  EXPECT_EQ(pixel(1, 1), kBlue);
  EXPECT_EQ(pixel(2, 1), kBlue);
  expect_set_invariants(*pole);
}

// A row of n active elements gains one more at its end: the new element takes
// the colour of n + 1, and the row is repainted only if that colour differs
// from the colour of n.
TEST_F(MergeTest, TheSurvivorIsRepaintedOnlyWhenItsColourBandChanges) {
  const struct {
    int n;
    Colour colour;
    bool survivor_repainted;
  } cases[] = {
      {2, kBlue, false}, {7, kYellow, true}, {8, kYellow, false},
      {18, kRed, true},  {20, kRed, false},  {49, kGreen, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("a row of " + std::to_string(c.n) + " gains one element");
    const int L = c.n + 2;
    canvas = Surface();
    load(Picture(static_cast<std::size_t>(L), std::string(static_cast<std::size_t>(L), '.')));
    for (int i = 1; i <= c.n; ++i) activate(*pole, i, 1);
    for (int i = 1; i <= c.n; ++i) canvas.set_pixel(i, 1, kUntouched);

    TKlast* survivor = cluster_at(1, 1);
    TKlast* k = activate(*pole, c.n + 1, 1);
    EXPECT_EQ(k, survivor);
    EXPECT_EQ(k->N_adz, c.n + 1);
    EXPECT_EQ(pixel(c.n + 1, 1), c.colour);
    for (int i = 1; i <= c.n; ++i)
      EXPECT_EQ(pixel(i, 1), c.survivor_repainted ? c.colour : kUntouched) << i;
    EXPECT_EQ(pixel(c.n + 2, 1), Surface().pixel(c.n + 2, 1))
        << "a cell beyond the cluster was painted";
  }
}

TEST_F(MergeTest, ClustersOfFiveAndNineAroundOneElementBecomeTheFormerNine) {
  load({
      "aaaaa....",
      "....X....",
      "bbbbbbbbb",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
      ".........",
  });
  activate_tag('a');
  TKlast* nine = activate_tag('b');
  ASSERT_EQ(nine->N_adz, 9);
  ASSERT_EQ(pole->klastS.kol_klastSp, 2);

  TKlast* k = activate_tag('X');
  EXPECT_EQ(k, nine);
  EXPECT_EQ(k->N_adz, 15);
  EXPECT_EQ(pole->klastS.kol_klastSp, 1);
  for (char c : {'a', 'b', 'X'})
    for (const auto& [i, j] : cells_of(rows_, c)) {
      EXPECT_EQ(cluster_at(i, j), nine) << "(" << i << ", " << j << ")";
      EXPECT_EQ(pixel(i, j), kYellow) << "(" << i << ", " << j << ")";
    }
  expect_set_invariants(*pole);
}

TEST_F(MergeTest, TheSameClusterOnTwoSidesIsMergedOnce) {
  // X's right (nb[1]) and lower (nb[4]) neighbours are one cluster.
  load({"Xa.", "aa.", "..."});
  TKlast* a = activate_tag('a');
  ASSERT_EQ(a->N_adz, 3);
  TKlast* k = activate_tag('X');
  EXPECT_EQ(k, a);
  EXPECT_EQ(k->N_adz, 4);
  EXPECT_EQ(elements_in(*pole, k).size(), 4u);
  EXPECT_EQ(pole->klastS.kol_klastSp, 1);
  expect_set_invariants(*pole);
}

TEST_F(MergeTest, EdgeFlagsOfBothClustersAreCombined) {
  // The cluster a carries {left}, b carries {top, bottom}; X joins them. Once
  // a is the larger cluster, once b.
  const Picture cases[] = {{"aaXb", "....", "....", "...."}, {"aXbb", "....", "....", "...."}};
  for (const Picture& rows : cases) {
    SCOPED_TRACE(rows[0]);
    load(rows);
    TKlast* a = activate_tag('a');
    TKlast* b = activate_tag('b');
    a->edge_left = 1;
    b->edge_top = 1;
    b->edge_bottom = 1;
    TKlast* k = activate_tag('X');
    EXPECT_EQ(k->edge_left, 1);
    EXPECT_EQ(k->edge_top, 1);
    EXPECT_EQ(k->edge_bottom, 1);
    EXPECT_EQ(k->edge_right, 0);
    EXPECT_EQ(k->N_adz, 4);
  }
}

TEST_F(MergeTest, ClearLeavesOneEmptyNodeThatTheNextClusterUses) {
  load({"a.b", "...", "c.d"});
  for (char c : {'a', 'b', 'c', 'd'}) activate_tag(c);
  ASSERT_EQ(pole->klastS.kol_klastSp, 4);

  pole->ClearClusters();
  const T_KlastS& set = pole->klastS;
  EXPECT_EQ(set.kol_klastSp, 0);
  ASSERT_TRUE(set.head());
  EXPECT_TRUE(set.head() == set.tail());
  EXPECT_EQ(set.head().klast(), nullptr);
  EXPECT_FALSE(set.head().next());

  TKlast* k = activate_tag('d');
  EXPECT_TRUE(set.head() == set.tail());
  EXPECT_EQ(set.head().klast(), k);
  EXPECT_FALSE(set.head().next());
  EXPECT_EQ(set.kol_klastSp, 1);
  expect_set_invariants(*pole);
}

TEST_F(MergeTest, TakingOutTheHeadClusterMovesTheHead) {
  // a is the oldest cluster; X ties with it and survives.
  load({"aX.b.", ".....", "..c..", ".....", "....."});
  activate_tag('a');
  TKlast* b = activate_tag('b');
  TKlast* c = activate_tag('c');
  TKlast* x = activate_tag('X');
  EXPECT_EQ(clusters_in_set(pole->klastS), (std::vector<const TKlast*>{b, c, x}));
  EXPECT_EQ(pole->klastS.head().klast(), b);
  EXPECT_EQ(pole->klastS.tail().klast(), x);
  expect_set_invariants(*pole);
}

TEST_F(MergeTest, TakingOutTheTailClusterMovesTheTail) {
  // X, the newest cluster, joins the larger b and is taken out at the tail.
  load({"a.bb.", "...X.", "c....", ".....", "....."});
  TKlast* a = activate_tag('a');
  TKlast* b = activate_tag('b');
  TKlast* c = activate_tag('c');
  EXPECT_EQ(activate_tag('X'), b);
  EXPECT_EQ(clusters_in_set(pole->klastS), (std::vector<const TKlast*>{a, b, c}));
  EXPECT_EQ(pole->klastS.tail().klast(), c);
  EXPECT_FALSE(pole->klastS.tail().next());
  // The set goes on growing from the moved tail.
  load({"a.bb.", "...X.", "c....", "....d", "....."});
  a = activate_tag('a');
  b = activate_tag('b');
  c = activate_tag('c');
  activate_tag('X');
  TKlast* d = activate_tag('d');
  EXPECT_EQ(clusters_in_set(pole->klastS), (std::vector<const TKlast*>{a, b, c, d}));
  expect_set_invariants(*pole);
}

// Activating every element of a lattice with holes in a random order, twice
// (the second time after ClearClusters), keeps the set's invariants after each
// activation; every cluster of two or more shows the colour of its size.
TEST_F(MergeTest, InvariantsHoldThroughoutRandomActivation) {
  const int L = 24;
  std::mt19937 gen(20240611);
  Picture rows(L, std::string(L, '.'));
  std::bernoulli_distribution hole(0.15);
  for (auto& row : rows)
    for (char& ch : row) ch = hole(gen) ? '#' : '.';
  load(rows);
  std::vector<Cell> order = cells_of(rows, '.');

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("attempt " + std::to_string(round));
    std::shuffle(order.begin(), order.end(), gen);
    for (std::size_t n = 0; n < order.size(); ++n) {
      activate(*pole, order[n].first, order[n].second);
      expect_set_invariants(*pole);
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "after activation " << n + 1;
        return;
      }
    }
    for (const TKlast* k : clusters_in_set(pole->klastS)) {
      if (k->N_adz < 2) continue;
      for (const TAdz e : elements_in(*pole, k))
        EXPECT_EQ(pixel(e.i(), e.j()), KlastColour(k->N_adz));
    }
    pole->ClearClusters();
    EXPECT_EQ(pole->kol_act_adz, 0);
    expect_set_invariants(*pole);
  }
}

TEST(KlastColour, BandsFollowTheSize) {
  const struct {
    std::int32_t size;
    Colour colour;
  } cases[] = {
      {2, {0, 0, 255}},        {7, {0, 0, 255}},        {8, {255, 255, 0}},   {18, {255, 255, 0}},
      {19, {255, 0, 0}},       {49, {255, 0, 0}},       {50, {0, 255, 64}},   {99, {0, 255, 64}},
      {100, {255, 128, 0}},    {299, {255, 128, 0}},    {300, {128, 0, 255}}, {999, {128, 0, 255}},
      {1000, {255, 128, 255}}, {5000, {255, 128, 255}}, {5001, {64, 0, 64}},  {50000, {64, 0, 64}},
      {50001, {0, 64, 0}},     {160000, {0, 64, 0}},    {0, {0, 64, 0}},      {1, {0, 64, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(KlastColour(c.size), c.colour);
  }
}
