#pragma once
// Everything a run's summary.json records: the program, the run's random
// identifier, the edits as typed and the values the run used, the check boxes,
// how the generator was seeded, when the run began and ended (UTC) and how it
// ended, its counts, the threshold and the exponents, and every file it wrote
// with its size and checksum (the completion record). A value that is not
// known is left empty (null in the file).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "results/ClusterDigest.h"
#include "results/ExponentSystematics.h"
#include "results/Exponents.h"
#include "results/RecordedFile.h"
#include "results/Threshold.h"

// A whole number, a real, or nothing known.
using SummaryNumber = std::variant<std::monostate, std::int64_t, double>;

struct SummaryCounts {
  std::uint64_t source_lattices = 0;    // source lattices built (placements accepted)
  std::uint64_t placements = 0;         // hole placements made
  std::uint64_t attempts = 0;           // percolation attempts
  std::uint64_t accepted_clusters = 0;  // attempts that gave an accepted cluster
  std::uint64_t counted_clusters = 0;   // of those, inside the window of active elements
  std::uint64_t walks = 0;              // whole walks
  std::uint64_t steps = 0;              // steps of the whole walks

  bool operator==(const SummaryCounts&) const = default;
};

// How a run ended, as the summary names it.
inline constexpr char kOutcomeFinished[] = "finished";
inline constexpr char kOutcomeHalted[] =
    "halted";  // no source lattice within the placements allowed
inline constexpr char kOutcomeStopped[] = "stopped";  // ended on request
inline constexpr char kOutcomeFailed[] = "failed";    // an error ended it

inline constexpr char kClockStanding[] = "standing";  // the generator's clock stood at the seed
inline constexpr char kClockReal[] = "real";          // the real UTC clock
inline constexpr char kClockNone[] = "none";          // no clock read: the streams generator

// The generators a summary names (runapi/RunGenerator.h), and a merged result
// that pools runs of both.
inline constexpr char kGeneratorSpecified[] = "specified";
inline constexpr char kGeneratorStreams[] = "streams";
inline constexpr char kGeneratorMixed[] = "mixed";

// A run pooled into a merged result: its identifier, its seed (none: the real
// clock), the directory it was read from and, for a run under the streams
// generator, the seed of its streams.
struct PooledRun {
  std::string run_id;
  std::optional<std::uint32_t> seed;
  std::string directory;
  std::optional<std::uint64_t> stream_seed = std::nullopt;

  bool operator==(const PooledRun&) const = default;
};

struct RunSummary {
  std::string program_name = "percsim";
  std::string program_version;
  // 32 hex digits drawn for every run and every merged result; empty in a
  // summary of an earlier version.
  std::string run_id;
  std::vector<std::pair<std::string, std::string>> edits;     // option name, text as typed
  std::vector<std::pair<std::string, SummaryNumber>> values;  // name, value used
  std::vector<std::pair<std::string, bool>> check_boxes;
  std::optional<std::uint32_t> seed;
  std::string clock = kClockReal;
  // The generator: empty (no "generator" in the file) for a run within the
  // window's limits on the specified generator, the one a summary without it
  // names; else kGeneratorSpecified, kGeneratorStreams or, for a merged
  // result, kGeneratorMixed.
  std::string generator;
  // The seed of the streams of a run under them, which repeats the run with
  // --seed; none otherwise (and then no "stream_seed" in the file).
  std::optional<std::uint64_t> stream_seed = std::nullopt;
  // What a run whose specified generator drew more than half its period says
  // of it; empty otherwise (and then no "generator_warning" in the file).
  std::string generator_warning;
  std::string start_utc;  // ISO 8601, "2026-12-15T06:00:00.000Z"
  std::string end_utc;
  std::string outcome = kOutcomeFinished;
  // What ended a failed run, as its message said; empty for any other outcome
  // (and then no "failure" in the file).
  std::string failure;
  // Why the run saved no image though none was refused (a lattice larger than
  // the window's drawing); empty when it saved what was asked (and then no
  // "images_not_drawn" in the file).
  std::string images_not_drawn;
  SummaryCounts counts;
  ThresholdEstimate threshold;
  Exponents exponents;
  // The samples, intervals, drift and extrapolation of the exponents; in the
  // summaries of an earlier version only what they hold.
  ExponentSystematics systematics;
  // Every file written into the directory besides summary.json itself.
  std::vector<RecordedFile> files;
  // The digest of every cluster's rows in Sdim_clusters.csv, in cluster order
  // (for a merged result: of the clusters it pools); none in a summary of an
  // earlier version.
  std::optional<std::vector<ClusterDigest>> cluster_digests;
  // The run directories a merged result was made of, and the runs themselves
  // (through a merged input: the runs it pooled); empty for a run, whose
  // summary then has neither "merged_from" nor "merged_runs".
  std::vector<std::string> merged_from;
  std::vector<PooledRun> merged_runs;
};

// The side L of the run's lattice, as its values record it; none when they
// do not.
inline std::optional<double> summary_lattice_side(const RunSummary& s) {
  for (const auto& [name, value] : s.values)
    if (name == "L") {
      if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
      if (const auto* real = std::get_if<double>(&value)) return *real;
    }
  return std::nullopt;
}
