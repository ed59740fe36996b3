#pragma once
// The result files of an earlier run or merged result, read back from its
// directory (the window's working directory or the companion's --out): its
// completion record, summary.json, with the spanning concentrations and the
// fit range, and the walks by cluster from Sdim_clusters.csv. The directory
// is read only when its record vouches for its files.

#include <filesystem>
#include <optional>

#include "results/ClusterWalkStats.h"
#include "results/RunSummary.h"

struct RunFiles {
  ClusterWalkStats walks;
  std::optional<RunSummary> summary;
};

// A directory without a record, or whose files the record does not vouch
// for, is a RecordRefused; files of another form are ConversionErrors naming
// the file.
RunFiles read_run_directory(const std::filesystem::path& dir);
