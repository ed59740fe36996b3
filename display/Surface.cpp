/*
 * Implements a square pixel buffer that can only grow, and the clipped shapes drawn on it.
 * Rectangles and lines take their colours from the public colour fields and write through
 * set_pixel(), which drops pixels outside the buffer and writes nothing while drawing is off.
 */
#include "display/Surface.h"

#include <algorithm>
#include <cstdlib>

Surface::Surface() : side_(kPaintBoxSide) {
  pixels_.resize(static_cast<std::size_t>(side_) * side_ * 3);
  for (std::size_t k = 0; k < pixels_.size(); k += 3) {
    pixels_[k] = colours::kButtonFace.r;
    pixels_[k + 1] = colours::kButtonFace.g;
    pixels_[k + 2] = colours::kButtonFace.b;
  }
}

void Surface::ensure_side(int side) {
  if (side <= side_) return;
  std::vector<std::uint8_t> grown(static_cast<std::size_t>(side) * side * 3);
  for (std::size_t k = 0; k < grown.size(); k += 3) {
    grown[k] = colours::kButtonFace.r;
    grown[k + 1] = colours::kButtonFace.g;
    grown[k + 2] = colours::kButtonFace.b;
  }
  // Rows are copied one at a time because their offsets change with the side: row 1 starts at byte
  // 903 for a side of 301 but at 1200 for 400.
  for (int y = 0; y < side_; ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * side_ * 3, side_ * 3,
                grown.begin() + static_cast<std::ptrdiff_t>(y) * side * 3);
  pixels_ = std::move(grown);
  side_ = side;
}

Colour Surface::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= side_ || y >= side_) return colours::kBlack;
  const std::size_t k = (static_cast<std::size_t>(y) * side_ + x) * 3;
  return Colour{pixels_[k], pixels_[k + 1], pixels_[k + 2]};
}

void Surface::rectangle(int x0, int y0, int x1, int y1) {
  if (!drawing_ || x1 <= x0 || y1 <= y0) return;
  const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
  const int cx1 = std::min(x1, side_), cy1 = std::min(y1, side_);
  for (int y = cy0; y < cy1; ++y) {
    // The border is tested against the unclipped edges, so a rectangle running off the picture
    // gets no false border where it is cut: with x0 = -2, column 0 is inside.
    const bool border_row = (y == y0 || y == y1 - 1);
    for (int x = cx0; x < cx1; ++x) {
      const bool border = border_row || x == x0 || x == x1 - 1;
      set_pixel(x, y, border ? outline_colour : fill_colour);
    }
  }
}

void Surface::line(int x0, int y0, int x1, int y1) {
  if (!drawing_) return;
  const int dx = (x1 > x0) - (x1 < x0);
  const int dy = (y1 > y0) - (y1 < y0);
  // From (4, 1) to (7, 1) there are three steps, setting x = 4, 5 and 6. Leaving out the end pixel
  // lets the next side of an outline start there, and a line of zero length draws nothing.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int k = 0; k < steps; ++k) set_pixel(x0 + k * dx, y0 + k * dy, outline_colour);
}
