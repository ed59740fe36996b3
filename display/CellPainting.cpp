/*
 * Turns the cells painted during an attempt into one-byte palette codes and packs them into images
 * that can be rebuilt later. An attempt runs begin(), then painting with inks from ink(), then
 * end(); image() reads the codes painted since begin(). The palette and the base picture outlast
 * an attempt: begin() clears the codes but not the palette, so an ink obtained earlier keeps its
 * code.
 */
#include "display/CellPainting.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Errors.h"

CellPainting::CellPainting(Surface* picture, int Scale, bool shown, bool kept, int stride)
    : picture_(picture), scale_(Scale), stride_(stride) {
  // Without a picture both flags stay false, so paint_shown() and paint_code() have nothing to do
  // and the null pointer is not followed.
  if (picture == nullptr) return;
  shown_ = shown || Scale <= 0;
  kept_ = kept && Scale > 0;
}

CellPainting::Ink CellPainting::ink(Colour c) {
  const auto it = std::find(palette_.begin(), palette_.end(), c);
  // A code is the palette index plus one, because 0 marks an unpainted cell: the first colour gets
  // 1 and the 255th gets 255, the most a byte holds.
  if (it != palette_.end()) return Ink{c, static_cast<std::uint8_t>(it - palette_.begin() + 1)};
  if (palette_.size() >= 255) throw RangeError("The cells of the lattice view take 255 colours");
  palette_.push_back(c);
  return Ink{c, static_cast<std::uint8_t>(palette_.size())};
}

void CellPainting::begin(int L) {
  L_ = L;
  any_painted_ = false;
  if (!kept_) return;
  if (stride_ < L + 2) throw RangeError("The cells of the lattice view are numbered too closely");
  codes_.assign(static_cast<std::size_t>(L + 2) * static_cast<std::size_t>(stride_), 0);
  // Cells start at pixel 1, so row and column 0 add one pixel: L = 100 at Scale 3 gives 301.
  const int side = L * scale_ + 1;
  // Attempts mostly begin on the same blank picture: it is kept once.
  RgbPicture now = RgbPicture::copy_of(*picture_, side, side);
  // A changed picture gets a new object instead of overwriting the old one, which images of
  // earlier attempts may still share.
  if (base_ == nullptr || !(*base_ == now))
    base_ = std::make_shared<const RgbPicture>(std::move(now));
}

void CellPainting::end() {
  if (unsettled_ && !shown_) {
    picture_->outline_colour = last_;
    picture_->outline_width = 1;
    picture_->fill_colour = last_;
  }
  unsettled_ = false;
}

KeptPicture CellPainting::image() const {
  if (picture_ == nullptr) throw RangeError("An image of the lattice view needs its picture");
  const int side = L_ * scale_ + 1;
  if (!kept_) return KeptPicture::copy_of(*picture_, side, side);
  if (!any_painted_) return KeptPicture::cells_over(base_, std::nullopt);
  PaintedCells cells;
  cells.L = L_;
  cells.Scale = scale_;
  cells.palette = palette_;
  // The highest code equals the palette size, so 15 colours still fit in four bits and 16 do not.
  cells.packed = palette_.size() < 16;
  const auto L = static_cast<std::size_t>(L_);
  if (cells.packed) {
    const std::size_t row_bytes = (L + 1) / 2;
    cells.codes = std::make_unique_for_overwrite<std::uint8_t[]>(L * row_bytes);
    for (std::size_t i = 0; i < L; ++i) {
      const std::uint8_t* from = &codes_[(i + 1) * static_cast<std::size_t>(stride_) + 1];
      std::uint8_t* to = &cells.codes[i * row_bytes];
      // For L = 5 the codes 1 2 3 4 5 become the three bytes 0x21, 0x43 and 0x05; the odd last
      // cell leaves its high half zero.
      for (std::size_t k = 0; k < L / 2; ++k)
        to[k] = static_cast<std::uint8_t>(from[2 * k] | from[2 * k + 1] << 4);
      if (L % 2 != 0) to[L / 2] = from[L - 1];
    }
  } else {
    cells.codes = std::make_unique_for_overwrite<std::uint8_t[]>(L * L);
    for (std::size_t i = 0; i < L; ++i)
      std::memcpy(&cells.codes[i * L], &codes_[(i + 1) * static_cast<std::size_t>(stride_) + 1], L);
  }
  return KeptPicture::cells_over(base_, std::move(cells));
}
