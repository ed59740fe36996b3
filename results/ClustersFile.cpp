#include "results/ClustersFile.h"

#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "base/Errors.h"
#include "base/ReadFile.h"
#include "base/ReplaceFile.h"
#include "results/CsvText.h"
#include "results/ShortestText.h"

namespace {

// Counts that stay exact in a double (and in any JSON or CSV reader).
constexpr std::uint64_t kLargestCount = std::uint64_t{1} << 53;
// The longest walk whose steps a grid can hold.
constexpr std::uint64_t kLargestStep = 0xFFFF'FFFF;

// Where a line of the file is read, for its messages.
struct Place {
  const std::string& file;
  std::size_t line;

  [[noreturn]] void refuse(const char* field, const std::string& why) const {
    throw ConversionError(file + ", line " + std::to_string(line) + ", field " + field + ": " +
                          why);
  }
};

// A field as a message shows it: a line of the file may be as long as the
// file, a message is not.
std::string shown(std::string_view text) {
  if (text.size() <= 40) return std::string(text);
  return "a text of " + std::to_string(text.size()) + " bytes";
}

std::uint64_t whole_number(std::string_view text, const Place& at, const char* field,
                           std::uint64_t least, std::uint64_t most) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    at.refuse(field, "'" + shown(text) + "' is not a whole number");
  if (v < least || v > most)
    at.refuse(field,
              shown(text) + " is outside " + std::to_string(least) + ".." + std::to_string(most));
  return v;
}

// A mean of k steps: S counts the cells a walk visited, at least one and at
// most k + 1; R2 is a squared distance of at most k steps, 0..k^2.
double mean_value(std::string_view text, const Place& at, const char* field, double least,
                  double most) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    at.refuse(field, "'" + shown(text) + "' is not a number");
  if (!std::isfinite(v) || v < least || v > most)
    at.refuse(field,
              shown(text) + " is outside " + shortest_text(least) + ".." + shortest_text(most));
  return v;
}

