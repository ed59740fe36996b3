#include "display/Views.h"

#include "display/UF_Save.h"

void BlankView(Surface& s, int L, int Scale) {
  s.fill_colour = colours::kBlack;
  s.rectangle(0, 0, L * Scale + 1, L * Scale + 1);
}

void SourceView(Surface& s, const ByteMatrix& BhM_reach, int kol_hole_side, int h_l, int Scale) {
  const int size = h_l * Scale;
  const auto paint = [&](int I, int J) {
    switch (BhM_reach.at(I, J)) {
      case 0:
        PaintBlock(s, colours::kPocketOutline, colours::kPocketFill, I, J, size);
        break;
      case 1:
        PaintBlock(s, colours::kHole, colours::kHole, I, J, size);
        break;
      default:
        PaintBlock(s, colours::kWhite, colours::kWhite, I, J, size);
        break;
    }
  };
  // Blocks of one and two pixels do not overlap, so they are painted row of
  // pixels by row, which keeps to the picture's memory; larger ones share
  // their borders and keep the order I, then J. Both orders end with (n, n),
  // whose colours the surface keeps.
  if (size <= 2) {
    for (int J = 1; J <= kol_hole_side; ++J)
      for (int I = 1; I <= kol_hole_side; ++I) paint(I, J);
  } else {
    for (int I = 1; I <= kol_hole_side; ++I)
      for (int J = 1; J <= kol_hole_side; ++J) paint(I, J);
  }
}

void PKlastView(Surface& s, const ByteMatrix& pKlast_map, int L, int Scale, Colour colour) {
  // One colour for all: the order does not show, and row by row of pixels
  // keeps to the picture's memory.
  for (int j = 1; j <= L; ++j)
    for (int i = 1; i <= L; ++i)
      if (pKlast_map.at(i, j) == 1) PaintCell(s, colour, colour, i, j, Scale);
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
