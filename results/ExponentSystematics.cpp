/*
 * Gathers what qualifies a set of fitted exponents: intervals, drift, extrapolation and distance
 * from the lattice edge. Each part is filled only when its inputs exist, and the warning functions
 * turn the results into text, or an empty string when there is nothing to say.
 */
#include "results/ExponentSystematics.h"

#include <cmath>
#include <cstdio>

#include "results/StepStatistics.h"
#include "results/StudentT.h"

namespace {

// sqrt(R2) of the mean curve at the last recorded step not above k.
std::optional<double> rms_distance_at(const ClusterWalkStats& walks, std::size_t k) {
  std::optional<std::size_t> index;
  // Relies on the recorded steps ascending: with steps 1, 2, 4, 8 and k = 6 it stops at 8 and
  // keeps the index of 4.
  for (std::size_t s = 0; s < walks.steps && walks.k(s) <= k; ++s) index = s;
  if (!index) return std::nullopt;
  const StepRow row = step_row(walks, *index);
  // Written as a negated comparison so that a NaN is refused too.
  if (!row.R2_mean || !(*row.R2_mean >= 0)) return std::nullopt;
  return std::sqrt(*row.R2_mean);
}

}  // namespace

ExponentSystematics exponent_systematics(const ClusterWalkStats& walks, const Exponents& fitted,
                                         const LocalSlopes& slopes, double omega,
                                         std::optional<double> lattice_side) {
  ExponentSystematics s;
  s.clusters = walks.clusters.size();
  s.samples = slopes.replicates.samples;
  if (s.samples >= 2) {
    // A two-sided 95 % interval leaves 2.5 % in each tail, hence 0.975; five samples give 4
    // degrees of freedom.
    s.t_quantile = student_t_quantile(0.975, s.samples - 1);
    s.d_s_ci95 = t_interval_half_width(fitted.d_s_se, s.samples);
    s.d_w_ci95 = t_interval_half_width(fitted.d_w_se, s.samples);
  }
  // Uses the range clamped to the walk, not the one asked for, so the top of the range is a step
  // the walk reached.
  if (fitted.used) {
    s.drift = exponent_drift(walks, *fitted.used);
    s.rms_distance = rms_distance_at(walks, fitted.used->to);
  }
  // A side of 300 leaves a distance of 20 free.
  if (lattice_side && *lattice_side > 0) s.edge_free_distance = *lattice_side / kEdgeFreeFraction;
  if (walks.steps > 0)
    s.extrapolation =
        extrapolate_exponents(slopes, omega, upper_part_of_walk(walks.recorded().last()));
  return s;
}

std::string few_clusters_warning(std::size_t clusters) {
  // No clusters gives no warning, as there are no errors to doubt.
  if (clusters == 0 || clusters >= kTooFewClusters) return {};
  if (clusters == 1)
    return "one cluster only: its errors come from its statistics and say nothing of how "
           "clusters differ";
  return "only " + std::to_string(clusters) +
         " clusters: an error from so few is itself uncertain (from two, it is three times too "
         "small a third of the time)";
}

std::string edge_warning(const ExponentSystematics& s) {
  if (!s.rms_distance || !s.edge_free_distance || !(*s.rms_distance > *s.edge_free_distance))
    return {};
  char text[256];
  // The word "fifteenth" is fixed text and must be changed together with kEdgeFreeFraction.
  std::snprintf(text, sizeof text,
                "the lattice edge bends the exponents at the top of the fit range: sqrt(R2) "
                "there is %.3g, beyond a fifteenth of the lattice side (%.3g); end the range "
                "lower or walk on a larger lattice",
                *s.rms_distance, *s.edge_free_distance);
  return text;
}
