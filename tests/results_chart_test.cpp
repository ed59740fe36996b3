// What the results window's charts draw, without a window: the steps a walk
// chart shows and the bins of the threshold histogram.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "results/ChartSteps.h"
#include "results/Histogram.h"

namespace {

TEST(ChartSteps, EveryStepOfAShortWalkAndAFewHundredOfALongOne) {
  EXPECT_TRUE(chart_steps(0).empty());
  EXPECT_EQ(chart_steps(1), std::vector<std::size_t>{1});
  for (const std::size_t steps :
       {std::size_t{100}, std::size_t{101}, std::size_t{1000}, std::size_t{65535}}) {
    SCOPED_TRACE(steps);
    const std::vector<std::size_t> ks = chart_steps(steps);
    ASSERT_GE(ks.size(), std::min<std::size_t>(steps, 100));
    EXPECT_LE(ks.size(), 501u);
    for (std::size_t k = 1; k <= std::min<std::size_t>(steps, 100); ++k) EXPECT_EQ(ks[k - 1], k);
    EXPECT_EQ(ks.back(), steps);  // the fit range usually ends there
    for (std::size_t i = 1; i < ks.size(); ++i) ASSERT_LT(ks[i - 1], ks[i]) << i;
  }
  // Spread evenly in log k: no decade of a long walk is left thin.
  const std::vector<std::size_t> ks = chart_steps(65535);
  const auto in = [&](std::size_t from, std::size_t to) {
    return std::count_if(ks.begin(), ks.end(), [&](std::size_t k) { return k > from && k <= to; });
  };
  EXPECT_GT(in(1000, 10000), 100);
  EXPECT_GT(in(10000, 65535), 70);
}

TEST(Histogram, EveryValueLandsInExactlyOneBin) {
  const struct {
    const char* name;
    std::vector<double> values;
    std::size_t bins;
  } cases[] = {
      {"one value", {0.6}, 5},
      {"equal values", {0.59, 0.59, 0.59}, 5},
      {"spread", {0.55, 0.6, 0.65, 0.57, 0.62, 0.58}, 5},
      {"a hundred", std::vector<double>(100, 0.0), 12},
      {"ten thousand", std::vector<double>(10000, 0.0), 40},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    if (c.values.size() >= 100)  // 0.5 .. 0.7 in even steps
      for (std::size_t i = 0; i < c.values.size(); ++i)
        c.values[i] = 0.5 + 0.2 * static_cast<double>(i) / static_cast<double>(c.values.size() - 1);
    const Histogram h = histogram_of(c.values);
    ASSERT_EQ(h.counts.size(), c.bins);
    EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), std::size_t{0}), c.values.size());
    const auto [min, max] = std::minmax_element(c.values.begin(), c.values.end());
    EXPECT_LE(h.low, *min);
    EXPECT_GE(h.high(), *max);
    EXPECT_GT(h.width, 0.0);
    if (*max - *min > 1e-3) {
      EXPECT_GE(h.counts.front(), 1u);  // the smallest value
      EXPECT_GE(h.counts.back(), 1u);   // the largest, on the right edge
    } else {                            // a window around them, with the values in its middle
      EXPECT_EQ(h.counts[c.bins / 2], c.values.size());
    }
  }
}

TEST(Histogram, NoValuesGiveNoBinsAndOddValuesAreLeftOut) {
  EXPECT_TRUE(histogram_of({}).empty());
  EXPECT_EQ(histogram_of({}).most(), 0u);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(histogram_of({nan, inf}).empty());
  const Histogram h = histogram_of({0.6, nan, 0.61, -inf});
  EXPECT_EQ(std::accumulate(h.counts.begin(), h.counts.end(), std::size_t{0}), 2u);
  EXPECT_EQ(h.most(), 1u);
}

}  // namespace
