#include "results/FiniteSizeScaling.h"

#include <array>
#include <cmath>
#include <set>
#include <string>

#include "base/Errors.h"

namespace {

void check_sizes(std::span<const SizePoint> sizes, std::size_t least) {
  using Why = FssNoFit::Why;
  if (sizes.size() < least)
    throw FssImpossible("The finite-size fit needs results at " + std::to_string(least) +
                            " lattice sides at least, not " + std::to_string(sizes.size()),
                        {Why::too_few_sides, least, sizes.size(), 0});
  std::set<double> sides;
  for (const SizePoint& p : sizes) {
    if (!(p.L > 0))
      throw FssImpossible("A lattice side of the finite-size fit is not positive",
                          {Why::side_not_positive, 0, 0, p.L});
    if (!(p.se > 0) || !std::isfinite(p.se) || !std::isfinite(p.mean))
      throw FssImpossible("The threshold at L = " + std::to_string(static_cast<long long>(p.L)) +
                              " has no standard error above 0 (two spanning concentrations at "
                              "least are needed)",
                          {Why::no_error, 0, 0, p.L});
    if (!sides.insert(p.L).second)
      throw FssImpossible("The lattice side L = " + std::to_string(static_cast<long long>(p.L)) +
                              " comes twice in the finite-size fit",
                          {Why::side_twice, 0, 0, p.L});
  }
}

// p_inf and b for nu fixed, with chi^2.
struct LinearFit {
  double p_inf = 0;
  double b = 0;
  double chi2 = 0;
  double sxx = 0;  // weighted spread of x about its mean
  double sw = 0;
  double mx = 0;
};

LinearFit linear_fit(std::span<const SizePoint> sizes, double nu) {
  LinearFit f;
  double sx = 0;
  double sy = 0;
  for (const SizePoint& p : sizes) {
    const double w = 1 / (p.se * p.se);
    f.sw += w;
    sx += w * std::pow(p.L, -1 / nu);
    sy += w * p.mean;
  }
  f.mx = sx / f.sw;
  const double my = sy / f.sw;
  double sxy = 0;
  for (const SizePoint& p : sizes) {
    const double w = 1 / (p.se * p.se);
    const double dx = std::pow(p.L, -1 / nu) - f.mx;
    f.sxx += w * dx * dx;
    sxy += w * dx * (p.mean - my);
  }
  f.b = sxy / f.sxx;
  f.p_inf = my - f.b * f.mx;
  for (const SizePoint& p : sizes) {
    const double r = (p.mean - f.p_inf - f.b * std::pow(p.L, -1 / nu)) / p.se;
    f.chi2 += r * r;
  }
  return f;
}

void finish(FssFit& fit, std::span<const SizePoint> sizes, std::size_t parameters) {
  // Sides whose L^(-1/nu) a double cannot tell apart, or errors so small or
  // so large that their weights leave the range of a double, give no fit at
  // all rather than one of NaN.
  const bool finite = std::isfinite(fit.p_inf) && std::isfinite(fit.b) &&
                      std::isfinite(fit.p_inf_se) && std::isfinite(fit.b_se) &&
                      std::isfinite(fit.c) && std::isfinite(fit.c_se) && std::isfinite(fit.chi2) &&
                      (!fit.nu_se || std::isfinite(*fit.nu_se));
  if (!finite)
    throw FssImpossible(
        "The finite-size fit gives no finite value over these sizes: their sides lie too close "
        "together, or their standard errors are too small or too large, to be weighed",
        {FssNoFit::Why::not_finite, 0, 0, 0});
  fit.dof = sizes.size() - parameters;
  if (fit.dof > 0) fit.chi2_per_dof = fit.chi2 / static_cast<double>(fit.dof);
  for (const SizePoint& p : sizes) fit.fitted.push_back(fitted_threshold(fit, p.L));
}

using Matrix3 = std::array<std::array<double, 3>, 3>;

// The inverse of a symmetric positive definite 3 x 3 matrix (by cofactors);
// none when it is singular.
std::optional<Matrix3> inverse(const Matrix3& m) {
  Matrix3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (i + 1) % 3;
      const int i2 = (i + 2) % 3;
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      c[j][i] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
    }
  const double det = m[0][0] * c[0][0] + m[0][1] * c[1][0] + m[0][2] * c[2][0];
  if (!(std::fabs(det) > 0) || !std::isfinite(det)) return std::nullopt;
  for (auto& row : c)
    for (double& v : row) v /= det;
  return c;
}

}  // namespace

