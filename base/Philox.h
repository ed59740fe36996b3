#pragma once
// Philox4x32-10, the counter-based generator of Salmon, Moraes, Dror and Shaw
// ("Parallel random numbers: as easy as 1, 2, 3", SC'11): a keyed bijection
// of 128-bit counters. philox4x32_10(counter, key) is a pure function; the
// same counter and key give the same four words on every machine and thread.
//
// Why this generator for runs beyond the window's limits (base/RandomStream.h
// builds the streams on it):
//  - a stream is just a key and a range of counters: making the stream of the
//    millionth cluster costs the same as making the first, with nothing to
//    run through and no state to split or hand over between threads;
//  - any position of any stream is reached in O(1), so what a piece of work
//    draws depends on its seed and number alone;
//  - its authors found seven rounds enough to pass TestU01's BigCrush and
//    chose ten for a margin; a key has 2^128 counters.
// A PCG with stream selection was the other candidate. Its streams are one
// LCG with different increments, which are correlated unless the increments
// are scrambled first; reaching position b costs O(log b) multiplications;
// and the 64-bit PCG would have to fold the seed, the kind of work and its
// number into 63 bits of increment. Philox takes all three as they are.
//
// One block: ten rounds. A round multiplies word 0 by 0xD2511F53 and word 2 by
// 0xCD9E8D57 (32 x 32 -> 64 bits) and sets
//   (x0, x1, x2, x3) := (hi2 ^ x1 ^ k0, lo2, hi0 ^ x3 ^ k1, lo0),
// where hi and lo are the high and low halves of a product; after every round
// but the last the key moves on by the Weyl increments 0x9E3779B9 and
// 0xBB67AE85 (mod 2^32). Words are numbered as the published known-answer
// vectors number them.

#include <array>
#include <cstdint>

using PhiloxCounter = std::array<std::uint32_t, 4>;
using PhiloxKey = std::array<std::uint32_t, 2>;
using PhiloxBlock = std::array<std::uint32_t, 4>;

constexpr PhiloxBlock philox4x32_10(PhiloxCounter x, PhiloxKey k) {
  constexpr std::uint64_t kM0 = 0xD2511F53u, kM1 = 0xCD9E8D57u;
  constexpr std::uint32_t kW0 = 0x9E3779B9u, kW1 = 0xBB67AE85u;
  for (int round = 0; round < 10; ++round) {
    if (round > 0) {
      k[0] += kW0;
      k[1] += kW1;
    }
    const std::uint64_t p0 = kM0 * x[0];
    const std::uint64_t p1 = kM1 * x[2];
    x = {static_cast<std::uint32_t>(p1 >> 32) ^ x[1] ^ k[0], static_cast<std::uint32_t>(p1),
         static_cast<std::uint32_t>(p0 >> 32) ^ x[3] ^ k[1], static_cast<std::uint32_t>(p0)};
  }
  return x;
}
