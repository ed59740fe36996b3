#include "batch/PooledOnce.h"

#include <map>
#include <tuple>
#include <utility>

#include "results/ClusterDigest.h"

namespace {

// A run pooled by an input: where it comes from, in words.
std::string where(const PoolInput& input, const PooledRun& run) {
  if (input.summary->merged_runs.empty()) return input.directory;
  return input.directory + " (which pools " + run.directory + ")";
}

// The steps of the walks of a record, which decide whether its digests
// identify their clusters; 0 when it does not say.
std::uint64_t steps_of(const RunSummary& s) {
  for (const auto& [name, value] : s.values)
    if (name == "MaxN_kroku")
      if (const auto* v = std::get_if<std::int64_t>(&value); v != nullptr && *v > 0)
        return static_cast<std::uint64_t>(*v);
  return 0;
}

void check_runs(const std::vector<PoolInput>& inputs) {
  std::map<std::string, std::string> by_id;
  // By group, generator (streams or the standing clock) and seed.
  std::map<std::tuple<std::int64_t, bool, std::uint64_t>, std::string> by_seed;
  for (const PoolInput& input : inputs)
    for (const PooledRun& run : pooled_runs(input.directory, *input.summary)) {
      const std::string here = where(input, run);
      const auto [at, fresh] = by_id.emplace(run.run_id, here);
      if (!fresh)
        throw PoolingRefused("The run " + run.run_id + " would be pooled twice: " + at->second +
                             " and " + here +
                             " hold it (the same run given twice, a copy of its directory, or a "
                             "merged result that holds it already)");
      const bool streams = run.stream_seed.has_value();
      if (!run.seed && !streams) continue;
      const std::uint64_t seed = streams ? *run.stream_seed : *run.seed;
      const auto [seen, new_seed] = by_seed.emplace(std::tuple{input.group, streams, seed}, here);
      if (!new_seed)
        throw PoolingRefused(seen->second + " and " + here + " were made with the same seed " +
                             std::to_string(seed) + (streams ? " of the streams" : "") +
                             " and the same parameters: the same random stream, so the same "
                             "clusters; make the runs with other --seed values");
    }
}

void check_clusters(const std::vector<PoolInput>& inputs) {
  // The first place of every digest that identifies its cluster.
  std::map<std::string, std::string> by_digest;
  for (const PoolInput& input : inputs) {
    const RunSummary& s = *input.summary;
    if (!s.cluster_digests) continue;
    const std::uint64_t steps = steps_of(s);
    for (std::size_t c = 0; c < s.cluster_digests->size(); ++c) {
      const ClusterDigest& d = (*s.cluster_digests)[c];
      if (!digest_identifies_cluster(d, steps)) continue;
      const std::string here = "cluster " + std::to_string(c + 1) + " of " + input.directory;
      const auto [at, fresh] = by_digest.emplace(d.sha256, here);
      if (!fresh)
        throw PoolingRefused(
            "The same walks would be pooled twice: " + at->second + " and " + here +
            " hold rows of one SHA-256 (" + d.sha256 +
            " in their records' cluster_digests), whatever run ids and seeds the records name: "
            "a copy of a run's directory, or runs on one random stream");
    }
  }
}

}  // namespace

std::vector<PooledRun> pooled_runs(const std::string& directory, const RunSummary& s) {
  if (!s.merged_runs.empty()) return s.merged_runs;
  if (!s.merged_from.empty())
    throw PoolingRefused(directory + ": a merged result that does not list the runs it pools");
  return {PooledRun{s.run_id, s.seed, directory, s.stream_seed}};
}

void check_pooled_once(const std::vector<PoolInput>& inputs) {
  check_runs(inputs);
  check_clusters(inputs);
}
