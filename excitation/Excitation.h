#pragma once
// The excitation experiment (Uzb, from узбуджэнне, "excitation": one random
// walk): on every accepted percolation cluster, MaxN_UsbS statistics (UsbS: a
// set of walks on one cluster) of NaxN_Uzb random walks of MaxN_kroku steps
// (krok: a step), each walk folded into the run-wide per-step means S_av and
// R2_av.
//
// A walk's values are kept at the recorded steps of its step grid
// (results/StepGrid.h): every step of a walk within 65535 steps, log-spaced
// steps beyond. S_uzb, R2_uzb, S_av and R2_av hold one value a recorded step,
// so a walk of 10^7 steps keeps 1400 of them; only the step list, which
// erases the walk's marks, holds every step.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Grid.h"
#include "base/Random.h"
#include "base/RandomStream.h"
#include "display/Surface.h"
#include "excitation/Sliady_U.h"
#include "excitation/TypeS_U.h"
#include "excitation/WalkCluster.h"
#include "lattice/Pole_U.h"
#include "results/ClusterWalkStats.h"
#include "results/StepGrid.h"
#include "results/WalkTally.h"
#include "runapi/RunProgress.h"
#include "runapi/SimParams.h"
#include "runapi/StopRequest.h"
#include "runapi/Window.h"

struct ExcitationState {
  // Counters.
  std::uint16_t N_UzbS = 0;       // statistics finished on the current cluster
  std::uint16_t N_Uzb = 0;        // walks finished in the current statistic
  std::int32_t agul_kol_uzb = 0;  // walks finished in the run: the weight of the means
  // Walk state.
  std::uint16_t i0 = 0;
  std::uint16_t j0 = 0;
  std::uint32_t N_Kroku = 0;
  std::uint32_t cul_col_sliadou = 0;
  // Whether a walk has been made since the set-up cleared the trace map.
  bool walked_since_setup = false;

  ByteMatrix karta_sliadou;
  TKrokS_Sp krokS;
  // The steps at which a walk's values are recorded, and the same steps
  // followed by one past the walk's last step, which the step loop compares
  // with.
  StepGrid grid;
  std::vector<std::uint32_t> record_at;
  // The walk in progress and the run-wide means, one value a recorded step
  // (one value for a walk of no step); empty before the first set-up and after
  // the run released them.
  std::unique_ptr<TDataS> S_uzb;
  std::unique_ptr<TDataS> R2_uzb;
  std::unique_ptr<TDataS> S_av;
  std::unique_ptr<TDataS> R2_av;

  // Where every whole walk is also kept by cluster and statistic, for the
  // error bars of the run's results; none: not kept.
  WalkTally* tally = nullptr;
};

// Set-up on confirming the excitation panel: counters to 0, the trace map
// grown to L x L when it is smaller and ClearMap(L), a new step list for
// MaxN_kroku steps, the step grid of a walk of MaxN_kroku steps and four new
// series of zeros, one a recorded step. (The caller sets N_ClustS and
// N_Matrix to 0.)
void excitation_setup(ExcitationState& st, const TSimParams& p);
// The same with the walks recorded at the steps of `grid`, whose last step
// must be MaxN_kroku (an InternalError otherwise).
void excitation_setup(ExcitationState& st, const TSimParams& p, StepGrid grid);

// Takes the walks of an accepted cluster away from the attempt, to be made
// elsewhere (on another thread) from the cluster's copy and its stream.
using HandOverWalks = std::function<void(WalkCluster, RandomStream)>;

// What the walks on an accepted cluster work with.
struct ClusterContext {
  const TPole& pole;
  const TKlast* pKlast;
  const TSimParams& p;
  RandomGenerator& rng;
  Window& window;
  Surface& surface;
  const ByteMatrix& pKlast_map;
  std::uint16_t& N_ClustS;
  Gauge& gauge;
  ProgressBoard& progress;  // the counters shown
  char decimal_separator;
  // Checked at every walk step; none: the walks run to their end.
  const StopRequest* stop = nullptr;
  // Under the streams generator, the stream of this cluster's walks; none:
  // the walks draw from rng.
  RandomStream* walks = nullptr;
  // With the streams: where the cluster's walks go instead of being made
  // here; none: made here.
  const HandOverWalks* hand_over = nullptr;
  // With hand_over: the cluster already copied from a lattice of its own,
  // handed over in place of a copy of pKlast; none: pKlast is copied.
  WalkCluster* copied = nullptr;
};

// Called by the percolation attempt on a cluster that percolated, has at least
// ad_kol_act_adz active elements and reaches the checking elements.
void accepted_cluster(ExcitationState& st, ClusterContext& ctx);

// Every walk of one accepted cluster under the streams, made apart from the
// run: MaxN_UsbS statistics of NaxN_Uzb walks on `cluster`, drawn from
// `stream`, with `scratch` (set up by excitation_setup for p's walks) as the
// walk's buffers. Returns, for every statistic, its walk count and the sums of
// S and R2 at the recorded steps of scratch's grid (in the fields of the
// means: whole numbers, exact). `walk_done` is called after every whole walk
// and may end the walks by throwing. A stop request raises RunStopped at the
// next step.
ClusterMeans walk_cluster(ExcitationState& scratch, const WalkCluster& cluster, const TSimParams& p,
                          RandomStream& stream, const StopRequest* stop,
                          const std::function<void()>& walk_done);
