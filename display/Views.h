#pragma once
// The whole-lattice pictures: the blank picture, the source lattice view, the
// largest cluster of the last attempt, and the three end-of-run images.
// The picture side is L x Scale + 1 pixels (the lattice and row and column 0).

#include <filesystem>
#include <functional>
#include <string>

#include "base/Grid.h"
#include "display/Colour.h"
#include "display/Surface.h"

// Black square from (0, 0) to (L x Scale + 1) exclusive, bordered in whatever
// outline colour the last painting left.
void BlankView(Surface& s, int L, int Scale);

// Every hole position by its BhM_reach value: 0 pocket (green outline, near
// black inside), 1 hole (near black), 2 reached from the centre (white).
void SourceView(Surface& s, const ByteMatrix& BhM_reach, int kol_hole_side, int h_l, int Scale);

// Every position marked in pKlast_map in the given colour, over what is shown.
void PKlastView(Surface& s, const ByteMatrix& pKlast_map, int L, int Scale, Colour colour);

// What the end-of-run images are painted from.
struct FinalViewInputs {
  int L = 0;
  int kol_hole_side = 0;
  int h_l = 1;
  const ByteMatrix* BhM_reach = nullptr;
  const ByteMatrix* pKlast_map = nullptr;
  // Outlines the checking elements at the given cell size.
  std::function<void(int scale)> draw_check_elements;
  // Where the images go (empty: the working directory).
  std::filesystem::path dir;
  // Whether the three views are saved as images, or only painted.
  bool save_images = true;
};

// Paints and saves "Matrix", "MaxClust" and "All" at one pixel per element;
// "All" stays on the surface.
void FinalViews(Surface& s, const FinalViewInputs& in);
