/*
 * Forms standard errors from leave-one-out values. The grouped form makes one such value for each
 * group and hands them to the plain form, so both share one formula.
 */
#include "results/Jackknife.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

std::optional<double> jackknife_se(std::span<const double> leave_one_out) {
  const std::size_t n = leave_one_out.size();
  if (n < 2) return std::nullopt;
  double sum = 0;
  for (const double t : leave_one_out) sum += t;
  const double mean = sum / static_cast<double>(n);
  double squares = 0;
  for (const double t : leave_one_out) squares += (t - mean) * (t - mean);
  // For the samples 1, 2, 3 the leave-one-out means are 2.5, 2, 1.5: squares 0.5, times 2 / 3,
  // root 0.577, which is sd / sqrt(3).
  return std::sqrt(squares * static_cast<double>(n - 1) / static_cast<double>(n));
}

std::optional<double> grouped_mean_jackknife_se(std::span<const double> values,
                                                std::span<const std::size_t> groups) {
  if (values.size() != groups.size()) return std::nullopt;
  // Sums and counts by group.
  std::map<std::size_t, std::pair<double, std::size_t>> by_group;
  double total = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto& [sum, count] = by_group[groups[i]];
    sum += values[i];
    ++count;
    total += values[i];
  }
  // With a single group the divisor below would be n - n = 0.
  if (by_group.size() < 2) return std::nullopt;
  const double n = static_cast<double>(values.size());
  std::vector<double> leave_one_out;
  leave_one_out.reserve(by_group.size());
  // Groups {1, 3} and {5} have total 9 and n = 3, so they leave 5 / 1 = 5 and 4 / 2 = 2.
  for (const auto& [group, sum_count] : by_group)
    leave_one_out.push_back((total - sum_count.first) /
                            (n - static_cast<double>(sum_count.second)));
  return jackknife_se(leave_one_out);
}
