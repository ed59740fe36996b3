// The exact walk means the walk check compares the program's walk with, and
// the error of a mean over walks.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "validation/ExactWalk.h"
#include "validation/WalkMoments.h"

namespace {

// Every walk of n steps, its positions after steps 1..n put into a set.
double brute_force_distinct(int n) {
  const int dx[] = {1, -1, 0, 0};
  const int dy[] = {0, 0, 1, -1};
  double total = 0;
  double walks = 0;
  for (long code = 0; code < (1L << (2 * n)); ++code) {
    std::set<std::pair<int, int>> sites;
    int x = 0;
    int y = 0;
    for (int s = 0; s < n; ++s) {
      const int d = static_cast<int>(code >> (2 * s) & 3);
      x += dx[d];
      y += dy[d];
      sites.insert({x, y});
    }
    total += static_cast<double>(sites.size());
    ++walks;
  }
  return total / walks;
}

TEST(ExactWalk, MatchesEveryWalkCountedOneByOne) {
  const std::vector<double> exact = exact_distinct_sites(9);
  ASSERT_EQ(exact.size(), 9u);
  for (int n = 1; n <= 9; ++n) EXPECT_DOUBLE_EQ(exact[n - 1], brute_force_distinct(n)) << n;
  const std::vector<double> known = {1, 2, 2.75, 3.5, 4.171875, 4.84375, 5.47265625};
  for (std::size_t n = 0; n < known.size(); ++n) EXPECT_EQ(exact[n], known[n]) << n + 1;
}

TEST(ExactWalk, LongestEnumerationAgreesWithShorterOnesAndLimitsHold) {
  const std::vector<double> shorter = exact_distinct_sites(10);
  const std::vector<double> longest = exact_distinct_sites(13);
  ASSERT_EQ(longest.size(), 13u);
  for (std::size_t n = 0; n < shorter.size(); ++n) EXPECT_EQ(longest[n], shorter[n]) << n + 1;
  // S grows by one site at the second step (only the uncounted start can be
  // met again), by less from the third on, when the walk can come back.
  EXPECT_EQ(longest[1] - longest[0], 1.0);
  for (std::size_t n = 2; n < longest.size(); ++n) {
    EXPECT_GT(longest[n], longest[n - 1]);
    EXPECT_LT(longest[n] - longest[n - 1], 1.0) << n + 1;
  }
  EXPECT_TRUE(exact_distinct_sites(0).empty());
  EXPECT_THROW(exact_distinct_sites(17), std::invalid_argument);
  EXPECT_THROW(exact_distinct_sites(-1), std::invalid_argument);
}

TEST(WalkMoments, MeanErrorAndDistance) {
  WalkMoments m;
  for (const double x : {1.0, 2.0, 3.0, 4.0}) m.add(x);
  EXPECT_DOUBLE_EQ(m.mean(), 2.5);
  // Sample variance 5/3 over four values.
  EXPECT_DOUBLE_EQ(m.se(), std::sqrt(5.0 / 3.0 / 4.0));
  EXPECT_DOUBLE_EQ(m.z(2.5 - 2 * m.se()), 2.0);
  EXPECT_EQ(m.z(2.5), 0.0);

  WalkMoments same;  // every walk alike, as S after one step
  for (int w = 0; w < 5; ++w) same.add(1.0);
  EXPECT_EQ(same.se(), 0.0);
  EXPECT_EQ(same.z(1.0), 0.0);
  EXPECT_TRUE(std::isinf(same.z(1.5)));
}

}  // namespace
