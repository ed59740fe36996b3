#pragma once
// One percolation attempt on the current lattice: elements are activated one at
// a time at random positions, each painted white and merged with the clusters
// of its active neighbours, until the largest cluster pKlast (the percolation
// candidate) touches all four edges or the active count passes da_kol_act_adz. Images, named by the
// concentration of active elements (kanc, канцэнтрацыя), are saved at the
// start ("kanc0"), at every whole percent of active elements ("kanc" + n) and
// at the end ("Pkanc" + per-ten-thousand): kept in the run's snapshot store,
// which writes each once the run is over; the largest cluster is copied into
// pKlast_map, the verdicts are shown, and an accepted cluster is handed to the
// excitation experiment. The cells are painted as the lattice's canvas says
// (TPole::SetCanvas).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "base/Grid.h"
#include "base/Random.h"
#include "display/SnapshotStore.h"
#include "display/Surface.h"
#include "excitation/Excitation.h"
#include "excitation/WalkCluster.h"
#include "lattice/Pole_U.h"
#include "percolation/Verdict.h"
#include "percolation/chElS_U.h"
#include "runapi/RunProgress.h"
#include "runapi/SimParams.h"
#include "runapi/StopRequest.h"
#include "runapi/Window.h"

// What an attempt draws from under the streams generator: the run's seed and
// the attempt's number (runapi/RunGenerator.h), which name the stream of its
// activations and that of its cluster's walks.
struct AttemptStreams {
  std::uint64_t seed = 0;
  std::uint64_t number = 0;
};

struct AttemptContext {
  TPole& pole;
  TSimParams& p;
  RandomGenerator& rng;
  Window& window;
  Surface& surface;
  const CheckElements& chEl;
  ByteMatrix& pKlast_map;
  const ByteMatrix& BhM_reach;
  ExcitationState& excitation;
  std::uint16_t& N_ClustS;
  Gauge& gauge;
  ProgressBoard& progress;
  char decimal_separator;
  // Where the images of the attempt are kept; none: no images.
  SnapshotStore* snapshots = nullptr;
  // Checked before every activation and every walk step; none: the attempt
  // runs to its end.
  const StopRequest* stop = nullptr;
  // The streams of the attempt; none: it draws from rng.
  std::optional<AttemptStreams> streams = std::nullopt;
  // With the streams: where an accepted cluster's walks go to be made
  // elsewhere; none: made within the attempt.
  const HandOverWalks* hand_over = nullptr;
};

// What an attempt ended with, besides its result.
struct AttemptOutcome {
  bool percolated = false;
  const TKlast* pKlast = nullptr;
  std::string verdict;        // the text of Stan_CCr_Label
  std::string check_verdict;  // the text of Stan_by_Zver_El_Label
};

// 1 when the attempt produced an accepted cluster (percolated, at least
// ad_kol_act_adz active elements, all checking elements reached), else 0.
// An attempt that runs out of passive elements before either end ends without
// percolation. A stop request raises RunStopped before the next activation.
// Under the streams generator the activation order is a uniformly random
// permutation of the elements, drawn as it goes (an exchange of the element
// sites at each activation) from the attempt's stream alone, so that an
// attempt's result depends on its number, not on the attempts before it.
std::uint8_t percolation_attempt(AttemptContext& ctx, AttemptOutcome* outcome = nullptr);

// An attempt under the streams made on a lattice of its own, away from the
// run's display: what the run needs of it when its turn comes.
struct ComputedAttempt {
  bool percolated = false;
  std::int32_t kol_act_adz = 0;
  AttemptVerdict verdict;
  // A copy of the largest cluster, pKlast; none on a lattice without elements.
  std::optional<WalkCluster> cluster;
};

// The activations and the verdict of the attempt `streams` names on `pole`,
// which is filled from the source lattice and has no active element; it is
// left with the attempt's clusters. Paints nothing and keeps no images. A stop
// request, or `cancel` set, raises RunStopped before the next activation.
ComputedAttempt compute_attempt(TPole& pole, const TSimParams& p, const CheckElements& chEl,
                                const AttemptStreams& streams, const StopRequest* stop,
                                const std::atomic<bool>* cancel);

// What percolation_attempt does once its activations are over, for an attempt
// computed apart: pKlast_map, the verdicts shown, the accepted cluster handed
// over (ctx.hand_over) and the last views. ctx.pole is the run's lattice,
// left without active elements; its kol_act_adz becomes the attempt's. The
// cluster is moved out of `computed` when handed over.
std::uint8_t commit_computed_attempt(AttemptContext& ctx, ComputedAttempt& computed,
                                     AttemptOutcome* outcome = nullptr);
