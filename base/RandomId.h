#pragma once
// Identifiers that tell results apart wherever they are copied or merged: 128
// bits from the kernel's random source, never from a run's own generator (two
// runs with the same seed must still get different identifiers). And the seed
// of a run under the streams generator that was given none, from the same
// source.

#include <cstdint>
#include <string>

// 32 lowercase hexadecimal digits.
std::string random_hex_id();

// 64 bits from the kernel's random source.
std::uint64_t entropy_seed();
