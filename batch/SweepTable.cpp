/*
 * Turns a list of rows, each either a summary or a value without a merged result, into CSV text
 * and writes it to a file. A first look over the whole list fixes the edit columns, and each row
 * is then built against that same list. The two row builders must therefore give as many fields as
 * the header has names, in the same order, since nothing checks it here. They hand over raw text;
 * quoting is done when the fields are joined.
 */
#include "batch/SweepTable.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "results/CsvText.h"
#include "results/ShortestText.h"
#include "results/StudentT.h"
#include "results/SummaryWarnings.h"
#include "results/SweepTableFile.h"

namespace fs = std::filesystem;

namespace {

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string field(const std::string& text) {
  // A quote inside the text is doubled and the whole is put in quotes, so a"b becomes "a""b"; text
  // without a special character is returned as it is.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Keeps the order of first appearance and drops repeats, so an edit named by several rows gets one
// column.
void add_column(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// The edits of the summaries first, so that the columns do not depend on
// which values of a sweep were merged; then an edit only unmerged values name.
std::vector<std::string> edit_columns(const std::vector<TableRow>& rows) {
  std::vector<std::string> names;
  for (const TableRow& row : rows)
    if (const auto* entry = std::get_if<TableEntry>(&row))
      for (const auto& [name, text] : entry->second.edits) add_column(names, name);
  for (const TableRow& row : rows)
    if (const auto* value = std::get_if<UnmergedValue>(&row)) add_column(names, value->edit);
  return names;
}

// An edit the row does not have gives an empty field, which keeps the later columns in place.
std::string edit_text(const std::vector<std::pair<std::string, std::string>>& edits,
                      const std::string& name) {
  for (const auto& [n, text] : edits)
    if (n == name) return text;
  return "";
}

std::vector<std::string> entry_fields(const TableEntry& entry,
                                      const std::vector<std::string>& edits) {
  const auto& [directory, s] = entry;
  const bool merged = !s.merged_from.empty();
  // An empty merged_from marks a single run, which counts as 1 and shows its seed if it has one. A
  // result merged from four runs gives 4 and an empty seed.
  std::vector<std::string> row = {directory, std::to_string(merged ? s.merged_from.size() : 1),
                                  !merged && s.seed ? std::to_string(*s.seed) : ""};
  for (const std::string& name : edits) row.push_back(edit_text(s.edits, name));
  const Exponents& e = s.exponents;
  const SampleSummary& t = s.threshold.concentration;
  // Stands in where the summary has no extrapolation, so that the row still gets all its columns;
  // xs and xw may refer to it, so it has to live as long as they do.
  const Extrapolation none;
  const auto& x = s.systematics.extrapolation;
  const Extrapolation& xs = x ? x->d_s : none;
  const Extrapolation& xw = x ? x->d_w : none;
  // The order must be that of kSweepTableResultColumns, with the status last. Each v is a copy of
  // its list element, which is why it can be moved into the row.
  for (std::string v :
       {s.outcome, std::to_string(s.counts.counted_clusters), std::to_string(s.counts.walks),
        std::to_string(t.n), shortest_text(t.mean), shortest_text(t.se), shortest_text(e.d_s),
        shortest_text(e.d_s_se), shortest_text(e.d_w), shortest_text(e.d_w_se),
        std::to_string(e.range.from), std::to_string(e.range.to), shortest_text(xs.d_inf),
        shortest_text(xs.d_inf_se), shortest_text(xs.d_inf_systematic), shortest_text(xw.d_inf),
        shortest_text(xw.d_inf_se), shortest_text(xw.d_inf_systematic),
        std::string(merged ? kStatusMerged : kStatusRun)})
    row.push_back(std::move(v));
  // The intervals as summary.json gives them, each around its value.
  const auto bounds = [&row](const std::optional<double>& value,
                             const std::optional<double>& half_width) {
    // Two fields are added in either case, empty ones if the value or its half width is missing. A
    // value of 0.5 with a half width of 0.25 gives 0.25 and 0.75.
    const bool known = value && half_width;
    row.push_back(known ? shortest_text(*value - *half_width) : "");
    row.push_back(known ? shortest_text(*value + *half_width) : "");
  };
  // The threshold's half width is worked out here from its standard error and the samples; the
  // other four come ready from the summary. The order of the calls is the order of the columns.
  bounds(t.mean, t_interval_half_width(t.se, s.threshold.samples));
  bounds(e.d_s, s.systematics.d_s_ci95);
  bounds(e.d_w, s.systematics.d_w_ci95);
  bounds(xs.d_inf, xs.d_inf_ci95);
  bounds(xw.d_inf, xw.d_inf_ci95);
  std::string codes;
  for (const SummaryWarning& w : summary_warnings(s))
    codes +=
        (codes.empty() ? "" : std::string(1, kSweepTableWarningSeparator)) + std::string(w.code);
  row.push_back(codes);
  return row;
}

// outcome .. d_w_inf_syst: every result column before the status.
constexpr std::size_t kResultColumns = kSweepTableResultColumns.size() - 1;

std::vector<std::string> unmerged_fields(const UnmergedValue& value,
                                         const std::vector<std::string>& edits) {
  std::vector<std::string> row = {value.directory, "", ""};
  for (const std::string& name : edits) row.push_back(name == value.edit ? value.value : "");
  // Resizing appends empty strings. The status is pushed by hand between the two blocks, which is
  // why kResultColumns is one less than the number of result columns.
  row.resize(row.size() + kResultColumns);
  row.push_back(value.status);
  row.resize(row.size() + kSweepTableIntervalColumns.size());
  return row;
}

}  // namespace

std::string sweep_table_text(const std::vector<TableRow>& rows) {
  const std::vector<std::string> edits = edit_columns(rows);
  std::string text;
  // The comma is left out only while the text is still empty, that is, before the first name.
  for (const std::string_view name : kSweepTableLeadColumns)
    text += (text.empty() ? "" : ",") + std::string(name);
  for (const std::string& name : edits) text += "," + field(name);
  for (const std::string_view name : kSweepTableResultColumns) text += "," + std::string(name);
  for (const std::string_view name : kSweepTableIntervalColumns) text += "," + std::string(name);
  text += '\n';
  for (const TableRow& row : rows) {
    const std::vector<std::string> fields =
        std::holds_alternative<TableEntry>(row)
            ? entry_fields(std::get<TableEntry>(row), edits)
            : unmerged_fields(std::get<UnmergedValue>(row), edits);
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + field(fields[i]);
    text += '\n';
  }
  return text;
}

void write_sweep_table(const std::vector<TableRow>& rows, const fs::path& out) {
  std::error_code ec;
  // The error code is not looked at: if the directory could not be made, the write that follows
  // fails and reports it. A bare file name has no parent path and needs no directory.
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  write_text_file(out, sweep_table_text(rows));
}
