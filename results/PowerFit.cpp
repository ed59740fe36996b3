#include "results/PowerFit.h"

#include <cmath>

std::optional<LineFit> fit_log_log(std::span<const double> y, FitRange range) {
  const FitRange r = clamp_fit_range(range, y.size());
  // Centred sums: log k varies little over a decade at large k.
  double sx = 0;
  double sy = 0;
  std::size_t n = 0;
  for (std::size_t k = r.from; k <= r.to; ++k) {
    if (!(y[k - 1] > 0) || !std::isfinite(y[k - 1])) continue;
    sx += std::log(static_cast<double>(k));
    sy += std::log(y[k - 1]);
    ++n;
  }
  if (n < 2) return std::nullopt;
  const double mx = sx / static_cast<double>(n);
  const double my = sy / static_cast<double>(n);
  double sxx = 0;
  double sxy = 0;
  for (std::size_t k = r.from; k <= r.to; ++k) {
    if (!(y[k - 1] > 0) || !std::isfinite(y[k - 1])) continue;
    const double dx = std::log(static_cast<double>(k)) - mx;
    sxx += dx * dx;
    sxy += dx * (std::log(y[k - 1]) - my);
  }
  if (!(sxx > 0)) return std::nullopt;
  const double slope = sxy / sxx;
  return LineFit{slope, my - slope * mx, n};
}
