#pragma once
// One excitation walk (Uzb) on the accepted cluster pKlast (from перкаляцыйны
// кластэр, the percolation cluster).

#include "base/Random.h"
#include "base/RandomStream.h"
#include "excitation/Excitation.h"
#include "excitation/WalkCluster.h"
#include "lattice/Pole_U.h"
#include "runapi/SimParams.h"
#include "runapi/StopRequest.h"

// One complete walk of MaxN_kroku steps on the cluster's copy (restarted on an early edge
// contact). Expects a map without marks; leaves the marks of the walk, its
// positions in the step list, its values in S_uzb and R2_uzb and its start in
// i0, j0, and sets walked_since_setup. A cluster with no admissible start cell
// is a RunError, raised after a bounded search, never a hang; so is a walk that
// touches the edge early on every one of a bounded number of new starts. A
// stop request raises RunStopped at the next step, before the walk is folded
// into any mean.
void run_one_walk(ExcitationState& st, const WalkCluster& cluster, const TSimParams& p,
                  RandomGenerator& rng, const StopRequest* stop = nullptr);
// The same walk from the stream of the cluster's walks: a step is one draw
// among the directions that lead into the cluster, with no reseed and no
// rejection, which gives each of them the same chance as the specified
// generator's draws until one does.
void run_one_walk(ExcitationState& st, const WalkCluster& cluster, const TSimParams& p,
                  RandomStream& stream, const StopRequest* stop = nullptr);
// The same walk on pKlast of `pole`, copied for the one walk (an
// InternalError when pKlast is null).
void run_one_walk(ExcitationState& st, const TPole& pole, const TKlast* pKlast, const TSimParams& p,
                  RandomGenerator& rng, const StopRequest* stop = nullptr);
