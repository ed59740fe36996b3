/*
 * Joins step statistics, fitted exponents and threshold estimate; the concentrations are moved
 * into the last.
 */
#include "results/RunResults.h"

RunResults analyse_run(const ClusterWalkStats& walks, std::vector<double> spanning_concentrations,
                       FitRange fit_range) {
  return {step_statistics(walks), fit_exponents(walks, fit_range),
          estimate_threshold(std::move(spanning_concentrations))};
}
