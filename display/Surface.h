#pragma once
// The off-screen picture of the lattice view: a plain RGB pixel buffer with a
// current outline colour, outline width and fill colour, as a painting canvas
// has. The window shows its top-left 301 x 301 pixels and the image files copy
// from it, so the picture is kept whatever happens to the window.
//
// x grows to the right and y downwards from the top-left pixel (0, 0).
// Pixels outside the buffer are silently left out, as on a clipped canvas.

#include <cstdint>
#include <vector>

#include "display/Colour.h"

class Surface {
 public:
  // The side of the paint box in the window.
  static constexpr int kPaintBoxSide = 301;

  Surface();  // 301 x 301, all button face

  int width() const { return side_; }
  int height() const { return side_; }

  // Grows the picture to side x side pixels when it is smaller, keeping what
  // it shows; the new area is button face.
  void ensure_side(int side);

  // While drawing is off, painting changes the current colours only and no
  // pixel: for a picture that nobody looks at and no image is saved from,
  // whose colours still decide what is painted once drawing is on again.
  void set_drawing(bool on) { drawing_ = on; }
  bool drawing() const { return drawing_; }

  Colour pixel(int x, int y) const;
  void set_pixel(int x, int y, Colour c) {
    if (!drawing_ || static_cast<unsigned>(x) >= static_cast<unsigned>(side_) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(side_))
      return;
    std::uint8_t* px = &pixels_[(static_cast<std::size_t>(y) * side_ + x) * 3];
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
  }

  // The rectangle of pixels x0..x1-1 by y0..y1-1: a one-pixel border in the
  // outline colour and the inside in the fill colour.
  void rectangle(int x0, int y0, int x1, int y1);

  // A horizontal or vertical line from (x0, y0) towards (x1, y1) in the
  // outline colour, without its end pixel.
  void line(int x0, int y0, int x1, int y1);

  // The pixels of row y, 3 bytes a pixel (red, green, blue), for a view that
  // paints a whole region whose bounds it has checked, while drawing is on.
  std::uint8_t* row(int y) { return &pixels_[static_cast<std::size_t>(y) * side_ * 3]; }

  // Rows of 3 bytes a pixel (red, green, blue), top row first.
  const std::uint8_t* rgb_data() const { return pixels_.data(); }
  int bytes_per_line() const { return side_ * 3; }

  Colour outline_colour = colours::kBlack;
  int outline_width = 1;
  Colour fill_colour = colours::kWhite;

 private:
  bool drawing_ = true;
  int side_;
  std::vector<std::uint8_t> pixels_;
};
