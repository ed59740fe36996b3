#pragma once
// What a record's outcome says of its counts. The run ends in one of four
// ways, and each leaves counts of a certain shape; a record whose counts
// cannot come from its outcome was not written as it stands (a halted run
// edited into a finished one, say) and is refused. Only what holds for every
// run is checked:
//
// - always: a source lattice is built from a placement, a cluster is counted
//   only once accepted, and accepted only in an attempt; a spanning
//   concentration comes from an attempt; a failure's message only in a
//   failed run.
// - finished: each of the MaxN_Matrix source lattices counted kol_clustS_zad
//   clusters (a lattice given up on the way is built again, and keeps what it
//   counted), and every counted cluster was walked whole: MaxN_UsbS
//   statistics of NaxN_Uzb walks.
// - halted: the last source lattice was not built within max_try_BhM_build
//   placements, so one more placement than that was made beside those of the
//   lattices built.
// - stopped, failed: anything the run reached.
//
// A merged result adds its runs' counts up: finished when all its runs
// finished (so it holds that many times the finished counts), else with the
// outcome of the first that did not. A value the record does not hold leaves
// its check out.

#include <optional>
#include <string>

#include "results/RunSummary.h"

// Why the counts of `s` cannot come from its outcome, naming the fields of
// summary.json; nothing when they can.
std::optional<std::string> counts_contradicting_outcome(const RunSummary& s);
