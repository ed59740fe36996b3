// The results of a run: statistics over clusters against values worked out by
// hand, the jackknife and the fits against known answers, the walk tally, and
// the result files read back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "base/Errors.h"
#include "base/Sha256.h"
#include "results/ClustersFile.h"
#include "results/ExponentSystematics.h"
#include "results/Exponents.h"
#include "results/FitRange.h"
#include "results/Jackknife.h"
#include "results/LocalSlopes.h"
#include "results/PowerFit.h"
#include "results/RunResults.h"
#include "results/ShortestText.h"
#include "results/StatsFile.h"
#include "results/StepGrid.h"
#include "results/StepStatistics.h"
#include "results/SummaryFile.h"
#include "results/SummaryText.h"
#include "results/Threshold.h"
#include "results/WalkTally.h"

namespace {

StatisticMeans statistic(std::uint64_t walks, std::vector<double> S, std::vector<double> R2) {
  return {walks, std::move(S), std::move(R2)};
}

// Three clusters of two steps. The first has a statistic cut short after one
// walk, so its mean is weighted by walks: S (2*1 + 4) / 3 = 2 and
// (2*3 + 6) / 3 = 4, R2 (2*1 + 1) / 3 = 1 and (2*2 + 5) / 3 = 3.
ClusterWalkStats three_clusters() {
  ClusterWalkStats w;
  w.steps = 2;
  w.clusters.push_back({{statistic(2, {1, 3}, {1, 2}), statistic(1, {4, 6}, {1, 5})}});
  w.clusters.push_back({{statistic(4, {3, 6}, {1, 5})}});
  w.clusters.push_back({{statistic(4, {1, 5}, {1, 4})}});
  return w;
}

// Clusters whose curves are exact power laws c k^p.
ClusterWalkStats power_law_clusters(const std::vector<double>& S_powers,
                                    const std::vector<double>& R2_powers, std::size_t steps) {
  ClusterWalkStats w;
  w.steps = steps;
  for (std::size_t c = 0; c < S_powers.size(); ++c) {
    StatisticMeans m{10, std::vector<double>(steps), std::vector<double>(steps)};
    for (std::size_t k = 1; k <= steps; ++k) {
      m.S_mean[k - 1] = (1.5 + c) * std::pow(static_cast<double>(k), S_powers[c]);
      m.R2_mean[k - 1] = (0.5 + c) * std::pow(static_cast<double>(k), R2_powers[c]);
    }
    w.clusters.push_back({{m}});
  }
  return w;
}

TEST(StepStatistics, MeanOverClustersAndItsErrorAsWorkedOutByHand) {
  const StepStatistics st = step_statistics(three_clusters());
  const double se = 1 / std::sqrt(3.0);  // sample sd 1 over three clusters
  ASSERT_EQ(st.rows.size(), 2u);
  EXPECT_EQ(st.se_from, ErrorSource::clusters);
  // Cluster means at k = 1: S {2, 3, 1}, R2 {1, 1, 1}; at k = 2: S {4, 6, 5}, R2 {3, 5, 4}.
  EXPECT_EQ(st.rows[0].k, 1u);
  EXPECT_EQ(st.rows[0].clusters, 3u);
  EXPECT_DOUBLE_EQ(*st.rows[0].S_mean, 2);
  EXPECT_DOUBLE_EQ(*st.rows[0].S_se, se);
  EXPECT_DOUBLE_EQ(*st.rows[0].R2_mean, 1);
  EXPECT_DOUBLE_EQ(*st.rows[0].R2_se, 0);
  EXPECT_DOUBLE_EQ(*st.rows[1].S_mean, 5);
  EXPECT_DOUBLE_EQ(*st.rows[1].S_se, se);
  EXPECT_DOUBLE_EQ(*st.rows[1].R2_mean, 4);
  EXPECT_DOUBLE_EQ(*st.rows[1].R2_se, se);
}

TEST(StepStatistics, OneClusterTakesTheErrorFromItsStatistics) {
  ClusterWalkStats w = three_clusters();
  w.clusters.resize(1);
  const StepStatistics st = step_statistics(w);
  EXPECT_EQ(st.se_from, ErrorSource::statistics);
  // The mean over the cluster's three walks; the error from the two
  // statistics' means {1, 4}: sd 3 / sqrt 2, se 1.5.
  EXPECT_EQ(st.rows[0].clusters, 1u);
  EXPECT_DOUBLE_EQ(*st.rows[0].S_mean, 2);
  EXPECT_DOUBLE_EQ(*st.rows[0].S_se, 1.5);
  EXPECT_DOUBLE_EQ(*st.rows[1].R2_mean, 3);
  EXPECT_DOUBLE_EQ(*st.rows[1].R2_se, 1.5);

  // One statistic of one cluster: a mean without an error.
  w.clusters[0].statistics.resize(1);
  const StepStatistics single = step_statistics(w);
  EXPECT_DOUBLE_EQ(*single.rows[1].S_mean, 3);
  EXPECT_FALSE(single.rows[1].S_se);
}

TEST(StepStatistics, NoClusterGivesRowsWithoutValues) {
  ClusterWalkStats w;
  w.steps = 3;
  const StepStatistics st = step_statistics(w);
  ASSERT_EQ(st.rows.size(), 3u);
  EXPECT_EQ(st.rows[2].k, 3u);
  EXPECT_EQ(st.rows[2].clusters, 0u);
  EXPECT_FALSE(st.rows[2].S_mean);
  EXPECT_FALSE(st.rows[2].R2_se);
}

TEST(Jackknife, OfTheMeanIsTheStandardErrorOfTheMean) {
  const std::vector<double> x = {1, 2, 4, 7, 11};
  const double sum = std::accumulate(x.begin(), x.end(), 0.0);
  std::vector<double> leave_one_out;
  for (const double v : x) leave_one_out.push_back((sum - v) / (x.size() - 1));
  EXPECT_NEAR(*jackknife_se(leave_one_out), *summarise(x).se, 1e-14);
  EXPECT_FALSE(jackknife_se(std::vector<double>{3.0}));
}

TEST(PowerFit, ExactPowerLawsGiveTheirExponent) {
  for (const double p : {0.5, 0.6666, 1.0, 1.37}) {
    SCOPED_TRACE(p);
    std::vector<double> y(1000);
    for (std::size_t k = 1; k <= y.size(); ++k) y[k - 1] = 2.5 * std::pow(double(k), p);
    const auto fit = fit_log_log(y, {100, 1000});
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->slope, p, 1e-12);
    EXPECT_NEAR(fit->intercept, std::log(2.5), 1e-10);
    EXPECT_EQ(fit->points, 901u);
  }
  // Steps without a positive value are left out; one step is no fit.
  EXPECT_NEAR(fit_log_log(std::vector<double>{0, 4, 9, 0}, {1, 4})->slope, 2, 1e-12);
  EXPECT_FALSE(fit_log_log(std::vector<double>{1, 2, 3}, {3, 9}));
}

