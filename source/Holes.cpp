/*
 * Turns a share of holes into a count and scatters that many by drawing positions until a free one
 * turns up. Both public overloads run one template; the before_hole and draw overloads carry what
 * differs between the random sources. The count is checked before the first draw.
 */
#include "source/Holes.h"

#include <string>

#include "base/Checked.h"
#include "base/Errors.h"
#include "base/Round.h"
#include "runapi/LatticeLimits.h"

std::int32_t wanted_holes(double H_c0, std::int32_t kol_hole_pos) {
  return to_i32(Round(H_c0 * kol_hole_pos), "kol_hole");
}

// With 100 positions and a large enough most, 99 holes fit and 100 do not; zero or less passes and
// places nothing.
bool holes_fit(std::int32_t kol_hole, std::int32_t kol_hole_pos, std::int32_t most) {
  return kol_hole <= 0 || (kol_hole <= kol_hole_pos - 1 && kol_hole <= most);
}

namespace {

// Before each hole: a reseed of the specified generator, nothing for a stream.
void before_hole(RandomGenerator& rng) {
  rng.reseed();
}
void before_hole(RandomStream&) {}

std::uint32_t draw(RandomGenerator& rng, std::uint32_t n) {
  return rng.r(n);
}
std::uint32_t draw(RandomStream& stream, std::uint32_t n) {
  return stream.uniform(n);
}

template <class Draws>
void place_holes_with(ByteMatrix& BhM, TSimParams& p, Draws& rng) {
  p.kol_hole = wanted_holes(p.H_c0, p.kol_hole_pos);
  const std::int32_t most = most_holes(p.L0);
  if (!holes_fit(p.kol_hole, p.kol_hole_pos, most))
    throw RangeError(std::to_string(p.kol_hole) + " holes cannot be placed on " +
                     std::to_string(p.kol_hole_pos) +
                     " hole positions (at most one less than the positions, and at most " +
                     std::to_string(most) + ")");
  const std::uint32_t side = p.kol_hole_side;
  std::int32_t placed = 0;
  // Holes already in BhM are not counted here, and the inner loop ends only on a free position off
  // the centre, so start from a cleared matrix.
  while (placed < p.kol_hole) {
    before_hole(rng);
    for (;;) {
      const int I = static_cast<int>(draw(rng, side)) + 1;
      const int J = static_cast<int>(draw(rng, side)) + 1;
      // A refused pair is redrawn whole, without another reseed.
      if (BhM.at(I, J) == 1 || (I == p.Centr_hole_i && J == p.Centr_hole_j)) continue;
      BhM.at(I, J) = 1;
      ++placed;
      break;
    }
  }
}

}  // namespace

void place_holes(ByteMatrix& BhM, TSimParams& p, RandomGenerator& rng) {
  place_holes_with(BhM, p, rng);
}

void place_holes(ByteMatrix& BhM, TSimParams& p, RandomStream& stream) {
  place_holes_with(BhM, p, stream);
}

void clear_BhM(ByteMatrix& BhM, const TSimParams& p) {
  BhM.fill_square(p.kol_hole_side, 0);
}
