#include "results/Jackknife.h"

#include <cmath>

std::optional<double> jackknife_se(std::span<const double> leave_one_out) {
  const std::size_t n = leave_one_out.size();
  if (n < 2) return std::nullopt;
  double sum = 0;
  for (const double t : leave_one_out) sum += t;
  const double mean = sum / static_cast<double>(n);
  double squares = 0;
  for (const double t : leave_one_out) squares += (t - mean) * (t - mean);
  return std::sqrt(squares * static_cast<double>(n - 1) / static_cast<double>(n));
}
