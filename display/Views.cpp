#include "display/Views.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "display/UF_Save.h"

namespace {

// Calls f(i, j) for every position of 1..n x 1..n, ending with (n, n), in an
// order that keeps to memory: a matrix over the lattice keeps its rows of
// constant i together, the picture its rows of constant j (y). Going down j
// through 16 positions of i at a time reads 16 runs of the matrix and writes
// runs of 16 cells of the picture.
template <class F>
void by_runs_of_rows(int n, F&& f) {
  for (int i0 = 1; i0 <= n; i0 += 16) {
    const int i1 = std::min(i0 + 15, n);
    for (int j = 1; j <= n; ++j) f(i0, i1, j);
  }
}
template <class F>
void by_runs(int n, F&& f) {
  by_runs_of_rows(n, [&](int i0, int i1, int j) {
    for (int i = i0; i <= i1; ++i) f(i, j);
  });
}

// Paints every position (i, j) of 1..n x 1..n as one pixel, in the order of
// by_runs: colour[k] when kind(i, j) is k, none when kind is kNone. No branch
// depends on the kinds, which follow the lattice's random shapes. `m` is the
// matrix the kinds are read from, by rows of constant i; the picture must hold
// pixel (n, n). Returns whether any pixel was painted.
constexpr std::uint8_t kNone = 0xFF;
template <class Kind>
bool paint_pixels(Surface& s, const ByteMatrix& m, int n, const Colour* colour, Kind&& kind) {
  std::uint8_t painted = 0;
  const std::uint8_t* rows[16];
  by_runs_of_rows(n, [&](int i0, int i1, int j) {
    if (j == 1)
      for (int i = i0; i <= i1; ++i) rows[i - i0] = &m.at(i, 1);
    std::uint8_t* px = s.row(j) + static_cast<std::size_t>(i0) * 3;
    for (int i = i0; i <= i1; ++i, px += 3) {
      const std::uint8_t k = kind(rows[i - i0][j - 1]);
      const std::uint8_t keep = k == kNone ? 0xFF : 0;
      const Colour c = colour[k == kNone ? 0 : k];
      px[0] = static_cast<std::uint8_t>((px[0] & keep) | (c.r & ~keep));
      px[1] = static_cast<std::uint8_t>((px[1] & keep) | (c.g & ~keep));
      px[2] = static_cast<std::uint8_t>((px[2] & keep) | (c.b & ~keep));
      painted |= static_cast<std::uint8_t>(~keep);
    }
  });
  return painted != 0;
}

}  // namespace

void BlankView(Surface& s, int L, int Scale) {
  s.fill_colour = colours::kBlack;
  s.rectangle(0, 0, L * Scale + 1, L * Scale + 1);
}

void SourceView(Surface& s, const ByteMatrix& BhM_reach, int kol_hole_side, int h_l, int Scale) {
  const int size = h_l * Scale;
  static constexpr Colour fill[3] = {colours::kPocketFill, colours::kHole, colours::kWhite};
  static constexpr Colour outline[3] = {colours::kPocketOutline, colours::kHole, colours::kWhite};
  const auto kind = [](std::uint8_t v) { return std::min<std::uint8_t>(v, 2); };
  // The colours of the last block, (n, n), are the ones the picture keeps.
  const auto keep_last_colours = [&] {
    const int last = kind(BhM_reach.at(kol_hole_side, kol_hole_side));
    s.outline_colour = outline[last];
    s.outline_width = 1;
    s.fill_colour = fill[last];
  };
  if (!s.drawing() && size > 0) {
    if (kol_hole_side >= 1) keep_last_colours();
    return;
  }
  const auto paint = [&](int I, int J) {
    const int k = kind(BhM_reach.at(I, J));
    PaintBlock(s, outline[k], fill[k], I, J, size);
  };
  // Blocks of one and two pixels do not overlap, so they are painted in the
  // order of memory (see by_runs); larger ones share their borders and keep
  // the order I, then J. Both orders end with (n, n), whose colours the
  // surface keeps.
  if (size == 1 && kol_hole_side >= 1 && kol_hole_side < s.width()) {
    // One pixel a position, the usual case, taken pixel by pixel.
    BhM_reach.at(kol_hole_side, kol_hole_side);  // the whole square lies in the matrix
    paint_pixels(s, BhM_reach, kol_hole_side, fill, kind);
    keep_last_colours();
  } else if (size <= 2) {
    by_runs(kol_hole_side, paint);
  } else {
    for (int I = 1; I <= kol_hole_side; ++I)
      for (int J = 1; J <= kol_hole_side; ++J) paint(I, J);
  }
}

void PKlastView(Surface& s, const ByteMatrix& pKlast_map, int L, int Scale, Colour colour) {
  const auto keep_colour = [&] {
    s.outline_colour = colour;
    s.outline_width = 1;
    s.fill_colour = colour;
  };
  if (!s.drawing() && Scale > 0) {
    // Painting any cell leaves its colour on the picture.
    for (int i = 1; i <= L; ++i)
      if (std::find(&pKlast_map.at(i, 1), &pKlast_map.at(i, 1) + L, 1) !=
          &pKlast_map.at(i, 1) + L) {
        keep_colour();
        return;
      }
    return;
  }
  if (Scale == 1 && L >= 1 && L < s.width()) {
    // One pixel an element, the usual case, taken pixel by pixel.
    pKlast_map.at(L, L);  // the whole square lies in the map
    const bool painted = paint_pixels(
        s, pKlast_map, L, &colour, [](std::uint8_t v) { return v == 1 ? std::uint8_t{0} : kNone; });
    if (painted) keep_colour();
    return;
  }
  // One colour for all: the order does not show.
  by_runs(L, [&](int i, int j) {
    if (pKlast_map.at(i, j) == 1) PaintCell(s, colour, colour, i, j, Scale);
  });
}

void FinalViews(Surface& s, const FinalViewInputs& in) {
  const int side = in.L + 1;
  BlankView(s, in.L, 1);
  SourceView(s, *in.BhM_reach, in.kol_hole_side, in.h_l, 1);
  if (in.save_images) SaveSnapshot(side, side, s, "Matrix", in.dir);

  BlankView(s, in.L, 1);
  PKlastView(s, *in.pKlast_map, in.L, 1, colours::kRed);
  if (in.save_images) SaveSnapshot(side, side, s, "MaxClust", in.dir);

  BlankView(s, in.L, 1);
  SourceView(s, *in.BhM_reach, in.kol_hole_side, in.h_l, 1);
  PKlastView(s, *in.pKlast_map, in.L, 1, colours::kRed);
  if (in.draw_check_elements) in.draw_check_elements(1);
  if (in.save_images) SaveSnapshot(side, side, s, "All", in.dir);
}