TEST(Exponents, ExactPowerLawsOnEveryClusterHaveNoSpread) {
  const Exponents e =
      fit_exponents(power_law_clusters({0.65, 0.65, 0.65}, {1, 1, 1}, 200), default_fit_range(200));
  EXPECT_EQ(e.range, (FitRange{20, 200}));
  EXPECT_NEAR(*e.slope_S, 0.65, 1e-12);
  EXPECT_NEAR(*e.d_s, 1.3, 1e-12);
  EXPECT_NEAR(*e.d_w, 2, 1e-12);
  EXPECT_NEAR(*e.slope_S_se, 0, 1e-12);
  EXPECT_NEAR(*e.d_w_se, 0, 1e-12);
  EXPECT_EQ(e.se_from, ErrorSource::clusters);
}

TEST(Exponents, JackknifeOverTwoClustersOfDifferentExponents) {
  // Leaving one cluster out leaves the exact power law of the other, so the
  // leave-one-out slopes are the two exponents: se = |p1 - p2| / 2, and the
  // same for d_w from 2 / p.
  const Exponents e = fit_exponents(power_law_clusters({0.6, 0.7}, {0.8, 0.9}, 100), {10, 100});
  EXPECT_NEAR(*e.slope_S_se, 0.05, 1e-12);
  EXPECT_NEAR(*e.d_s_se, 0.1, 1e-12);
  EXPECT_NEAR(*e.slope_R2_se, 0.05, 1e-12);
  EXPECT_NEAR(*e.d_w_se, (2 / 0.8 - 2 / 0.9) / 2, 1e-12);
  EXPECT_NE(e.method.find("jackknife over clusters"), std::string::npos);
}

TEST(Exponents, WhatCannotBeFormedStaysEmpty) {
  // No cluster.
  ClusterWalkStats none;
  none.steps = 50;
  const Exponents a = fit_exponents(none, default_fit_range(50));
  EXPECT_FALSE(a.slope_S);
  EXPECT_FALSE(a.d_w);
  // One cluster with one statistic: slopes without errors.
  const Exponents b = fit_exponents(power_law_clusters({0.5}, {1}, 50), default_fit_range(50));
  EXPECT_EQ(b.se_from, ErrorSource::statistics);
  EXPECT_NEAR(*b.d_w, 2, 1e-12);
  EXPECT_FALSE(b.d_w_se);
  // A range of one step.
  EXPECT_FALSE(fit_exponents(power_law_clusters({0.5, 0.5}, {1, 1}, 50), {50, 80}).slope_S);
  // R2 that does not grow has no d_w.
  EXPECT_FALSE(fit_exponents(power_law_clusters({0.5, 0.5}, {0, 0}, 50), {5, 50}).d_w);
}

TEST(FitRange, DefaultIsTheLastDecadeAndTextsAreChecked) {
  EXPECT_EQ(default_fit_range(1000), (FitRange{100, 1000}));
  EXPECT_EQ(default_fit_range(5), (FitRange{1, 5}));
  EXPECT_EQ(parse_fit_range("30:700"), (FitRange{30, 700}));
  for (const char* bad : {"", "30", "a:9", "3:9x", ":9", "3:-9"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_fit_range(bad), ConversionError);
  }
  for (const char* bad : {"0:9", "9:9", "9:3"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse_fit_range(bad), RangeError);
  }
}

TEST(Threshold, MeanSpreadAndErrorOfTheSpanningConcentrations) {
  const ThresholdEstimate t = estimate_threshold({0.5, 0.6, 0.7});
  EXPECT_EQ(t.concentration.n, 3u);
  EXPECT_DOUBLE_EQ(*t.concentration.mean, 0.6);
  EXPECT_DOUBLE_EQ(*t.concentration.sd, 0.1);
  EXPECT_DOUBLE_EQ(*t.concentration.se, 0.1 / std::sqrt(3.0));
  EXPECT_EQ(t.concentrations, (std::vector<double>{0.5, 0.6, 0.7}));
  const ThresholdEstimate one = estimate_threshold({0.59});
  EXPECT_DOUBLE_EQ(*one.concentration.mean, 0.59);
  EXPECT_FALSE(one.concentration.sd);
  EXPECT_FALSE(estimate_threshold({}).concentration.mean);
}

TEST(WalkTally, SumsWalksByClusterAndStatistic) {
  WalkTally tally;
  tally.reset(2);
  tally.begin_cluster();
  tally.begin_statistic();
  tally.add_walk(std::vector<double>{1, 2}, std::vector<double>{1, 4});
  tally.add_walk(std::vector<double>{1, 3}, std::vector<double>{1, 0});
  tally.begin_statistic();
  tally.add_walk(std::vector<double>{1, 2}, std::vector<double>{1, 2});
  tally.begin_statistic();  // cut short before its first walk
  tally.begin_cluster();    // a cluster without a walk
  tally.begin_cluster();
  tally.begin_statistic();
  tally.add_walk(std::vector<double>{1, 1}, std::vector<double>{1, 1});
  EXPECT_EQ(tally.walks(), 4u);

  const ClusterWalkStats w = tally.snapshot();
  ASSERT_EQ(w.clusters.size(), 2u);
  ASSERT_EQ(w.clusters[0].statistics.size(), 2u);
  EXPECT_EQ(w.clusters[0].statistics[0].walks, 2u);
  EXPECT_EQ(w.clusters[0].statistics[0].S_mean, (std::vector<double>{1, 2.5}));
  EXPECT_EQ(w.clusters[0].statistics[0].R2_mean, (std::vector<double>{1, 2}));
  EXPECT_EQ(w.clusters[0].statistics[1].walks, 1u);
  EXPECT_EQ(w.clusters[1].walks(), 1u);
  EXPECT_DOUBLE_EQ(w.clusters[0].S_mean(1), 7.0 / 3);
}

