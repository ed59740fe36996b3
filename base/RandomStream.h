#pragma once
// A stream of random numbers of its own for one piece of a run beyond the
// window's limits: one source lattice, one percolation attempt, or the walks
// on one accepted cluster. A stream is named by (seed, kind of work, number)
// and what it draws depends on that triple alone: not on which streams were
// made before it, how far they were drawn, or which thread draws it. That is
// what lets the pieces of a run be made in any order, or side by side, and
// still give the same bytes.
//
// Derivation. Every stream is Philox4x32-10 (base/Philox.h) in counter mode.
// The key is the seed (its low word k0, its high word k1); the counter of the
// stream's block b (b = 0, 1, 2, ...) is
//   (b mod 2^32, b div 2^32, number mod 2^32, number div 2^32 + kind x 2^30),
// so the number must be below 2^62 (the constructor refuses larger ones).
// Different triples give different (key, counter) pairs: no block of one
// stream is drawn by another. A
// stream has 2^64 blocks of four words, 2^66 words, before its counter would
// come round to block 0 again (a run draws some 10^10).
//
// Draws. The words of a block are used in order, word 0 first; every draw
// takes whole words from the stream:
//  - u32(): the next word;
//  - uniform(n): uniform in 0..n-1 exactly, 0 for n = 0. Lemire's method: the
//    upper half of the 64-bit product of a word and n, unless the lower half
//    is one of the 2^32 mod n values that would make some results more
//    likely than others; then the next word, and so on. One word almost
//    always (always for n a power of two);
//  - uniform01(): uniform in [0, 1) on the grid of 2^-53, from two words (the
//    first gives the upper 32 of the 53 bits).
//
// The window, and every run within its limits, keeps the program's one
// generator (base/Random.h) as it is: these streams never feed those runs.

#include <array>
#include <cstdint>
#include <stdexcept>

#include "base/Philox.h"

// The kind of work a stream serves; its value is part of the stream's name.
enum class StreamKind : std::uint32_t {
  source_lattice = 0,
  attempt = 1,
  cluster_walks = 2,
};

class RandomStream {
 public:
  static constexpr std::uint64_t kNumberLimit = std::uint64_t{1} << 62;

  // Throws std::out_of_range for a number of 2^62 or more, and for a value
  // of StreamKind that names none of its kinds (4 would share kind 0's bits).
  RandomStream(std::uint64_t seed, StreamKind kind, std::uint64_t number)
      : key_{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)},
        number_low_(static_cast<std::uint32_t>(number)),
        number_high_and_kind_(static_cast<std::uint32_t>(number >> 32) |
                              static_cast<std::uint32_t>(kind) << 30) {
    if (number >= kNumberLimit)
      throw std::out_of_range("a random stream's number must be below 2^62");
    if (static_cast<std::uint32_t>(kind) > static_cast<std::uint32_t>(StreamKind::cluster_walks))
      throw std::out_of_range("a random stream's kind must be one of StreamKind");
  }

  std::uint32_t u32() {
    if (next_ == kWords) [[unlikely]]
      refill();
    return words_[next_++];
  }

  std::uint32_t uniform(std::uint32_t n) {
    std::uint64_t m = std::uint64_t{u32()} * n;
    if (static_cast<std::uint32_t>(m) < n) [[unlikely]] {
      // Rejecting the lower halves below 2^32 mod n leaves every result
      // exactly floor(2^32 / n) words.
      const std::uint32_t reject_below = (0u - n) % n;
      while (static_cast<std::uint32_t>(m) < reject_below) m = std::uint64_t{u32()} * n;
    }
    return static_cast<std::uint32_t>(m >> 32);
  }

  double uniform01() {
    const std::uint64_t high = u32();
    const std::uint64_t low = u32();
    return static_cast<double>(high << 21 | low >> 11) * 0x1.0p-53;
  }

 private:
  static constexpr unsigned kBlocks = 4;
  static constexpr unsigned kWords = 4 * kBlocks;

  // Computes the next kBlocks blocks at once: their rounds are independent,
  // so the processor overlaps their multiplications.
  void refill() {
    for (unsigned b = 0; b < kBlocks; ++b) {
      const std::uint64_t block = block_ + b;
      const PhiloxBlock w =
          philox4x32_10({static_cast<std::uint32_t>(block), static_cast<std::uint32_t>(block >> 32),
                         number_low_, number_high_and_kind_},
                        key_);
      for (unsigned k = 0; k < 4; ++k) words_[4 * b + k] = w[k];
    }
    block_ += kBlocks;
    next_ = 0;
  }

  PhiloxKey key_;
  // Counter words 2 and 3.
  std::uint32_t number_low_;
  std::uint32_t number_high_and_kind_;
  std::uint64_t block_ = 0;  // the next block to compute
  std::array<std::uint32_t, kWords> words_{};
  unsigned next_ = kWords;
};
