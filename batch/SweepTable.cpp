#include "batch/SweepTable.h"

#include <algorithm>
#include <system_error>

#include "results/CsvText.h"
#include "results/ShortestText.h"

namespace fs = std::filesystem;

namespace {

// A CSV field, quoted when it holds a separator, a quote or a line end.
std::string field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::vector<std::string> edit_columns(const std::vector<TableEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& [directory, summary] : entries)
    for (const auto& [name, text] : summary.edits)
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  return names;
}

std::string edit_text(const RunSummary& s, const std::string& name) {
  for (const auto& [n, text] : s.edits)
    if (n == name) return text;
  return "";
}

}  // namespace

std::string sweep_table_text(const std::vector<TableEntry>& entries) {
  const std::vector<std::string> edits = edit_columns(entries);
  std::string text = "directory,runs,seed";
  for (const std::string& name : edits) text += "," + field(name);
  text +=
      ",outcome,clusters,walks,threshold_n,threshold_mean,threshold_se,d_s,d_s_se,d_w,d_w_se,"
      "fit_from,fit_to\n";
  for (const auto& [directory, s] : entries) {
    const bool merged = !s.merged_from.empty();
    std::vector<std::string> row = {directory, std::to_string(merged ? s.merged_from.size() : 1),
                                    !merged && s.seed ? std::to_string(*s.seed) : ""};
    for (const std::string& name : edits) row.push_back(edit_text(s, name));
    const Exponents& e = s.exponents;
    const SampleSummary& t = s.threshold.concentration;
    for (std::string v :
         {s.outcome, std::to_string(s.counts.counted_clusters), std::to_string(s.counts.walks),
          std::to_string(t.n), shortest_text(t.mean), shortest_text(t.se), shortest_text(e.d_s),
          shortest_text(e.d_s_se), shortest_text(e.d_w), shortest_text(e.d_w_se),
          std::to_string(e.range.from), std::to_string(e.range.to)})
      row.push_back(std::move(v));
    for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + field(row[i]);
    text += '\n';
  }
  return text;
}

void write_sweep_table(const std::vector<TableEntry>& entries, const fs::path& out) {
  std::error_code ec;
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  write_text_file(out, sweep_table_text(entries));
}
