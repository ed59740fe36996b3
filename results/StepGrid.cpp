/*
 * Builds recording grids and tells which steps they hold. A grid is a first part, steps
 * 1..every_up_to_, kept as a count, and a list of the later steps. for_walk picks the form by the
 * walk's length, log_spaced computes the points, and of_steps brings them to the one form that
 * equality relies on.
 */
#include "results/StepGrid.h"

#include <cmath>
#include <limits>

#include "base/Errors.h"

StepGrid StepGrid::for_walk(std::size_t MaxN_kroku) {
  if (MaxN_kroku <= kEveryStepLimit) return every_step(MaxN_kroku);
  return log_spaced(MaxN_kroku, kEveryStepUpTo, kPointsPerDecade);
}

StepGrid StepGrid::every_step(std::size_t last) {
  StepGrid g;
  g.every_up_to_ = last;
  return g;
}

StepGrid StepGrid::log_spaced(std::size_t last, std::size_t every_up_to, int per_decade) {
  if (every_up_to < 1 || per_decade < 1)
    throw InternalError("a log-spaced step grid needs a first part and points a decade");
  // The steps after the first part are stored in 32 bits.
  if (last > std::numeric_limits<std::uint32_t>::max())
    throw InternalError("a walk of " + std::to_string(last) + " steps is too long to record");
  if (last <= every_up_to) return every_step(last);
  StepGrid g;
  g.every_up_to_ = every_up_to;
  const double base = static_cast<double>(every_up_to);
  std::size_t previous = every_up_to;
  // From 1000 with 100 points a decade, j = 1 gives 1000 x 10^0.01 = 1023.29, so step 1023, and j
  // = 2 gives 1047.
  for (int j = 1;; ++j) {
    // Each point from its own power, not by repeated multiplication, so that
    // the rounding of one point never carries into the next.
    const double x = base * std::pow(10.0, static_cast<double>(j) / per_decade);
    const auto k = static_cast<std::size_t>(std::llround(x));
    // The last step is added after the loop, so a point on it or beyond must not be added here.
    if (k >= last) break;
    if (k <= previous) continue;  // a dense grid over few steps: each step once
    g.beyond_.push_back(static_cast<std::uint32_t>(k));
    previous = k;
  }
  g.beyond_.push_back(static_cast<std::uint32_t>(last));
  // One grid, one form: points that continue the every-step part join it.
  return of_steps(g.steps());
}

StepGrid StepGrid::of_steps(const std::vector<std::size_t>& steps) {
  StepGrid g;
  // Steps 1, 2, 3, 5, 6 give a first part of 3 and the list 5, 6.
  while (g.every_up_to_ < steps.size() && steps[g.every_up_to_] == g.every_up_to_ + 1)
    ++g.every_up_to_;
  for (std::size_t i = g.every_up_to_; i < steps.size(); ++i) {
    const std::size_t before = i == 0 ? 0 : steps[i - 1];
    if (steps[i] <= before || steps[i] > std::numeric_limits<std::uint32_t>::max())
      throw InternalError("recorded steps must increase from 1");
    g.beyond_.push_back(static_cast<std::uint32_t>(steps[i]));
  }
  return g;
}

double StepGrid::stands_for(std::size_t i) const {
  const std::size_t here = k(i);
  const std::size_t before = i == 0 ? here - 1 : k(i - 1);
  const std::size_t after = i + 1 == size() ? here + 1 : k(i + 1);
  // Of the steps 1000, 1023 and 1047 the middle one stands for (1047 - 1000) / 2 = 23.5 steps.
  return static_cast<double>(after - before) / 2;
}

std::vector<std::size_t> StepGrid::steps() const {
  std::vector<std::size_t> out(size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = k(i);
  return out;
}

std::string StepGrid::text() const {
  if (every_step()) return "every step 1.." + std::to_string(last());
  return "every step 1.." + std::to_string(every_up_to_) + ", then " +
         std::to_string(beyond_.size()) + " steps to " + std::to_string(last());
}