[[noreturn]] void out_of_order(const Place& at) {
  throw ConversionError(at.file + ", line " + std::to_string(at.line) +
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

// The rows of cluster `number` (from 1), appended to `out`: `steps` values of
// every statistic at the steps of `grid`, each divided by `divisor` (the
// statistic's walk count for sums, none for means). `flush` is called every
// thousand rows and after every statistic, so that a writer can hand the text
// on. The rows go to `digests` as they are formed.
template <typename Flush>
void append_cluster(std::string& out, std::uint64_t number, const ClusterMeans& cluster,
                    std::size_t steps, const StepGrid& grid, bool divide, ClusterDigester& digests,
                    Flush&& flush) {
  const auto& statistics = cluster.statistics;
  digests.begin_cluster();
  std::string prefix;
  append_whole(prefix, number);
  prefix += ',';
  std::uint64_t m = 0;
  for (const StatisticMeans& statistic : statistics) {
    if (divide && statistic.walks == 0) continue;
    digests.begin_statistic();
    std::string head = prefix;
    append_whole(head, ++m);
    head += ',';
    append_whole(head, statistic.walks);
    head += ',';
    const double n = static_cast<double>(statistic.walks);
    for (std::size_t s = 0; s < steps; ++s) {
      const std::size_t row = out.size() + prefix.size();
      out += head;
      append_whole(out, grid.empty() ? s + 1 : grid.k(s));
      out += ',';
      append_number(out, divide ? statistic.S_mean[s] / n : statistic.S_mean[s]);
      out += ',';
      append_number(out, divide ? statistic.R2_mean[s] / n : statistic.R2_mean[s]);
      out += '\n';
      digests.add(std::string_view(out).substr(row));
      if ((s & 1023) == 1023) flush();
    }
    flush();
  }
}

bool has_walks(const ClusterMeans& sums) {
  for (const StatisticMeans& s : sums.statistics)
    if (s.walks > 0) return true;
  return false;
}

}  // namespace

std::string clusters_csv_text(const ClusterWalkStats& walks) {
  std::string text = std::string(kClustersHeader) + '\n';
  ClusterDigester digests;
  // A cluster without a step has no row, and so no digest.
  if (walks.steps > 0)
    for (std::size_t c = 0; c < walks.clusters.size(); ++c)
      append_cluster(text, c + 1, walks.clusters[c], walks.steps, walks.grid, false, digests,
                     [] {});
  return text;
}

ClusterWalkStats read_clusters_csv(std::istream& in, const std::string& name,
                                   std::vector<ClusterDigest>* digests_out) {
  std::string text;
  if (!std::getline(in, text) ||
      (text != kClustersHeader && text != std::string(kClustersHeader) + '\r'))
    throw ConversionError(name + " does not begin with the header " + kClustersHeader);
  ClusterWalkStats walks;
  ClusterDigester digests;
  // The steps of the first statistic; every other one has the same.
  std::vector<std::size_t> steps;
  for (std::size_t line = 2; std::getline(in, text); ++line) {
    // The row's bytes as the file holds them, for its cluster's digest: the
    // line end was there unless the file ended first.
    const bool line_end = !in.eof();
    const bool carriage_return = !text.empty() && text.back() == '\r';
    if (carriage_return) text.pop_back();
    if (text.empty()) continue;
    const Place at{name, line};
    const auto f = csv_fields(text);
    if (f.size() != 6)
      throw ConversionError(name + ", line " + std::to_string(line) + ": 6 fields expected");
    const std::uint64_t c = whole_number(f[0], at, "cluster", 1, kLargestCount);
    const std::uint64_t m = whole_number(f[1], at, "statistic", 1, kLargestCount);
    const std::uint64_t w = whole_number(f[2], at, "walks", 1, kLargestCount);
    const std::uint64_t k = whole_number(f[3], at, "k", 1, kLargestStep);
    if (k == 1) {
      // A new statistic, of the current cluster or of the next one.
      if (c == walks.clusters.size() + 1 && m == 1) {
        walks.clusters.emplace_back();
        digests.begin_cluster();
      } else if (walks.clusters.empty() || c != walks.clusters.size() ||
                 m != walks.clusters.back().statistics.size() + 1) {
        out_of_order(at);
      }
      walks.clusters.back().statistics.push_back(StatisticMeans{w, {}, {}});
      digests.begin_statistic();
    } else if (walks.clusters.empty() || c != walks.clusters.size() ||
               m != walks.clusters.back().statistics.size() ||
               w != walks.clusters.back().statistics.back().walks) {
      out_of_order(at);
    }
    StatisticMeans& stat = walks.clusters.back().statistics.back();
    // The steps increase; those of later statistics are the first one's.
    const std::size_t s = stat.S_mean.size();
    if (walks.clusters.size() == 1 && walks.clusters.front().statistics.size() == 1) {
      if (s > 0 && k <= steps.back()) out_of_order(at);
      steps.push_back(static_cast<std::size_t>(k));
    } else if (s >= steps.size()) {
      throw ConversionError(name + ": the statistics do not all have the same steps");
    } else if (steps[s] != k) {
      out_of_order(at);
    }
    const double step = static_cast<double>(k);
    stat.S_mean.push_back(mean_value(f[4], at, "S_mean", 1, step + 1));
    stat.R2_mean.push_back(mean_value(f[5], at, "R2_mean", 0, step * step));
    digests.add(std::string_view(text).substr(text.find(',') + 1));
    if (carriage_return) digests.add("\r");
    if (line_end) digests.add("\n");
  }
  if (in.bad()) throw IoError("Cannot read " + name);
  // Every statistic has the same steps.
  for (const ClusterMeans& cluster : walks.clusters)
    for (const StatisticMeans& stat : cluster.statistics) {
      if (&stat == &walks.clusters.front().statistics.front()) walks.steps = stat.S_mean.size();
      if (stat.S_mean.size() != walks.steps)
        throw ConversionError(name + ": the statistics do not all have the same steps");
    }
  if (digests_out != nullptr) *digests_out = digests.finish();
  if (!StepGrid::of_steps(steps).every_step()) walks.grid = StepGrid::of_steps(steps);
  return walks;
}

ClusterWalkStats clusters_from_csv_text(const std::string& text) {
  std::istringstream in(text);
  return read_clusters_csv(in, kClustersFileName);
}

std::vector<ClusterDigest> write_clusters_csv(const std::filesystem::path& path,
                                              const ClusterWalkStats& walks, WrittenFile* written) {
  ClustersFileWriter file(path, walks.steps, walks.grid);
  for (const ClusterMeans& cluster : walks.clusters)
    file.add(cluster, ClustersFileWriter::Values::means);
  return file.commit(written);
}

ClustersFileWriter::ClustersFileWriter(std::filesystem::path path, std::size_t steps, StepGrid grid)
    : path_(std::move(path)), steps_(steps), grid_(std::move(grid)) {
  try {
    file_.emplace(path_);
    file_->append(kClustersHeader);
    file_->append("\n");
  } catch (...) {
    file_.reset();
    failure_ = std::current_exception();
  }
}

void ClustersFileWriter::add(const ClusterMeans& cluster, Values values) {
  const bool sums = values == Values::sums;
  // A cluster without a step has no row, and so no digest.
  if (!file_ || steps_ == 0 || (sums && !has_walks(cluster))) return;
  try {
    PartFile& file = *file_;
    append_cluster(file.buffer(), ++clusters_, cluster, steps_, grid_, sums, digests_,
                   [&file] { file.append({}); });
  } catch (...) {
    file_.reset();
    failure_ = std::current_exception();
  }
}

std::vector<ClusterDigest> ClustersFileWriter::commit(WrittenFile* written) {
  if (failure_) std::rethrow_exception(std::exchange(failure_, {}));
  if (!file_) throw InternalError("Sdim_clusters.csv is committed twice");
  WrittenFile whole;
  try {
    whole = file_->commit();
  } catch (...) {
    file_.reset();
    throw;
  }
  file_.reset();
  if (written) *written = std::move(whole);
  return digests_.finish();
}

ClusterWalkStats read_clusters_csv(const std::filesystem::path& path, std::uint64_t most_bytes,
                                   std::vector<ClusterDigest>* digests) {
  ReadOnlyFile file(path, most_bytes);
  std::istream in(&file);
  return read_clusters_csv(in, path.string(), digests);
}
