#include "results/ClustersFile.h"

#include <charconv>

#include "base/Errors.h"
#include "base/ReplaceFile.h"
#include "results/CsvText.h"
#include "results/ShortestText.h"

namespace {

std::uint64_t whole_number(std::string_view text, std::size_t line) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw ConversionError(std::string(kClustersFileName) + ", line " + std::to_string(line) +
                          ": '" + std::string(text) + "' is not a whole number");
  return v;
}

[[noreturn]] void out_of_order(std::size_t line) {
  throw ConversionError(std::string(kClustersFileName) + ", line " + std::to_string(line) +
                        ": the clusters, statistics and steps are not in order 1, 2, 3...");
}

}  // namespace

namespace {

void append_number(std::string& out, double v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, ec == std::errc() ? end : buf);
}

void append_whole(std::string& out, std::uint64_t v) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

// The lines of the file, appended to `out`; `flush` is called after every
// statistic so that a writer can hand the text on.
template <typename Flush>
void append_lines(const ClusterWalkStats& walks, std::string& out, Flush&& flush) {
  out += kClustersHeader;
  out += '\n';
  for (std::size_t c = 0; c < walks.clusters.size(); ++c) {
    const auto& statistics = walks.clusters[c].statistics;
    for (std::size_t m = 0; m < statistics.size(); ++m) {
      std::string head;
      append_whole(head, c + 1);
      head += ',';
      append_whole(head, m + 1);
      head += ',';
      append_whole(head, statistics[m].walks);
      head += ',';
      for (std::size_t s = 0; s < walks.steps; ++s) {
        out += head;
        append_whole(out, s + 1);
        out += ',';
        append_number(out, statistics[m].S_mean[s]);
        out += ',';
        append_number(out, statistics[m].R2_mean[s]);
        out += '\n';
        if ((s & 1023) == 1023) flush();
      }
      flush();
    }
  }
}

}  // namespace

std::string clusters_csv_text(const ClusterWalkStats& walks) {
  std::string text;
  append_lines(walks, text, [] {});
  return text;
}

ClusterWalkStats clusters_from_csv_text(const std::string& text) {
  const auto lines = text_lines(text);
  if (lines.empty() || lines.front() != kClustersHeader)
    throw ConversionError(std::string(kClustersFileName) + " does not begin with the header " +
                          kClustersHeader);
  ClusterWalkStats walks;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    if (lines[n].empty()) continue;
    const auto f = csv_fields(lines[n]);
    const std::size_t line = n + 1;
    if (f.size() != 6)
      throw ConversionError(std::string(kClustersFileName) + ", line " + std::to_string(line) +
                            ": 6 fields expected");
    const std::uint64_t c = whole_number(f[0], line);
    const std::uint64_t m = whole_number(f[1], line);
    const std::uint64_t w = whole_number(f[2], line);
    const std::uint64_t k = whole_number(f[3], line);
    if (k == 1) {
      // A new statistic, of the current cluster or of the next one.
      if (c == walks.clusters.size() + 1 && m == 1)
        walks.clusters.emplace_back();
      else if (walks.clusters.empty() || c != walks.clusters.size() ||
               m != walks.clusters.back().statistics.size() + 1)
        out_of_order(line);
      if (w == 0)
        throw ConversionError(std::string(kClustersFileName) + ", line " + std::to_string(line) +
                              ": a statistic without walks");
      walks.clusters.back().statistics.push_back(StatisticMeans{w, {}, {}});
    } else if (walks.clusters.empty() || c != walks.clusters.size() ||
               m != walks.clusters.back().statistics.size() ||
               w != walks.clusters.back().statistics.back().walks) {
      out_of_order(line);
    }
    StatisticMeans& stat = walks.clusters.back().statistics.back();
    if (k != stat.S_mean.size() + 1) out_of_order(line);
    stat.S_mean.push_back(parse_number(f[4]));
    stat.R2_mean.push_back(parse_number(f[5]));
  }
  // Every statistic has the same steps.
  for (const ClusterMeans& cluster : walks.clusters)
    for (const StatisticMeans& stat : cluster.statistics) {
      if (&stat == &walks.clusters.front().statistics.front()) walks.steps = stat.S_mean.size();
      if (stat.S_mean.size() != walks.steps)
        throw ConversionError(std::string(kClustersFileName) +
                              ": the statistics do not all have the same steps");
    }
  return walks;
}

void write_clusters_csv(const std::filesystem::path& path, const ClusterWalkStats& walks) {
  PartFile file(path);
  append_lines(walks, file.buffer(), [&file] { file.append({}); });
  file.commit();
}

ClusterWalkStats read_clusters_csv(const std::filesystem::path& path) {
  return clusters_from_csv_text(read_text_file(path));
}
