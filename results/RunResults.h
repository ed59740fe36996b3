#pragma once
// What a run's walks and attempts give: the per-step statistics, the fitted
// exponents over a fit range and the threshold. The same function serves the
// end of a run, the results window while a run goes on, and runs read back
// from their files.

#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/Exponents.h"
#include "results/FitRange.h"
#include "results/StepStatistics.h"
#include "results/Threshold.h"

struct RunResults {
  StepStatistics steps;
  Exponents exponents;
  ThresholdEstimate threshold;
};

RunResults analyse_run(const ClusterWalkStats& walks, std::vector<double> spanning_concentrations,
                       FitRange fit_range);
