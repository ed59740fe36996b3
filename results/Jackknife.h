#pragma once
// The jackknife standard error of an estimate from its n leave-one-out values
// t_1..t_n (the estimate made without sample i):
//   se = sqrt((n - 1) / n * sum (t_i - mean t)^2).
// For the sample mean it equals sd / sqrt(n) exactly; for a nonlinear estimate
// (a fitted slope, 2 / slope) it carries the spread between the samples
// through the estimate. Fewer than two values give no error.

#include <cstddef>
#include <optional>
#include <span>

std::optional<double> jackknife_se(std::span<const double> leave_one_out);

// The jackknife standard error of the mean of values that come in groups
// (the spanning concentrations of the attempts on one source lattice): each
// group is left out in turn with all its values, t_g = mean of the others,
// and the error is formed from the t_g as above. Values of one group need
// not be independent; the groups must be. When every group holds one value
// it is sd / sqrt(n). groups[i] names the group of values[i]; fewer than two
// groups give no error.
std::optional<double> grouped_mean_jackknife_se(std::span<const double> values,
                                                std::span<const std::size_t> groups);
