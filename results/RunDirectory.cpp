#include "results/RunDirectory.h"

#include "base/Errors.h"
#include "results/ClustersFile.h"
#include "results/SummaryFile.h"

RunFiles read_run_directory(const std::filesystem::path& dir) {
  const std::filesystem::path clusters = dir / kClustersFileName;
  if (!std::filesystem::exists(clusters))
    throw IoError("No " + std::string(kClustersFileName) + " in " + dir.string() +
                  ": not the directory of a run");
  RunFiles files;
  files.walks = read_clusters_csv(clusters);
  const std::filesystem::path summary = dir / kSummaryFileName;
  if (std::filesystem::exists(summary)) {
    files.summary = read_summary(summary);
    // A run that walked no cluster still knows its steps from its summary.
    if (files.walks.clusters.empty())
      for (const auto& [name, value] : files.summary->values)
        if (name == "MaxN_kroku" && std::holds_alternative<std::int64_t>(value))
          files.walks.steps = static_cast<std::size_t>(std::get<std::int64_t>(value));
  }
  return files;
}
