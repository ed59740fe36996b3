#pragma once
// The sweep table: one CSV row per run or merged result, with its parameters
// (the edits as typed) and its results, for plotting in any tool; and, for a
// sweep, one row for each value whose runs gave no merged result, saying why,
// so that no value drops out of the table unnoticed. UTF-8, LF, a header line
//   directory,runs,seed,<one column per edit>,outcome,clusters,walks,
//   threshold_n,threshold_mean,threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,
//   d_s_inf,d_s_inf_se,d_s_inf_syst,d_w_inf,d_w_inf_se,d_w_inf_syst,status,
//   threshold_ci95_low,threshold_ci95_high,d_s_ci95_low,d_s_ci95_high,
//   d_w_ci95_low,d_w_ci95_high,d_s_inf_ci95_low,d_s_inf_ci95_high,
//   d_w_inf_ci95_low,d_w_inf_ci95_high,warnings
// `runs` is the number of runs merged (1 for a run), `seed` empty for a merged
// result, `clusters` the clusters walked on, `d_s_inf` and `d_w_inf` the
// extrapolated limits with their statistical and systematic errors. The
// columns after `status` (added last, so that a reader of the earlier columns
// keeps working) hold the bounds of the 95 % intervals summary.json gives,
// Student's t over the samples, which below ten samples are much wider than
// two errors, and the codes of the summary's warnings (few_clusters,
// lattice_edge, generator_period; results/SummaryWarnings.h), separated by
// ";": a merge of two clusters states its tiny error with few_clusters. The edit
// columns are those of the first summary, in its order, followed by any only
// later rows have; an edit a row lacks is left empty, as is a result that could
// not be formed. `status` is "merged" for a merged result, "run" for a run, and
// for a value without a merged result one of kUnmergedStatuses; such a row has
// its directory, its edit's value and its status, and every other field empty.
// Numbers are in the shortest form that reads back exactly; a field holding a
// comma or a quote is quoted.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "results/RunSummary.h"
#include "results/SweepTableFile.h"

// A row's directory and the summary found in it.
using TableEntry = std::pair<std::string, RunSummary>;

inline constexpr std::string_view kStatusMerged = kSweepRowMerged;
inline constexpr std::string_view kStatusRun = kSweepRowRun;
// Why a value of a sweep has no merged result (results/SweepTableFile.h).
inline constexpr std::array<std::string_view, 3> kUnmergedStatuses = {
    kSweepRowUnfinished, kSweepRowMissing, kSweepRowMergeFailed};

// A value of a sweep without a merged result: the directory of its runs, the
// edit and its value as typed, and one of kUnmergedStatuses.
struct UnmergedValue {
  std::string directory;
  std::string edit;
  std::string value;
  std::string status;
};

using TableRow = std::variant<TableEntry, UnmergedValue>;

std::string sweep_table_text(const std::vector<TableRow>& rows);

// Writes the table into `out`, creating its directory if missing; a failure
// is an IoError.
void write_sweep_table(const std::vector<TableRow>& rows, const std::filesystem::path& out);
