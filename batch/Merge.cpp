#include "batch/Merge.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/Errors.h"
#include "results/ClustersFile.h"
#include "results/RunResults.h"
#include "results/ShortestText.h"
#include "results/StatsFile.h"
#include "results/SummaryFile.h"

namespace fs = std::filesystem;

namespace {

// Values the run itself rewrites for every source lattice it accepts (the
// holes that lattice ended with, its elements and the window of active
// elements on it), so that the summary holds those of the run's last lattice:
// results of the run, not parameters, and different from seed to seed.
constexpr std::array<std::string_view, 6> kValuesOfTheLastLattice = {
    "kol_hole", "kol_adz_full", "H_c", "H_c_last", "ad_kol_act_adz", "da_kol_act_adz"};

bool compared(const std::string& name) {
  return name != "seed" && std::find(kValuesOfTheLastLattice.begin(), kValuesOfTheLastLattice.end(),
                                     name) == kValuesOfTheLastLattice.end();
}

// A named value of a summary's edits or values, for comparing two runs.
template <typename T>
const T* find_named(const std::vector<std::pair<std::string, T>>& list, const std::string& name) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
  return it == list.end() ? nullptr : &it->second;
}

template <typename T>
std::optional<std::string> first_different_name(const std::vector<std::pair<std::string, T>>& a,
                                                const std::vector<std::pair<std::string, T>>& b) {
  for (const auto& [name, value] : a) {
    if (!compared(name)) continue;
    const T* other = find_named(b, name);
    if (other == nullptr || !(*other == value)) return name;
  }
  for (const auto& [name, value] : b)
    if (compared(name) && find_named(a, name) == nullptr) return name;
  return std::nullopt;
}

std::string value_text(const SummaryNumber& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return shortest_text(*d);
  return "null";
}

FitRange fit_range_of(const std::vector<RunRecord>& runs, const MergeSettings& settings,
                      std::size_t steps) {
  if (settings.fit_range) return *settings.fit_range;
  const FitRange first = runs.front().summary.exponents.range;
  const bool same = std::all_of(runs.begin(), runs.end(), [&](const RunRecord& r) {
    return r.summary.exponents.range == first;
  });
  return same && first.from >= 1 && first.from < first.to ? first : default_fit_range(steps);
}

}  // namespace

std::string difference_text(const RunSummary& a, const std::string& where_a, const RunSummary& b,
                            const std::string& where_b, const std::string& field) {
  const std::string group = field.substr(0, field.find('.'));
  const std::string name = field.substr(group.size() + 1);
  const auto shown = [&](const RunSummary& s) -> std::string {
    if (group == "edits") {
      const std::string* text = find_named(s.edits, name);
      return text ? "\"" + *text + "\"" : "missing";
    }
    const SummaryNumber* v = find_named(s.values, name);
    return v ? value_text(*v) : "missing";
  };
  return field + " is " + shown(a) + " in " + where_a + " but " + shown(b) + " in " + where_b;
}

std::optional<std::string> first_difference(const RunSummary& a, const RunSummary& b) {
  if (auto name = first_different_name(a.edits, b.edits)) return "edits." + *name;
  if (auto name = first_different_name(a.values, b.values)) return "values." + *name;
  return std::nullopt;
}

