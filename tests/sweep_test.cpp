// Merging runs and the sweep table, through the companion run as a child
// process on run directories made here: synthetic runs of known cluster means
// written with the result writers, so that the merged result can be checked
// against a computation by hand over the union of their clusters.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "base/Errors.h"
#include "base/RandomId.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/CsvText.h"
#include "results/Exponents.h"
#include "results/FiniteSizeScaling.h"
#include "results/LocalSlopes.h"
#include "results/ShortestText.h"
#include "results/SlopesFile.h"
#include "results/StatsFile.h"
#include "results/StudentT.h"
#include "results/SummaryFile.h"
#include "results/SweepTableFile.h"
#include "results/Threshold.h"
#include "runapi/CheckLines.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSteps = 20;
// A finished run walks every counted cluster with this many statistics of
// this many walks.
constexpr std::size_t kStatistics = 2;
constexpr std::uint64_t kWalks = 10;

// A statistic of `walks` walks whose means follow S = a k^0.6 and R2 = b k^0.9
// (with a >= 1 and b < 0.99, values a walk can give: S(1) >= 1, R2(1) <= 1).
StatisticMeans statistic(std::uint64_t walks, double a, double b) {
  StatisticMeans m;
  m.walks = walks;
  for (std::size_t k = 1; k <= kSteps; ++k) {
    m.S_mean.push_back(a * std::pow(static_cast<double>(k), 0.6));
    m.R2_mean.push_back(b * std::pow(static_cast<double>(k), 0.9) + 0.01 * static_cast<double>(k));
  }
  return m;
}

struct SyntheticRun {
  std::string h_l = "4";
  std::uint32_t seed = 1;
  std::string outcome = kOutcomeFinished;
  double H_c0 = 0.35;  // a value used, not typed
  std::vector<ClusterMeans> clusters = {};
  std::vector<double> concentrations = {};
  std::size_t cut_clusters = 0;  // counted, but stopped before a whole walk
  std::int64_t L = 60;
  // The check line's distance, edit and value alike; none leaves it out.
  std::optional<std::int64_t> L_to_ChLine = std::nullopt;
  // The source lattice of every concentration; none: not named.
  std::vector<std::size_t> lattices = {};
};

// A cluster of a finished run, whose statistics' means follow the power laws
// with the factors given.
ClusterMeans cluster(std::initializer_list<std::pair<double, double>> factors) {
  ClusterMeans c;
  for (const auto& [a, b] : factors) c.statistics.push_back(statistic(kWalks, a, b));
  return c;
}

RunSummary summary_of(const SyntheticRun& r) {
  RunSummary s;
  s.program_version = "1.0.0";
  s.edits = {{"L0", std::to_string(r.L)}, {"h_l", r.h_l}, {"MaxN_kroku", "20"}};
  s.values = {{"L", r.L},
              {"h_l", std::int64_t{std::stoi(r.h_l)}},
              {"H_c0", r.H_c0},
              // Of the run's last source lattice: differs from seed to seed.
              {"kol_hole", std::int64_t{80 + r.seed}},
              {"MaxN_UsbS", std::int64_t{kStatistics}},
              {"NaxN_Uzb", std::int64_t{kWalks}},
              {"MaxN_kroku", std::int64_t{kSteps}}};
  if (r.L_to_ChLine) {
    s.edits.emplace_back("L_to_ChLine", std::to_string(*r.L_to_ChLine));
    s.values.emplace_back("L_to_ChLine", *r.L_to_ChLine);
  }
  s.run_id = random_hex_id();
  s.check_boxes = {{"BHM_CheckBox", false}};
  s.seed = r.seed;
  s.clock = kClockStanding;
  s.start_utc = "2026-12-15T06:00:0" + std::to_string(r.seed % 10) + ".000Z";
  s.end_utc = "2026-12-15T06:01:0" + std::to_string(r.seed % 10) + ".000Z";
  s.outcome = r.outcome;
  s.counts.counted_clusters = r.clusters.size() + r.cut_clusters;
  s.counts.accepted_clusters = s.counts.counted_clusters;
  s.counts.attempts = std::max(r.concentrations.size() + 1, s.counts.accepted_clusters);
  for (const ClusterMeans& c : r.clusters) s.counts.walks += c.walks();
  s.counts.steps = s.counts.walks * kSteps;
  s.threshold = r.lattices.empty() ? estimate_threshold(r.concentrations)
                                   : estimate_threshold(r.concentrations, r.lattices);
  s.exponents.range = {2, kSteps};
  return s;
}

