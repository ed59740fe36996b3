#pragma once
// Identifiers that tell results apart wherever they are copied or merged: 128
// bits from the kernel's random source, never from a run's own generator (two
// runs with the same seed must still get different identifiers).

#include <string>

// 32 lowercase hexadecimal digits.
std::string random_hex_id();
