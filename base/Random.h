#pragma once
// The program's one random generator. Its 32-bit state advances as
// state := state x 134775813 + 1 (mod 2^32); r(n), uniform in 0..n-1, is the
// upper 32 bits of the 64-bit product of the new state and n. Reseeding sets
// the state to the UTC millisecond of the day read from an injected clock.
//
// A reseed while the clock still shows the millisecond of the previous reseed
// keeps the current state. Thousands of activations or walk steps fall within
// one millisecond; rewinding to the same seed would replay the same draws, so
// every walk step of that millisecond would repeat one direction and every
// activation would redraw the positions its predecessors took.

#include <cstdint>
#include <functional>

// The UTC time of day in milliseconds, 0..86399999.
using UtcMillisClock = std::function<std::uint32_t()>;

class RandomGenerator {
 public:
  explicit RandomGenerator(UtcMillisClock clock) : clock_(std::move(clock)) {}

  // Sets the state from the clock, unless the clock shows the millisecond of
  // the previous reseed.
  void reseed() {
    const std::uint32_t ms = clock_();
    if (reseeded_ && ms == last_reseed_ms_) return;
    reseeded_ = true;
    last_reseed_ms_ = ms;
    state_ = ms;
  }

  // Uniform integer in 0..n-1 (0 for n = 0).
  std::uint32_t r(std::uint32_t n) {
    state_ = state_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * n) >> 32);
  }

  std::uint32_t state() const { return state_; }
  void set_state(std::uint32_t s) { state_ = s; }

 private:
  UtcMillisClock clock_;
  std::uint32_t state_ = 0;
  std::uint32_t last_reseed_ms_ = 0;
  bool reseeded_ = false;
};
