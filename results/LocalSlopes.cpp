#include "results/LocalSlopes.h"

#include <cmath>

#include "results/Exponents.h"

namespace {

bool usable(double y) {
  return y > 0 && std::isfinite(y);
}

// The weighted least-squares slope of log y on log k over the window, each
// step weighted by 1 / k; steps without a logarithm are left out.
std::optional<double> window_slope(const std::vector<double>& y, const std::vector<double>& log_y,
                                   const std::vector<double>& log_k, LocalSlopeWindow w) {
  double sw = 0;
  double sx = 0;
  std::size_t n = 0;
  std::optional<double> y0;
  for (std::size_t k = w.from; k <= w.to; ++k) {
    if (!usable(y[k - 1])) continue;
    const double weight = 1.0 / static_cast<double>(k);
    sw += weight;
    sx += weight * log_k[k - 1];
    if (!y0) y0 = log_y[k - 1];
    ++n;
  }
  if (n < 2) return std::nullopt;
  // The weighted deviations of log k sum to 0, so log y may be taken from any
  // origin: from one of its own values, a constant curve has a slope of
  // exactly 0 (from a rounded mean it would be a rounding error of either sign).
  const double mx = sx / sw;
  double sxx = 0;
  double sxy = 0;
  for (std::size_t k = w.from; k <= w.to; ++k) {
    if (!usable(y[k - 1])) continue;
    const double weight = 1.0 / static_cast<double>(k);
    const double dx = log_k[k - 1] - mx;
    sxx += weight * dx * dx;
    sxy += weight * dx * (log_y[k - 1] - *y0);
  }
  if (!(sxx > 0)) return std::nullopt;
  return sxy / sxx;
}

std::vector<double> logs_of(const std::vector<double>& y) {
  std::vector<double> out(y.size());
  for (std::size_t i = 0; i < y.size(); ++i) out[i] = usable(y[i]) ? std::log(y[i]) : 0.0;
  return out;
}

}  // namespace

std::vector<LocalSlopeWindow> local_slope_grid(std::size_t steps) {
  const double factor = std::pow(10.0, kLocalSlopeHalfWidth);
  std::vector<LocalSlopeWindow> grid;
  for (int j = 0;; ++j) {
    const double centre = std::pow(10.0, static_cast<double>(j) / kLocalSlopesPerDecade);
    const auto k = static_cast<std::size_t>(std::llround(centre));
    if (static_cast<double>(k) * factor > static_cast<double>(steps)) break;
    if (!grid.empty() && grid.back().k == k) continue;
    const auto from = static_cast<std::size_t>(std::ceil(static_cast<double>(k) / factor));
    const auto to = static_cast<std::size_t>(std::floor(static_cast<double>(k) * factor));
    if (from < 1 || to < from + 1) continue;
    grid.push_back({k, from, to});
  }
  return grid;
}

Estimates local_exponents(const WalkCurves& curves, const std::vector<LocalSlopeWindow>& grid) {
  const std::size_t steps = curves.S.size();
  std::vector<double> log_k(steps);
  for (std::size_t k = 1; k <= steps; ++k) log_k[k - 1] = std::log(static_cast<double>(k));
  const std::vector<double> log_S = logs_of(curves.S);
  const std::vector<double> log_R2 = logs_of(curves.R2);
  Estimates out;
  out.reserve(2 * grid.size());
  for (const LocalSlopeWindow& w : grid) {
    if (w.to > steps) {
      out.insert(out.end(), 2, std::nullopt);
      continue;
    }
    const auto slope_S = window_slope(curves.S, log_S, log_k, w);
    out.push_back(slope_S ? std::optional<double>(2.0 * *slope_S) : std::nullopt);
    out.push_back(d_w_of_slope(window_slope(curves.R2, log_R2, log_k, w)));
  }
  return out;
}

LocalSlopes local_slopes(const ClusterWalkStats& walks) {
  LocalSlopes ls;
  ls.grid = local_slope_grid(walks.steps);
  ls.se_from = error_source_for(walks.clusters.size());
  ls.replicates = replicate_over_samples(
      walks, [&grid = ls.grid](const WalkCurves& c) { return local_exponents(c, grid); });
  for (std::size_t i = 0; i < ls.grid.size(); ++i) {
    LocalSlopeRow row;
    row.k = ls.grid[i].k;
    row.clusters = walks.clusters.size();
    if (!ls.replicates.all.empty()) {
      row.d_s = ls.replicates.all[2 * i];
      row.d_w = ls.replicates.all[2 * i + 1];
      row.d_s_se = replicate_se(ls.replicates, 2 * i);
      row.d_w_se = replicate_se(ls.replicates, 2 * i + 1);
    }
    ls.rows.push_back(row);
  }
  return ls;
}
