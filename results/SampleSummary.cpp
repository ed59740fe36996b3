/*
 * Sums once for the mean and again for the spread, returning early when values run out.
 */
#include "results/SampleSummary.h"

#include <cmath>

SampleSummary summarise(std::span<const double> values) {
  SampleSummary s;
  s.n = values.size();
  if (s.n == 0) return s;
  double sum = 0;
  for (const double v : values) sum += v;
  const double mean = sum / static_cast<double>(s.n);
  s.mean = mean;
  if (s.n < 2) return s;
  // Two passes: the deviations are small next to the values themselves.
  double squares = 0;
  for (const double v : values) squares += (v - mean) * (v - mean);
  // The values 1, 2, 3 give squares = 2, so sd is sqrt(2 / 2) = 1 and se 0.577.
  s.sd = std::sqrt(squares / static_cast<double>(s.n - 1));
  s.se = *s.sd / std::sqrt(static_cast<double>(s.n));
  return s;
}
