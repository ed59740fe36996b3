#pragma once
// One excitation walk on the accepted cluster pKlast.

#include "base/Random.h"
#include "excitation/Excitation.h"
#include "lattice/Pole_U.h"
#include "runapi/SimParams.h"

// One complete walk of MaxN_kroku steps on pKlast (restarted on an early edge
// contact). Expects a map without marks; leaves the marks of the walk, its
// positions in the step list, its values in S_uzb and R2_uzb and its start in
// i0, j0, and sets walked_since_setup. A cluster with no admissible start cell
// is a RunError, raised after a bounded search, never a hang.
void run_one_walk(ExcitationState& st, const TPole& pole, const TKlast* pKlast, const TSimParams& p,
                  RandomGenerator& rng);
