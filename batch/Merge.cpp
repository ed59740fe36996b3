/*
 * Pools several runs or merged results into one result directory. merge_run_directories reads each
 * source into a RunRecord, merge_runs compares them all with the first, joins their walks and
 * counts and computes the statistics anew from the joined walks, and the files are then written
 * with the completion record last. Every MergeRefused is thrown before the output directory is
 * created or changed, so a refused merge leaves an earlier result there as it was. The order of
 * the runs is the order of the clusters, of their digests and of the lists of sources.
 */
#include "batch/Merge.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/Errors.h"
#include "base/RandomId.h"
#include "batch/OutputPlace.h"
#include "batch/PooledOnce.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/ExponentSystematics.h"
#include "results/Exponents.h"
#include "results/FitRange.h"
#include "results/RunDirectory.h"
#include "results/ShortestText.h"
#include "results/SlopesFile.h"
#include "results/StatsFile.h"
#include "results/StepStatistics.h"
#include "results/SummaryFile.h"

namespace fs = std::filesystem;

namespace {

// Values the run itself rewrites for every source lattice it accepts (the
// holes that lattice ended with, its elements and the window of active
// elements on it), so that the summary holds those of the run's last lattice:
// results of the run, not parameters, and different from seed to seed.
constexpr std::array<std::string_view, 6> kValuesOfTheLastLattice = {
    "kol_hole", "kol_adz_full", "H_c", "H_c_last", "ad_kol_act_adz", "da_kol_act_adz"};

// Names left out here may differ between runs without stopping a merge; the merged summary then
// shows the first run's value for them.
bool compared(const std::string& name) {
  return name != "seed" && std::find(kValuesOfTheLastLattice.begin(), kValuesOfTheLastLattice.end(),
                                     name) == kValuesOfTheLastLattice.end();
}

// A named value of a summary's edits or values, for comparing two runs.
template <typename T>
const T* find_named(const std::vector<std::pair<std::string, T>>& list, const std::string& name) {
  // The pointer returned points into the list and is good only as long as the list is unchanged.
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == name; });
  return it == list.end() ? nullptr : &it->second;
}

