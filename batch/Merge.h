#pragma once
// Merging seeded runs made with the same parameters into one result, as if one
// run had made all their clusters: the clusters of the runs one after another
// (numbered on from the previous run's last), the per-step statistics and the
// exponents formed again over all of them, the threshold over the spanning
// concentrations of all their attempts, and the counts added up. The merged
// result is written as a run's result files are (Sdim_clusters.csv,
// Sdim_stats.csv, Sdim_slopes.csv, and summary.json last, its record); its
// summary names the runs it pools by directory and by run id. The source
// lattices of the runs stay apart, so that the threshold's error is taken
// over all their lattices.
//
// Runs are mergeable when their edits (as typed) and the values they used are
// the same; the seed is what tells them apart. The values a run rewrites for
// every source lattice it accepts (kol_hole, kol_adz_full, H_c, H_c_last,
// ad_kol_act_adz, da_kol_act_adz) are those of its last lattice, a result of
// the run, and are not compared; the merged summary keeps the first run's. A run that did not
// finish is refused unless unfinished runs are allowed.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/Extrapolation.h"
#include "results/FitRange.h"
#include "results/LocalSlopes.h"
#include "results/RunSummary.h"
#include "results/StepStatistics.h"

// Runs that cannot be merged: parameters that differ, a run that did not
// finish, a run directory without its files. The message says which and why.
class MergeRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One run as read from its directory.
struct RunRecord {
  std::string directory;
  RunSummary summary;
  ClusterWalkStats walks;
};

struct MergeSettings {
  bool allow_unfinished = false;
  // Without a range, the steps all the runs were fitted over (the common part
  // of their ranges); refused when that holds fewer than two steps.
  std::optional<FitRange> fit_range;
  // The correction exponent of the exponents' extrapolation.
  double omega = kDefaultOmega;
};

struct MergedResult {
  RunSummary summary;
  ClusterWalkStats walks;
  StepStatistics steps;
  LocalSlopes slopes;
  // Where the fit range comes from, to be told to the user.
  std::string fit_range_note;
};

// The first parameter in which two runs differ, named as "edits.h_l" or
// "values.H_c0" (the edits first, each in the order of a's summary, then
// those only b has); nothing when they agree. The seed is not a parameter.
std::optional<std::string> first_difference(const RunSummary& a, const RunSummary& b);

// The difference named by first_difference, with the two values and where
// they come from: `edits.h_l is "4" in A but "6" in B`.
std::string difference_text(const RunSummary& a, const std::string& where_a, const RunSummary& b,
                            const std::string& where_b, const std::string& field);

// The merged result of the runs, the first of which gives the parameters.
// Every run and every cluster is pooled once (batch/PooledOnce.h): a run id
// that comes twice (directly, through a copy or through a merged input's
// runs), two runs of the same seed and the same cluster's walks twice are
// refused, naming both. The merged summary lists the digests of the clusters
// it pools. Throws MergeRefused as said above.
MergedResult merge_runs(std::vector<RunRecord> runs, const MergeSettings& settings);

// Reads a run or merged-result directory as read_run_directory does (its
// record verified, Sdim_clusters.csv range-checked and agreeing with the
// record); one that is not trusted is refused, naming the file and, for a
// value, its line and field. An empty name is refused too: it names no
// directory.
RunRecord read_run_record(const std::filesystem::path& directory);

// Reads the run directories, merges them and writes the merged result into
// `out` (created if missing; it may not be one of the runs). Failures to
// write are IoErrors.
MergedResult merge_run_directories(const std::vector<std::filesystem::path>& directories,
                                   const std::filesystem::path& out, const MergeSettings& settings);
