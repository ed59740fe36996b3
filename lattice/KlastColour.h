#pragma once
// The colour of a cluster by its size: blue 2..7, yellow 8..18, red 19..49,
// green 50..99, orange 100..299, violet 300..999, pink 1000..5000,
// dark purple 5001..50000, dark green for any other size.

#include <cstdint>

#include "display/Colour.h"

constexpr Colour KlastColour(std::int32_t size) {
  if (size >= 2 && size <= 7) return {0, 0, 255};
  if (size >= 8 && size <= 18) return {255, 255, 0};
  if (size >= 19 && size <= 49) return {255, 0, 0};
  if (size >= 50 && size <= 99) return {0, 255, 64};
  if (size >= 100 && size <= 299) return {255, 128, 0};
  if (size >= 300 && size <= 999) return {128, 0, 255};
  if (size >= 1000 && size <= 5000) return {255, 128, 255};
  if (size >= 5001 && size <= 50000) return {64, 0, 64};
  return {0, 64, 0};
}