// Compares by name, so the order of the entries does not matter. The first pass finds names of a
// that b lacks or holds with another value; the second finds names only b has. With a = {x: 1} and
// b = {x: 1, y: 2} the first pass finds nothing and the second returns y.
template <typename T>
std::optional<std::string> first_different_name(const std::vector<std::pair<std::string, T>>& a,
                                                const std::vector<std::pair<std::string, T>>& b) {
  for (const auto& [name, value] : a) {
    if (!compared(name)) continue;
    const T* other = find_named(b, name);
    // For summary numbers this compares the kind as well as the value: an integer 1 and a double
    // 1.0 count as different.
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

// The range the merged exponents are fitted over, and the words that say
// where it comes from.
std::pair<FitRange, std::string> fit_range_of(const std::vector<RunRecord>& runs,
                                              const MergeSettings& settings) {
  if (settings.fit_range) return {*settings.fit_range, "given with --fit-range"};
  // Starts from the widest range and narrows it with each run: 10:100 and 20:80 give 20:80, while
  // 10:50 and 50:90 leave 50:50, a single step, which is refused below.
  FitRange common{0, std::numeric_limits<std::size_t>::max()};
  std::vector<std::string> ranges;
  for (const RunRecord& r : runs) {
    const FitRange range = r.summary.exponents.range;
    common.from = std::max(common.from, range.from);
    common.to = std::min(common.to, range.to);
    const std::string text = fit_range_text(range);
    // Each distinct range is listed once, in the order met; a list of one therefore means that all
    // runs used the same range.
    if (std::find(ranges.begin(), ranges.end(), text) == ranges.end()) ranges.push_back(text);
  }
  std::string listed;
  for (const std::string& r : ranges) listed += (listed.empty() ? "" : ", ") + r;
  if (common.from < 1 || common.from >= common.to)
    throw MergeRefused("The runs were fitted over ranges with fewer than two steps in common (" +
                       listed + "): give the range with --fit-range K1:K2");
  if (ranges.size() == 1) return {common, "the range the runs were fitted over"};
  return {common, "the runs' common range (they were fitted over " + listed + ")"};
}

// Adds two counts and refuses a sum above 2^53, the limit up to which a double holds every integer
// exactly. Testing a first keeps the unsigned kLargest - a from wrapping round. With a = 2^53 - 1,
// adding 1 is accepted and adding 2 refused.
std::uint64_t added(std::uint64_t a, std::uint64_t b, const char* what) {
  constexpr std::uint64_t kLargest = std::uint64_t{1} << 53;
  if (a > kLargest || b > kLargest - a)
    throw MergeRefused(std::string("The merged ") + what + " would pass 2^53");
  return a + b;
}

}  // namespace

// Expects field as first_difference returns it, the group and the name joined by a dot. Only the
// first dot splits, so "values.a.b" is the name a.b in values; a field without a dot makes the
// second substr throw.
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

// Edits are compared before values, so where an edit and a value that follows from it both differ,
// the message names the edit.
std::optional<std::string> first_difference(const RunSummary& a, const RunSummary& b) {
  if (auto name = first_different_name(a.edits, b.edits)) return "edits." + *name;
  if (auto name = first_different_name(a.values, b.values)) return "values." + *name;
  return std::nullopt;
}

// Takes the runs by value because it moves their clusters out instead of copying them. All
// comparisons come first, over every run, and only then does the pooling begin.
MergedResult merge_runs(std::vector<RunRecord> runs, const MergeSettings& settings) {
  if (runs.empty()) throw MergeRefused("No runs to merge");
  const RunRecord& first = runs.front();
  std::vector<std::vector<PooledRun>> pooled;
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
    if (run.walks.recorded() != first.walks.recorded() && !run.walks.clusters.empty() &&
        !first.walks.clusters.empty())
      throw MergeRefused("The walks in " + run.directory + " are recorded at " +
                         run.walks.recorded().text() + ", those in " + first.directory + " at " +
                         first.walks.recorded().text());
  }
  try {
    std::vector<PoolInput> inputs;
    // The inputs point at the summaries inside runs, so runs must not grow or be reordered while
    // they are in use. pooled gets one entry per run in the same order, which the loop below
    // relies on when it reads pooled[i].
    for (const RunRecord& run : runs) {
      pooled.push_back(pooled_runs(run.directory, run.summary));
      inputs.push_back(PoolInput{run.directory, &run.summary, 0});
    }
    check_pooled_once(inputs);
  } catch (const PoolingRefused& e) {
    throw MergeRefused(e.what());
  }
  const auto [range, range_note] = fit_range_of(runs, settings);

  MergedResult merged;
  merged.fit_range_note = range_note;
  RunSummary& s = merged.summary;
  s.program_name = first.summary.program_name;
  s.program_version = first.summary.program_version;
  s.edits = first.summary.edits;
  s.values = first.summary.values;
  s.check_boxes = first.summary.check_boxes;
  s.clock = first.summary.clock;
  s.generator = first.summary.generator;
  s.start_utc = first.summary.start_utc;
  s.end_utc = first.summary.end_utc;

  PooledConcentrations concentrations;
  // The digests of the clusters pooled, in the order of the merged file.
  s.cluster_digests.emplace();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    RunRecord& run = runs[i];
    const RunSummary& r = run.summary;
    // Steps and grid are taken together, so the grid belongs to the step count kept; on a tie the
    // earlier run's grid stays.
    if (merged.walks.steps < run.walks.steps) {
      merged.walks.steps = run.walks.steps;
      merged.walks.grid = run.walks.grid;
    }
    // The clusters follow the order of the runs, and the digests below must be appended in the
    // same order, since merge_run_directories compares them with the digests of the written file
    // one by one.
    std::move(run.walks.clusters.begin(), run.walks.clusters.end(),
              std::back_inserter(merged.walks.clusters));
    run.walks.clusters.clear();
    // One run without digests drops the whole list, and for good: after the reset the first test
    // fails for every later run too. A partial list could not match the merged file.
    if (s.cluster_digests && r.cluster_digests)
      s.cluster_digests->insert(s.cluster_digests->end(), r.cluster_digests->begin(),
                                r.cluster_digests->end());
    else
      s.cluster_digests.reset();
    concentrations.add(r.threshold);
    // The times are ISO 8601 in UTC, so their order is that of the texts.
    if (!r.start_utc.empty() && (s.start_utc.empty() || r.start_utc < s.start_utc))
      s.start_utc = r.start_utc;
    // An empty text sorts before any other, so a run without an end time never wins here, while
    // the smallest start above needs its explicit test for empty.
    if (r.end_utc > s.end_utc) s.end_utc = r.end_utc;
    // Runs that disagree on the clock give kClockReal, and it stays: a later run either has that
    // clock or sets it again.
    if (r.clock != s.clock) s.clock = kClockReal;
    // Runs of both generators pool into one result; merged_runs names the
    // streams' seed of each run under them.
    const auto named = [](const std::string& g) {
      return g.empty() ? std::string(kGeneratorSpecified) : g;
    };
    // Mixed stays mixed in the same way, since a later run of either generator differs from it.
    if (named(r.generator) != named(s.generator)) s.generator = kGeneratorMixed;
    // Once an outcome other than finished is taken it is kept, so a later finished run cannot hide
    // an unfinished one.
    if (s.outcome == kOutcomeFinished) s.outcome = r.outcome;
    SummaryCounts& c = s.counts;
    c.source_lattices = added(c.source_lattices, r.counts.source_lattices, "source lattices");
    c.placements = added(c.placements, r.counts.placements, "placements");
    c.attempts = added(c.attempts, r.counts.attempts, "attempts");
    c.accepted_clusters = added(c.accepted_clusters, r.counts.accepted_clusters, "clusters");
    c.counted_clusters = added(c.counted_clusters, r.counts.counted_clusters, "clusters");
    c.walks = added(c.walks, r.counts.walks, "walks");
    c.steps = added(c.steps, r.counts.steps, "steps");
    // A merged result merged again stands for the runs it was made of.
    if (r.merged_from.empty())
      s.merged_from.push_back(run.directory);
    else
      s.merged_from.insert(s.merged_from.end(), r.merged_from.begin(), r.merged_from.end());
    s.merged_runs.insert(s.merged_runs.end(), pooled[i].begin(), pooled[i].end());
  }

  // Nothing is averaged over the runs' own results: steps, exponents and slopes are computed from
  // the joined walks. The systematics come last because they need the exponents, the slopes and
  // the lattice side from the parameters copied above.
  merged.steps = step_statistics(merged.walks);
  s.threshold = concentrations.estimate();
  s.exponents = fit_exponents(merged.walks, range);
  merged.slopes = local_slopes(merged.walks);
  s.systematics = exponent_systematics(merged.walks, s.exponents, merged.slopes, settings.omega,
                                       summary_lattice_side(s));
  s.run_id = random_hex_id();
  return merged;
}

