#pragma once
// The asymptotic exponents estimated from the local ones: a least-squares fit
// of d(k) = d_inf + a k^(-omega) to the local exponents of the upper part of
// the walk (window centres k >= sqrt(MaxN_kroku) by default), with the
// correction exponent omega fixed.
//
// The points are weighted alike. The errors of the local exponents come from
// the same few samples as the exponents themselves, so weights of 1 / se^2
// follow the noise of the points they weigh: with three clusters a fit so
// weighted scatters 1.5 to 2 times its jackknife error (the jackknife holds
// the weights fixed and does not see that), while the plain fit scatters as
// its error says. d_inf's error is a jackknife error: the fit is made again
// on the local exponents of every leave-one-out set, which carries the
// correlation of neighbouring local exponents into the error; below ten
// samples its 95 % interval is Student's. The fit's chi^2 per degree of
// freedom uses the errors of the points and treats them as independent;
// since neighbouring windows share steps, the value of a form that holds
// scatters about 1 more widely than for independent points, often below it,
// and a value well above 1 says that the form does not hold over these k
// (another omega, a later start, or the lattice edge).
//
// omega is not known well enough to fix, and d_inf follows it: the spread of
// d_inf over omega = 0.25, 0.5 and 1 is carried beside its statistical error
// as a systematic one.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "results/LocalSlopes.h"

inline constexpr char kExtrapolationMethod[] =
    "least squares of the local exponents d(k) = d_inf + a k^(-omega) over the window centres "
    "k_from..k_to, omega fixed, the points weighted alike; d_inf's error by jackknife over the "
    "same samples as the local exponents, d_inf_ci95 by Student's t; d_inf_systematic the spread "
    "of d_inf over omega = 0.25, 0.5 and 1; chi2_per_dof from the errors of the local exponents, "
    "treating the overlapping windows as independent";

// The correction exponent used unless another is asked for.
inline constexpr double kDefaultOmega = 0.5;

// The correction exponents d_inf's systematic error is the spread over.
inline constexpr std::array<double, 3> kSystematicOmegas = {0.25, 0.5, 1.0};

struct CorrectionFit {
  double d_inf = 0;
  double a = 0;
  double chi2 = 0;
  std::size_t points = 0;
};

// d = d_inf + a k^(-omega) by weighted least squares over the points, each
// with its standard error (all positive). Fewer than two points, or points
// that do not fix both parameters, give no fit. The extrapolation fits with
// errors all alike (an unweighted fit) and forms chi^2 with chi2_of.
std::optional<CorrectionFit> fit_correction(std::span<const double> k, std::span<const double> d,
                                            std::span<const double> se, double omega);

// chi^2 of the fit's residuals against the errors se.
double chi2_of(const CorrectionFit& fit, std::span<const double> k, std::span<const double> d,
               std::span<const double> se, double omega);

struct Extrapolation {
  double omega = kDefaultOmega;
  std::size_t k_from = 0;  // the first and last window centre fitted
  std::size_t k_to = 0;
  std::size_t points = 0;
  std::optional<double> d_inf;
  std::optional<double> d_inf_se;
  // The half width of the 95 % interval by Student's t over the samples.
  std::optional<double> d_inf_ci95;
  std::optional<double> a;
  std::optional<double> chi2_per_dof;  // with more points than parameters
  // d_inf at each of kSystematicOmegas, and their spread (largest less
  // smallest) when every one could be formed.
  std::array<std::optional<double>, kSystematicOmegas.size()> d_inf_by_omega;
  std::optional<double> d_inf_systematic;
};

struct ExponentExtrapolation {
  Extrapolation d_s;
  Extrapolation d_w;
};

// The correction exponent as typed (--omega): a number above 0 and at most 2
// (beyond that the correction dies out within a few steps and the fit cannot
// tell it from the constant); otherwise a ConversionError or RangeError.
double parse_omega(std::string_view text);

// The centre from which the upper part of a walk of `steps` steps begins:
// sqrt(steps), rounded to a step.
std::size_t upper_part_of_walk(std::size_t steps);

// The fits over the local exponents with centres k >= k_from. A point without
// a value or a positive error is left out, as is a fit whose error cannot be
// formed in every leave-one-out set.
ExponentExtrapolation extrapolate_exponents(const LocalSlopes& slopes, double omega,
                                            std::size_t k_from);
