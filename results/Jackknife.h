#pragma once
// The jackknife standard error of an estimate from its n leave-one-out values
// t_1..t_n (the estimate made without sample i):
//   se = sqrt((n - 1) / n * sum (t_i - mean t)^2).
// For the sample mean it equals sd / sqrt(n) exactly; for a nonlinear estimate
// (a fitted slope, 2 / slope) it carries the spread between the samples
// through the estimate. Fewer than two values give no error.

#include <optional>
#include <span>

std::optional<double> jackknife_se(std::span<const double> leave_one_out);
