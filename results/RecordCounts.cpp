/*
 * Holds the counts of a record against its outcome and its recorded values, and returns a sentence
 * on the first contradiction found. The checks that suit every outcome run first, then those of a
 * finished or a halted run; an empty result lets the next check go on. Expected counts are formed
 * with overflow checks, so that a huge recorded value cannot wrap round to a small bound which the
 * counts would then meet.
 */
#include "results/RecordCounts.h"

#include <cstdint>
#include <string_view>

namespace {

// A whole value of the record, such as values.MaxN_Matrix; none when it is not
// there or not a whole number 0 and up.
std::optional<std::uint64_t> value_of(const RunSummary& s, std::string_view name) {
  for (const auto& [n, v] : s.values)
    if (n == name) {
      if (const auto* i = std::get_if<std::int64_t>(&v); i != nullptr && *i >= 0)
        return static_cast<std::uint64_t>(*i);
      // The first entry of that name decides: if it is not a whole number from 0 up the result is
      // none, even when a later entry of the same name would do.
      return std::nullopt;
    }
  return std::nullopt;
}

// a x b, or none when it passes every count a record can hold.
std::optional<std::uint64_t> product(std::uint64_t a, std::uint64_t b) {
  std::uint64_t p = 0;
  if (__builtin_mul_overflow(a, b, &p)) return std::nullopt;
  return p;
}

std::string text(std::uint64_t n) {
  return std::to_string(n);
}

// The runs a record stands for: a merged result's pooled runs, else one.
std::uint64_t runs_of(const RunSummary& s) {
  // merged_runs is taken before merged_from when both are filled; the 1 of a single run leaves the
  // products in finished() unchanged.
  if (!s.merged_runs.empty()) return s.merged_runs.size();
  if (!s.merged_from.empty()) return s.merged_from.size();
  return 1;
}

std::optional<std::string> always(const RunSummary& s) {
  const SummaryCounts& c = s.counts;
  if (c.source_lattices > c.placements)
    return "counts.source_lattices is " + text(c.source_lattices) + ", above counts.placements " +
           text(c.placements) + " (every source lattice is built from a placement)";
  if (c.accepted_clusters > c.attempts)
    return "counts.accepted_clusters is " + text(c.accepted_clusters) + ", above counts.attempts " +
           text(c.attempts);
  if (c.counted_clusters > c.accepted_clusters)
    return "counts.counted_clusters is " + text(c.counted_clusters) +
           ", above counts.accepted_clusters " + text(c.accepted_clusters) +
           " (a cluster is counted only once accepted)";
  if (s.threshold.concentrations.size() > c.attempts)
    return "threshold.concentrations holds " + text(s.threshold.concentrations.size()) +
           " spanning concentrations, more than counts.attempts " + text(c.attempts);
  // This holds one way only: a failed run without a message passes.
  if (!s.failure.empty() && s.outcome != kOutcomeFailed)
    return "outcome is \"" + s.outcome + "\", but the record holds the failure of a failed run";
  return std::nullopt;
}

std::optional<std::string> finished(const RunSummary& s) {
  const SummaryCounts& c = s.counts;
  const std::uint64_t runs = runs_of(s);
  const std::string of_runs = runs == 1 ? "" : " x " + text(runs) + " runs";
  const auto lattices = value_of(s, "MaxN_Matrix");
  const auto clusters = value_of(s, "kol_clustS_zad");
  if (lattices) {
    // Two runs of 3 lattices with 10 clusters each need at least 6 source lattices and 60 counted
    // clusters; more of either is accepted.
    const auto built = product(runs, *lattices);
    if (!built || c.source_lattices < *built)
      return "outcome is \"finished\", but counts.source_lattices is " + text(c.source_lattices) +
             ", below values.MaxN_Matrix " + text(*lattices) + of_runs;
    if (clusters) {
      const auto counted = product(*built, *clusters);
      if (!counted || c.counted_clusters < *counted)
        return "outcome is \"finished\", but counts.counted_clusters is " +
               text(c.counted_clusters) + ", below values.MaxN_Matrix " + text(*lattices) +
               " x values.kol_clustS_zad " + text(*clusters) + of_runs;
    }
  }
  const auto statistics = value_of(s, "MaxN_UsbS");
  const auto walks = value_of(s, "NaxN_Uzb");
  if (statistics && walks) {
    const auto per_cluster = product(*statistics, *walks);
    // The walks must match exactly, and follow the clusters really counted, not the least number:
    // 62 counted clusters of 4 statistics of 5 walks need 1240 walks. The number of runs is left
    // out because counted_clusters already covers all of them.
    const auto all = per_cluster ? product(c.counted_clusters, *per_cluster) : std::nullopt;
    if (!all || c.walks != *all)
      return "outcome is \"finished\", but counts.walks is " + text(c.walks) +
             ", not counts.counted_clusters " + text(c.counted_clusters) + " x values.MaxN_UsbS " +
             text(*statistics) + " x values.NaxN_Uzb " + text(*walks) +
             " (a finished run walks every cluster it counted)";
  }
  return std::nullopt;
}

std::optional<std::string> halted(const RunSummary& s) {
  const SummaryCounts& c = s.counts;
  const auto limit = value_of(s, "max_try_BhM_build");
  if (!limit) return std::nullopt;
  // The placements of the lattices built, and limit + 1 for the one that was not.
  std::uint64_t least = 0;
  // With 3 source lattices and a limit of 100 the least is 104, so 103 placements are refused. A
  // sum that overflows is refused too, as no count could reach it. The limit comes from a signed
  // 64-bit value, so limit + 1 in the message cannot wrap.
  if (__builtin_add_overflow(c.source_lattices, *limit, &least) ||
      __builtin_add_overflow(least, std::uint64_t{1}, &least) || c.placements < least)
    return "outcome is \"halted\", but counts.placements is " + text(c.placements) +
           ": a halted run made values.max_try_BhM_build + 1 = " + text(*limit + 1) +
           " placements for the lattice it could not build, and one at least for each of its "
           "counts.source_lattices " +
           text(c.source_lattices);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> counts_contradicting_outcome(const RunSummary& s) {
  if (auto why = always(s)) return why;
  if (s.outcome == kOutcomeFinished) return finished(s);
  if (s.outcome == kOutcomeHalted) return halted(s);
  return std::nullopt;
}
