#include "display/Views.h"

#include "display/UF_Save.h"

void BlankView(Surface& s, int L, int Scale) {
  s.fill_colour = colours::kBlack;
  s.rectangle(0, 0, L * Scale + 1, L * Scale + 1);
}

void SourceView(Surface& s, const ByteMatrix& BhM_reach, int kol_hole_side, int h_l, int Scale) {
  const int size = h_l * Scale;
  for (int I = 1; I <= kol_hole_side; ++I) {
    for (int J = 1; J <= kol_hole_side; ++J) {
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
    }
  }
}

void PKlastView(Surface& s, const ByteMatrix& pKlast_map, int L, int Scale, Colour colour) {
  for (int i = 1; i <= L; ++i)
    for (int j = 1; j <= L; ++j)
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
