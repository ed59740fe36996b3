/*
 * Extrapolates local exponents to infinite k by fitting d = d_inf + a k^(-omega). The points are
 * chosen once from the rows of local exponents; the same points then serve the main fit, the fits
 * at other values of omega and the fit of every leave-one-out replicate. These give the limit, its
 * systematic spread and its jackknife error in turn, and a step that fails returns what was found
 * before it.
 */
#include "results/Extrapolation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "base/Errors.h"
#include "results/Jackknife.h"
#include "results/StudentT.h"

std::optional<CorrectionFit> fit_correction(std::span<const double> k, std::span<const double> d,
                                            std::span<const double> se, double omega) {
  // Linear in d_inf and a: y = d_inf + a x with x = k^(-omega), weights 1 / se^2.
  const std::size_t n = k.size();
  if (n < 2 || d.size() != n || se.size() != n) return std::nullopt;
  // Points at one k only cannot tell the correction from the limit.
  if (std::all_of(k.begin(), k.end(), [&](double v) { return v == k.front(); }))
    return std::nullopt;
  double sw = 0;
  double sx = 0;
  double sy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Refuses a zero, negative or NaN error, which would make the weight infinite or meaningless.
    if (!(se[i] > 0)) return std::nullopt;
    const double w = 1.0 / (se[i] * se[i]);
    sw += w;
    sx += w * std::pow(k[i], -omega);
    sy += w * d[i];
  }
  // Centring on the weighted means gives the slope first and the intercept from it. With k = 1 and
  // 4, omega = 0.5, d = 3 and 2.5 and equal errors, x is 1 and 0.5, a is 1 and d_inf is 2.75 -
  // 0.75 = 2.
  const double mx = sx / sw;
  const double my = sy / sw;
  double sxx = 0;
  double sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 1.0 / (se[i] * se[i]);
    const double dx = std::pow(k[i], -omega) - mx;
    sxx += w * dx * dx;
    sxy += w * dx * (d[i] - my);
  }
  // Different k can still give the same x after rounding or underflow; the division below needs a
  // spread.
  if (!(sxx > 0) || !std::isfinite(sxx)) return std::nullopt;
  CorrectionFit fit;
  fit.a = sxy / sxx;
  fit.d_inf = my - fit.a * mx;
  fit.points = n;
  fit.chi2 = chi2_of(fit, k, d, se, omega);
  return fit;
}

std::size_t upper_part_of_walk(std::size_t steps) {
  // The square root is the middle of 1..steps in log k: 10000 steps give 100.
  return static_cast<std::size_t>(std::llround(std::sqrt(static_cast<double>(steps))));
}

double chi2_of(const CorrectionFit& fit, std::span<const double> k, std::span<const double> d,
               std::span<const double> se, double omega) {
  double chi2 = 0;
  for (std::size_t i = 0; i < k.size(); ++i) {
    const double r = (d[i] - fit.d_inf - fit.a * std::pow(k[i], -omega)) / se[i];
    chi2 += r * r;
  }
  return chi2;
}

namespace {

// One exponent's extrapolation: `offset` picks d_s (0) or d_w (1) from the
// local exponents' estimates.
Extrapolation extrapolate(const LocalSlopes& slopes, std::size_t offset, double omega,
                          std::size_t k_from) {
  Extrapolation e;
  e.omega = omega;
  std::vector<std::size_t> used;  // indices of the local exponents fitted
  std::vector<double> k;
  std::vector<double> d;
  std::vector<double> se;
  const Replicates& r = slopes.replicates;
  for (std::size_t i = 0; i < slopes.rows.size(); ++i) {
    const LocalSlopeRow& row = slopes.rows[i];
    const auto& value = offset == 0 ? row.d_s : row.d_w;
    const auto& error = offset == 0 ? row.d_s_se : row.d_w_se;
    // A point without a positive error is left out, since chi2 divides by it.
    if (row.k < k_from || !value || !error || !(*error > 0)) continue;
    // The replicates hold d_s and d_w of each row side by side, so d_w of row 3 is at 2 * 3 + 1 =
    // 7.
    used.push_back(2 * i + offset);
    k.push_back(static_cast<double>(row.k));
    d.push_back(*value);
    se.push_back(*error);
  }
  if (used.empty()) return e;
  // First and last point used, which are the lowest and highest k as long as the rows ascend in k.
  e.k_from = static_cast<std::size_t>(k.front());
  e.k_to = static_cast<std::size_t>(k.back());
  e.points = used.size();
  // Every point weighted alike: errors all 1.
  const std::vector<double> alike(k.size(), 1.0);
  const auto fit = fit_correction(k, d, alike, omega);
  if (!fit) return e;
  e.d_inf = fit->d_inf;
  e.a = fit->a;
  // The fit has two parameters, so two points leave no degree of freedom. The real errors enter
  // here, though the fit itself weights all points alike.
  if (e.points > 2)
    e.chi2_per_dof = chi2_of(*fit, k, d, se, omega) / static_cast<double>(e.points - 2);
  // Starting from the limit at the chosen omega keeps it inside the spread: 1.30 here with 1.28
  // and 1.33 from the others gives 0.05.
  double lowest = *e.d_inf;
  double highest = *e.d_inf;
  bool every_omega = true;
  for (std::size_t i = 0; i < kSystematicOmegas.size(); ++i) {
    if (const auto other = fit_correction(k, d, alike, kSystematicOmegas[i])) {
      e.d_inf_by_omega[i] = other->d_inf;
      lowest = std::min(lowest, other->d_inf);
      highest = std::max(highest, other->d_inf);
    } else {
      every_omega = false;
    }
  }
  // Given only when every omega could be fitted, as a partial spread would look too small.
  if (every_omega) e.d_inf_systematic = highest - lowest;

  // The same fit on every leave-one-out set's local exponents.
  std::vector<double> left_out;
  for (const Estimates& replicate : r.left_out) {
    std::vector<double> dl;
    for (const std::size_t j : used) {
      // One missing value ends the error estimate: the limit found above is returned without an
      // error, as dropping the replicate would falsify the jackknife.
      if (!replicate[j]) return e;
      dl.push_back(*replicate[j]);
    }
    const auto f = fit_correction(k, dl, alike, omega);
    if (!f) return e;
    left_out.push_back(f->d_inf);
  }
  e.d_inf_se = jackknife_se(left_out);
  e.d_inf_ci95 = t_interval_half_width(e.d_inf_se, r.samples);
  return e;
}

}  // namespace

ExponentExtrapolation extrapolate_exponents(const LocalSlopes& slopes, double omega,
                                            std::size_t k_from) {
  return {extrapolate(slopes, 0, omega, k_from), extrapolate(slopes, 1, omega, k_from)};
}

double parse_omega(std::string_view text) {
  double omega = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), omega);
  // The whole text must be used up: "0.5x" is refused, and so are " 0.5" and "+0.5", because
  // from_chars skips neither spaces nor a plus sign.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw ConversionError("The correction exponent '" + std::string(text) + "' is not a number");
  // from_chars accepts "nan" and "inf"; the negated test refuses both here.
  if (!(omega > 0 && omega <= 2))
    throw RangeError("The correction exponent '" + std::string(text) +
                     "' must lie above 0 and at most 2");
  return omega;
}