// The means of a cluster at every step at once are the very doubles of its
// means step by step, on which every file and exponent of a run is built.
TEST(ClusterMeans, CurvesAtOnceAreTheMeansStepByStep) {
  const StatisticMeans a{3, {0.1, 1.0 / 3, 2.7}, {0.7, 1e-17, 5.3}};
  const StatisticMeans b{7, {0.2, 2.0 / 3, 1.1}, {0.3, 0.9, 1.0 / 7}};
  const StatisticMeans c{1, {0.3, 0.1, 9.9}, {1e17, 0.4, 0.6}};
  for (const ClusterMeans& cluster :
       {ClusterMeans{{a}}, ClusterMeans{{a, b}}, ClusterMeans{{a, b, c}}}) {
    SCOPED_TRACE(cluster.statistics.size());
    std::vector<double> S(3), R2(3);
    cluster.mean_curves(S, R2);
    for (std::size_t s = 0; s < 3; ++s) {
      EXPECT_EQ(S[s], cluster.S_mean(s));
      EXPECT_EQ(R2[s], cluster.R2_mean(s));
    }
  }
}

// A cluster walked apart is appended whole, as the same walks added one by one
// would be: its statistics without a walk left out, an open cluster without a
// walk replaced, a cluster without any walk not kept.
TEST(WalkTally, AppendsAClusterWalkedApartAsItsWalksOneByOne) {
  WalkTally one_by_one;
  one_by_one.reset(2);
  one_by_one.begin_cluster();
  one_by_one.begin_statistic();
  one_by_one.add_walk(std::vector<double>{1, 2}, std::vector<double>{1, 4});
  one_by_one.add_walk(std::vector<double>{1, 3}, std::vector<double>{1, 0});
  one_by_one.begin_statistic();
  one_by_one.add_walk(std::vector<double>{1, 2}, std::vector<double>{1, 2});

  WalkTally apart;
  apart.reset(2);
  apart.begin_cluster();  // open, without a walk
  apart.add_cluster(
      ClusterMeans{{StatisticMeans{2, {2, 5}, {2, 4}}, StatisticMeans{0, {0, 0}, {0, 0}},
                    StatisticMeans{1, {1, 2}, {1, 2}}}});
  apart.add_cluster(ClusterMeans{{StatisticMeans{0, {0, 0}, {0, 0}}}});
  EXPECT_EQ(apart.walks(), one_by_one.walks());
  const ClusterWalkStats a = apart.snapshot();
  const ClusterWalkStats b = one_by_one.snapshot();
  ASSERT_EQ(a.clusters.size(), 1u);
  ASSERT_EQ(a.clusters[0].statistics.size(), b.clusters[0].statistics.size());
  for (std::size_t k = 0; k < b.clusters[0].statistics.size(); ++k) {
    EXPECT_EQ(a.clusters[0].statistics[k].walks, b.clusters[0].statistics[k].walks);
    EXPECT_EQ(a.clusters[0].statistics[k].S_mean, b.clusters[0].statistics[k].S_mean);
    EXPECT_EQ(a.clusters[0].statistics[k].R2_mean, b.clusters[0].statistics[k].R2_mean);
  }
  EXPECT_THROW(apart.add_cluster(ClusterMeans{{StatisticMeans{1, {1}, {1}}}}), InternalError);
}

// The recording grid of a walk: increasing distinct steps ending at the last
// step, every step of a walk within 65535 steps, the same grid for the same
// length, and at least kPointsPerDecade points in every decade beyond the
// every-step part.
TEST(StepGrid, EveryStepUpTo65535ThenLogSpacedToTheLastStep) {
  for (const std::size_t last : {0u, 1u, 999u, 1000u, 1001u, 65535u, 65536u, 200000u, 10000000u}) {
    SCOPED_TRACE(last);
    const StepGrid grid = StepGrid::for_walk(last);
    EXPECT_EQ(grid, StepGrid::for_walk(last));
    EXPECT_EQ(grid.last(), last);
    const std::vector<std::size_t> k = grid.steps();
    ASSERT_EQ(k.size(), grid.size());
    if (last == 0) {
      EXPECT_TRUE(grid.empty());
      continue;
    }
    EXPECT_EQ(k.front(), 1u);
    EXPECT_EQ(k.back(), last);
    EXPECT_TRUE(std::adjacent_find(k.begin(), k.end(), std::greater_equal<>()) == k.end())
        << "steps not strictly increasing";
    if (last <= StepGrid::kEveryStepLimit) {
      EXPECT_TRUE(grid.every_step());
      EXPECT_EQ(grid.size(), last);
      EXPECT_EQ(grid.k(last / 2), last / 2 + 1);
      continue;
    }
    EXPECT_FALSE(grid.every_step());
    for (std::size_t i = 0; i < StepGrid::kEveryStepUpTo; ++i) ASSERT_EQ(k[i], i + 1);
    for (std::size_t low = StepGrid::kEveryStepUpTo; 10 * low <= last; low *= 10) {
      const auto in_decade = std::count_if(k.begin(), k.end(),
                                           [&](std::size_t x) { return x > low && x <= 10 * low; });
      EXPECT_EQ(in_decade, StepGrid::kPointsPerDecade) << "decade from " << low;
    }
    // The centres of the local slopes from 1000 on are recorded steps.
    for (const LocalSlopeWindow& w : local_slope_grid(last)) {
      if (w.k >= StepGrid::kEveryStepUpTo) {
        EXPECT_TRUE(std::binary_search(k.begin(), k.end(), w.k)) << "centre " << w.k;
      }
    }
  }
  // Ten million steps in 1400 recorded ones: 1000, then 100 a decade.
  EXPECT_EQ(StepGrid::for_walk(10000000).size(), 1400u);
  // Grids of different lengths differ, and say so.
  EXPECT_NE(StepGrid::for_walk(200000), StepGrid::for_walk(200001));
  EXPECT_EQ(StepGrid::for_walk(200000).text(), "every step 1..1000, then 231 steps to 200000");
}

