#pragma once
// The sweep table read back, for the results window's sweep charts: its edit
// columns and, for every row, its directory, the edits as typed, its status
// and the threshold, d_s and d_w with their errors and their extrapolated
// limits (the layout is that of `percsim-batch table`:
// directory,runs,seed,<edits>,outcome,...,status,threshold_ci95_low,...,warnings;
// the tables of earlier versions, without the intervals and the warnings or
// without the limits too, are read as well).
//
// A field may be quoted as CSV quotes it (a directory holding a comma, a quote
// or a line end). A table of another form is a ConversionError naming the line
// and what is wrong: a header without the table's columns, a row with another
// number of fields, a quote left open; and naming the column too, a value no
// result can have: a threshold outside (0, 1], an error below 0, a number that
// is not finite, a count, seed or step that is not a whole number in its range.
//
// What is read at most: a table has a row for each directory named on the
// command line of `table` (or value of a sweep), which the window draws a
// point each. A row is a few hundred bytes (its directory, the edits as typed,
// thirteen results of at most 24 characters), at most a few KiB with a long
// directory. A table is read only from a regular file (base/ReadFile.h) of at
// most kLargestSweepTableBytes, 64 MiB, and of at most kMostSweepTableRows
// rows, 100 000: a sweep of 100 000 values, or 100 sweeps of 1000 values with
// their runs listed one by one, far beyond what a chart can show apart; the
// limits keep a file of millions of empty rows from taking the window's
// memory.
//
// Then the arithmetic of the charts: which edit the rows differ in (the swept
// one), the points of each quantity against it, and for a sweep over the
// lattice side the sizes of a finite-size fit.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/FiniteSizeScaling.h"

inline constexpr char kSweepTableFileName[] = "table.csv";
inline constexpr std::uint64_t kLargestSweepTableBytes = std::uint64_t{64} << 20;
inline constexpr std::size_t kMostSweepTableRows = 100000;
// The status of a row that holds a merged result.
inline constexpr char kSweepRowMerged[] = "merged";
// That of a row of a single run, not merged.
inline constexpr char kSweepRowRun[] = "run";
// Why a value of a sweep has no merged result: a run of it left a record that
// is not a finished run's, a run left no record at all, or the merge of its
// finished runs was refused or could not be written.
inline constexpr char kSweepRowUnfinished[] = "unfinished runs";
inline constexpr char kSweepRowMissing[] = "missing runs";
inline constexpr char kSweepRowMergeFailed[] = "merge failed";

// The columns before the edits, and those after them: the extrapolated
// limits d_inf of d_s and d_w with their statistical (_se) and systematic
// (_syst, the spread over omega) errors.
inline constexpr std::array<std::string_view, 3> kSweepTableLeadColumns = {"directory", "runs",
                                                                           "seed"};
inline constexpr std::array<std::string_view, 19> kSweepTableResultColumns = {
    "outcome",      "clusters",   "walks",        "threshold_n", "threshold_mean",
    "threshold_se", "d_s",        "d_s_se",       "d_w",         "d_w_se",
    "fit_from",     "fit_to",     "d_s_inf",      "d_s_inf_se",  "d_s_inf_syst",
    "d_w_inf",      "d_w_inf_se", "d_w_inf_syst", "status"};
// The columns after the status: the bounds of the 95 % intervals the summary
// gives (Student's t over the samples of each error) of the threshold, of d_s
// and d_w and of their limits, and the codes of the summary's warnings
// (results/SummaryWarnings.h) separated by ";", empty when there is none.
inline constexpr std::array<std::string_view, 11> kSweepTableIntervalColumns = {
    "threshold_ci95_low", "threshold_ci95_high", "d_s_ci95_low",     "d_s_ci95_high",
    "d_w_ci95_low",       "d_w_ci95_high",       "d_s_inf_ci95_low", "d_s_inf_ci95_high",
    "d_w_inf_ci95_low",   "d_w_inf_ci95_high",   "warnings"};
// The separator of the warnings' codes.
inline constexpr char kSweepTableWarningSeparator = ';';
// Those of a table of an earlier version, without the limits.
inline constexpr std::array<std::string_view, 13> kSweepTableEarlierResultColumns = {
    "outcome", "clusters", "walks",  "threshold_n", "threshold_mean", "threshold_se", "d_s",
    "d_s_se",  "d_w",      "d_w_se", "fit_from",    "fit_to",         "status"};

struct SweepTableRow {
  std::size_t line = 0;  // where the row begins in the file, from 1
  std::string directory;
  std::vector<std::string> edits;  // one per edit column, as typed; empty where the row has none
  std::string status;
  std::optional<double> threshold_mean;
  std::optional<double> threshold_se;
  std::optional<double> d_s;
  std::optional<double> d_s_se;
  std::optional<double> d_w;
  std::optional<double> d_w_se;
  // The extrapolated limits; none in a table of an earlier version.
  std::optional<double> d_s_inf;
  std::optional<double> d_s_inf_se;
  std::optional<double> d_s_inf_syst;
  std::optional<double> d_w_inf;
  std::optional<double> d_w_inf_se;
  std::optional<double> d_w_inf_syst;
};

struct SweepTable {
  std::vector<std::string> edit_names;
  std::vector<SweepTableRow> rows;
};

SweepTable sweep_table_from_text(std::string_view text);
// Also a FileRefused when it is not a regular file or too large, an IoError
// when it cannot be read.
SweepTable read_sweep_table(const std::filesystem::path& path);

// The number an edit was typed as: surrounding spaces allowed, a decimal comma
// read as a point; none for anything else.
std::optional<double> edit_number(std::string_view text);

// The edit the rows differ in: the first edit column whose filled values are
// not all the same and are all numbers. `others` names the further columns
// that differ too (a table put together from unrelated results).
struct SweepAxis {
  std::size_t column = 0;  // index into edit_names
  std::string edit;
  std::vector<std::optional<double>> values;  // per row; none where the row has no value
  std::vector<std::string> others;
};

// A ConversionError saying why when no edit can serve: the rows do not differ
// in any edit, or only in edits that are not numbers.
SweepAxis sweep_axis(const SweepTable& table);

enum class SweepQuantity { threshold, d_s, d_w };

struct SweepPoint {
  std::size_t row = 0;  // index into the table's rows
  double x = 0;
  double y = 0;
  std::optional<double> se;
  bool merged = false;  // a merged result; otherwise a single run's
};

// The rows with a value of the quantity and of the axis, in the table's order.
std::vector<SweepPoint> sweep_points(const SweepTable& table, const SweepAxis& axis,
                                     SweepQuantity quantity);

// The rows that have no result to draw (a value whose runs gave no merged
// result, or a row without the quantity): indices into the table's rows.
std::vector<std::size_t> rows_without_result(const SweepTable& table, SweepQuantity quantity);

// Whether the swept edit is the lattice side, whose sweep gets a finite-size fit.
bool sweeps_lattice_side(const SweepAxis& axis);

// The sizes of a finite-size fit: every row with a mean spanning concentration
// and its error, at L = the swept value.
std::vector<SizePoint> size_points(const SweepTable& table, const SweepAxis& axis);

// An axis range holding every value with a margin of `margin` of its span on
// either side; a single value (or values all alike) gets a span of its own
// size's thousandth, or 1 at 0. No value gives 0..1. Values that are not
// finite are left out.
struct AxisRange {
  double low = 0;
  double high = 1;
};
AxisRange padded_range(const std::vector<double>& values, double margin = 0.08);
