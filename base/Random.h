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
//
// The draws are counted: a run that draws more than half the period says so
// (runapi/RunGenerator.h).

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
    ++draws_;
    state_ = state_ * kMultiplier + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * n) >> 32);
  }

  // Draws r(4) until the draw is a bit that is set in `allowed` (bit d for the
  // draw d, 0..3) and returns that draw; the state moves on exactly as those
  // draws of r(4) move it. `allowed` must not be 0. The draws are tried four
  // at a time, from states computed side by side, and the first allowed one
  // is picked without a branch: the number of draws a step needs is random,
  // and a loop that tests them one by one mispredicts its end nearly every
  // time.
  std::uint32_t r4_until(std::uint32_t allowed) {
    // The state after n draws: a^n s + (a^(n-1) + ... + a + 1), mod 2^32.
    constexpr std::uint32_t a1 = kMultiplier, a2 = a1 * a1, a3 = a2 * a1, a4 = a3 * a1;
    constexpr std::uint32_t c2 = a1 + 1u, c3 = a2 + c2, c4 = a3 + c3;
    for (;;) {
      const std::uint32_t s = state_;
      const std::uint32_t s1 = s * a1 + 1u, s2 = s * a2 + c2, s3 = s * a3 + c3, s4 = s * a4 + c4;
      // r(4) is the top two bits of the new state.
      const std::uint32_t ok1 = allowed >> (s1 >> 30) & 1u, ok2 = allowed >> (s2 >> 30) & 1u,
                          ok3 = allowed >> (s3 >> 30) & 1u, ok4 = allowed >> (s4 >> 30) & 1u;
      std::uint32_t picked = ok3 ? s3 : s4;
      picked = ok2 ? s2 : picked;
      picked = ok1 ? s1 : picked;
      state_ = picked;
      // The draws this round took: up to the one picked, or all four.
      draws_ += ok1 ? 1u : ok2 ? 2u : ok3 ? 3u : 4u;
      if ((ok1 | ok2 | ok3 | ok4) != 0) [[likely]]
        return picked >> 30;
    }
  }

  std::uint32_t state() const { return state_; }
  // The draws of r (r4_until counts each of its draws) since construction:
  // past 2^32 of them the sequence has come round.
  std::uint64_t draws() const { return draws_; }
  void set_state(std::uint32_t s) { state_ = s; }

 private:
  static constexpr std::uint32_t kMultiplier = 134775813u;

  UtcMillisClock clock_;
  std::uint32_t state_ = 0;
  std::uint32_t last_reseed_ms_ = 0;
  bool reseeded_ = false;
  std::uint64_t draws_ = 0;
};
