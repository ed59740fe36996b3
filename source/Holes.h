#pragma once
// The hole-position matrix BhM (from базавая матрыца, "base matrix": the source
// lattice): kol_hole_side x kol_hole_side positions, each a block of h_l x h_l
// sites, 0 = free, 1 = hole. Position (I, J) covers the sites i = (I-1) h_l + 1
// .. I h_l and j = (J-1) h_l + 1 .. J h_l.

#include <cstdint>

#include "base/Grid.h"
#include "base/Random.h"
#include "base/RandomStream.h"
#include "runapi/SimParams.h"

// The number of holes H_c0 asks for on kol_hole_pos positions.
std::int32_t wanted_holes(double H_c0, std::int32_t kol_hole_pos);

// Whether that many holes can be placed: every position but the centre's can
// take one, and the placement counts at most `most` of them
// (runapi/LatticeLimits.h: 65535 within the window's limits).
bool holes_fit(std::int32_t kol_hole, std::int32_t kol_hole_pos, std::int32_t most);

// Sets p.kol_hole := Round(H_c0 x kol_hole_pos) and places that many holes at
// random free positions other than the centre position. Reseeds the generator
// before each hole; draws I, then J. A count that cannot be placed on a
// lattice of side p.L0 is a range error (the hole panel refuses it first).
void place_holes(ByteMatrix& BhM, TSimParams& p, RandomGenerator& rng);
// The same placement from the source lattice's stream: no reseed, no clock.
void place_holes(ByteMatrix& BhM, TSimParams& p, RandomStream& stream);

// Frees every position of 1..kol_hole_side x 1..kol_hole_side.
void clear_BhM(ByteMatrix& BhM, const TSimParams& p);
