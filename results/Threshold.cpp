#include "results/Threshold.h"

ThresholdEstimate estimate_threshold(std::vector<double> concentrations) {
  ThresholdEstimate t;
  t.concentration = summarise(concentrations);
  t.concentrations = std::move(concentrations);
  return t;
}
