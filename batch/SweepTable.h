#pragma once
// The sweep table: one CSV row per run or merged result, with its parameters
// (the edits as typed) and its results, for plotting in any tool. UTF-8, LF, a
// header line
//   directory,runs,seed,<one column per edit>,outcome,clusters,walks,
//   threshold_n,threshold_mean,threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to
// `runs` is the number of runs merged (1 for a run), `seed` empty for a merged
// result, `clusters` the clusters walked on. The edit columns are those of the
// first row's summary, in its order, followed by any only later rows have; an
// edit a row lacks is left empty, as is a result that could not be formed.
// Numbers are in the shortest form that reads back exactly; a field holding a
// comma or a quote is quoted.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "results/RunSummary.h"

// A row's directory and the summary found in it.
using TableEntry = std::pair<std::string, RunSummary>;

std::string sweep_table_text(const std::vector<TableEntry>& entries);

// Writes the table into `out`, creating its directory if missing; a failure
// is an IoError.
void write_sweep_table(const std::vector<TableEntry>& entries, const std::filesystem::path& out);
