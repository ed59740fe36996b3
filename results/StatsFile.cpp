/*
 * Writes the per-step table as CSV and reads it back strictly. Both writers form their lines
 * through append_row, so a table taken from finished statistics and one formed row by row from the
 * walks have the same columns and number format. Reading goes from the file, under a size limit,
 * to lines, to fields and to one StepRow per line; a line that does not fit ends it with a
 * ConversionError.
 */
#include "results/StatsFile.h"

#include <charconv>

#include "base/Errors.h"
#include "base/ReadFile.h"
#include "base/ReplaceFile.h"
#include "results/CsvText.h"
#include "results/ShortestText.h"

namespace {

void append_row(std::string& text, const StepRow& r) {
  text += std::to_string(r.k) + ',' + std::to_string(r.clusters) + ',' + shortest_text(r.S_mean) +
          ',' + shortest_text(r.S_se) + ',' + shortest_text(r.R2_mean) + ',' +
          shortest_text(r.R2_se) + '\n';
}

}  // namespace

std::string stats_csv_text(const StepStatistics& stats) {
  std::string text = std::string(kStatsHeader) + '\n';
  for (const StepRow& r : stats.rows) append_row(text, r);
  return text;
}

StepStatistics stats_from_csv_text(const std::string& text, ErrorSource se_from) {
  const auto lines = text_lines(text);
  if (lines.empty() || lines.front() != kStatsHeader)
    throw ConversionError(std::string(kStatsFileName) + " does not begin with the header " +
                          kStatsHeader);
  StepStatistics stats;
  stats.se_from = se_from;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    // A blank line is skipped but still counted: the header is lines[0], so n + 1 is the line
    // number an editor shows.
    if (lines[n].empty()) continue;
    const auto f = csv_fields(lines[n]);
    const auto whole = [&](std::string_view t) {
      std::size_t v = 0;
      const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      // For an unsigned number from_chars accepts no sign and no leading blank, and it stops at a
      // point, so -3, 12.0 and 12a are all refused.
      if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw ConversionError(
            std::string(kStatsFileName) + ", line " + std::to_string(n + 1) + ": " +
            (t.size() <= 40 ? "'" + std::string(t) + "'"
                            : "a text of " + std::to_string(t.size()) + " bytes") +
            " is not a whole number");
      return v;
    };
    if (f.size() != 6)
      throw ConversionError(std::string(kStatsFileName) + ", line " + std::to_string(n + 1) +
                            ": 6 fields expected");
    StepRow r;
    r.k = whole(f[0]);
    r.clusters = whole(f[1]);
    // An empty field means no value from here on, while whole refuses it for k and clusters.
    r.S_mean = parse_optional_number(f[2]);
    r.S_se = parse_optional_number(f[3]);
    r.R2_mean = parse_optional_number(f[4]);
    r.R2_se = parse_optional_number(f[5]);
    stats.rows.push_back(r);
  }
  return stats;
}

WrittenFile write_stats_csv(const std::filesystem::path& path, const StepStatistics& stats) {
  return write_text_file(path, stats_csv_text(stats));
}

WrittenFile write_stats_csv(const std::filesystem::path& path, const ClusterWalkStats& walks) {
  PartFile file(path);
  file.buffer() += std::string(kStatsHeader) + '\n';
  for (std::size_t s = 0; s < walks.steps; ++s) {
    append_row(file.buffer(), step_row(walks, s));
    file.append({});
  }
  return file.commit();
}

StepStatistics read_stats_csv(const std::filesystem::path& path, ErrorSource se_from) {
  return stats_from_csv_text(read_regular_file(path, kLargestStatsBytes), se_from);
}
