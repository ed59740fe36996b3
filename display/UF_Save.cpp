#include "display/UF_Save.h"

#include <string_view>

#include "base/Errors.h"
#include "base/ReplaceFile.h"
#include "display/BmpEncoder.h"

namespace {

// Cells of one and two pixels show only a colour: `size` 1 sets the pixel
// (x, y), 2 the four pixels from it. A size of 0 halts the program: it cannot
// show the lattice. Returns false for sizes of 3 and more, which are drawn.
bool small_square(Surface& s, int x, int y, int size, Colour c) {
  switch (size) {
    case 0:
      throw ProgramHalt();
    case 1:
      s.set_pixel(x, y, c);
      return true;
    case 2:
      s.set_pixel(x, y, c);
      s.set_pixel(x + 1, y, c);
      s.set_pixel(x, y + 1, c);
      s.set_pixel(x + 1, y + 1, c);
      return true;
    default:
      return false;
  }
}

}  // namespace

void paint_square(Surface& s, Colour outline, Colour fill, int x, int y, int size) {
  s.outline_colour = outline;
  s.outline_width = 1;
  s.fill_colour = fill;
  if (!small_square(s, x, y, size, fill)) s.rectangle(x, y, x + size, y + size);
}

void PaintMark(Surface& s, Colour colour, int i, int j, int size) {
  s.outline_colour = colour;
  s.outline_width = 1;
  const int x = (i - 1) * size + 1;
  const int y = (j - 1) * size + 1;
  if (small_square(s, x, y, size, colour)) return;
  s.line(x, y, x + size, y);
  s.line(x + size, y, x + size, y + size);
  s.line(x + size, y + size, x, y + size);
  s.line(x, y + size, x, y);
}

void GridColours(Surface& s) {
  s.outline_colour = colours::kWhite;
  s.fill_colour = colours::kButtonFace;
}

void PaintGrid(Surface& s, int n, int size) {
  for (int a = 1; a <= n; ++a)
    for (int b = 1; b <= n; ++b)
      s.rectangle((a - 1) * size + 1, (b - 1) * size + 1, a * size + 1, b * size + 1);
}

std::string snapshot_file_name(const std::string& name) {
  return name.substr(0, 8) + ".bmp";
}

void SaveSnapshot(int w, int h, const Surface& s, const std::string& name,
                  const std::filesystem::path& dir) {
  const BmpImage image = EncodeBmp(s, w, h);
  replace_file(dir / snapshot_file_name(name),
               std::string_view(reinterpret_cast<const char*>(image.bytes.get()), image.size));
}
