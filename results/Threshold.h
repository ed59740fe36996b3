#pragma once
// The percolation threshold as the run saw it: over the attempts that ended by
// percolation, the concentration of active elements kol_act_adz / kol_adz_full
// at which the largest cluster first touched all four edges.
//
// An attempt is cut off once its active count passes da_kol_act_adz, so the
// spanning concentrations never lie above the window Xc + dXc: unless that
// window is wide, the mean is pulled below the true threshold. The finite
// lattice pulls it the other way: the largest cluster must touch all four
// edges, which takes more active elements than the infinite lattice's
// threshold, by an amount that falls as L^(-3/4).

#include <cstddef>
#include <string_view>
#include <vector>

#include "results/SampleSummary.h"

inline constexpr std::string_view kThresholdNote =
    "attempts ending above da_kol_act_adz are cut off (they end without percolation), so the "
    "spanning concentrations never exceed Xc + dXc: unless the window Xc +- dXc is wide, the "
    "mean is biased low; the finite lattice biases it high (the largest cluster must touch all "
    "four edges), by an amount falling as L^(-3/4): percsim-batch fss fits results on several "
    "lattice sides to take it out";

// The attempts of one source lattice are not independent (they share its
// holes), so when the lattices are known the standard error is a jackknife
// error over source lattices, each left out with all its attempts; without
// them every attempt counts as a sample of its own.
struct ThresholdEstimate {
  SampleSummary concentration;         // n, mean, sd, se
  std::vector<double> concentrations;  // every spanning concentration, in the order of the attempts
  // The source lattice of every concentration (numbered as the run built
  // them, 1 on), or empty when not known.
  std::vector<std::size_t> lattices;
  std::size_t samples = 0;  // the independent samples of se: lattices, or attempts
};

ThresholdEstimate estimate_threshold(std::vector<double> concentrations);
// With the source lattice of every concentration (as many as they).
ThresholdEstimate estimate_threshold(std::vector<double> concentrations,
                                     std::vector<std::size_t> lattices);

// The spanning concentrations of several runs or merged results taken
// together, with their source lattices numbered on from run to run so that
// the lattices of different runs stay apart; a result that does not name its
// lattices gives every concentration a lattice of its own.
class PooledConcentrations {
 public:
  void add(const ThresholdEstimate& t);
  ThresholdEstimate estimate() const;

 private:
  std::vector<double> concentrations_;
  std::vector<std::size_t> lattices_;
  std::size_t last_lattice_ = 0;
};
