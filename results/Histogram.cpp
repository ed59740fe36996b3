/*
 * Drops infinite and NaN values, takes the edges and the number of bins from the rest, then counts
 * each value into its bin.
 */
#include "results/Histogram.h"

#include <algorithm>
#include <cmath>

std::size_t Histogram::most() const {
  return counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
}

Histogram histogram_of(const std::vector<double>& values) {
  std::vector<double> finite;
  for (const double v : values)
    if (std::isfinite(v)) finite.push_back(v);
  Histogram h;
  if (finite.empty()) return h;
  const auto [min, max] = std::minmax_element(finite.begin(), finite.end());
  double low = *min;
  double high = *max;
  // Equal values would give a width of 0 and a division by it below. A lone 0.5 gets the edges
  // 0.4995 and 0.5005.
  if (high - low < 1e-3) {
    low -= 5e-4;
    high += 5e-4;
  }
  // 100 values give 10 + 2 = 12 bins; 4 values give 4, raised to 5.
  const auto bins = static_cast<std::size_t>(std::clamp(
      static_cast<int>(std::ceil(std::sqrt(static_cast<double>(finite.size())))) + 2, 5, 40));
  h.low = low;
  h.width = (high - low) / static_cast<double>(bins);
  h.counts.assign(bins, 0);
  for (const double v : finite) {
    // The largest value lies on the right edge of the last bin.
    const double at = std::floor((v - low) / h.width);
    ++h.counts[static_cast<std::size_t>(std::clamp(at, 0.0, static_cast<double>(bins - 1)))];
  }
  return h;
}
