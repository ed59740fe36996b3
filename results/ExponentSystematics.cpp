#include "results/ExponentSystematics.h"

#include "results/StudentT.h"

ExponentSystematics exponent_systematics(const ClusterWalkStats& walks, const Exponents& fitted,
                                         const LocalSlopes& slopes, double omega) {
  ExponentSystematics s;
  s.clusters = walks.clusters.size();
  s.samples = slopes.replicates.samples;
  if (s.samples >= 2) {
    s.t_quantile = student_t_quantile(0.975, s.samples - 1);
    s.d_s_ci95 = t_interval_half_width(fitted.d_s_se, s.samples);
    s.d_w_ci95 = t_interval_half_width(fitted.d_w_se, s.samples);
  }
  if (fitted.used) s.drift = exponent_drift(walks, *fitted.used);
  if (walks.steps > 0)
    s.extrapolation =
        extrapolate_exponents(slopes, omega, upper_part_of_walk(walks.recorded().last()));
  return s;
}

std::string few_clusters_warning(std::size_t clusters) {
  if (clusters == 0 || clusters >= kTooFewClusters) return {};
  if (clusters == 1)
    return "one cluster only: its errors come from its statistics and say nothing of how "
           "clusters differ";
  return "only " + std::to_string(clusters) +
         " clusters: an error from so few is itself uncertain (from two, it is three times too "
         "small a third of the time)";
}
