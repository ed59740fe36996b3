#pragma once
// The verdict texts of a percolation attempt, as the window shows them.

#include "percolation/Verdict.h"

namespace verdict_text {
inline constexpr const char* kThirtyDots = "..............................";
inline constexpr const char* kHappened = "адбылося";
inline constexpr const char* kNotHappened = "не адбылося";
inline constexpr const char* kTooSmall = "замалая.......";
inline constexpr const char* kWithin = "у межах..........";
inline constexpr const char* kExceeded = "перавышана";
inline constexpr const char* kMatches = "адпавядае......";
// Begins with the Latin letters "ne".
inline constexpr const char* kDoesNotMatch = "ne адпавядае";
}  // namespace verdict_text

// Stan_Pran_Label: whether the largest cluster spans the lattice.
constexpr const char* percolation_text(const AttemptVerdict& v) {
  return v.percolated ? verdict_text::kHappened : verdict_text::kNotHappened;
}

// Stan_CCr_Label: the concentration verdict.
constexpr const char* concentration_text(const AttemptVerdict& v) {
  switch (v.concentration) {
    case Concentration::too_small:
      return verdict_text::kTooSmall;
    case Concentration::within:
      return verdict_text::kWithin;
    case Concentration::exceeded:
      break;
  }
  return verdict_text::kExceeded;
}

// Stan_by_Zver_El_Label: the checking-element verdict, dots when it was not asked.
constexpr const char* check_text(const AttemptVerdict& v) {
  if (!v.reaches_checking_elements) return verdict_text::kThirtyDots;
  return *v.reaches_checking_elements ? verdict_text::kMatches : verdict_text::kDoesNotMatch;
}