RunRecord read_run_record(const fs::path& directory) {
  if (directory.empty())
    throw MergeRefused(
        "A directory named \"\" (an empty argument): name the directory of a run "
        "or merged result");
  RunRecord run;
  // The path is made absolute and normal so that messages and merged_from name a directory alike
  // however it was typed: "a/../b/" and "b" both end in /b. The loop takes off the slash that
  // normalising keeps, and its size test spares the root.
  run.directory = fs::absolute(directory).lexically_normal().string();
  while (run.directory.size() > 1 && run.directory.back() == '/') run.directory.pop_back();
  try {
    RunFiles files = read_run_directory(directory);
    run.summary = std::move(*files.summary);
    run.walks = std::move(files.walks);
  } catch (const SimError& e) {
    throw MergeRefused(e.what());
  }
  return run;
}

// Reads and pools everything in memory before touching out, then writes the data files and finally
// the record that describes them.
MergedResult merge_run_directories(const std::vector<fs::path>& directories, const fs::path& out,
                                   const MergeSettings& settings) {
  if (out.empty()) throw MergeRefused("--out is empty: name the directory of the merged result");
  if (const std::string why = merge_out_refusal(out); !why.empty()) throw MergeRefused(why);
  std::vector<RunRecord> runs;
  for (const fs::path& d : directories) {
    std::error_code ec;
    // Compares the directories themselves, not their spelling, so a link or another path to a
    // source is caught. Without this the steps below would remove that run's completion record and
    // overwrite its files.
    if (fs::exists(out, ec) && fs::equivalent(out, d, ec))
      throw MergeRefused("The merged result cannot go into " + out.string() +
                         ", one of the runs merged");
    runs.push_back(read_run_record(d));
  }
  MergedResult merged = merge_runs(std::move(runs), settings);

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) throw IoError("Cannot create " + out.string() + ": " + ec.message());
  // As a run does: the old record first, the record last.
  remove_completion_record(out);
  // Collects what each writer reports about its file; the completion record is made from it, so a
  // file added to the result must be entered here before the record is written.
  FilesWritten files;
  WrittenFile clusters_file;
  const std::vector<ClusterDigest> written =
      write_clusters_csv(out / kClustersFileName, merged.walks, &clusters_file);
  files.emplace(kClustersFileName, std::move(clusters_file));
  // A cluster keeps its digest when numbered on: the merged file holds the
  // rows its runs' records vouch for.
  if (merged.summary.cluster_digests && *merged.summary.cluster_digests != written)
    throw InternalError("the merged clusters are not those of the runs' records");
  // Where a run had no digests the comparison above is skipped, and the merged record still gets a
  // full list from the file just written.
  merged.summary.cluster_digests = written;
  files.emplace(kStatsFileName, write_stats_csv(out / kStatsFileName, merged.steps));
  files.emplace(kSlopesFileName, write_slopes_csv(out / kSlopesFileName, merged.slopes));
  write_completion_record(out, merged.summary, files);
  return merged;
}
