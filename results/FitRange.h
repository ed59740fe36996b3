#pragma once
// The steps k = from..to (both included) over which the exponents are fitted.
// By default the last decade of the walk: MaxN_kroku / 10 .. MaxN_kroku.

#include <cstddef>
#include <string>
#include <string_view>

struct FitRange {
  std::size_t from = 0;
  std::size_t to = 0;

  bool operator==(const FitRange&) const = default;
};

// MaxN_kroku / 10 (at least 1) .. MaxN_kroku.
FitRange default_fit_range(std::size_t steps);

// The range limited to the steps 1..steps that a walk has; empty (from > to)
// when nothing of it is left.
FitRange clamp_fit_range(FitRange r, std::size_t steps);

// "K1:K2" with 1 <= K1 < K2; anything else is a ConversionError or RangeError
// that names the text.
FitRange parse_fit_range(std::string_view text);

std::string fit_range_text(FitRange r);
