/*
 * Picks the step numbers at which a long curve is drawn, dense at first and then logarithmically
 * spaced.
 */
#include "results/ChartSteps.h"

#include <algorithm>
#include <cmath>

std::vector<std::size_t> chart_steps(std::size_t steps) {
  constexpr std::size_t kEvery = 100;
  constexpr int kSpread = 400;
  std::vector<std::size_t> ks;
  for (std::size_t k = 1; k <= std::min(steps, kEvery); ++k) ks.push_back(k);
  if (steps <= kEvery) return ks;
  const double from = std::log(static_cast<double>(kEvery));
  const double to = std::log(static_cast<double>(steps));
  for (int n = 1; n < kSpread; ++n) {
    const auto k =
        static_cast<std::size_t>(std::lround(std::exp(from + (to - from) * n / kSpread)));
    // Rounding can repeat a step or reach the last one early: for 101 steps nothing passes here.
    if (k > ks.back() && k < steps) ks.push_back(k);
  }
  ks.push_back(steps);
  return ks;
}
