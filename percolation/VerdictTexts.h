#pragma once
// The verdict texts of a percolation attempt.

namespace verdict_text {
inline constexpr const char* kThirtyDots = "..............................";
inline constexpr const char* kHappened = "адбылося";
inline constexpr const char* kNotHappened = "не адбылося";
inline constexpr const char* kTooSmall = "замалая.......";
inline constexpr const char* kWithin = "у межах..........";
inline constexpr const char* kExceeded = "перавышана";
inline constexpr const char* kMatches = "адпавядае......";
// "ne" in Latin letters, as the window has always shown it.
inline constexpr const char* kDoesNotMatch = "ne адпавядае";
}  // namespace verdict_text
