#pragma once
// The mean of a sample, its sample standard deviation (divisor n - 1) and the
// standard error of the mean, sd / sqrt(n). The mean needs one value, the
// spread two; what cannot be formed is left empty.

#include <cstddef>
#include <optional>
#include <span>

struct SampleSummary {
  std::size_t n = 0;
  std::optional<double> mean;
  std::optional<double> sd;
  std::optional<double> se;
};

SampleSummary summarise(std::span<const double> values);
