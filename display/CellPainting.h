#pragma once
// How the cells of the lattice view are painted while an attempt runs: the
// cluster set paints the clusters it merges in their colours, the attempt
// every element it activates in white. The cells go onto the picture itself
// when somebody looks at it ("shown"), and into one small colour code a cell
// when images of the attempt are to be kept ("kept"): the picture the attempt
// began with and the codes give back any image of the attempt pixel for pixel
// (display/KeptPicture.h), at a fraction of a copy of the picture. When
// neither is wanted nothing is painted at all.
//
// Every cell painted here is a square of one colour (outline and fill alike).
// A picture that is not shown keeps the colours it had when the attempt began
// until the attempt ends; end() then leaves on it the current colours that
// painting the cells would have left.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/Colour.h"
#include "display/KeptPicture.h"
#include "display/Surface.h"
#include "display/UF_Save.h"

class CellPainting {
 public:
  // A colour as the painting uses it: the colour and its code.
  struct Ink {
    Colour colour;
    std::uint8_t code = 0;
  };

  // Paints nothing.
  CellPainting() = default;
  // Paints on `picture`, at Scale pixels a cell, when `shown`, and keeps the
  // codes when `kept`; the cell of element (i, j) is numbered
  // i x stride + j, with a stride of at least L + 2. No picture: nothing is
  // painted. With a Scale of 0 the cells are always painted on the picture,
  // whose first cell then halts the program as a cell of 0 pixels does, shown
  // or not.
  CellPainting(Surface* picture, int Scale, bool shown, bool kept, int stride);

  // Whether cells are painted at all, on the picture, as codes.
  bool paints() const { return shown_ || kept_; }
  bool shown() const { return shown_; }
  bool kept() const { return kept_; }

  // The ink of colour c. At most 255 colours can be painted.
  Ink ink(Colour c);

  // Paints the cell of element (i, j), 1..L each.
  void paint(int i, int j, Ink ink) {
    if (shown_) paint_shown(i, j, ink);
    paint_code(static_cast<std::uint32_t>(i * stride_ + j), ink);
    painted(ink);
  }

  // The three parts of paint, for a caller that paints many cells with one
  // ink and knows their numbers: on the picture (only while shown), the code
  // (nothing unless kept), and, once for them all, the ink painted last.
  void paint_shown(int i, int j, Ink ink) {
    PaintCell(*picture_, ink.colour, ink.colour, i, j, scale_);
  }
  void paint_code(std::uint32_t cell, Ink ink) {
    if (kept_) codes_[cell] = ink.code;
  }
  void painted(Ink ink) {
    last_ = ink.colour;
    unsettled_ = true;
    any_painted_ = true;
  }

  // An attempt on an L x L lattice begins: no cell is painted yet, and the
  // picture as it is now is what the kept codes are painted over.
  void begin(int L);
  // The attempt is over, or cut short: the picture's current colours are left
  // as painting its cells would have left them.
  void end();

  // The picture of the moment: the picture the attempt began with and the
  // cells painted since, when the codes are kept; otherwise a copy of the
  // picture as it is.
  KeptPicture image() const;

 private:
  Surface* picture_ = nullptr;
  int scale_ = 1;
  int stride_ = 0;
  bool shown_ = false;
  bool kept_ = false;
  int L_ = 0;
  std::vector<Colour> palette_;
  std::vector<std::uint8_t> codes_;  // by cell number; 0: not painted
  std::shared_ptr<const RgbPicture> base_;
  Colour last_;               // the colour painted last
  bool unsettled_ = false;    // painted since begin or end, not shown
  bool any_painted_ = false;  // painted since begin
};
