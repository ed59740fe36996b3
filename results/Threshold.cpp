/*
 * Turns spanning concentrations into a mean with its error. The first overload counts each
 * concentration as a sample; the second builds on it, then replaces the sample count and the error
 * by those over source lattices. PooledConcentrations joins runs and hands them to the second.
 */
#include "results/Threshold.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "results/Jackknife.h"

ThresholdEstimate estimate_threshold(std::vector<double> concentrations) {
  ThresholdEstimate t;
  t.concentration = summarise(concentrations);
  t.samples = t.concentration.n;
  t.concentrations = std::move(concentrations);
  return t;
}

ThresholdEstimate estimate_threshold(std::vector<double> concentrations,
                                     std::vector<std::size_t> lattices) {
  if (lattices.size() != concentrations.size())
    throw std::invalid_argument("a source lattice for every spanning concentration");
  ThresholdEstimate t = estimate_threshold(std::move(concentrations));
  t.samples = std::set<std::size_t>(lattices.begin(), lattices.end()).size();
  // The parameter has been moved from by now, so the values are read from `t`.
  t.concentration.se = grouped_mean_jackknife_se(t.concentrations, lattices);
  t.lattices = std::move(lattices);
  return t;
}

void PooledConcentrations::add(const ThresholdEstimate& t) {
  // The offset stays fixed while one result is added: after lattices up to 3, its 1, 1, 2 become
  // 4, 4, 5.
  const std::size_t first = last_lattice_;
  concentrations_.insert(concentrations_.end(), t.concentrations.begin(), t.concentrations.end());
  for (std::size_t i = 0; i < t.concentrations.size(); ++i) {
    const std::size_t lattice = t.lattices.empty() ? i + 1 : t.lattices[i];
    lattices_.push_back(first + lattice);
    last_lattice_ = std::max(last_lattice_, first + lattice);
  }
}

ThresholdEstimate PooledConcentrations::estimate() const {
  return estimate_threshold(concentrations_, lattices_);
}
