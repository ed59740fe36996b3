#pragma once
// The run's progress gauge: how many of the wanted clusters have been walked
// on. The run advances it; the window only shows it. The position stays within
// 0..max whatever is asked of it.

#include <algorithm>
#include <cstdint>

struct Gauge {
  int max = 100;
  int position = 0;

  void set_max(int m) {
    max = m;
    position = std::clamp(position, 0, std::max(max, 0));
  }
  void set_position(int p) { position = std::clamp(p, 0, std::max(max, 0)); }
  void advance() { set_position(position + 1); }

  // The whole percentage done, 0 for a gauge without a maximum.
  int percent() const {
    return max > 0 ? static_cast<int>(static_cast<std::int64_t>(position) * 100 / max) : 0;
  }
};
