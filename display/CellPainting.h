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
  // codes when `kept`. No picture: nothing is painted. With a Scale of 0 the
  // cells are always painted on the picture, whose first cell then halts the
  // program as a cell of 0 pixels does, shown or not.
  CellPainting(Surface* picture, int Scale, bool shown, bool kept);

  // Whether cells are painted at all.
  bool paints() const { return shown_ || kept_; }
  bool kept() const { return kept_; }

  // The ink of colour c. At most 255 colours can be painted.
  Ink ink(Colour c);

  // Paints the cell of element (i, j), 1..L each.
  void paint(int i, int j, Ink ink) {
    if (shown_) PaintCell(*picture_, ink.colour, ink.colour, i, j, scale_);
    if (kept_)
      codes_[static_cast<std::size_t>(i - 1) * kRow + static_cast<std::size_t>(j - 1)] = ink.code;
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
  static constexpr std::size_t kRow = 400;  // codes a row, i = 1..L

  Surface* picture_ = nullptr;
  int scale_ = 1;
  bool shown_ = false;
  bool kept_ = false;
  int L_ = 0;
  std::vector<Colour> palette_;
  std::vector<std::uint8_t> codes_;  // by (i - 1) x kRow + (j - 1); 0: not painted
  std::shared_ptr<const RgbPicture> base_;
  Colour last_;               // the colour painted last
  bool unsettled_ = false;    // painted since begin or end, not shown
  bool any_painted_ = false;  // painted since begin
};