// A grid denser than the steps it covers keeps each step once.
TEST(StepGrid, DenseLogPartKeepsEachStepOnce) {
  const StepGrid grid = StepGrid::log_spaced(40, 3, 100);
  const std::vector<std::size_t> k = grid.steps();
  EXPECT_EQ(k.back(), 40u);
  EXPECT_TRUE(std::adjacent_find(k.begin(), k.end(), std::greater_equal<>()) == k.end());
  EXPECT_EQ(grid.size(), 40u);  // every step 4..40 is some 3 x 10^(j/100)
  EXPECT_THROW(StepGrid::log_spaced(40, 0, 10), InternalError);
}

// Walks recorded on a log grid keep exactly the values of the grid's steps.
TEST(WalkTally, KeepsTheSumsAtTheRecordedStepsOnly) {
  const StepGrid grid = StepGrid::log_spaced(100, 5, 10);
  WalkTally tally;
  tally.reset(grid);
  std::vector<double> S(100);
  std::vector<double> R2(100);
  for (std::size_t k = 1; k <= 100; ++k) {
    S[k - 1] = static_cast<double>(k);
    R2[k - 1] = static_cast<double>(k * k);
  }
  tally.add_walk(S, R2);
  for (double& x : S) x += 2;
  tally.add_walk(S, R2);
  const ClusterWalkStats w = tally.snapshot();
  ASSERT_EQ(w.steps, grid.size());
  const StatisticMeans& m = w.clusters.at(0).statistics.at(0);
  ASSERT_EQ(m.S_mean.size(), grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const auto k = static_cast<double>(grid.k(i));
    EXPECT_EQ(m.S_mean[i], k + 1) << i;
    EXPECT_EQ(m.R2_mean[i], k * k) << i;
  }
  EXPECT_THROW(tally.add_walk(std::span(S).first(99), R2), InternalError);
}

// The fits and local slopes of walks recorded on a log grid use the steps the
// values belong to: an exact power law gives its exponent, and a curve with a
// slow wiggle gives, within a fraction of the errors a run has, what the same
// curve recorded at every step gives.
TEST(StepGrid, FitsAndLocalSlopesOfALogGridMatchEveryStep) {
  constexpr std::size_t kLast = 200000;
  const StepGrid log_grid = StepGrid::for_walk(kLast);
  const auto curves = [](const StepGrid& grid, double wiggle) {
    ClusterWalkStats w;
    w.steps = grid.size();
    if (!grid.every_step()) w.grid = grid;
    for (const double a : {1.0, 1.3}) {
      StatisticMeans m{4, std::vector<double>(grid.size()), std::vector<double>(grid.size())};
      for (std::size_t s = 0; s < grid.size(); ++s) {
        const double k = static_cast<double>(grid.k(s));
        const double bend = 1 + wiggle * a * std::sin(std::log(k));
        m.S_mean[s] = a * std::pow(k, 0.65) * bend;
        m.R2_mean[s] = a * std::pow(k, 0.8) * bend;
      }
      w.clusters.push_back(ClusterMeans{{m}});
    }
    return w;
  };
  const FitRange range = default_fit_range(kLast);
  {
    const Exponents e = fit_exponents(curves(log_grid, 0), range);
    ASSERT_TRUE(e.d_s && e.d_w && e.used);
    EXPECT_NEAR(*e.d_s, 1.3, 1e-12);
    EXPECT_NEAR(*e.d_w, 2.5, 1e-12);
    EXPECT_EQ(e.used->to, kLast);
    const LocalSlopes ls = local_slopes(curves(log_grid, 0));
    ASSERT_FALSE(ls.rows.empty());
    EXPECT_EQ(ls.rows.back().k, 100000u);
    for (const LocalSlopeRow& row : ls.rows) {
      ASSERT_TRUE(row.d_s) << row.k;
      EXPECT_NEAR(*row.d_s, 1.3, 1e-9) << row.k;
    }
  }
  const ClusterWalkStats every = curves(StepGrid::every_step(kLast), 0.05);
  const ClusterWalkStats logged = curves(log_grid, 0.05);
  const Exponents a = fit_exponents(every, range);
  const Exponents b = fit_exponents(logged, range);
  ASSERT_TRUE(a.d_s && b.d_s && a.d_w && b.d_w);
  // The wiggle moves d_s by about 0.05 over the range; the grid shifts the fit
  // by under 1e-3, a small part of the errors of a run (some 1e-2).
  EXPECT_NEAR(*b.d_s, *a.d_s, 1e-3);
  EXPECT_NEAR(*b.d_w, *a.d_w, 1e-3);
  const LocalSlopes la = local_slopes(every);
  const LocalSlopes lb = local_slopes(logged);
  ASSERT_EQ(la.rows.size(), lb.rows.size());
  for (std::size_t i = 0; i < la.rows.size(); ++i) {
    SCOPED_TRACE(la.rows[i].k);
    EXPECT_EQ(lb.rows[i].k, la.rows[i].k);
    ASSERT_TRUE(la.rows[i].d_s && lb.rows[i].d_s);
    // A window's ends fall between recorded steps: a shift of under 2e-3.
    EXPECT_NEAR(*lb.rows[i].d_s, *la.rows[i].d_s, 2e-3);
  }
}

// A hundred thousand walks near 10^6 sites, as walks of a million steps visit:
// a running mean kept in float loses every update below half its step (0.03
// there) and drifts by an eighth; the tally's double sums of whole numbers
// stay exact.
TEST(WalkTally, ManyWalksGiveTheExactMean) {
  constexpr std::uint64_t kWalks = 100'000;
  WalkTally tally;
  tally.reset(1);
  std::uint64_t sum = 0;
  std::vector<double> S(1);
  const std::vector<double> R2{4};
  for (std::uint64_t n = 1; n <= kWalks; ++n) {
    const std::uint64_t x = 999'990 + (n * 7919) % 23;  // whole numbers 999990..1000012
    sum += x;
    S[0] = static_cast<double>(x);
    tally.add_walk(S, R2);
  }
  const ClusterWalkStats w = tally.snapshot();
  EXPECT_EQ(w.clusters[0].statistics[0].walks, kWalks);
  EXPECT_EQ(w.clusters[0].statistics[0].S_mean[0],
            static_cast<double>(sum) / static_cast<double>(kWalks));
}

