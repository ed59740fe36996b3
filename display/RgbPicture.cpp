/*
 * Copies the top-left corner of a surface into a tightly packed block, row by row because the two
 * row lengths can differ.
 */
#include "display/RgbPicture.h"

#include <algorithm>
#include <cstring>

RgbPicture RgbPicture::copy_of(const Surface& s, int w, int h) {
  RgbPicture p;
  p.width = w;
  p.height = h;
  p.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);  // black beyond the surface
  // A 301-pixel surface copied at w = 400 supplies 301 pixels a row; the other 99 stay black.
  const int from_x = std::clamp(s.width(), 0, w);
  const int from_y = std::clamp(s.height(), 0, h);
  for (int y = 0; y < from_y; ++y)
    std::memcpy(&p.rgb[static_cast<std::size_t>(y) * w * 3],
                s.rgb_data() + static_cast<std::size_t>(y) * s.bytes_per_line(),
                static_cast<std::size_t>(from_x) * 3);
  return p;
}
