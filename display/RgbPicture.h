#pragma once
// A block of pixels kept apart from the lattice view: rows of 3 bytes a pixel
// (red, green, blue), top row first, width x 3 bytes a row.

#include <cstdint>
#include <vector>

#include "display/Surface.h"

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  // The top-left w x h pixels of the surface; pixels beyond it are black.
  static RgbPicture copy_of(const Surface& s, int w, int h);
  friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};
