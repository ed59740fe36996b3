/*
 * Computes Student's t through the regularised incomplete beta function. The two tails beyond -t
 * and t together hold I_x(nu / 2, 1 / 2) with x = nu / (nu + t^2), so the distribution function
 * needs one evaluation, and the quantile searches for the t whose two tails have the wanted size.
 */
#include "results/StudentT.h"

#include <cmath>

#include "base/Errors.h"

namespace {

// The continued fraction of the incomplete beta function (modified Lentz),
// which converges fast for x < (a + 1) / (a + b + 2).
double beta_fraction(double a, double b, double x) {
  // A denominator that vanishes is replaced by tiny, so that the recurrence goes on without
  // dividing by zero.
  constexpr double tiny = 1e-300;
  constexpr double eps = 1e-16;
  double c = 1;
  double d = 1 - (a + b) * x / (a + 1);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1 / d;
  double h = d;
  for (int m = 1; m <= 10000; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
    d = 1 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
    d = 1 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1) < eps) break;
  }
  return h;
}

// The regularised incomplete beta function I_x(a, b), 0 <= x <= 1.
double incomplete_beta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // The factor is formed from logarithms because the gamma function itself overflows a double for
  // arguments above about 171.
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                a * std::log(x) + b * std::log1p(-x));
  // Past this point I_x(a, b) = 1 - I_(1-x)(b, a) moves the fraction to where it converges fast.
  if (x < (a + 1) / (a + b + 2)) return front * beta_fraction(a, b, x) / a;
  return 1 - front * beta_fraction(b, a, 1 - x) / b;
}

void check_dof(std::size_t dof) {
  if (dof < 1) throw RangeError("Student's t needs at least one degree of freedom");
}

}  // namespace

double student_t_cdf(double x, std::size_t dof) {
  check_dof(dof);
  const double nu = static_cast<double>(dof);
  // With one degree of freedom and x = 1, I_0.5(0.5, 0.5) is 0.5, the tail 0.25 and the result
  // 0.75.
  const double tail = 0.5 * incomplete_beta(nu / 2, 0.5, nu / (nu + x * x));
  return x >= 0 ? 1 - tail : tail;
}

double student_t_quantile(double p, std::size_t dof) {
  check_dof(dof);
  // The negated form refuses a NaN as well.
  if (!(p > 0 && p < 1)) throw RangeError("A quantile needs a probability between 0 and 1");
  if (p < 0.5) return -student_t_quantile(1 - p, dof);
  if (p == 0.5) return 0;
  // The upper tail, 1 - p, is found directly so that p near 1 keeps its digits.
  const double nu = static_cast<double>(dof);
  const double tail = 2 * (1 - p);
  const auto upper = [&](double t) { return incomplete_beta(nu / 2, 0.5, nu / (nu + t * t)); };
  double lo = 0;
  double hi = 1;
  // The tail falls as t grows, so doubling hi ends with the wanted t between lo and hi.
  while (upper(hi) > tail) {
    lo = hi;
    hi *= 2;
  }
  for (int i = 0; i < 200 && hi - lo > 1e-14 * hi; ++i) {
    const double mid = 0.5 * (lo + hi);
    (upper(mid) > tail ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

std::optional<double> t_interval_half_width(const std::optional<double>& se, std::size_t samples,
                                            double level) {
  if (!se || samples < 2) return std::nullopt;
  return student_t_quantile(0.5 + level / 2, samples - 1) * *se;
}