class Sweep : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("percsim-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the run into dir_/name and returns the directory.
  std::string write_run(const std::string& name, const SyntheticRun& r) {
    const fs::path d = dir_ / name;
    fs::create_directories(d);
    ClusterWalkStats walks;
    walks.steps = kSteps;
    walks.clusters = r.clusters;
    RunSummary summary = summary_of(r);
    summary.cluster_digests = write_clusters_csv(d / kClustersFileName, walks);
    write_completion_record(d, summary, {kClustersFileName});
    return d.string();
  }

  Finished batch(const std::vector<std::string>& args) {
    return run_child(PERCSIM_BATCH_EXE, args, dir_);
  }

  // Three finished runs of h_l 4: two clusters, one, and three.
  std::vector<std::string> three_runs() {
    SyntheticRun a{
        .seed = 11,
        .clusters = {cluster({{1.0, 0.9}, {1.1, 0.85}}), cluster({{1.2, 0.8}, {1.3, 0.7}})},
        .concentrations = {0.59, 0.61},
        .lattices = {1, 1}};
    SyntheticRun b{
        .seed = 12, .clusters = {cluster({{1.05, 0.95}, {1.15, 0.9}})}, .concentrations = {0.6}};
    SyntheticRun c{
        .seed = 13,
        .clusters = {cluster({{1.25, 0.9}, {1.3, 0.95}}), cluster({{1.05, 0.95}, {1.1, 0.9}}),
                     cluster({{1.15, 0.85}, {1.2, 0.9}})},
        .concentrations = {0.58, 0.62, 0.605},
        .lattices = {1, 2, 2}};
    return {write_run("a", a), write_run("b", b), write_run("c", c)};
  }

  fs::path dir_;
};

// The rows of a CSV text without its header.
std::vector<std::string> rows(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view l : text_lines(text)) lines.emplace_back(l);
  lines.erase(lines.begin());
  return lines;
}

