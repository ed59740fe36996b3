#pragma once
// Everything a run's summary.json records: the program, the edits as typed
// and the values the run used, the check boxes, how the generator was seeded,
// when the run began and ended (UTC) and how it ended, its counts, the
// threshold and the exponents, and the files it wrote. A value that is not
// known is left empty (null in the file).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "results/Exponents.h"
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

struct RunSummary {
  std::string program_name = "percsim";
  std::string program_version;
  std::vector<std::pair<std::string, std::string>> edits;     // option name, text as typed
  std::vector<std::pair<std::string, SummaryNumber>> values;  // name, value used
  std::vector<std::pair<std::string, bool>> check_boxes;
  std::optional<std::uint32_t> seed;
  std::string clock = kClockReal;
  std::string start_utc;  // ISO 8601, "2026-12-15T06:00:00.000Z"
  std::string end_utc;
  std::string outcome = kOutcomeFinished;
  SummaryCounts counts;
  ThresholdEstimate threshold;
  Exponents exponents;
  std::vector<std::string> files;
  // The run directories a merged result was made of; empty for a run, whose
  // summary then has no "merged_from".
  std::vector<std::string> merged_from;
};
