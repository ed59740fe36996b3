/*
 * Holds an image as a base picture with optional cell codes over it and builds the full pixels
 * only on request. Both factories set the base, which several images may share. pixels() therefore
 * paints the cells on its own copy and leaves the base unchanged.
 */
#include "display/KeptPicture.h"

#include <algorithm>
#include <cstring>
#include <utility>

KeptPicture KeptPicture::copy_of(const Surface& s, int w, int h) {
  KeptPicture k;
  k.base_ = std::make_shared<const RgbPicture>(RgbPicture::copy_of(s, w, h));
  return k;
}

KeptPicture KeptPicture::cells_over(std::shared_ptr<const RgbPicture> base,
                                    std::optional<PaintedCells> cells) {
  KeptPicture k;
  k.base_ = std::move(base);
  k.cells_ = std::move(cells);
  return k;
}

RgbPicture KeptPicture::pixels() const {
  RgbPicture p = *base_;
  if (!cells_) return p;
  const PaintedCells& c = *cells_;
  const int size = c.Scale;
  // Each painted cell is a square of one colour (its outline and fill are the
  // same), placed as the cell painting places it.
  for (int i = 1; i <= c.L; ++i) {
    for (int j = 1; j <= c.L; ++j) {
      const std::uint8_t code = c.code(i, j);
      if (code == 0) continue;
      const Colour colour = c.palette[code - 1];
      // i runs along x and j along y: at Scale 3, cell (2, 1) covers x 4 to 6 and y 1 to 3. The
      // loops below cut the square at the picture's right and bottom edges.
      const int x0 = (i - 1) * size + 1;
      const int y0 = (j - 1) * size + 1;
      for (int y = y0; y < std::min(y0 + size, p.height); ++y) {
        for (int x = x0; x < std::min(x0 + size, p.width); ++x) {
          std::uint8_t* px = &p.rgb[(static_cast<std::size_t>(y) * p.width + x) * 3];
          px[0] = colour.r;
          px[1] = colour.g;
          px[2] = colour.b;
        }
      }
    }
  }
  return p;
}
