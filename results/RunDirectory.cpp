#include "results/RunDirectory.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/Errors.h"
#include "base/ReadFile.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/StepGrid.h"
#include "results/SummaryFile.h"

namespace {

// The most steps of a walk a record may name: as many as a step grid
// records, more than any front end takes (the companion's 10^7).
constexpr std::int64_t kMostWalkSteps = std::numeric_limits<std::uint32_t>::max();

// A whole-number value 0..most of a summary, such as values.MaxN_kroku; none
// when it is missing or outside.
std::optional<std::uint64_t> whole_value(const RunSummary& s, const std::string& name,
                                         std::int64_t most) {
  for (const auto& [n, v] : s.values)
    if (n == name && std::holds_alternative<std::int64_t>(v) && std::get<std::int64_t>(v) >= 0 &&
        std::get<std::int64_t>(v) <= most)
      return static_cast<std::uint64_t>(std::get<std::int64_t>(v));
  return std::nullopt;
}

// The same, refused naming the record when missing: MaxN_kroku up to
// kMostWalkSteps, the 16-bit counts up to 65535.
std::uint64_t recorded_value(const RunSummary& s, const std::string& name,
                             const std::string& file) {
  const std::int64_t most = name == "MaxN_kroku" ? kMostWalkSteps : 65535;
  if (const std::optional<std::uint64_t> v = whole_value(s, name, most)) return *v;
  throw RecordRefused(file + ": values." + name + " is missing or not a whole number 0.." +
                      std::to_string(most));
}

}  // namespace

void check_walks_against_record(const ClusterWalkStats& w, const RunSummary& summary,
                                const std::string& file) {
  const auto refuse = [&](const std::string& why) {
    throw RecordRefused(file + " does not agree with its record: " + why);
  };
  const std::string record = std::filesystem::path(file).parent_path() / kSummaryFileName;
  const SummaryCounts& counts = summary.counts;
  const std::uint64_t steps = recorded_value(summary, "MaxN_kroku", record);
  const std::uint64_t statistics = recorded_value(summary, "MaxN_UsbS", record);
  const std::uint64_t walks = recorded_value(summary, "NaxN_Uzb", record);
  // A run records its walks at the grid of its MaxN_kroku.
  if (!w.clusters.empty() && w.recorded() != StepGrid::for_walk(steps))
    refuse("walks recorded at " + w.recorded().text() + ", but MaxN_kroku " +
           std::to_string(steps) + " records them at " + StepGrid::for_walk(steps).text());
  if (w.clusters.size() > counts.counted_clusters)
    refuse(std::to_string(w.clusters.size()) + " clusters, but counts.counted_clusters is " +
           std::to_string(counts.counted_clusters));
  const bool whole = summary.outcome == kOutcomeFinished;
  if (whole && steps > 0 && statistics > 0 && walks > 0 &&
      w.clusters.size() != counts.counted_clusters)
    refuse(std::to_string(w.clusters.size()) +
           " clusters walked, but counts.counted_clusters of the finished run is " +
           std::to_string(counts.counted_clusters));
  std::uint64_t total = 0;
  for (std::size_t c = 0; c < w.clusters.size(); ++c) {
    const std::string cluster = "cluster " + std::to_string(c + 1);
    const auto& stats = w.clusters[c].statistics;
    if (stats.size() > statistics || (whole && stats.size() != statistics))
      refuse(cluster + " has " + std::to_string(stats.size()) + " statistics, MaxN_UsbS is " +
             std::to_string(statistics));
    for (std::size_t m = 0; m < stats.size(); ++m) {
      if (stats[m].walks > walks || (whole && stats[m].walks != walks))
        refuse(cluster + ", statistic " + std::to_string(m + 1) + " has " +
               std::to_string(stats[m].walks) + " walks, NaxN_Uzb is " + std::to_string(walks));
      total += stats[m].walks;
    }
  }
  if (total != counts.walks)
    refuse(std::to_string(total) + " walks, but counts.walks is " + std::to_string(counts.walks));
  // counts.steps == counts.walks x MaxN_kroku, without a product that could wrap.
  const bool steps_agree = steps == 0
                               ? counts.steps == 0
                               : counts.steps % steps == 0 && counts.steps / steps == counts.walks;
  if (!steps_agree)
    refuse("counts.steps is " + std::to_string(counts.steps) + ", not counts.walks " +
           std::to_string(counts.walks) + " x MaxN_kroku " + std::to_string(steps));
}

void check_digests_against_record(const std::vector<ClusterDigest>& digests,
                                  const RunSummary& summary, const std::string& file) {
  const auto refuse = [&](const std::string& why) {
    throw RecordRefused(file + " does not agree with its record: " + why);
  };
  if (!summary.cluster_digests) refuse("the record lists no digests of its clusters");
  const std::vector<ClusterDigest>& listed = *summary.cluster_digests;
  if (listed.size() != digests.size())
    refuse(std::to_string(digests.size()) + " clusters, but cluster_digests lists " +
           std::to_string(listed.size()));
  for (std::size_t c = 0; c < digests.size(); ++c)
    if (digests[c] != listed[c])
      refuse("the rows of cluster " + std::to_string(c + 1) + " are not those of cluster_digests[" +
             std::to_string(c) + "] (their SHA-256 is " + digests[c].sha256 + ", of " +
             std::to_string(digests[c].statistics) + " statistics)");
}

RunFiles read_run_directory(const std::filesystem::path& dir) {
  RunFiles files;
  files.summary = read_verified_summary(dir);
  const auto& listed = files.summary->files;
  const auto entry = std::find_if(listed.begin(), listed.end(), [](const RecordedFile& f) {
    return f.name == kClustersFileName;
  });
  if (entry == listed.end())
    throw RecordRefused(dir.string() + ": the record lists no " + kClustersFileName,
                        ReadRefusal(ReadRefusal::Why::not_listed, dir / kClustersFileName));
  const std::filesystem::path clusters = dir / kClustersFileName;
  // No more than the record vouched for, even if the file was replaced since.
  std::vector<ClusterDigest> digests;
  try {
    files.walks = read_clusters_csv(clusters, entry->bytes, &digests);
  } catch (const FileRefused& e) {
    throw RecordRefused(e.what(), e.refusal());
  }
  check_walks_against_record(files.walks, *files.summary, clusters.string());
  check_digests_against_record(digests, *files.summary, clusters.string());
  // A run that walked no cluster still knows its steps from its summary.
  if (files.walks.clusters.empty())
    if (const auto steps = whole_value(*files.summary, "MaxN_kroku", kMostWalkSteps)) {
      // As the clusters file gives it: a grid only when it is not every step.
      const StepGrid grid = StepGrid::for_walk(*steps);
      files.walks.steps = grid.size();
      if (!grid.every_step()) files.walks.grid = grid;
    }
  return files;
}
