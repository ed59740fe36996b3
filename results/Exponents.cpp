#include "results/Exponents.h"

#include <cmath>
#include <vector>

#include "results/Jackknife.h"
#include "results/PowerFit.h"

namespace {

// The independent samples of the fit with their weights: the clusters, each
// weighted once, or the statistics of the one cluster, weighted by their walks
// (so that their weighted mean is the mean over the cluster's walks). A
// cluster's curve is the mean over its statistics, formed step by step where
// it is needed: the walks are the bulk of a run's memory and are not copied.
class Samples {
 public:
  explicit Samples(const ClusterWalkStats& walks)
      : walks_(walks), one_cluster_(walks.clusters.size() == 1) {}

  std::size_t size() const {
    return one_cluster_ ? walks_.clusters.front().statistics.size() : walks_.clusters.size();
  }
  double weight(std::size_t i) const {
    return one_cluster_ ? static_cast<double>(walks_.clusters.front().statistics[i].walks) : 1.0;
  }
  double S(std::size_t i, std::size_t s) const {
    return one_cluster_ ? walks_.clusters.front().statistics[i].S_mean[s]
                        : walks_.clusters[i].S_mean(s);
  }
  double R2(std::size_t i, std::size_t s) const {
    return one_cluster_ ? walks_.clusters.front().statistics[i].R2_mean[s]
                        : walks_.clusters[i].R2_mean(s);
  }

 private:
  const ClusterWalkStats& walks_;
  bool one_cluster_;
};

struct Curves {
  std::vector<double> S;
  std::vector<double> R2;
};

std::optional<double> slope_of(const std::vector<double>& y, FitRange r) {
  const auto fit = fit_log_log(y, r);
  if (!fit) return std::nullopt;
  return fit->slope;
}

std::optional<double> d_w_of(const std::optional<double>& slope_R2) {
  if (!slope_R2 || !(*slope_R2 > 0)) return std::nullopt;
  return 2.0 / *slope_R2;
}

}  // namespace

std::string exponents_method(ErrorSource source) {
  return "least squares of log S and log R2 on log k over the fit range; standard errors by "
         "jackknife over " +
         std::string(error_source_name(source)) +
         ", d_s = 2 slope_S and d_w = 2 / slope_R2 formed in every jackknife fit";
}

Exponents fit_exponents(const ClusterWalkStats& walks, FitRange range) {
  Exponents e;
  e.range = range;
  if (const FitRange within = clamp_fit_range(range, walks.steps); within.from < within.to)
    e.used = within;
  e.se_from = error_source_for(walks.clusters.size());
  e.method = exponents_method(e.se_from);
  if (walks.clusters.empty()) return e;

  const Samples samples(walks);
  // Weighted sums over all samples; a leave-one-out curve takes one sample
  // out of them.
  double total_weight = 0;
  Curves sums{std::vector<double>(walks.steps, 0.0), std::vector<double>(walks.steps, 0.0)};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double weight = samples.weight(i);
    total_weight += weight;
    for (std::size_t s = 0; s < walks.steps; ++s) {
      sums.S[s] += weight * samples.S(i, s);
      sums.R2[s] += weight * samples.R2(i, s);
    }
  }
  Curves mean{std::vector<double>(walks.steps), std::vector<double>(walks.steps)};
  for (std::size_t s = 0; s < walks.steps; ++s) {
    mean.S[s] = sums.S[s] / total_weight;
    mean.R2[s] = sums.R2[s] / total_weight;
  }
  e.slope_S = slope_of(mean.S, range);
  e.slope_R2 = slope_of(mean.R2, range);
  if (e.slope_S) e.d_s = 2.0 * *e.slope_S;
  e.d_w = d_w_of(e.slope_R2);
  if (samples.size() < 2) return e;

  std::vector<double> slopes_S;
  std::vector<double> slopes_R2;
  std::vector<double> d_ws;
  Curves without{std::vector<double>(walks.steps), std::vector<double>(walks.steps)};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double left_out = samples.weight(i);
    const double weight = total_weight - left_out;
    for (std::size_t s = 0; s < walks.steps; ++s) {
      without.S[s] = (sums.S[s] - left_out * samples.S(i, s)) / weight;
      without.R2[s] = (sums.R2[s] - left_out * samples.R2(i, s)) / weight;
    }
    if (const auto slope = slope_of(without.S, range)) slopes_S.push_back(*slope);
    const auto slope_R2 = slope_of(without.R2, range);
    if (slope_R2) slopes_R2.push_back(*slope_R2);
    if (const auto d_w = d_w_of(slope_R2)) d_ws.push_back(*d_w);
  }
  // An error only when every leave-one-out fit could be made.
  if (e.slope_S && slopes_S.size() == samples.size()) {
    e.slope_S_se = jackknife_se(slopes_S);
    if (e.slope_S_se) e.d_s_se = 2.0 * *e.slope_S_se;
  }
  if (e.slope_R2 && slopes_R2.size() == samples.size()) e.slope_R2_se = jackknife_se(slopes_R2);
  if (e.d_w && d_ws.size() == samples.size()) e.d_w_se = jackknife_se(d_ws);
  return e;
}
