#pragma once
// The percolation threshold of the infinite lattice from the mean spanning
// concentrations of several lattice sides L: a weighted least-squares fit of
//   p(L) = p_inf + b L^(-1/nu)              (the plain form), or
//   p(L) = p_inf + b L^(-1/nu) + c g(L)     (with a correction to scaling),
// each size weighted by 1 / se^2. The spanning concentration of a lattice of
// side L is shifted from the threshold by a term of that order (nu = 4/3, the
// correlation-length exponent of two-dimensional percolation), upwards when
// the cluster has to touch all four edges; but only asymptotically. Over the
// sides a run can make the shift falls faster than L^(-1/nu), and the plain
// form puts p_inf several errors above the threshold when the errors are
// small; a correction term g(L) = L^(-2/nu) or L^(-1/nu-1) takes that up and
// brings p_inf within its error. With nu fixed the fit is linear; with nu
// fitted (four sizes or more, plain form only) chi^2 is minimised over nu as
// well, and nu and p_inf then trade against each other: on precise data free
// nu settles well above 4/3 and p_inf below the threshold.
// The errors are those of the fit's covariance, (J^T W J)^-1, without scaling
// by chi^2: chi^2 per degree of freedom well above 1 says the form does not
// hold over these sizes (drop the smallest) or the errors are too small.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"

inline constexpr double kPercolationNu = 4.0 / 3.0;

// The correction to scaling added to the leading term b L^(-1/nu).
enum class FssCorrection {
  none,                  // the plain form
  two_over_nu,           // c L^(-2/nu), the leading term's square
  one_over_nu_plus_one,  // c L^(-1/nu - 1), an analytic correction of the shift
};

// "none", "2/nu", "1/nu+1": as the option takes them and the files name them.
std::string_view correction_name(FssCorrection c);
// The correction named so; none for another text.
std::optional<FssCorrection> parse_correction(std::string_view text);
// g(L) of the correction (0 for none).
double correction_term(FssCorrection c, double L, double nu);

// The sides a corrected fit needs: three parameters and a degree of freedom.
inline constexpr std::size_t kCorrectedFitSides = 4;

// The results at one lattice side.
struct SizePoint {
  double L = 0;
  double mean = 0;  // mean spanning concentration
  double se = 0;    // its standard error, above 0
};

struct FssFit {
  double nu = kPercolationNu;
  std::optional<double> nu_se;  // only when nu was fitted
  double p_inf = 0;
  double p_inf_se = 0;
  double b = 0;
  double b_se = 0;
  FssCorrection correction = FssCorrection::none;
  double c = 0;  // the correction's amplitude (0 without one)
  double c_se = 0;
  double chi2 = 0;
  std::size_t dof = 0;  // sizes less parameters
  std::optional<double> chi2_per_dof;
  std::vector<double> fitted;  // p(L) of the fit at each size, in the order given
};

// Why the sizes allow no fit, as a value, for a front end to say in its own
// words (the exception's message says it in English).
struct FssNoFit {
  enum class Why {
    too_few_sides,      // `given` sides, `needed` at least
    side_not_positive,  // a side L of 0 or below
    no_error,           // the threshold at `side` has no standard error above 0
    side_twice,         // `side` comes twice
    not_finite,         // the arithmetic leaves the range of a double
  };
  Why why = Why::too_few_sides;
  std::size_t needed = 0;
  std::size_t given = 0;
  double side = 0;
};

class FssImpossible : public RangeError {
 public:
  FssImpossible(const std::string& message, FssNoFit reason)
      : RangeError(message), reason_(reason) {}
  const FssNoFit& reason() const { return reason_; }

 private:
  FssNoFit reason_;
};

// p(L) of a fit at side L.
double fitted_threshold(const FssFit& fit, double L);

// The fit with nu fixed: two sizes at least, all L distinct, every se above 0;
// anything else is an FssImpossible saying what is missing, and so is a fit
// that gives no finite value (sides too close together to tell apart, errors
// too far apart to weigh).
FssFit fit_finite_size(std::span<const SizePoint> sizes, double nu);

// The fit with nu fixed and a correction term: kCorrectedFitSides sizes at
// least (a correction of none is the plain fit above). The errors are those
// of the three-parameter covariance.
FssFit fit_finite_size(std::span<const SizePoint> sizes, double nu, FssCorrection correction);

// The fit with nu fitted too: four sizes at least. A chi^2 that is smallest
// at an end of the range searched (nu from 0.2 to 10), or a shift b that
// does not stand out of its error by two, is a RangeError: the sizes do not
// fix nu.
FssFit fit_finite_size_free_nu(std::span<const SizePoint> sizes);
