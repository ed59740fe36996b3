#pragma once
// What the tests need of the file system: a fresh directory for a test that
// writes files, the twins a writer left in one, and a reader for the BMP
// images the program writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ReplaceFile.h"
#include "display/Colour.h"

// A fresh, empty directory for the life of the object, removed afterwards.
// The working directory is left alone: it belongs to the whole test process,
// whose tests may run in threads, so a test hands the directory to what it
// runs (RunEnvironment::output_dir, a child's working directory).
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? info->name() : "suite";
    for (char& ch : name)
      if (ch == '/') ch = '_';
    dir_ = std::filesystem::temp_directory_path() /
           ("percsim-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  // A file of the directory.
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

  // The names of the files in the directory.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path dir_;
};

// The twins (base/ReplaceFile.h) in `dir`: what a writer left behind.
inline std::vector<std::string> twins_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!twin_target(name).empty()) names.push_back(name);
  }
  return names;
}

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