std::string_view correction_name(FssCorrection c) {
  switch (c) {
    case FssCorrection::two_over_nu:
      return "2/nu";
    case FssCorrection::one_over_nu_plus_one:
      return "1/nu+1";
    case FssCorrection::none:
      break;
  }
  return "none";
}

std::optional<FssCorrection> parse_correction(std::string_view text) {
  for (const FssCorrection c :
       {FssCorrection::none, FssCorrection::two_over_nu, FssCorrection::one_over_nu_plus_one})
    if (text == correction_name(c)) return c;
  return std::nullopt;
}

double correction_term(FssCorrection c, double L, double nu) {
  switch (c) {
    case FssCorrection::two_over_nu:
      return std::pow(L, -2 / nu);
    case FssCorrection::one_over_nu_plus_one:
      return std::pow(L, -1 / nu - 1);
    case FssCorrection::none:
      break;
  }
  return 0;
}

double fitted_threshold(const FssFit& fit, double L) {
  return fit.p_inf + fit.b * std::pow(L, -1 / fit.nu) +
         fit.c * correction_term(fit.correction, L, fit.nu);
}

FssFit fit_finite_size(std::span<const SizePoint> sizes, double nu) {
  if (!(nu > 0) || !std::isfinite(nu)) throw RangeError("nu must be a number above 0");
  check_sizes(sizes, 2);
  const LinearFit f = linear_fit(sizes, nu);
  FssFit fit;
  fit.nu = nu;
  fit.p_inf = f.p_inf;
  fit.b = f.b;
  fit.chi2 = f.chi2;
  // The covariance of (p_inf, b) for y = p_inf + b x: var b = 1 / Sxx,
  // var p_inf = 1 / Sw + mx^2 / Sxx.
  fit.b_se = std::sqrt(1 / f.sxx);
  fit.p_inf_se = std::sqrt(1 / f.sw + f.mx * f.mx / f.sxx);
  finish(fit, sizes, 2);
  return fit;
}

