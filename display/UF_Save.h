#pragma once
// The painting primitives that place lattice cells on the lattice view, and the
// saving of the view as a BMP image (UF_Save is their file).
//
// The element at (i, j) has its top-left pixel at ((i-1) x size + 1,
// (j-1) x size + 1); the hole position (I, J) at ((I-1) x h_l x Scale + 1, ...),
// so row and column 0 of the picture stay outside the lattice.

#include <cstdint>
#include <filesystem>
#include <string>

#include "display/Colour.h"
#include "display/Surface.h"

// The cell of element (i, j), `size` pixels square: one pixel or four pixels in
// the fill colour for sizes 1 and 2, a bordered square for 3 and more. A size
// of 0 halts the program (ProgramHalt: exit status 1, no message).
inline void PaintCell(Surface& s, Colour outline, Colour fill, int i, int j, int size);

// The block of hole position (I, J), `size` (= h_l x Scale) pixels square,
// painted like a cell.
inline void PaintBlock(Surface& s, Colour outline, Colour fill, int I, int J, int size);

// The outline of the square of element (i, j), one pixel wider than the cell
// for sizes of 3 and more; the inside is left alone.
void PaintMark(Surface& s, Colour colour, int i, int j, int size);

// White outline and button-face fill, the colours of the empty grid.
void GridColours(Surface& s);

// The n x n grid of squares of `size` pixels in the current colours.
void PaintGrid(Surface& s, int n, int size);

// The file name an image is saved under: the name cut to its first 8
// characters, followed by ".bmp".
std::string snapshot_file_name(const std::string& name);

// Writes the top-left w x h pixels of the surface as a 24-bit BMP file named by
// snapshot_file_name(name) in the directory `dir` (empty: the working
// directory). The file is written beside its name and renamed into place, so
// that an existing one stays whole until the new one is. A file that cannot be
// written is an input/output error.
void SaveSnapshot(int w, int h, const Surface& s, const std::string& name,
                  const std::filesystem::path& dir = {});

// The square of `size` pixels with its top-left pixel at (x, y), painted as a cell.
void paint_square(Surface& s, Colour outline, Colour fill, int x, int y, int size);

inline void PaintCell(Surface& s, Colour outline, Colour fill, int i, int j, int size) {
  if (size == 1) {  // one pixel an element, the usual case, painted on every merge
    s.outline_colour = outline;
    s.outline_width = 1;
    s.fill_colour = fill;
    s.set_pixel(i, j, fill);
    return;
  }
  paint_square(s, outline, fill, (i - 1) * size + 1, (j - 1) * size + 1, size);
}

inline void PaintBlock(Surface& s, Colour outline, Colour fill, int I, int J, int size) {
  PaintCell(s, outline, fill, I, J, size);  // the same square at the same place
}
