#pragma once
// The steps of a walk at which its values are recorded: the recording grid.
//
// A walk of up to kEveryStepLimit (65535) steps is recorded at every step
// 1..MaxN_kroku, as it always was. A longer walk is recorded at every step up
// to kEveryStepUpTo (1000) and from there at kPointsPerDecade (100) points a
// decade, at kEveryStepUpTo x 10^(j / kPointsPerDecade) rounded to a step, and
// at its last step. Memory and files then grow with log k: a walk of 10^7
// steps has 1400 recorded steps.
//
// Why these numbers: the local slopes are fitted over half a decade
// (k / 10^0.25 .. k x 10^0.25), so a window of the log part holds 50 recorded
// steps, as many as a window centred near 40 holds in the every-step part; the
// centres of the local slopes (10^(j/10)) from 1000 on are points of the grid
// themselves; and the default fit range, the last decade, holds 100 points.
// Beyond 1000 neighbouring points are at least 23 steps apart, so every point
// is a distinct step.
//
// The grid is a pure function of MaxN_kroku: runs of the same length record
// the same steps and merge; grids of different runs share every point below
// the shorter one's last step. `log_spaced` forms the same kind of grid with
// other constants, so that a short walk can be recorded as a long one is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class StepGrid {
 public:
  static constexpr std::size_t kEveryStepLimit = 65535;
  static constexpr std::size_t kEveryStepUpTo = 1000;
  static constexpr int kPointsPerDecade = 100;

  // No step: a walk of 0 steps records nothing.
  StepGrid() = default;

  // The grid of every walk of MaxN_kroku steps.
  static StepGrid for_walk(std::size_t MaxN_kroku);
  // Every step 1..last.
  static StepGrid every_step(std::size_t last);
  // Every step up to `every_up_to` (at least 1), then `per_decade` points a
  // decade, and `last`.
  static StepGrid log_spaced(std::size_t last, std::size_t every_up_to, int per_decade);
  // The grid of the given steps, as a file lists them; they must increase
  // from 1 (an InternalError otherwise).
  static StepGrid of_steps(const std::vector<std::size_t>& steps);

  // Recorded steps.
  std::size_t size() const { return every_up_to_ + beyond_.size(); }
  bool empty() const { return size() == 0; }
  // The step k of recorded value i (0-based): increasing, from 1.
  std::size_t k(std::size_t i) const {
    return i < every_up_to_ ? i + 1 : beyond_[i - every_up_to_];
  }
  // The last step, MaxN_kroku; 0 for no step.
  std::size_t last() const { return empty() ? 0 : k(size() - 1); }
  // Whether every step 1..last() is recorded.
  bool every_step() const { return beyond_.empty(); }
  // The recorded steps in order.
  std::vector<std::size_t> steps() const;
  // The steps that value i stands for in a sum over the walk: half the steps
  // from the recorded step before it to the one after it (a step either side
  // at the ends), so exactly 1 for every value of a grid of every step.
  double stands_for(std::size_t i) const;

  // "every step 1..N" or "every step 1..K0, then M steps to N": for messages
  // that name a grid.
  std::string text() const;

  bool operator==(const StepGrid&) const = default;

 private:
  // Steps 1..every_up_to_ recorded, as many as the steps begin with, so that
  // equal steps are equal grids.
  std::size_t every_up_to_ = 0;
  std::vector<std::uint32_t> beyond_;  // the recorded steps after them
};
