#include "results/RunDirectory.h"

#include <algorithm>

#include "base/Errors.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/SummaryFile.h"

RunFiles read_run_directory(const std::filesystem::path& dir) {
  RunFiles files;
  files.summary = read_verified_summary(dir);
  const auto& listed = files.summary->files;
  if (std::none_of(listed.begin(), listed.end(),
                   [](const RecordedFile& f) { return f.name == kClustersFileName; }))
    throw RecordRefused(dir.string() + ": the record lists no " + kClustersFileName);
  files.walks = read_clusters_csv(dir / kClustersFileName);
  // A run that walked no cluster still knows its steps from its summary.
  if (files.walks.clusters.empty())
    for (const auto& [name, value] : files.summary->values)
      if (name == "MaxN_kroku" && std::holds_alternative<std::int64_t>(value) &&
          std::get<std::int64_t>(value) >= 0 && std::get<std::int64_t>(value) <= 65535)
        files.walks.steps = static_cast<std::size_t>(std::get<std::int64_t>(value));
  return files;
}
