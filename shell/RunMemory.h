#pragma once
// The memory a run keeps for its lattice, besides the walks' data: the
// lattice's site arrays and cluster records, the tables over the hole
// positions and over the lattice, the picture and the images it keeps. The
// check before a run adds it, and the buffers of the walk in progress, to the
// walks' share for a run beyond the window's limits (runapi/WindowLimits.h);
// within them the lattice and a walk are a few megabytes at most, and the
// window's check counts the walks alone, as it always has.

#include <cstdint>

#include "runapi/RunEnvironment.h"
#include "runapi/SimParams.h"

// Bytes of the site arrays and cluster records of an L x L lattice: a state
// byte, a cluster number and a list link a site; a cluster record (16 bytes),
// its creation count and a freed number an element; the element sites in
// order and an attempt's activation order drawn from them (under the
// streams), 4 bytes an element each.
constexpr double lattice_copy_bytes(int L) {
  const double sites = (static_cast<double>(L) + 2) * (static_cast<double>(L) + 2);
  const double elements = static_cast<double>(L) * L;
  return sites * (1 + 4 + 4) + elements * (16 + 4 + 4 + 4 + 4);
}

// Bytes of an L x L lattice whose hole positions lie kol_hole_side a side,
// drawn at Scale pixels an element, that saves `images`.
constexpr double lattice_bytes(int L, int kol_hole_side, int Scale, ImagesKept images) {
  const double sites = (static_cast<double>(L) + 2) * (static_cast<double>(L) + 2);
  const double elements = static_cast<double>(L) * L;
  const double positions = static_cast<double>(kol_hole_side) * kol_hole_side;
  const double picture_side = static_cast<double>(L) * Scale + 1;
  const double picture = picture_side * picture_side * 3;
  const double lattice = lattice_copy_bytes(L);
  // BhM and BhM_reach over the hole positions, pKlast_map and the trace map
  // over the lattice.
  const double tables = 2 * positions + 2 * elements;
  double kept = 0;
  if (images == ImagesKept::all) {
    // A code a cell while an attempt paints, and the attempt's images: the
    // picture it began with and, for kanc0 .. kanc100 and its last one, the
    // cells at half a byte each.
    kept = sites + picture + 102 * elements / 2;
  }
  // The image being written at the end: one pixel an element.
  const double written =
      images == ImagesKept::none ? 0 : (static_cast<double>(L) + 1) * (L + 1) * 3;
  return lattice + tables + picture + kept + written;
}

// Bytes one walk of MaxN_kroku steps recorded at `recorded` steps keeps while
// the run goes on, besides its tally: the step list (a position of 4 bytes a
// step), the recorded steps the step loop compares with and the two copies of
// the grid (4 bytes a recorded step each), and the walk's S and R2 with the
// run-wide means S_av and R2_av (four doubles a recorded step). The check adds
// it for a run beyond the window's limits, where a walk may take 10^7 steps.
constexpr double walk_buffer_bytes(double MaxN_kroku, double recorded) {
  return 4 * MaxN_kroku + 3 * 4 * (recorded + 1) + 4 * 8 * recorded;
}

// Bytes the walks of a run under the streams keep besides the tally, made on
// `threads` threads: for each thread the buffers of its walk in progress and
// its trace map over the lattice, and a copy of the cluster for each of the
// 2 x threads clusters that may be in flight.
constexpr double walk_pool_bytes(double threads, int L, double MaxN_kroku, double recorded) {
  const double side = static_cast<double>(L) + 2;
  return threads * (walk_buffer_bytes(MaxN_kroku, recorded) + side * side) +
         2 * threads * side * side;
}

// Bytes the attempts of a run under the streams made ahead of their turn on
// `threads` threads keep: a lattice of its own for each thread, and a copy of
// the largest cluster (a byte a site) for the attempt each thread makes and
// for each of the 2 x threads results that may wait for their turn.
constexpr double attempt_pool_bytes(double threads, int L) {
  const double side = static_cast<double>(L) + 2;
  return threads * lattice_copy_bytes(L) + 3 * threads * side * side;
}

// The threads, of `threads`, that may make attempts ahead of their turn in
// `room` bytes: as many as fit, or none when fewer than two would (one thread
// making them while the run's thread waits gains nothing). The attempts are
// the same whichever thread makes them, so fewer only take longer.
constexpr unsigned attempt_threads_fitting(unsigned threads, double room, int L) {
  unsigned n = threads;
  while (n >= 2 && attempt_pool_bytes(n, L) > room) --n;
  return n >= 2 ? n : 0;
}