TEST_F(Sweep, AMergeIsOneRunOfAllTheRunsClusters) {
  const std::vector<std::string> runs = three_runs();
  const Finished f = batch({"merge", runs[0], runs[1], runs[2], "--out", "merged"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  const fs::path merged = dir_ / "merged";

  // The clusters of the runs one after another, numbered on.
  std::string expected = std::string(kClustersHeader) + "\n";
  std::size_t offset = 0;
  for (const std::string& run : runs) {
    std::size_t last = 0;
    for (const std::string& row : rows(read_file(fs::path(run) / kClustersFileName))) {
      const std::size_t comma = row.find(',');
      last = std::stoul(row.substr(0, comma));
      expected += std::to_string(offset + last) + row.substr(comma) + "\n";
    }
    offset += last;
  }
  ASSERT_EQ(offset, 6u);
  EXPECT_EQ(read_file(merged / kClustersFileName), expected);

  // The mean over the six clusters of each cluster's mean over all its walks,
  // and the standard error of that mean, by hand.
  const ClusterWalkStats all = read_clusters_csv(merged / kClustersFileName, kAnySize);
  const StepStatistics stats = read_stats_csv(merged / kStatsFileName);
  ASSERT_EQ(stats.rows.size(), kSteps);
  for (std::size_t s : {std::size_t{0}, std::size_t{9}, kSteps - 1}) {
    SCOPED_TRACE("k = " + std::to_string(s + 1));
    std::vector<double> S;
    for (const ClusterMeans& c : all.clusters) {
      double sum = 0, walks = 0;
      for (const StatisticMeans& m : c.statistics) {
        sum += static_cast<double>(m.walks) * m.S_mean[s];
        walks += static_cast<double>(m.walks);
      }
      S.push_back(sum / walks);
    }
    double mean = 0;
    for (double v : S) mean += v / 6;
    double squares = 0;
    for (double v : S) squares += (v - mean) * (v - mean);
    const StepRow& row = stats.rows[s];
    EXPECT_EQ(row.clusters, 6u);
    EXPECT_NEAR(*row.S_mean, mean, 1e-12);
    EXPECT_NEAR(*row.S_se, std::sqrt(squares / 5 / 6), 1e-12);
  }

  const RunSummary summary = read_summary(merged / kSummaryFileName);
  EXPECT_EQ(summary.merged_from, runs);
  EXPECT_EQ(summary.outcome, kOutcomeFinished);
  EXPECT_FALSE(summary.seed.has_value()) << "a merged result has no one seed";
  EXPECT_EQ(summary.edits, summary_of({}).edits);
  EXPECT_EQ(summary.start_utc, "2026-12-15T06:00:01.000Z");
  EXPECT_EQ(summary.end_utc, "2026-12-15T06:01:03.000Z");
  EXPECT_EQ(summary.counts.counted_clusters, 6u);
  EXPECT_EQ(summary.counts.walks, 40u + 20u + 60u);
  EXPECT_EQ(summary.counts.attempts, 3u + 2u + 4u);
  // The threshold over the spanning concentrations of every attempt.
  EXPECT_EQ(summary.threshold.concentrations,
            (std::vector<double>{0.59, 0.61, 0.6, 0.58, 0.62, 0.605}));
  ASSERT_TRUE(summary.threshold.concentration.mean);
  EXPECT_NEAR(*summary.threshold.concentration.mean, 3.605 / 6, 1e-12);
  // The runs' source lattices kept apart (b names none: one each), and the
  // error by jackknife over the four, each left out with all its attempts.
  EXPECT_EQ(summary.threshold.lattices, (std::vector<std::size_t>{1, 1, 2, 3, 4, 4}));
  EXPECT_EQ(summary.threshold.samples, 4u);
  {
    const double t[] = {(3.605 - 1.2) / 4, (3.605 - 0.6) / 5, (3.605 - 0.58) / 5,
                        (3.605 - 1.225) / 4};
    const double mean = (t[0] + t[1] + t[2] + t[3]) / 4;
    double squares = 0;
    for (double v : t) squares += (v - mean) * (v - mean);
    ASSERT_TRUE(summary.threshold.concentration.se);
    EXPECT_NEAR(*summary.threshold.concentration.se, std::sqrt(3.0 / 4 * squares), 1e-12);
  }
  // The local exponents of the union, as a run of all six clusters would
  // write them.
  EXPECT_EQ(read_file(merged / kSlopesFileName), slopes_csv_text(local_slopes(all)));
  // The exponents fitted over the union, over the runs' range, with jackknife
  // errors over its six clusters.
  const Exponents e = fit_exponents(all, {2, kSteps});
  EXPECT_EQ(summary.exponents.range, (FitRange{2, kSteps}));
  EXPECT_EQ(summary.exponents.se_from, ErrorSource::clusters);
  ASSERT_TRUE(summary.exponents.d_s && summary.exponents.d_s_se && summary.exponents.d_w_se);
  EXPECT_DOUBLE_EQ(*summary.exponents.d_s, *e.d_s);
  EXPECT_DOUBLE_EQ(*summary.exponents.d_s_se, *e.d_s_se);
  EXPECT_DOUBLE_EQ(*summary.exponents.d_w, *e.d_w);
  EXPECT_DOUBLE_EQ(*summary.exponents.d_w_se, *e.d_w_se);
  EXPECT_NEAR(*summary.exponents.d_s, 1.2, 1e-9) << "S follows k^0.6 in every cluster";

  // Another fit range, and the merged result merged again with nothing new.
  ASSERT_EQ(batch({"merge", runs[0], runs[1], runs[2], "--out", "ranged", "--fit-range", "5:15",
                   "--omega", "0.25"})
                .exit_code,
            0);
  const RunSummary ranged = read_summary(dir_ / "ranged" / kSummaryFileName);
  EXPECT_EQ(ranged.exponents.range, (FitRange{5, 15}));
  ASSERT_TRUE(ranged.systematics.drift && ranged.systematics.extrapolation);
  EXPECT_EQ(ranged.systematics.drift->range, (FitRange{5, 15}));
  EXPECT_EQ(ranged.systematics.extrapolation->d_s.omega, 0.25);
  ASSERT_EQ(batch({"merge", merged.string(), "--out", "again"}).exit_code, 0);
  EXPECT_EQ(read_file(dir_ / "again" / kStatsFileName), read_file(merged / kStatsFileName));
  EXPECT_EQ(read_summary(dir_ / "again" / kSummaryFileName).merged_from, runs);
  EXPECT_EQ(read_summary(dir_ / "again" / kSummaryFileName).threshold.lattices,
            summary.threshold.lattices);
}

TEST_F(Sweep, MergeRefusals) {
  const std::vector<std::string> runs = three_runs();
  write_run(
      "h_l 6",
      {.h_l = "6", .seed = 14, .clusters = {cluster({{1, 0.9}, {1, 0.9}})}, .concentrations = {}});
  // Stopped in its second cluster's first statistic, and in its third before
  // a whole walk.
  write_run("stopped", {.seed = 15,
                        .outcome = kOutcomeStopped,
                        .clusters = {cluster({{1, 0.9}, {1, 0.9}}), {{statistic(2, 1, 0.9)}}},
                        .concentrations = {},
                        .cut_clusters = 1});
  write_run("H_c0", {.seed = 16,
                     .H_c0 = 0.36,
                     .clusters = {cluster({{1, 0.9}, {1, 0.9}})},
                     .concentrations = {}});
  fs::create_directories(dir_ / "empty");
  const struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    const char* message;  // a text of the message on standard error
  } cases[] = {
      {"another h_l", {runs[0], "h_l 6"}, 2, "edits.h_l is \"4\" in"},
      {"another value used", {runs[0], "H_c0"}, 2, "values.H_c0 is 0.35 in"},
      {"a run that was stopped", {runs[0], "stopped"}, 2, "did not finish (stopped)"},
      {"a directory without a run", {runs[0], "empty"}, 2, "empty"},
      {"a directory that is not there", {runs[0], "nowhere"}, 2, "nowhere"},
      {"the result into a run", {runs[0], runs[1], "--out", runs[1]}, 2, "holds a run"},
      {"a fit range backwards", {runs[0], "--fit-range", "9:3"}, 2, "9:3"},
      {"no runs", {}, 2, ""},
      {"a run that was stopped, allowed", {runs[0], "stopped", "--allow-unfinished"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_ / "merged");
    std::vector<std::string> args = {"merge"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::find(args.begin(), args.end(), "--out") == args.end())
      args.insert(args.end(), {"--out", "merged"});
    const Finished f = batch(args);
    EXPECT_EQ(f.exit_code, c.exit_code) << f.err;
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    EXPECT_EQ(fs::exists(dir_ / "merged" / kSummaryFileName), c.exit_code == 0);
  }
  EXPECT_EQ(read_summary(dir_ / "merged" / kSummaryFileName).outcome, kOutcomeStopped)
      << "the last case merged a stopped run";
}

// The bounds of a 95 % interval as the table writes them.
std::string interval(const std::optional<double>& value, const std::optional<double>& half) {
  if (!value || !half) return ",";
  return shortest_text(*value - *half) + "," + shortest_text(*value + *half);
}

TEST_F(Sweep, TheTableHasARowForEveryRunAndMergedResult) {
  const std::vector<std::string> runs = three_runs();
  write_run(
      "h_l 6, seed 14",
      {.h_l = "6", .seed = 14, .clusters = {cluster({{1, 0.9}, {1, 0.9}})}, .concentrations = {}});
  ASSERT_EQ(batch({"merge", runs[0], runs[1], runs[2], "--out", "merged"}).exit_code, 0);
  const Finished f = batch({"table", "merged", runs[1], "h_l 6, seed 14", "--out", "t/table.csv"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  const std::string text = read_file(dir_ / "t" / "table.csv");
  const std::vector<std::string_view> lines = text_lines(text);
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_EQ(lines[0],
            "directory,runs,seed,L0,h_l,MaxN_kroku,outcome,clusters,walks,threshold_n,"
            "threshold_mean,threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,d_s_inf,"
            "d_s_inf_se,d_s_inf_syst,d_w_inf,d_w_inf_se,d_w_inf_syst,status,threshold_ci95_low,"
            "threshold_ci95_high,d_s_ci95_low,d_s_ci95_high,d_w_ci95_low,d_w_ci95_high,"
            "d_s_inf_ci95_low,d_s_inf_ci95_high,d_w_inf_ci95_low,d_w_inf_ci95_high,warnings");
  const RunSummary merged = read_summary(dir_ / "merged" / kSummaryFileName);
  const auto& t = merged.threshold.concentration;
  const auto& e = merged.exponents;
  ASSERT_TRUE(merged.systematics.extrapolation);
  const Extrapolation& xs = merged.systematics.extrapolation->d_s;
  const Extrapolation& xw = merged.systematics.extrapolation->d_w;
  EXPECT_EQ(lines[1],
            "merged,3,,60,4,20,finished,6,120,6," + shortest_text(t.mean) + "," +
                shortest_text(t.se) + "," + shortest_text(e.d_s) + "," + shortest_text(e.d_s_se) +
                "," + shortest_text(e.d_w) + "," + shortest_text(e.d_w_se) + ",2,20," +
                shortest_text(xs.d_inf) + "," + shortest_text(xs.d_inf_se) + "," +
                shortest_text(xs.d_inf_systematic) + "," + shortest_text(xw.d_inf) + "," +
                shortest_text(xw.d_inf_se) + "," + shortest_text(xw.d_inf_systematic) + ",merged," +
                interval(t.mean, t_interval_half_width(t.se, merged.threshold.samples)) + "," +
                interval(e.d_s, merged.systematics.d_s_ci95) + "," +
                interval(e.d_w, merged.systematics.d_w_ci95) + "," +
                interval(xs.d_inf, xs.d_inf_ci95) + "," + interval(xw.d_inf, xw.d_inf_ci95) + ",");
  EXPECT_EQ(csv_fields(lines[2]).size(), 36u);
  EXPECT_EQ(csv_fields(lines[2])[24], "run");
  EXPECT_EQ(lines[2].rfind(runs[1] + ",1,12,60,4,20,finished,1,20,1,", 0), 0u) << lines[2];
  // A directory name with a comma is quoted.
  EXPECT_EQ(lines[3].rfind("\"h_l 6, seed 14\",1,14,60,6,20,finished,1,20,0,", 0), 0u) << lines[3];

  const Finished none = batch({"table", runs[0], "nowhere", "--out", "t2.csv"});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("nowhere"), std::string::npos) << none.err;
  EXPECT_FALSE(fs::exists(dir_ / "t2.csv"));
}

// A result of few clusters has an error that is itself uncertain: its row
// gives the 95 % interval by Student's t, far wider than two errors, and says
// why; one of enough clusters has no warning, and one whose walks reach the
// lattice edge names both of its warnings.
TEST_F(Sweep, TheTableWarnsOfAResultOfFewClusters) {
  const std::vector<std::string> runs = three_runs();
  ASSERT_EQ(batch({"merge", runs[0], runs[1], "--out", "three"}).exit_code, 0);
  ASSERT_EQ(batch({"merge", runs[0], runs[1], runs[2], "--out", "six"}).exit_code, 0);
  // Two clusters on a lattice so small that the walks reach its edge.
  const std::string small_a =
      write_run("small-a", {.seed = 21, .clusters = {cluster({{1.0, 0.9}, {1.1, 0.85}})}, .L = 30});
  const std::string small_b =
      write_run("small-b", {.seed = 22, .clusters = {cluster({{1.2, 0.5}, {1.3, 0.6}})}, .L = 30});
  ASSERT_EQ(batch({"merge", small_a, small_b, "--out", "two"}).exit_code, 0);
  const Finished f = batch({"table", "three", "six", "two", "--out", "table.csv"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  const std::string text = read_file(dir_ / "table.csv");
  const std::vector<std::string_view> lines = text_lines(text);
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<std::string_view> header = csv_fields(lines[0]);
  const auto column = [&](const std::vector<std::string_view>& row, const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    EXPECT_NE(at, header.end()) << name;
    return std::string(row.at(static_cast<std::size_t>(at - header.begin())));
  };
  const struct Case {
    std::size_t line;
    const char* warnings;
    double t;  // t(0.975, clusters - 1)
  } cases[] = {{1, "few_clusters", 4.302652729911275},
               {2, "", 2.570581835636314},
               {3, "lattice_edge;few_clusters", 12.706204736174707}};
  for (const Case& c : cases) {
    SCOPED_TRACE(lines[c.line]);
    const std::vector<std::string_view> row = csv_fields(lines[c.line]);
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(column(row, "warnings"), c.warnings);
    // The synthetic walks give S exactly, so d_s has no spread; d_w has.
    for (const std::string q : {"d_s", "d_w"}) {
      const double low = std::stod(column(row, q + "_ci95_low"));
      const double high = std::stod(column(row, q + "_ci95_high"));
      EXPECT_NEAR((low + high) / 2, std::stod(column(row, q)), 1e-12) << q;
    }
    const double d_w_se = std::stod(column(row, "d_w_se"));
    ASSERT_GT(d_w_se, 0);
    const double half =
        (std::stod(column(row, "d_w_ci95_high")) - std::stod(column(row, "d_w_ci95_low"))) / 2;
    EXPECT_NEAR(half / d_w_se, c.t, 1e-6);
  }
}

// The threshold at a lattice side L of the finite-size form with p_inf =
// 0.592746, b = 0.3 and nu = 4/3, and the run(s) that hold it: the spanning
// concentrations p - d and p + d, whose mean is p and standard error d.
struct SideRuns {
  std::int64_t L;
  double d;
  bool split;  // the two concentrations in two runs of the same side
};

double threshold_at(std::int64_t L) {
  return 0.592746 + 0.3 * std::pow(double(L), -0.75);
}

TEST_F(Sweep, FssFitsTheThresholdOverLatticeSides) {
  const SideRuns sides[] = {
      {50, 0.004, false}, {100, 0.003, false}, {200, 0.002, true}, {300, 0.0015, false}};
  std::vector<std::string> args = {"fss"};
  std::uint32_t seed = 20;
  std::vector<SizePoint> points;
  for (const SideRuns& side : sides) {
    const double p = threshold_at(side.L);
    // Each result keeps the check line the lattice panel proposes for its side.
    SyntheticRun run{.seed = seed++,
                     .concentrations = {p - side.d, p + side.d},
                     .L = side.L,
                     .L_to_ChLine = proposed_L_to_ChLine(side.L)};
    if (side.split) {
      SyntheticRun other = run;
      other.seed = seed++;
      run.concentrations = {p - side.d};
      other.concentrations = {p + side.d};
      args.push_back(write_run("L" + std::to_string(side.L) + "b", other));
    }
    args.push_back(write_run("L" + std::to_string(side.L), run));
    points.push_back({double(side.L), p, side.d});
  }
  args.insert(args.end(), {"--out", "fit/fss.csv"});
  const Finished f = batch(args);
  ASSERT_EQ(f.exit_code, 0) << f.err;
  // Four sides: the correction term by default, the plain fit beside it.
  EXPECT_NE(f.out.find("over 4 lattice sides (L = 50..300), nu = 4/3 fixed, correction "
                       "c L^(-2/nu): p_inf = 0.59"),
            std::string::npos)
      << f.out;
  EXPECT_NE(f.out.find("the plain form p_inf + b L^(-1/nu) gives 0.59"), std::string::npos)
      << f.out;

  // Exact thresholds give the limit exactly in both; the errors are those of
  // the weighted fits through points of those errors.
  const auto json = nlohmann::json::parse(read_file(dir_ / "fit" / "fss.json"));
  const FssFit expected = fit_finite_size(points, kPercolationNu, FssCorrection::two_over_nu);
  const FssFit plain = fit_finite_size(points, kPercolationNu);
  EXPECT_EQ(json["correction"], "2/nu");
  EXPECT_NEAR(json["p_inf"].get<double>(), 0.592746, 1e-9);
  EXPECT_NEAR(json["p_inf_se"].get<double>(), expected.p_inf_se, 1e-9);
  EXPECT_NEAR(json["c"].get<double>(), 0, 1e-6);
  EXPECT_NEAR(json["chi2"].get<double>(), 0, 1e-9);
  EXPECT_EQ(json["dof"], 1);
  EXPECT_NEAR(json["plain"]["p_inf"].get<double>(), 0.592746, 1e-9);
  EXPECT_NEAR(json["plain"]["p_inf_se"].get<double>(), plain.p_inf_se, 1e-9);
  EXPECT_EQ(json["plain"]["dof"], 2);
  EXPECT_NEAR(json["p_inf_systematic"].get<double>(), 0, 1e-9);
  EXPECT_EQ(json["nu_fitted"], false);
  ASSERT_EQ(json["sides"].size(), 4u);
  EXPECT_EQ(json["sides"][2]["L"], 200);
  EXPECT_EQ(json["sides"][2]["n"], 2) << "the two runs of L = 200 pooled";
  EXPECT_EQ(json["sides"][2]["directories"].size(), 2u);
  EXPECT_NEAR(json["sides"][2]["se"].get<double>(), 0.002, 1e-12);

  EXPECT_EQ(text_lines(read_file(dir_ / "fit" / "fss.csv")).front(),
            "L,x,results,n,mean,se,fitted,fitted_plain");
  const std::vector<std::string> lines = rows(read_file(dir_ / "fit" / "fss.csv"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[2].rfind("200," + shortest_text(std::pow(200.0, -0.75)) + ",2,2,", 0), 0u)
      << lines[2];
  EXPECT_EQ(lines[4].rfind("inf,0,,,0.59274", 0), 0u) << lines[4];

  const auto with = [&](const std::string& out, std::vector<std::string> more) {
    auto a = args;
    a.back() = out;
    a.insert(a.end(), more.begin(), more.end());
    return batch(a);
  };
  // The plain form alone when asked, and with three sides.
  ASSERT_EQ(with("none.csv", {"--correction", "none"}).exit_code, 0);
  const auto none = nlohmann::json::parse(read_file(dir_ / "none.json"));
  EXPECT_EQ(none["correction"], "none");
  EXPECT_TRUE(none["plain"].is_null());
  EXPECT_TRUE(none["c"].is_null());
  EXPECT_NEAR(none["p_inf_se"].get<double>(), plain.p_inf_se, 1e-9);
  ASSERT_EQ(with("other.csv", {"--correction", "1/nu+1"}).exit_code, 0);
  EXPECT_EQ(nlohmann::json::parse(read_file(dir_ / "other.json"))["correction"], "1/nu+1");

  // nu fitted as well: the form's own nu comes back, with a warning that nu
  // and p_inf trade against each other.
  const Finished free_fit = with("free.csv", {"--nu", "free"});
  ASSERT_EQ(free_fit.exit_code, 0) << free_fit.err;
  EXPECT_NE(free_fit.out.find("Warning: nu and p_inf trade against each other"), std::string::npos)
      << free_fit.out;
  const auto free = nlohmann::json::parse(read_file(dir_ / "free.json"));
  EXPECT_NEAR(free["nu"].get<double>(), 4.0 / 3, 1e-5);
  EXPECT_EQ(free["nu_fitted"], true);
  EXPECT_EQ(free["correction"], "none");
  EXPECT_GT(free["nu_se"].get<double>(), 0);
  EXPECT_NE(free["note"].get<std::string>().find("trade against each other"), std::string::npos);
}

TEST_F(Sweep, FssRefusals) {
  const auto side = [&](const std::string& name, std::int64_t L, SyntheticRun run) {
    run.L = L;
    if (run.concentrations.empty())
      run.concentrations = {threshold_at(L) - 0.002, threshold_at(L) + 0.002};
    return write_run(name, run);
  };
  const std::string a = side("a", 50, {.seed = 1});
  const std::string b = side("b", 100, {.seed = 2});
  const std::string c = side("c", 200, {.seed = 3});
  side("h_l 6", 300, {.h_l = "6", .seed = 4});
  side("check line", 300, {.seed = 5, .L_to_ChLine = 40});
  side("one attempt", 300, {.seed = 6, .concentrations = {0.6}});
  fs::copy(a, dir_ / "a copy", fs::copy_options::recursive);
  const fs::path cut = dir_ / "cut";
  fs::copy(c, cut, fs::copy_options::recursive);
  fs::resize_file(cut / kClustersFileName, fs::file_size(cut / kClustersFileName) - 1);
  const struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"another h_l", {a, b, "h_l 6"}, "edits.h_l is \"4\" in"},
      {"a check line of its own", {a, b, "check line"}, "L_to_ChLine"},
      {"one side", {a}, "2 lattice sides at least"},
      {"nu free with three sides", {a, b, c, "--nu", "free"}, "4 lattice sides at least"},
      {"a correction with three sides",
       {a, b, c, "--correction", "2/nu"},
       "4 lattice sides at least"},
      {"a correction with nu free",
       {a, b, c, "--nu", "free", "--correction", "1/nu+1"},
       "with nu fixed only"},
      {"a correction of no kind", {a, b, c, "--correction", "2"}, "--correction"},
      {"a side without an error", {a, b, "one attempt"}, "L = 300 has no standard error"},
      {"nu not above 0", {a, b, "--nu", "-1"}, "--nu"},
      {"the CSV named .json", {a, b, "--out", "fss.json"}, "beside it"},
      {"a directory without a run", {a, b, "nowhere"}, "nowhere"},
      {"a run given twice", {a, b, a}, "would be pooled twice"},
      {"a copy of a run", {a, b, "a copy"}, "would be pooled twice"},
      {"a file cut after the run", {a, b, "cut"}, "Sdim_clusters.csv"},
      {"the CSV over a run's file", {a, b, "--out", c + "/Sdim_stats.csv"}, "choose another"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> args = {"fss"};
    args.insert(args.end(), k.args.begin(), k.args.end());
    if (std::find(args.begin(), args.end(), "--out") == args.end())
      args.insert(args.end(), {"--out", "fss.csv"});
    const Finished f = batch(args);
    EXPECT_EQ(f.exit_code, 2) << f.err;
    EXPECT_NE(f.err.find(k.message), std::string::npos) << f.err;
    EXPECT_FALSE(fs::exists(dir_ / "fss.csv"));
  }
}

TEST_F(Sweep, ASweepTableHasARowForEveryValueInTheOrderGiven) {
  const std::vector<std::string> runs = three_runs();
  ASSERT_EQ(batch({"merge", runs[0], runs[1], runs[2], "--out", "merged"}).exit_code, 0);
  // The values the sweep could not merge come first and last, so that the
  // columns cannot follow the first row, and one holds what a CSV quotes.
  const Finished f =
      batch({"table", "--unmerged", "sweep/h_l-2", "h_l=2", "missing runs", "merged",
             "--unmerged=sweep/h_l-6", "h_l=6,\"x\"", "unfinished runs", "--unmerged",
             "sweep/h_l-8", "h_l=8", "merge failed", "--out", "table.csv"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  const std::string text = read_file(dir_ / "table.csv");
  const std::vector<std::string_view> lines = text_lines(text);
  ASSERT_EQ(lines.size(), 5u) << text;
  EXPECT_EQ(lines[0].substr(0, lines[0].find(",outcome")), "directory,runs,seed,L0,h_l,MaxN_kroku");
  EXPECT_EQ(lines[1], "sweep/h_l-2,,,,2,,,,,,,,,,,,,,,,,,,,missing runs,,,,,,,,,,,");
  EXPECT_EQ(lines[2].substr(0, 20), "merged,3,,60,4,20,fi");
  EXPECT_EQ(csv_fields(lines[2])[24], "merged");
  EXPECT_EQ(lines[3],
            "sweep/h_l-6,,,,\"6,\"\"x\"\"\",,,,,,,,,,,,,,,,,,,,unfinished runs,,,,,,,,,,,");
  EXPECT_EQ(lines[4], "sweep/h_l-8,,,,8,,,,,,,,,,,,,,,,,,,,merge failed,,,,,,,,,,,");
  // The results window reads it back as written, quoted value included; its
  // rows differ in h_l only, which is not a number in every row.
  const SweepTable read = read_sweep_table(dir_ / "table.csv");
  ASSERT_EQ(read.rows.size(), 4u);
  EXPECT_EQ(read.edit_names, (std::vector<std::string>{"L0", "h_l", "MaxN_kroku"}));
  EXPECT_EQ(read.rows[2].edits[1], "6,\"x\"");
  EXPECT_EQ(read.rows[2].status, "unfinished runs");
  const RunSummary merged = read_summary(dir_ / "merged" / kSummaryFileName);
  EXPECT_EQ(read.rows[1].d_w, merged.exponents.d_w);
  EXPECT_EQ(read.rows[1].threshold_se, merged.threshold.concentration.se);
  ASSERT_TRUE(merged.systematics.extrapolation);
  EXPECT_EQ(read.rows[1].d_w_inf, merged.systematics.extrapolation->d_w.d_inf);
  EXPECT_EQ(read.rows[1].d_s_inf_se, merged.systematics.extrapolation->d_s.d_inf_se);
  EXPECT_EQ(read.rows[1].d_w_inf_syst, merged.systematics.extrapolation->d_w.d_inf_systematic);
  EXPECT_THROW(sweep_axis(read), ConversionError);

  const struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } refusals[] = {
      {"a status of no kind", {"--unmerged", "d", "h_l=2", "lost"}, "'lost' is not a status"},
      {"no edit", {"--unmerged", "d", "=2", "missing runs"}, "'=2' is not EDIT=VALUE"},
      {"no value given", {"--unmerged", "d", "h_l", "missing runs"}, "'h_l' is not EDIT=VALUE"},
      {"a row too short", {"--unmerged", "d", "h_l=2"}, ""},
      {"no row at all", {}, "no row"},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"table"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--out", "refused.csv"});
    const Finished r = batch(args);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "refused.csv"));
  }
}

}  // namespace