TEST(ResultFiles, ClustersFileIsExactAndReadsBack) {
  ClusterWalkStats w = three_clusters();
  // Values a walk can give: S within 1..k + 1, R2 within 0..k^2.
  w.clusters[0].statistics[1].S_mean = {2, 3};
  w.clusters[0].statistics[1].R2_mean = {1, 4};
  w.clusters[1].statistics[0].S_mean = {4.0 / 3, 3};
  w.clusters[1].statistics[0].R2_mean = {1, 4};
  w.clusters[2].statistics[0].S_mean = {1, 3};
  const std::string text = clusters_csv_text(w);
  EXPECT_EQ(text.substr(0, text.find('\n', 46) + 1),
            "cluster,statistic,walks,k,S_mean,R2_mean\n1,1,2,1,1,1\n");
  EXPECT_NE(text.find("\n2,1,4,1,1.3333333333333333,1\n"), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  const ClusterWalkStats back = clusters_from_csv_text(text);
  EXPECT_EQ(back.steps, 2u);
  ASSERT_EQ(back.clusters.size(), 3u);
  EXPECT_EQ(back.clusters[0].statistics[1].walks, 1u);
  EXPECT_EQ(back.clusters[1].statistics[0].S_mean, w.clusters[1].statistics[0].S_mean);
  EXPECT_EQ(clusters_csv_text(back), text);

  EXPECT_THROW(clusters_from_csv_text("cluster,k\n"), ConversionError);
  EXPECT_THROW(clusters_from_csv_text(std::string(kClustersHeader) + "\n2,1,1,1,1,1\n"),
               ConversionError);
}

// The digest the record lists for a cluster is the SHA-256 of that cluster's
// rows as the file holds them, without the cluster's number: formed while
// writing, it is what the file gives when read, and what anyone gets from
//   grep '^3,' Sdim_clusters.csv | cut -d, -f2- | sha256sum
TEST(ResultFiles, ClusterDigestsAreThoseOfTheRowsAsWritten) {
  // Twelve clusters (two-digit numbers), rows enough to be written out in
  // several pieces, and a last cluster cut short after one statistic.
  ClusterWalkStats w;
  w.steps = 1500;
  for (std::size_t c = 0; c < 12; ++c) {
    ClusterMeans cluster;
    for (std::size_t m = 0; m < (c == 11 ? 1u : 2u); ++m) {
      StatisticMeans stat{10 + m, {}, {}};
      for (std::size_t k = 1; k <= w.steps; ++k) {
        stat.S_mean.push_back(1 + static_cast<double>(k) * (0.5 + 0.01 * static_cast<double>(c)));
        stat.R2_mean.push_back(static_cast<double>(k) * (1.0 - 0.1 * static_cast<double>(m)));
      }
      cluster.statistics.push_back(std::move(stat));
    }
    w.clusters.push_back(std::move(cluster));
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("percsim-digests-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Removed {
    std::filesystem::path dir;
    ~Removed() { std::filesystem::remove_all(dir); }
  } removed{dir};
  const std::vector<ClusterDigest> written = write_clusters_csv(dir / kClustersFileName, w);
  ASSERT_EQ(written.size(), 12u);
  EXPECT_EQ(written[0].statistics, 2u);
  EXPECT_EQ(written[11].statistics, 1u);

  // From the file's text alone, cluster by cluster.
  std::ifstream in(dir / kClustersFileName, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> rows(12);
  for (std::size_t at = text.find('\n') + 1; at < text.size();) {
    const std::size_t comma = text.find(',', at);
    const std::size_t end = text.find('\n', at) + 1;
    rows.at(std::stoul(text.substr(at, comma - at)) - 1) += text.substr(comma + 1, end - comma - 1);
    at = end;
  }
  for (std::size_t c = 0; c < 12; ++c) {
    SCOPED_TRACE(c + 1);
    EXPECT_EQ(written[c].sha256, sha256_hex(rows[c]));
  }
  std::vector<ClusterDigest> read;
  read_clusters_csv(dir / kClustersFileName, kAnySize, &read);
  EXPECT_EQ(read, written);

  // Numbered on in a merged file, a cluster keeps its digest.
  ClusterWalkStats later;
  later.steps = w.steps;
  later.clusters.assign(w.clusters.begin() + 9, w.clusters.end());
  const std::vector<ClusterDigest> moved = write_clusters_csv(dir / "merged.csv", later);
  EXPECT_EQ(moved, std::vector<ClusterDigest>(written.begin() + 9, written.end()));

  // One mean changed in place changes its cluster's digest as read, and only it.
  std::string changed = text;
  const std::size_t row = changed.find("\n5,2,11,700,");
  ASSERT_NE(row, std::string::npos);
  changed[changed.find(',', row + 12) - 1] ^= 1;
  std::istringstream changed_in(changed);
  read_clusters_csv(changed_in, kClustersFileName, &read);
  for (std::size_t c = 0; c < 12; ++c) EXPECT_EQ(read[c] == written[c], c != 4) << c + 1;
}

// Whether equal digests mean the same walks: rows with too few steps of free
// choice agree by chance (every cluster's first step is S = 1, R2 = 1).
TEST(ResultFiles, ADigestIdentifiesItsClusterOnlyWithStepsEnough) {
  const struct {
    std::uint64_t statistics;
    std::uint64_t steps;
    bool identifies;
  } cases[] = {{1, 0, false},  {1, 1, false},    {1000, 1, false}, {1, 64, false},
               {1, 65, true},  {2, 32, false},   {2, 33, true},    {64, 2, true},
               {63, 2, false}, {1, 65535, true}, {0, 65535, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.statistics) + " statistics of " + std::to_string(c.steps) +
                 " steps");
    EXPECT_EQ(digest_identifies_cluster(ClusterDigest{std::string(64, 'a'), c.statistics}, c.steps),
              c.identifies);
  }
}

// A line no walk can give is refused, naming the line and the field: a
// hand-edited, forged or damaged file never reaches a merge or a table.
TEST(ResultFiles, ClustersFileRefusesValuesNoWalkCanGive) {
  const struct {
    const char* line;     // the third line of the file, after a good first step
    const char* message;  // a text of the message
  } cases[] = {
      {"1,1,10,2,NaN,1", "line 3, field S_mean: NaN is outside 1..3"},
      {"1,1,10,2,-nan,1", "field S_mean: -nan is outside"},
      {"1,1,10,2,inf,1", "field S_mean: inf is outside 1..3"},
      {"1,1,10,2,1e308,1", "field S_mean: 1e308 is outside 1..3"},
      {"1,1,10,2,3.5,1", "field S_mean: 3.5 is outside 1..3"},
      {"1,1,10,2,0.5,1", "field S_mean: 0.5 is outside 1..3"},
      {"1,1,10,2,2,-1", "field R2_mean: -1 is outside 0..4"},
      {"1,1,10,2,2,4.5", "field R2_mean: 4.5 is outside 0..4"},
      {"1,1,10,2,2,1e308", "field R2_mean: 1e308 is outside 0..4"},
      {"1,1,10,2,2,0x10", "field R2_mean: '0x10' is not a number"},
      {"1,1,-10,2,2,1", "field walks: '-10' is not a whole number"},
      {"1,1,10.5,2,2,1", "field walks: '10.5' is not a whole number"},
      {"1,1,1e3,2,2,1", "field walks: '1e3' is not a whole number"},
      {"1,1,18446744073709551616,2,2,1", "field walks: '18446744073709551616' is not a whole"},
      {"1,1,9007199254740993,2,2,1",
       "field walks: 9007199254740993 is outside 1..9007199254740992"},
      {"1,1,10,4294967296,2,1", "field k: 4294967296 is outside 1..4294967295"},
      // Recorded steps increase; a step left out is a grid's gap, not a fault.
      {"1,1,10,1,1,1", "line 3: the clusters, statistics and steps are not in order"},
      {"1,0,10,2,2,1", "field statistic: 0 is outside 1.."},
      {"1,1,10,2,2", "line 3: 6 fields expected"},
      {"1,1,11,2,2,1", "line 3: the clusters, statistics and steps are not in order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text = std::string(kClustersHeader) + "\n1,1,10,1,1,1\n" + c.line + "\n";
    try {
      clusters_from_csv_text(text);
      ADD_FAILURE() << "not refused";
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// The clusters file of a run is written as its clusters close, from the sums
// the tally tells it of: however the clusters came (walked one by one or
// apart) and wherever the run stopped, its bytes and digests are those of the
// file written whole from the finished tally, and it is under its name only
// once committed. A file that cannot be written keeps the run going and fails
// its commit.
TEST(ResultFiles, ClustersWrittenAsTheyCloseMakeTheFileOfTheFinishedTally) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("percsim-closed-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Removed {
    std::filesystem::path dir;
    ~Removed() { std::filesystem::remove_all(dir); }
  } removed{dir};
  const auto contents = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Walks of three steps whose values differ from one walk to the next.
  double n = 0;
  const auto walk = [&n](WalkTally& t) {
    n += 1;
    t.add_walk(std::vector<double>{1, 2, 2 + std::fmod(n, 2)},
               std::vector<double>{1, std::fmod(n, 3), std::fmod(n, 7)});
  };
  const auto sums = [](std::uint64_t walks, double v) {
    return StatisticMeans{walks, {1.0 * walks, v, v}, {1.0 * walks, v, 2 * v}};
  };
  const struct {
    const char* name;
    std::size_t steps;
    std::function<void(WalkTally&)> walks;
    std::size_t clusters;  // in the file
  } cases[] = {
      {"one by one, a statistic and a cluster without a walk, the last cut short", 3,
       [&](WalkTally& t) {
         t.begin_cluster();
         t.begin_statistic();
         walk(t);
         walk(t);
         t.begin_statistic();
         walk(t);
         t.begin_statistic();  // cut short before its first walk
         t.end_cluster();
         t.begin_cluster();  // no statistic asked for
         t.end_cluster();
         t.begin_cluster();
         t.begin_statistic();
         walk(t);
         t.begin_statistic();
         walk(t);
       },
       2},
      {"walks after a cluster ended, without a new one begun", 3,
       [&](WalkTally& t) {
         walk(t);
         t.end_cluster();
         walk(t);
         walk(t);
         t.end_cluster();
         t.end_cluster();
         t.begin_statistic();
         walk(t);
       },
       3},
      {"walked apart", 3,
       [&](WalkTally& t) {
         t.begin_cluster();  // open, without a walk
         t.add_cluster(ClusterMeans{{sums(2, 5), sums(0, 0), sums(3, 7)}});
         t.add_cluster(ClusterMeans{{sums(0, 0)}});
         t.add_cluster(ClusterMeans{{sums(1, 2)}});
         walk(t);
       },
       3},
      {"no walk", 3, [](WalkTally& t) { t.begin_cluster(); }, 0},
      {"walks of no step", 0,
       [](WalkTally& t) {
         t.begin_statistic();
         t.add_walk({}, {});
         t.end_cluster();
         t.add_walk({}, {});
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir / "streamed.csv");
    const StepGrid grid = StepGrid::every_step(c.steps);
    ClustersFileWriter streamed(dir / "streamed.csv", c.steps, grid);
    WalkTally tally;
    tally.reset(grid, [&](const ClusterMeans& closed) {
      streamed.add(closed, ClustersFileWriter::Values::sums);
    });
    c.walks(tally);
    const std::shared_ptr<const ClusterWalkStats> finished = tally.finish();
    EXPECT_FALSE(std::filesystem::exists(dir / "streamed.csv"));
    WrittenFile streamed_file;
    WrittenFile whole_file;
    const std::vector<ClusterDigest> digests = streamed.commit(&streamed_file);
    EXPECT_EQ(digests, write_clusters_csv(dir / "whole.csv", *finished, &whole_file));
    EXPECT_EQ(digests.size(), c.clusters);
    EXPECT_EQ(streamed_file, whole_file);
    EXPECT_EQ(contents(dir / "streamed.csv"), contents(dir / "whole.csv"));
  }

  ClustersFileWriter nowhere(dir / "missing" / kClustersFileName, 1, StepGrid::every_step(1));
  EXPECT_NO_THROW(
      nowhere.add(ClusterMeans{{StatisticMeans{1, {1}, {1}}}}, ClustersFileWriter::Values::means));
  EXPECT_THROW(nowhere.commit(), IoError);
}

// Walks recorded on a log grid: every file row names its step, the clusters
// file reads back with its grid, and a later statistic must have the same steps.
TEST(ResultFiles, LogGridRowsCarryTheirStepsAndReadBack) {
  const StepGrid grid = StepGrid::log_spaced(50, 3, 10);
  WalkTally tally;
  tally.reset(grid);
  std::vector<double> S(50);
  std::vector<double> R2(50);
  for (std::size_t k = 1; k <= 50; ++k) {
    S[k - 1] = static_cast<double>(k);
    R2[k - 1] = static_cast<double>(k);
  }
  for (int c = 0; c < 2; ++c) {
    tally.begin_cluster();
    tally.begin_statistic();
    tally.add_walk(S, R2);
  }
  const ClusterWalkStats walks = tally.snapshot();
  const std::string text = clusters_csv_text(walks);
  EXPECT_NE(text.find("\n1,1,1,3,3,3\n1,1,1,4,4,4\n1,1,1,5,5,5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n2,1,1,50,50,50\n"), std::string::npos);
  const ClusterWalkStats back = clusters_from_csv_text(text);
  EXPECT_EQ(back.grid, grid);
  EXPECT_EQ(back.steps, grid.size());
  EXPECT_EQ(clusters_csv_text(back), text);

  const StepStatistics stats = step_statistics(walks);
  ASSERT_EQ(stats.rows.size(), grid.size());
  for (std::size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(stats.rows[i].k, grid.k(i));
  EXPECT_EQ(stats_from_csv_text(stats_csv_text(stats), ErrorSource::clusters).rows.back().k, 50u);

  // The second cluster's statistic skips a step the first one has.
  std::string other = text;
  const std::size_t at = other.find("\n2,1,1,4,4,4\n");
  ASSERT_NE(at, std::string::npos);
  other.erase(at, std::string("\n2,1,1,4,4,4").size());
  EXPECT_THROW(clusters_from_csv_text(other), ConversionError);
}

TEST(ResultFiles, StatsFileLeavesWhatCannotBeFormedEmpty) {
  ClusterWalkStats w = three_clusters();
  w.clusters.resize(1);
  w.clusters[0].statistics.resize(1);
  const std::string text = stats_csv_text(step_statistics(w));
  EXPECT_EQ(text, "k,clusters,S_mean,S_se,R2_mean,R2_se\n1,1,1,,1,\n2,1,3,,2,\n");
  const StepStatistics back = stats_from_csv_text(text);
  ASSERT_EQ(back.rows.size(), 2u);
  EXPECT_EQ(*back.rows[1].R2_mean, 2);
  EXPECT_FALSE(back.rows[1].R2_se);
  EXPECT_EQ(stats_csv_text(step_statistics(three_clusters())),
            stats_csv_text(stats_from_csv_text(stats_csv_text(step_statistics(three_clusters())))));
}

TEST(ExponentSystematics, WarnsWhenTheFitRangeReachesTheLatticeEdge) {
  // sqrt(R2) of the mean curve at k = 2 is 2; the edge leaves a fifteenth of
  // the side free.
  const ClusterWalkStats w = three_clusters();
  const Exponents fitted = fit_exponents(w, {1, 2});
  const struct {
    std::optional<double> side;
    bool warned;
  } cases[] = {{15.0, true}, {29.0, true}, {30.0, false}, {300.0, false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side.value_or(0));
    const ExponentSystematics x = exponent_systematics(w, fitted, local_slopes(w), 0.5, c.side);
    EXPECT_DOUBLE_EQ(*x.rms_distance, 2);
    EXPECT_EQ(!edge_warning(x).empty(), c.warned) << edge_warning(x);
  }
}

TEST(ResultFiles, SummaryReadsBackWithNullsForWhatIsUnknown) {
  RunSummary s;
  s.program_version = "1.0.0";
  s.edits = {{"L0", "100"}, {"H_c0", "350"}};
  s.values = {{"L", SummaryNumber{std::int64_t{100}}},
              {"H_c0", SummaryNumber{0.349999999999909}},
              {"H_c_max", SummaryNumber{}}};
  s.check_boxes = {{"BHM_CheckBox", false}, {"dl_min_pameryCheckBox", true}};
  s.seed = 4711;
  s.clock = kClockStanding;
  s.start_utc = "2026-12-15T06:00:00.000Z";
  s.outcome = kOutcomeStopped;
  s.counts = {1, 2, 3, 2, 1, 40, 4000};
  s.threshold = estimate_threshold({0.6, 0.61, 0.62}, {1, 1, 2});
  s.exponents = fit_exponents(three_clusters(), {1, 2});
  // sqrt(R2) at k = 2 is 2 (the mean of 3, 5 and 4), beyond a fifteenth of
  // a side of 15.
  s.systematics = exponent_systematics(three_clusters(), s.exponents,
                                       local_slopes(three_clusters()), 0.5, 15.0);
  s.run_id = "0123456789abcdef0123456789abcdef";
  s.files = {{"Descript.txt", 1132, std::string(64, 'a')},
             {"Sdim_av.dat", 0, std::string(64, '0')}};
  s.cluster_digests = {{{std::string(64, 'b'), 2}, {std::string(64, 'c'), 1}}};

  const std::string text = summary_json_text(s);
  EXPECT_EQ(text.rfind("{\n  \"program\": {\n    \"name\": \"percsim\"", 0), 0u) << text;
  EXPECT_NE(text.find("\"end_utc\": null"), std::string::npos);
  EXPECT_NE(text.find("\"H_c_max\": null"), std::string::npos);
  EXPECT_NE(text.find("\"L\": 100,"), std::string::npos);
  EXPECT_NE(text.find("\"se_from\": \"clusters\""), std::string::npos);

  const RunSummary back = summary_from_json_text(text);
  EXPECT_EQ(back.edits, s.edits);
  EXPECT_EQ(back.values, s.values);
  EXPECT_EQ(back.check_boxes, s.check_boxes);
  EXPECT_EQ(back.seed, s.seed);
  EXPECT_EQ(back.end_utc, "");
  EXPECT_EQ(back.counts, s.counts);
  EXPECT_EQ(back.threshold.concentrations, s.threshold.concentrations);
  EXPECT_EQ(back.threshold.concentration.se, s.threshold.concentration.se);
  EXPECT_EQ(back.threshold.lattices, s.threshold.lattices);
  EXPECT_EQ(back.threshold.samples, 2u);
  EXPECT_EQ(back.systematics.samples, 3u);
  ASSERT_TRUE(back.systematics.drift && s.systematics.drift);
  EXPECT_EQ(back.systematics.drift->range, s.systematics.drift->range);
  EXPECT_EQ(back.systematics.drift->d_w, s.systematics.drift->d_w);
  EXPECT_EQ(back.systematics.d_w_ci95, s.systematics.d_w_ci95);
  EXPECT_DOUBLE_EQ(*back.systematics.rms_distance, 2);
  EXPECT_DOUBLE_EQ(*back.systematics.edge_free_distance, 1);
  EXPECT_NE(text.find("\"edge_warning\": \"the lattice edge bends the exponents"),
            std::string::npos)
      << text;
  EXPECT_EQ(back.exponents.d_w, s.exponents.d_w);
  EXPECT_EQ(back.exponents.d_w_se, s.exponents.d_w_se);
  EXPECT_EQ(back.exponents.range, s.exponents.range);
  EXPECT_EQ(back.run_id, s.run_id);
  EXPECT_EQ(back.files, s.files);
  EXPECT_EQ(back.cluster_digests, s.cluster_digests);
  EXPECT_EQ(summary_json_text(back), text);
  EXPECT_EQ(text.find("\"failure\""), std::string::npos) << "only a failed run has a reason";

  // A failed run keeps its reason beside its outcome.
  s.outcome = kOutcomeFailed;
  s.failure = "Выраз «1» = 2";
  const std::string failed = summary_json_text(s);
  EXPECT_NE(failed.find("\"outcome\": \"failed\",\n  \"failure\": \"Выраз «1» = 2\",\n"),
            std::string::npos)
      << failed;
  EXPECT_EQ(summary_from_json_text(failed).failure, s.failure);

  EXPECT_THROW(summary_from_json_text("{\"program\": 1}"), ConversionError);
  EXPECT_THROW(summary_from_json_text("not json"), ConversionError);
}

// The generator is named only when the run is not the window's run; the seed
// of the streams is written as decimal text, exact in any reader, and read
// back only for a run under them.
TEST(ResultFiles, SummaryNamesTheGeneratorAndTheSeedOfTheStreams) {
  RunSummary s;
  s.run_id = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(summary_json_text(s).find("generator"), std::string::npos);
  EXPECT_EQ(summary_json_text(s).find("stream_seed"), std::string::npos);

  s.generator = kGeneratorStreams;
  s.clock = kClockNone;
  s.stream_seed = 18446744073709551615u;
  s.merged_runs = {{s.run_id, std::nullopt, "a", 12345}, {std::string(32, 'f'), 7, "b", {}}};
  const std::string text = summary_json_text(s);
  EXPECT_NE(text.find("\"clock\": \"none\",\n  \"generator\": \"streams\",\n  \"stream_seed\": "
                      "\"18446744073709551615\""),
            std::string::npos)
      << text;
  const RunSummary back = summary_from_json_text(text);
  EXPECT_EQ(back.generator, s.generator);
  EXPECT_EQ(back.stream_seed, s.stream_seed);
  EXPECT_EQ(back.merged_runs, s.merged_runs);
  EXPECT_EQ(summary_json_text(back), text);

  s.generator = kGeneratorSpecified;
  s.stream_seed.reset();
  s.generator_warning = "the specified generator drew 2147483649 numbers";
  EXPECT_EQ(summary_from_json_text(summary_json_text(s)).generator_warning, s.generator_warning);

  const auto edited = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  for (const auto& [from, to, field] :
       {std::tuple<std::string, std::string, std::string>{"\"streams\"", "\"philox\"", "generator"},
        {"\"streams\"", "\"specified\"", "stream_seed"},
        {"\"18446744073709551615\"", "\"18446744073709551616\"", "stream_seed"},
        {"\"18446744073709551615\"", "18446744073709551615", "stream_seed"},
        {"\"18446744073709551615\"", "\"-1\"", "stream_seed"},
        {"\"12345\"", "\"12 345\"", "merged_runs[0].stream_seed"},
        {"\"seed\": null,\n  \"clock\"", "\"seed\": 5,\n  \"clock\"", "seed"}}) {
    SCOPED_TRACE(from + " -> " + to);
    try {
      summary_from_json_text(edited(from, to));
      ADD_FAILURE() << "read";
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
    }
  }
}

TEST(ResultNumbers, ShortestTextReadsBackExactly) {
  for (const double v : {0.1, 1.0 / 3, 1e-7, 123456.789, 0.0, 2.0 / 3 * 1e300}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(parse_number(shortest_text(v)), v);
  }
  EXPECT_EQ(shortest_text(0.1), "0.1");
  EXPECT_EQ(shortest_text(std::optional<double>{}), "");
  EXPECT_FALSE(parse_optional_number(""));
  EXPECT_THROW(parse_number("1,5"), ConversionError);
}

TEST(SummaryText, ValuesWithTheirErrors) {
  EXPECT_EQ(value_with_error(0.59271, 0.00131), "0.5927 ± 0.0013");
  EXPECT_EQ(value_with_error(2.0123, 0.05), "2.012 ± 0.050");
  EXPECT_EQ(value_with_error(1.3333333, std::nullopt), "1.3333");
  EXPECT_EQ(value_with_error(std::nullopt, 0.1), "n/a");
}

}  // namespace
