#include "display/UF_Save.h"

#include <vector>

#include "base/Errors.h"
#include "base/ReplaceFile.h"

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

void put_le(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

}  // namespace

void paint_square(Surface& s, Colour outline, Colour fill, int x, int y, int size) {
  s.outline_colour = outline;
  s.outline_width = 1;
  s.fill_colour = fill;
  if (!small_square(s, x, y, size, fill)) s.rectangle(x, y, x + size, y + size);
}

void PaintBlock(Surface& s, Colour outline, Colour fill, int I, int J, int size) {
  paint_square(s, outline, fill, (I - 1) * size + 1, (J - 1) * size + 1, size);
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
  const std::string file = (dir / snapshot_file_name(name)).string();
  const std::uint32_t row_bytes = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
  const std::uint32_t image_bytes = row_bytes * static_cast<std::uint32_t>(h);
  std::vector<unsigned char> out;
  out.reserve(54 + image_bytes);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  put_le(out, 54 + image_bytes, 4);
  put_le(out, 0, 4);
  put_le(out, 54, 4);
  // BITMAPINFOHEADER: bottom-up rows, 24 bits a pixel, no compression
  put_le(out, 40, 4);
  put_le(out, static_cast<std::uint32_t>(w), 4);
  put_le(out, static_cast<std::uint32_t>(h), 4);
  put_le(out, 1, 2);
  put_le(out, 24, 2);
  put_le(out, 0, 4);
  put_le(out, image_bytes, 4);
  put_le(out, 3780, 4);  // 96 pixels an inch
  put_le(out, 3780, 4);
  put_le(out, 0, 4);
  put_le(out, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    std::uint32_t written = 0;
    for (int x = 0; x < w; ++x) {
      const Colour c = s.pixel(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      written += 3;
    }
    for (; written < row_bytes; ++written) out.push_back(0);
  }
  // Written beside its name and renamed into place: an interrupted run never
  // leaves a truncated image where a good one was.
  replace_file(file, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}
