#pragma once
// The bins of the histogram of spanning concentrations: equal bins from the
// smallest value to the largest, about the square root of the number of
// values plus two of them (5 to 40). Values that all but coincide get a
// window of 0.001 around them, so that the bars keep a width.

#include <cstddef>
#include <vector>

struct Histogram {
  double low = 0;    // left edge of the first bin
  double width = 0;  // of one bin
  std::vector<std::size_t> counts;

  double high() const { return low + width * static_cast<double>(counts.size()); }
  // The largest count (0 without bins).
  std::size_t most() const;
  bool empty() const { return counts.empty(); }
};

// Every finite value counted once; no bins when there is no finite value.
Histogram histogram_of(const std::vector<double>& values);
