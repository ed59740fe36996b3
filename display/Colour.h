#pragma once
// 24-bit colours and the named colours of the lattice views.

#include <cstdint>

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(Colour, Colour) = default;
};

namespace colours {
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kAqua{0, 255, 255};
inline constexpr Colour kNavy{0, 0, 128};
// The usual light grey of a button face.
inline constexpr Colour kButtonFace{240, 240, 240};
// Source lattice view: a pocket's outline and fill, a hole.
inline constexpr Colour kPocketOutline{5, 245, 15};
inline constexpr Colour kPocketFill{5, 5, 5};
inline constexpr Colour kHole{3, 3, 3};
}  // namespace colours
