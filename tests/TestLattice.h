#pragma once
// Helpers shared by the lattice, display, source and percolation suites:
// small lattices and hole matrices drawn as text pictures, a fresh working
// directory for tests that write files, and a reader for the BMP images the
// program writes.
//
// Pictures: one string per row j (top to bottom), one character per column i
// (left to right), so a picture looks like the lattice view. '#' is a hole (no
// element, or a hole position); any other character is an element (or a free
// hole position). Letters and digits tag elements that a test activates or
// looks up.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "base/Grid400.h"
#include "display/Colour.h"
#include "lattice/Pole_U.h"

namespace test_lattice {

using Picture = std::vector<std::string>;
using Cell = std::pair<int, int>;  // (i, j)

inline int side_of(const Picture& rows) {
  return static_cast<int>(rows.size());
}

// The character at (i, j) of a picture.
inline char at(const Picture& rows, int i, int j) {
  return rows[j - 1][i - 1];
}

// The hole matrix of a picture: 1 where it shows '#', 0 elsewhere.
inline ByteMatrix hole_matrix(const Picture& rows) {
  ByteMatrix m;
  const int n = side_of(rows);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) m.at(i, j) = at(rows, i, j) == '#' ? 1 : 0;
  return m;
}

// The cells showing character c, in reading order (row by row, left to right).
inline std::vector<Cell> cells_of(const Picture& rows, char c) {
  std::vector<Cell> cells;
  const int n = side_of(rows);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      if (at(rows, i, j) == c) cells.emplace_back(i, j);
  return cells;
}

// A lattice of one element a site of the picture (h_l = 1), filled and linked.
inline std::unique_ptr<TPole> make_pole(const Picture& rows) {
  const auto L = static_cast<std::uint16_t>(side_of(rows));
  auto pole = std::make_unique<TPole>(L, L);
  pole->Fill(hole_matrix(rows), L, 1);
  pole->LinkNeighbours();
  return pole;
}

// Activates the element at (i, j) and counts it, as the percolation run does.
inline TKlast* activate(TPole& pole, int i, int j) {
  const TAdz e = pole.element(i, j);
  EXPECT_TRUE(e) << "no element at (" << i << ", " << j << ")";
  pole.Activate(e);
  ++pole.kol_act_adz;
  return e.klast();
}

// Activates every element the picture tags with c, in reading order; returns
// the cluster of the last one.
inline TKlast* activate_all(TPole& pole, const Picture& rows, char c) {
  TKlast* k = nullptr;
  for (const auto& [i, j] : cells_of(rows, c)) k = activate(pole, i, j);
  return k;
}

// A fresh, empty working directory for the life of the object; the previous
// one is restored and the directory removed afterwards.
class TempWorkingDir {
 public:
  TempWorkingDir() : old_(std::filesystem::current_path()) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "suite";
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir_ = std::filesystem::temp_directory_path() /
           ("percsim-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~TempWorkingDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  TempWorkingDir(const TempWorkingDir&) = delete;
  TempWorkingDir& operator=(const TempWorkingDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }

  // The names of the files in the directory.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_;
};

// A BMP file as written by the program: the header fields a reader needs and
// the pixel rows as stored.
struct Bmp {
  std::vector<unsigned char> bytes;

  bool loaded() const { return bytes.size() >= 54; }
  std::uint32_t u32(std::size_t at) const {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  }
  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
  }
  std::int32_t width() const { return static_cast<std::int32_t>(u32(18)); }
  // Positive: the rows are stored bottom-up.
  std::int32_t height() const { return static_cast<std::int32_t>(u32(22)); }
  std::uint32_t row_bytes() const { return (static_cast<std::uint32_t>(width()) * 3 + 3) & ~3u; }

  // The pixel (x, y), y counted from the top of the picture.
  Colour pixel(int x, int y) const {
    const std::size_t k = u32(10) + static_cast<std::size_t>(height() - 1 - y) * row_bytes() +
                          static_cast<std::size_t>(x) * 3;
    return Colour{bytes[k + 2], bytes[k + 1], bytes[k]};
  }
};

inline Bmp read_bmp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  Bmp b;
  b.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return b;
}

}  // namespace test_lattice

inline std::ostream& operator<<(std::ostream& os, Colour c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
