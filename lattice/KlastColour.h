#pragma once
// The colour of a cluster (Klast, кластэр) by its size: blue 2..7, yellow
// 8..18, red 19..49, green 50..99, orange 100..299, violet 300..999, pink
// 1000..5000, dark purple 5001..50000, dark green for any other size.

#include <cstdint>

#include "display/Colour.h"

// The bands of the scale, in its order: the band of a size is the index of its
// colour in kKlastBandColours. No two bands share a colour, so a cluster's
// colour changes exactly when its band does.
inline constexpr Colour kKlastBandColours[9] = {
    {0, 0, 255},   {255, 255, 0},   {255, 0, 0}, {0, 255, 64}, {255, 128, 0},
    {128, 0, 255}, {255, 128, 255}, {64, 0, 64}, {0, 64, 0},
};

constexpr int KlastBand(std::int32_t size) {
  if (size >= 2 && size <= 7) return 0;
  if (size >= 8 && size <= 18) return 1;
  if (size >= 19 && size <= 49) return 2;
  if (size >= 50 && size <= 99) return 3;
  if (size >= 100 && size <= 299) return 4;
  if (size >= 300 && size <= 999) return 5;
  if (size >= 1000 && size <= 5000) return 6;
  if (size >= 5001 && size <= 50000) return 7;
  return 8;
}

constexpr Colour KlastColour(std::int32_t size) {
  return kKlastBandColours[KlastBand(size)];
}
