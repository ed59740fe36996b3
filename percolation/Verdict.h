#pragma once
// The decisions of a percolation attempt, apart from what the window shows of
// them: when a percentage snapshot is due, and how an ended attempt is judged.

#include <cstdint>
#include <functional>
#include <optional>

// Whether `active` of `full` elements is past n per cent, compared in integers
// (the quotient in floating point can land a hair above n one element early).
constexpr bool passed_percent(std::int32_t active, std::int32_t full, int n) {
  return static_cast<std::int64_t>(active) * 100 > static_cast<std::int64_t>(n) * full;
}

// The concentration verdict of an attempt.
enum class Concentration { too_small, within, exceeded };

struct AttemptVerdict {
  bool percolated = false;
  Concentration concentration = Concentration::exceeded;
  // Whether the largest cluster reaches all checking elements; asked only of a
  // cluster that percolated with enough active elements.
  std::optional<bool> reaches_checking_elements;
  // Percolated, enough active elements and every checking element reached:
  // the cluster is handed to the walks.
  bool accepted = false;
};

// An attempt that did not percolate passed the upper bound of active elements
// (or ran out of elements): its concentration is exceeded. One that percolated
// with fewer than ad_kol_act_adz active elements is too small; otherwise it is
// within, and the checking elements decide.
AttemptVerdict judge_attempt(bool percolated, std::int32_t kol_act_adz, std::int32_t ad_kol_act_adz,
                             const std::function<bool()>& reaches_checking_elements);