MergedResult merge_runs(const std::vector<RunRecord>& runs, const MergeSettings& settings) {
  if (runs.empty()) throw MergeRefused("No runs to merge");
  const RunRecord& first = runs.front();
  for (const RunRecord& run : runs) {
    if (const auto field = first_difference(first.summary, run.summary))
      throw MergeRefused(
          "The runs were made with other parameters: " +
          difference_text(first.summary, first.directory, run.summary, run.directory, *field));
    if (run.summary.outcome != kOutcomeFinished && !settings.allow_unfinished)
      throw MergeRefused("The run in " + run.directory + " did not finish (" + run.summary.outcome +
                         "); --allow-unfinished merges it as it is");
    // Equal parameters give equal walks; a file that says otherwise was not
    // written by the run its summary describes.
    if (run.walks.steps != first.walks.steps && !run.walks.clusters.empty() &&
        !first.walks.clusters.empty())
      throw MergeRefused("The walks in " + run.directory + " have " +
                         std::to_string(run.walks.steps) + " steps, those in " + first.directory +
                         " " + std::to_string(first.walks.steps));
  }

  MergedResult merged;
  RunSummary& s = merged.summary;
  s.program_name = first.summary.program_name;
  s.program_version = first.summary.program_version;
  s.edits = first.summary.edits;
  s.values = first.summary.values;
  s.check_boxes = first.summary.check_boxes;
  s.clock = first.summary.clock;
  s.start_utc = first.summary.start_utc;
  s.end_utc = first.summary.end_utc;

  std::vector<double> concentrations;
  for (const RunRecord& run : runs) {
    const RunSummary& r = run.summary;
    merged.walks.steps = std::max(merged.walks.steps, run.walks.steps);
    merged.walks.clusters.insert(merged.walks.clusters.end(), run.walks.clusters.begin(),
                                 run.walks.clusters.end());
    concentrations.insert(concentrations.end(), r.threshold.concentrations.begin(),
                          r.threshold.concentrations.end());
    // The times are ISO 8601 in UTC, so their order is that of the texts.
    if (!r.start_utc.empty() && (s.start_utc.empty() || r.start_utc < s.start_utc))
      s.start_utc = r.start_utc;
    if (r.end_utc > s.end_utc) s.end_utc = r.end_utc;
    if (r.clock != s.clock) s.clock = kClockReal;
    if (s.outcome == kOutcomeFinished) s.outcome = r.outcome;
    s.counts.source_lattices += r.counts.source_lattices;
    s.counts.placements += r.counts.placements;
    s.counts.attempts += r.counts.attempts;
    s.counts.accepted_clusters += r.counts.accepted_clusters;
    s.counts.counted_clusters += r.counts.counted_clusters;
    s.counts.walks += r.counts.walks;
    s.counts.steps += r.counts.steps;
    // A merged result merged again stands for the runs it was made of.
    if (r.merged_from.empty())
      s.merged_from.push_back(run.directory);
    else
      s.merged_from.insert(s.merged_from.end(), r.merged_from.begin(), r.merged_from.end());
  }

  RunResults results = analyse_run(merged.walks, std::move(concentrations),
                                   fit_range_of(runs, settings, merged.walks.steps));
  merged.steps = std::move(results.steps);
  s.threshold = std::move(results.threshold);
  s.exponents = std::move(results.exponents);
  s.files = {kClustersFileName, kStatsFileName, kSummaryFileName};
  return merged;
}

RunRecord read_run_directory(const fs::path& directory) {
  RunRecord run;
  run.directory = fs::absolute(directory).lexically_normal().string();
  while (run.directory.size() > 1 && run.directory.back() == '/') run.directory.pop_back();
  try {
    run.summary = read_summary(directory / kSummaryFileName);
    // A run that ended early may have walked nothing and left no clusters file.
    const fs::path clusters = directory / kClustersFileName;
    if (run.summary.outcome == kOutcomeFinished || fs::exists(clusters))
      run.walks = read_clusters_csv(clusters);
  } catch (const SimError& e) {
    throw MergeRefused("Not a run directory: " + directory.string() + ": " + e.what());
  }
  return run;
}

MergedResult merge_run_directories(const std::vector<fs::path>& directories, const fs::path& out,
                                   const MergeSettings& settings) {
  std::vector<RunRecord> runs;
  for (const fs::path& d : directories) {
    std::error_code ec;
    if (fs::exists(out, ec) && fs::equivalent(out, d, ec))
      throw MergeRefused("The merged result cannot go into " + out.string() +
                         ", one of the runs merged");
    runs.push_back(read_run_directory(d));
  }
  MergedResult merged = merge_runs(runs, settings);

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) throw IoError("Cannot create " + out.string() + ": " + ec.message());
  write_clusters_csv(out / kClustersFileName, merged.walks);
  write_stats_csv(out / kStatsFileName, merged.steps);
  write_summary(out / kSummaryFileName, merged.summary);
  return merged;
}