FssFit fit_finite_size_free_nu(std::span<const SizePoint> sizes) {
  check_sizes(sizes, 4);
  // chi^2 as a function of nu alone (p_inf and b at their best for each nu):
  // a scan on a log scale finds its lowest valley, a golden-section search
  // its bottom.
  constexpr double lowest = 0.2;
  constexpr double highest = 10;
  constexpr int scan = 400;
  const auto chi2_at = [&](double nu) { return linear_fit(sizes, nu).chi2; };
  const auto nu_at = [&](int i) { return lowest * std::pow(highest / lowest, double(i) / scan); };
  int best = 0;
  double best_chi2 = chi2_at(nu_at(0));
  for (int i = 1; i <= scan; ++i)
    if (const double c = chi2_at(nu_at(i)); c < best_chi2) {
      best = i;
      best_chi2 = c;
    }
  if (best == 0 || best == scan)
    throw RangeError(
        "The sizes do not fix nu: chi^2 is smallest at nu = " + std::to_string(nu_at(best)) +
        ", an end of the range searched (" + std::to_string(lowest) + " to " +
        std::to_string(highest) + "); fix nu instead");
  double a = nu_at(best - 1);
  double b = nu_at(best + 1);
  const double golden = (std::sqrt(5.0) - 1) / 2;
  double c = b - golden * (b - a);
  double d = a + golden * (b - a);
  for (int i = 0; i < 200 && b - a > 1e-12 * b; ++i) {
    if (chi2_at(c) < chi2_at(d))
      b = d;
    else
      a = c;
    c = b - golden * (b - a);
    d = a + golden * (b - a);
  }
  const double nu = 0.5 * (a + b);
  const LinearFit f = linear_fit(sizes, nu);
  // Without a shift that stands out of the errors, L^(-1/nu) is multiplied by
  // nothing and any nu fits alike.
  if (!(std::fabs(f.b) > 2 * std::sqrt(1 / f.sxx)))
    throw RangeError("The threshold does not shift clearly with L (b = " + std::to_string(f.b) +
                     " +- " + std::to_string(std::sqrt(1 / f.sxx)) +
                     "), so the sizes do not fix nu; fix nu instead");

  // The covariance of (p_inf, b, nu) from the derivatives of the model at the
  // minimum: d/dp_inf = 1, d/db = L^(-1/nu), d/dnu = b L^(-1/nu) ln L / nu^2.
  Matrix3 jwj{};
  for (const SizePoint& p : sizes) {
    const double w = 1 / (p.se * p.se);
    const double x = std::pow(p.L, -1 / nu);
    const std::array<double, 3> j = {1, x, f.b * x * std::log(p.L) / (nu * nu)};
    for (int r = 0; r < 3; ++r)
      for (int s = 0; s < 3; ++s) jwj[r][s] += w * j[r] * j[s];
  }
  const auto cov = inverse(jwj);
  if (!cov || !((*cov)[2][2] > 0))
    throw RangeError("The sizes do not fix nu (the fit's covariance is singular); fix nu instead");
  FssFit fit;
  fit.nu = nu;
  fit.nu_se = std::sqrt((*cov)[2][2]);
  fit.p_inf = f.p_inf;
  fit.p_inf_se = std::sqrt((*cov)[0][0]);
  fit.b = f.b;
  fit.b_se = std::sqrt((*cov)[1][1]);
  fit.chi2 = f.chi2;
  finish(fit, sizes, 3);
  return fit;
}

FssFit fit_finite_size(std::span<const SizePoint> sizes, double nu, FssCorrection correction) {
  if (correction == FssCorrection::none) return fit_finite_size(sizes, nu);
  if (!(nu > 0) || !std::isfinite(nu)) throw RangeError("nu must be a number above 0");
  check_sizes(sizes, kCorrectedFitSides);
  // Linear in (p_inf, b, c): the normal equations J^T W J q = J^T W y, whose
  // inverse matrix is the covariance of q.
  Matrix3 jwj{};
  std::array<double, 3> jwy{};
  for (const SizePoint& p : sizes) {
    const double w = 1 / (p.se * p.se);
    const std::array<double, 3> j = {1, std::pow(p.L, -1 / nu),
                                     correction_term(correction, p.L, nu)};
    for (int r = 0; r < 3; ++r) {
      jwy[r] += w * j[r] * p.mean;
      for (int s = 0; s < 3; ++s) jwj[r][s] += w * j[r] * j[s];
    }
  }
  const auto cov = inverse(jwj);
  if (!cov)
    throw FssImpossible(
        "The finite-size fit gives no finite value over these sizes: their sides lie too close "
        "together to tell the correction from the leading term",
        {FssNoFit::Why::not_finite, 0, 0, 0});
  std::array<double, 3> q{};
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) q[r] += (*cov)[r][s] * jwy[s];
  FssFit fit;
  fit.nu = nu;
  fit.correction = correction;
  fit.p_inf = q[0];
  fit.b = q[1];
  fit.c = q[2];
  fit.p_inf_se = std::sqrt((*cov)[0][0]);
  fit.b_se = std::sqrt((*cov)[1][1]);
  fit.c_se = std::sqrt((*cov)[2][2]);
  for (const SizePoint& p : sizes) {
    const double r = (p.mean - fitted_threshold(fit, p.L)) / p.se;
    fit.chi2 += r * r;
  }
  finish(fit, sizes, 3);
  return fit;
}
