#pragma once
// Student's t distribution, for confidence intervals from a few independent
// samples: with n samples the mean's error has n - 1 degrees of freedom, and
// a 95 % interval is t(0.975, n - 1) standard errors either side, wider than
// the 1.96 of the normal law (12.7 with two samples, 2.78 with five).

#include <cstddef>
#include <optional>

// The probability that t with `dof` degrees of freedom lies below x (dof >= 1).
double student_t_cdf(double x, std::size_t dof);

// The value below which t with `dof` degrees of freedom lies with probability
// p, 0 < p < 1, dof >= 1; to about 1e-12 relative.
double student_t_quantile(double p, std::size_t dof);

// The half width of the two-sided interval of the given level (0.95 for 95 %)
// around a mean of `samples` independent samples with standard error se; none
// without an error or with fewer than two samples.
std::optional<double> t_interval_half_width(const std::optional<double>& se, std::size_t samples,
                                            double level = 0.95);
