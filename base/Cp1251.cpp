/*
 * Decodes UTF-8 one sequence at a time into a code point and maps each code point to a single
 * byte, so the result never has more bytes than the input. Malformed lead bytes and characters
 * without a code both become '?'; nothing is thrown.
 */
#include "Cp1251.h"

#include <cstdint>

namespace {

// Windows-1251 codes 0x80..0xBF by their Unicode code points.
constexpr std::uint16_t kHighHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char to_cp1251(std::uint32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  // The letters U+0410..U+044F are contiguous in both codes, so an offset is enough: U+0416 gives
  // 0xC6.
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<char>(0xC0 + (cp - 0x0410));
  // The index is the offset from 0x80: U+2116 stands at 0x39 and gives 0xB9.
  for (unsigned k = 0; k < 64; ++k)
    if (kHighHalf[k] == cp && cp != 0) return static_cast<char>(0x80 + k);
  return '?';
}

}  // namespace

std::string utf8_to_cp1251(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t k = 0; k < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    std::uint32_t cp = 0;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1Fu;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0Fu;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07u;
      len = 4;
    } else {
      out += '?';
      ++k;
      continue;
    }
    // A sequence cut off by the end yields one '?' and ends the loop, which keeps the reads below
    // within the text.
    if (k + len > utf8.size()) {
      out += '?';
      break;
    }
    for (std::size_t m = 1; m < len; ++m)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[k + m]) & 0x3Fu);
    out += to_cp1251(cp);
    k += len;
  }
  return out;
}
