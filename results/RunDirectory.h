#pragma once
// The result files of an earlier run, read back from its directory (the
// window's working directory or the companion's --out): the walks by cluster
// from Sdim_clusters.csv and, when it is there, summary.json with the
// spanning concentrations and the fit range the run used.

#include <filesystem>
#include <optional>

#include "results/ClusterWalkStats.h"
#include "results/RunSummary.h"

struct RunFiles {
  ClusterWalkStats walks;
  std::optional<RunSummary> summary;
};

// A directory without Sdim_clusters.csv, or with files of another form, is an
// IoError or ConversionError that names the file.
RunFiles read_run_directory(const std::filesystem::path& dir);
