#pragma once
// Which random generator a run draws from.
//
// `specified`: the program's one generator (base/Random.h), reseeded from the
// clock; the window's generator and that of every run within the window's
// limits, byte for byte. `streams`: independent streams (base/RandomStream.h)
// named by the run's 64-bit seed, one for every source lattice, every
// percolation attempt and the walks on every accepted cluster; no clock is
// read. A run beyond the window's limits takes the streams unless told
// otherwise: the specified generator's period of 2^32 draws is too short for
// it, and its reseeds from the clock make it unrepeatable without a seed.

#include <cstdint>
#include <optional>
#include <string_view>

#include "runapi/SimParams.h"
#include "runapi/WindowLimits.h"

enum class GeneratorKind { specified, streams };

constexpr std::string_view generator_name(GeneratorKind g) {
  return g == GeneratorKind::streams ? "streams" : "specified";
}

// The generator of a run with the parameters p: the one asked for, else the
// specified one within the window's limits and the streams beyond them.
constexpr GeneratorKind generator_of(std::optional<GeneratorKind> asked, const TSimParams& p) {
  if (asked) return *asked;
  return within_window_limits(p) ? GeneratorKind::specified : GeneratorKind::streams;
}

// The draws of the specified generator after which a run says that it has
// drawn past half its period of 2^32.
inline constexpr std::uint64_t kSpecifiedDrawsWarned = std::uint64_t{1} << 31;

// The number of a percolation attempt's stream under the streams generator,
// and of the stream of the walks on the cluster it accepts: its source
// lattice's number in the run (from 0, lattices given up included) in the
// upper bits, its attempt number on that lattice (from 0) in the lower 32.
constexpr std::uint64_t attempt_stream_number(std::uint64_t lattice, std::uint32_t attempt) {
  return lattice << 32 | attempt;
}
