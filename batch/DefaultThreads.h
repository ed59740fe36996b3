#pragma once
// The threads a run of the companion takes when --threads is not given.

#include <thread>

// The cores the machine offers, at least 1.
inline unsigned default_threads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}
