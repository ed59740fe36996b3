#pragma once
// A picture of the lattice view kept in memory until it is written as an
// image: either a copy of its pixels, or the picture an attempt began with and
// the cells painted over it since, one colour code a cell (display/
// CellPainting.h), which keeps an image of an attempt at a fraction of the size
// of its pixels. Either way the pixels come back exactly as the view showed
// them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "display/Colour.h"
#include "display/RgbPicture.h"
#include "display/Surface.h"

// The cells of an L x L lattice painted over a base picture, at Scale pixels a
// cell: code 0 is a cell left as the base shows it, code c > 0 a cell of one
// colour, palette[c - 1].
struct PaintedCells {
  int L = 0;
  int Scale = 1;
  std::vector<Colour> palette;
  // The codes of rows i = 1..L, each of cells j = 1..L: two cells a byte (the
  // first in the low four bits, a row of odd length padded) while every code
  // is below 16, else one cell a byte.
  std::unique_ptr<std::uint8_t[]> codes;
  bool packed = true;

  std::uint8_t code(int i, int j) const {
    if (!packed) return codes[static_cast<std::size_t>(i - 1) * L + (j - 1)];
    const std::uint8_t pair = codes[static_cast<std::size_t>(i - 1) * ((L + 1) / 2) + (j - 1) / 2];
    return (j - 1) % 2 == 0 ? pair & 0x0F : pair >> 4;
  }
};

class KeptPicture {
 public:
  // A copy of the top-left w x h pixels of the surface.
  static KeptPicture copy_of(const Surface& s, int w, int h);
  // The base picture with the cells painted over it; no cells: the base as it
  // is. The base is shared, not copied.
  static KeptPicture cells_over(std::shared_ptr<const RgbPicture> base,
                                std::optional<PaintedCells> cells);

  int width() const { return base_->width; }
  int height() const { return base_->height; }

  // The pixels as the view showed them.
  RgbPicture pixels() const;

 private:
  std::shared_ptr<const RgbPicture> base_;
  std::optional<PaintedCells> cells_;
};
