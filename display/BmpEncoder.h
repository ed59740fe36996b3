#pragma once
// The BMP form of the lattice picture: a 24-bit device-independent bitmap with
// the 14-byte file header and the 40-byte information header, rows stored
// bottom-up, three bytes a pixel (blue, green, red), each row padded with zeros
// to a multiple of four bytes, 96 pixels an inch.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "display/RgbPicture.h"
#include "display/Surface.h"

struct BmpImage {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// The whole file for the top-left w x h pixels of the surface; pixels beyond
// the surface are black. Each row goes straight from the picture into the one
// buffer.
BmpImage EncodeBmp(const Surface& s, int w, int h);

// The whole file for the picture.
BmpImage EncodeBmp(const RgbPicture& picture);
