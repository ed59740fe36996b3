#include "results/LocalSlopes.h"

#include <cmath>

#include "base/Errors.h"
#include "results/Exponents.h"

namespace {

bool usable(double y) {
  return y > 0 && std::isfinite(y);
}

// The first value of the grid at a step k or later.
std::size_t first_at(const StepGrid& grid, std::size_t k) {
  std::size_t low = 0;
  std::size_t high = grid.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (grid.k(mid) < k)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// The weighted least-squares slope of log y on log k over the window, each
// step weighted by 1 / k, a recorded step of a log grid by the steps it
// stands for / k; steps without a logarithm are left out.
std::optional<double> window_slope(const std::vector<double>& y, const std::vector<double>& log_y,
                                   const std::vector<double>& log_k,
                                   const std::vector<double>& weights, std::size_t first,
                                   std::size_t last) {
  double sw = 0;
  double sx = 0;
  std::size_t n = 0;
  std::optional<double> y0;
  for (std::size_t s = first; s < last; ++s) {
    if (!usable(y[s])) continue;
    const double weight = weights[s];
    sw += weight;
    sx += weight * log_k[s];
    if (!y0) y0 = log_y[s];
    ++n;
  }
  if (n < 2) return std::nullopt;
  // The weighted deviations of log k sum to 0, so log y may be taken from any
  // origin: from one of its own values, a constant curve has a slope of
  // exactly 0 (from a rounded mean it would be a rounding error of either sign).
  const double mx = sx / sw;
  double sxx = 0;
  double sxy = 0;
  for (std::size_t s = first; s < last; ++s) {
    if (!usable(y[s])) continue;
    const double weight = weights[s];
    const double dx = log_k[s] - mx;
    sxx += weight * dx * dx;
    sxy += weight * dx * (log_y[s] - *y0);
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
  return local_exponents(curves, grid, StepGrid::every_step(curves.S.size()));
}

Estimates local_exponents(const WalkCurves& curves, const std::vector<LocalSlopeWindow>& grid,
                          const StepGrid& recorded) {
  const std::size_t values = recorded.size();
  if (curves.S.size() < values || curves.R2.size() < values)
    throw InternalError("a curve has fewer values than its grid");
  std::vector<double> log_k(values);
  std::vector<double> weights(values);
  for (std::size_t s = 0; s < values; ++s) {
    const auto k = static_cast<double>(recorded.k(s));
    log_k[s] = std::log(k);
    weights[s] = recorded.stands_for(s) / k;
  }
  const std::vector<double> log_S = logs_of(curves.S);
  const std::vector<double> log_R2 = logs_of(curves.R2);
  Estimates out;
  out.reserve(2 * grid.size());
  for (const LocalSlopeWindow& w : grid) {
    if (w.to > recorded.last()) {
      out.insert(out.end(), 2, std::nullopt);
      continue;
    }
    const std::size_t first = first_at(recorded, w.from);
    const std::size_t last = first_at(recorded, w.to + 1);
    const auto slope_S = window_slope(curves.S, log_S, log_k, weights, first, last);
    out.push_back(slope_S ? std::optional<double>(2.0 * *slope_S) : std::nullopt);
    out.push_back(d_w_of_slope(window_slope(curves.R2, log_R2, log_k, weights, first, last)));
  }
  return out;
}

LocalSlopes local_slopes(const ClusterWalkStats& walks) {
  LocalSlopes ls;
  const StepGrid recorded = walks.recorded();
  ls.grid = local_slope_grid(recorded.last());
  ls.se_from = error_source_for(walks.clusters.size());
  ls.replicates = replicate_over_samples(walks, [&grid = ls.grid, &recorded](const WalkCurves& c) {
    return local_exponents(c, grid, recorded);
  });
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
