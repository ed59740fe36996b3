// How far the exponents and the threshold of a run are from their limits:
// local slopes, the drift over the fit range and the extrapolation against
// synthetic walks with known exponents and corrections, Student's t against
// its table, the jackknife over source lattices by hand, and the finite-size
// fit against synthetic thresholds with a known limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "base/Errors.h"
#include "results/ExponentDrift.h"
#include "results/Exponents.h"
#include "results/Extrapolation.h"
#include "results/FiniteSizeScaling.h"
#include "results/Jackknife.h"
#include "results/LocalSlopes.h"
#include "results/SampleSummary.h"
#include "results/SlopesFile.h"
#include "results/StudentT.h"

namespace {

using Curve = std::function<double(double k)>;

// One cluster of one statistic whose mean curves are the given functions.
ClusterMeans cluster_of(const Curve& S, const Curve& R2, std::size_t steps) {
  StatisticMeans m{10, std::vector<double>(steps), std::vector<double>(steps)};
  for (std::size_t k = 1; k <= steps; ++k) {
    m.S_mean[k - 1] = S(static_cast<double>(k));
    m.R2_mean[k - 1] = R2(static_cast<double>(k));
  }
  return {{m}};
}

// The true walk exponents of the synthetic clusters below.
constexpr double kDs = 1.31;
constexpr double kDw = 2.87;

// Clusters whose curves approach k^(d_s / 2) and k^(2 / d_w) with corrections
// b k^(-omega), each cluster with noise of its own: a slope off by a normal
// amount and a wiggle in log k, as clusters of different shapes give.
ClusterWalkStats corrected_clusters(std::size_t clusters, std::size_t steps, double omega, double b,
                                    unsigned seed) {
  std::mt19937_64 gen(seed);
  std::normal_distribution<double> slope_noise(0.0, 0.01);
  std::normal_distribution<double> wiggle(0.0, 0.02);
  ClusterWalkStats w;
  w.steps = steps;
  for (std::size_t c = 0; c < clusters; ++c) {
    const double eS = slope_noise(gen);
    const double eR = slope_noise(gen);
    const double wS = wiggle(gen);
    const double wR = wiggle(gen);
    w.clusters.push_back(cluster_of(
        [=](double k) {
          return 1.7 * std::pow(k, kDs / 2) * (1 + b * std::pow(k, -omega)) *
                 (1 + eS * std::log(k) + wS * std::sin(std::log(k)));
        },
        [=](double k) {
          return 0.9 * std::pow(k, 2 / kDw) * (1 + b * std::pow(k, -omega)) *
                 (1 + eR * std::log(k) + wR * std::sin(std::log(k)));
        },
        steps));
  }
  return w;
}

TEST(LocalSlopes, GridHasTenCentresADecadeWithWindowsInsideTheWalk) {
  const std::vector<LocalSlopeWindow> grid = local_slope_grid(10000);
  ASSERT_FALSE(grid.empty());
  // Each centre once, the first whose window holds two steps, the last whose
  // window ends within the walk: 5012 * 10^0.25 = 8913, 6310 * 10^0.25 > 10000.
  EXPECT_EQ(grid.front(), (LocalSlopeWindow{2, 2, 3}));
  EXPECT_EQ(grid.back().k, 5012u);
  std::vector<std::size_t> decade;
  for (const LocalSlopeWindow& w : grid) {
    EXPECT_LE(w.to, 10000u);
    EXPECT_LT(w.from, w.to);
    EXPECT_LE(double(w.to), w.k * std::pow(10.0, 0.25));
    EXPECT_GE(double(w.from), w.k / std::pow(10.0, 0.25));
    if (w.k >= 100 && w.k < 1000) decade.push_back(w.k);
  }
  EXPECT_EQ(decade, (std::vector<std::size_t>{100, 126, 158, 200, 251, 316, 398, 501, 631, 794}));
  EXPECT_EQ(grid[std::find_if(grid.begin(), grid.end(), [](auto& w) { return w.k == 100; }) -
                 grid.begin()],
            (LocalSlopeWindow{100, 57, 177}));
  // A walk too short for any window.
  EXPECT_TRUE(local_slope_grid(3).empty());
}

TEST(LocalSlopes, ExactOnPurePowerLawsWithoutSpread) {
  // Clusters of one exponent and different amplitudes: the mean is the same
  // power law, so every local exponent is exact and every leave-one-out set
  // gives it again.
  ClusterWalkStats w;
  w.steps = 3000;
  for (const double amplitude : {0.5, 1.0, 3.0})
    w.clusters.push_back(cluster_of([=](double k) { return amplitude * std::pow(k, kDs / 2); },
                                    [=](double k) { return amplitude * std::pow(k, 2 / kDw); },
                                    w.steps));
  const LocalSlopes ls = local_slopes(w);
  ASSERT_EQ(ls.rows.size(), ls.grid.size());
  ASSERT_GT(ls.rows.size(), 25u);
  for (const LocalSlopeRow& row : ls.rows) {
    SCOPED_TRACE(row.k);
    EXPECT_EQ(row.clusters, 3u);
    EXPECT_NEAR(*row.d_s, kDs, 1e-11);
    EXPECT_NEAR(*row.d_w, kDw, 1e-11);
    EXPECT_NEAR(*row.d_s_se, 0, 1e-11);
    EXPECT_NEAR(*row.d_w_se, 0, 1e-11);
  }
}

TEST(LocalSlopes, BelongToTheCentreOfTheirWindow) {
  // log S = c (ln k)^2 has the local exponent d_s(k) = 4 c ln k. Weighted
  // evenly in log k the window's slope is that at its centre; weighted by
  // step it would be that of a point about 0.11 higher in ln k (0.009 here).
  // Below 50 steps the window's few whole steps shift it by up to 0.07.
  constexpr double c = 0.05;
  ClusterWalkStats w;
  w.steps = 5000;
  for (int i = 0; i < 2; ++i)
    w.clusters.push_back(
        cluster_of([](double k) { return std::exp(c * std::log(k) * std::log(k)); },
                   [](double k) { return k; }, w.steps));
  for (const LocalSlopeRow& row : local_slopes(w).rows) {
    if (row.k < 50) continue;
    SCOPED_TRACE(row.k);
    EXPECT_NEAR(*row.d_s, 4 * c * std::log(double(row.k)), 1.5e-3);
    EXPECT_NEAR(*row.d_w, 2, 1e-11);
  }
}

TEST(LocalSlopes, JackknifeOverTwoClustersAndWhatCannotBeFormed) {
  // Leaving one cluster out leaves the other's exact power law: the errors
  // are half the difference of the two clusters' exponents at every k.
  ClusterWalkStats w;
  w.steps = 400;
  w.clusters.push_back(cluster_of([](double k) { return std::pow(k, 0.6); },
                                  [](double k) { return std::pow(k, 0.8); }, w.steps));
  w.clusters.push_back(cluster_of([](double k) { return std::pow(k, 0.7); },
                                  [](double k) { return std::pow(k, 0.9); }, w.steps));
  const LocalSlopes ls = local_slopes(w);
  for (const LocalSlopeRow& row : ls.rows) {
    SCOPED_TRACE(row.k);
    EXPECT_NEAR(*row.d_s_se, 0.1, 1e-11);
    EXPECT_NEAR(*row.d_w_se, (2 / 0.8 - 2 / 0.9) / 2, 1e-11);
  }
  EXPECT_EQ(ls.replicates.left_out.size(), 2u);

  // One cluster of one statistic: values without errors. R2 that does not
  // grow: no d_w. A step without a logarithm is left out of its window.
  ClusterWalkStats flat;
  flat.steps = 100;
  flat.clusters.push_back(cluster_of([](double k) { return k == 20 ? 0.0 : std::sqrt(k); },
                                     [](double) { return 4.0; }, flat.steps));
  const LocalSlopes one = local_slopes(flat);
  EXPECT_EQ(one.se_from, ErrorSource::statistics);
  for (const LocalSlopeRow& row : one.rows) {
    SCOPED_TRACE(row.k);
    EXPECT_NEAR(*row.d_s, 1, 1e-11);
    EXPECT_FALSE(row.d_s_se);
    EXPECT_FALSE(row.d_w);
  }
}

TEST(LocalSlopes, FileHasOneLinePerCentreWithEmptyFieldsForWhatIsMissing) {
  ClusterWalkStats w;
  w.steps = 10;
  w.clusters.push_back(cluster_of([](double) { return 3.0; }, [](double) { return 1.0; }, w.steps));
  const std::string text = slopes_csv_text(local_slopes(w));
  // Centres 2, 3, 4, 5: their windows end at 3, 5, 7 and 8 steps. A curve
  // that does not grow has d_s = 0 and no d_w; one statistic, no errors.
  EXPECT_EQ(text,
            "k,clusters,d_s,d_s_se,d_w,d_w_se\n"
            "2,1,0,,,\n"
            "3,1,0,,,\n"
            "4,1,0,,,\n"
            "5,1,0,,,\n");
}

TEST(ExponentDrift, UpperHalfInLogKAndNoDriftOnPowerLaws) {
  const struct {
    FitRange whole;
    FitRange upper;
  } cases[] = {{{100, 10000}, {1000, 10000}}, {{200, 2000}, {632, 2000}}, {{1, 2}, {1, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fit_range_text(c.whole));
    EXPECT_EQ(upper_half(c.whole), c.upper);
  }

  ClusterWalkStats pure;
  pure.steps = 2000;
  for (const double amplitude : {1.0, 2.0})
    pure.clusters.push_back(cluster_of([=](double k) { return amplitude * std::pow(k, 0.65); },
                                       [=](double k) { return amplitude * std::pow(k, 0.7); },
                                       pure.steps));
  const ExponentDrift none = exponent_drift(pure, {200, 2000});
  EXPECT_EQ(none.upper, (FitRange{632, 2000}));
  EXPECT_NEAR(*none.d_s, 0, 1e-11);
  EXPECT_NEAR(*none.d_w, 0, 1e-11);
  EXPECT_NEAR(*none.d_w_se, 0, 1e-11);
  EXPECT_NEAR(*none.d_w_upper, 2 / 0.7, 1e-11);
}

TEST(ExponentDrift, FollowsTheLocalExponentsWhenTheyChange) {
  // Corrections that fade with k: the effective d_w falls towards 2.87 and
  // d_s rises towards 1.31, so the upper half lies on the limit's side, by
  // more than the drift's own error.
  const ClusterWalkStats w = corrected_clusters(40, 5000, 0.5, 1.0, 7);
  const ExponentDrift d = exponent_drift(w, {50, 5000});
  const Exponents whole = fit_exponents(w, {50, 5000});
  EXPECT_LT(*d.d_w, -3 * *d.d_w_se);
  EXPECT_GT(*d.d_s, 3 * *d.d_s_se);
  EXPECT_NEAR(*d.d_w_upper - *whole.d_w, *d.d_w, 1e-12);
  EXPECT_LT(std::fabs(*d.d_w_upper - kDw), std::fabs(*whole.d_w - kDw));
  EXPECT_LT(std::fabs(*d.d_s_upper - kDs), std::fabs(*whole.d_s - kDs));
}

TEST(Extrapolation, ExactCorrectionGivesItsLimit) {
  std::vector<double> k;
  std::vector<double> d;
  for (const double kk : {100.0, 200.0, 400.0, 800.0, 1600.0}) {
    k.push_back(kk);
    d.push_back(2.87 + 0.9 * std::pow(kk, -0.5));
  }
  const std::vector<double> se(k.size(), 0.01);
  const auto fit = fit_correction(k, d, se, 0.5);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->d_inf, 2.87, 1e-12);
  EXPECT_NEAR(fit->a, 0.9, 1e-10);
  EXPECT_NEAR(fit->chi2, 0, 1e-18);
  EXPECT_EQ(fit->points, 5u);
  // One point, one k only, or a point without an error fix nothing.
  EXPECT_FALSE(fit_correction(std::vector<double>{100}, std::vector<double>{2.9},
                              std::vector<double>{0.01}, 0.5));
  EXPECT_FALSE(fit_correction(std::vector<double>{100, 100}, std::vector<double>{2.9, 2.8},
                              std::vector<double>{0.01, 0.01}, 0.5));
  EXPECT_FALSE(fit_correction(k, d, std::vector<double>{0.01, 0.01, 0, 0.01, 0.01}, 0.5));
}

TEST(Extrapolation, RecoversTheExponentsOfWalksWithCorrectionsWithinItsError) {
  // The fit over the last decade misses the limit by several of its errors;
  // the extrapolation with the right omega covers it, for every sample of
  // clusters.
  for (const unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const ClusterWalkStats w = corrected_clusters(60, 10000, 0.5, 1.0, seed);
    const Exponents fit = fit_exponents(w, default_fit_range(w.steps));
    EXPECT_GT(std::fabs(*fit.d_w - kDw), 3 * *fit.d_w_se);
    const ExponentExtrapolation e =
        extrapolate_exponents(local_slopes(w), 0.5, upper_part_of_walk(w.steps));
    EXPECT_EQ(e.d_w.k_from, 100u);
    EXPECT_EQ(e.d_w.k_to, 5012u);
    EXPECT_EQ(e.d_w.points, 18u);
    EXPECT_LT(std::fabs(*e.d_w.d_inf - kDw), 2.5 * *e.d_w.d_inf_se);
    EXPECT_LT(std::fabs(*e.d_s.d_inf - kDs), 2.5 * *e.d_s.d_inf_se);
    EXPECT_LT(*e.d_w.chi2_per_dof, 1.5);
  }
}

TEST(Extrapolation, ChiSquareShowsAFormThatDoesNotHold) {
  // Corrections of k^(-1/2) fitted as if they faded like k^(-2): the limit
  // is missed and chi^2 per degree of freedom says so.
  const ClusterWalkStats w = corrected_clusters(60, 10000, 0.5, 1.0, 4);
  const LocalSlopes ls = local_slopes(w);
  const Extrapolation right = extrapolate_exponents(ls, 0.5, 100).d_w;
  const Extrapolation wrong = extrapolate_exponents(ls, 2.0, 100).d_w;
  EXPECT_GT(*wrong.chi2_per_dof, 10 * *right.chi2_per_dof);
  EXPECT_GT(*wrong.chi2_per_dof, 3);
  EXPECT_EQ(wrong.omega, 2.0);
  // Without clusters there is nothing to fit.
  ClusterWalkStats none;
  none.steps = 1000;
  EXPECT_FALSE(extrapolate_exponents(local_slopes(none), 0.5, 30).d_w.d_inf);
}

// Local exponents of `samples` independent samples at the window centres
// 100..5012 of a walk of 10 000 steps, as the local slopes of their mean
// curves would be: each sample's curve is the truth d(k) = d_inf + a k^(-1/2)
// plus noise of its own, correlated across k as the cumulative sum of per-walk
// noise is (each centre adds to what the earlier ones hold, so the noise grows
// with k), plus a level of its own (the cluster's shape). The rows hold the
// mean over samples with its jackknife error, the replicates the means of
// every leave-one-out set.
struct SyntheticTruth {
  double d_inf;
  double a;
};
LocalSlopes noisy_local_slopes(std::size_t samples, SyntheticTruth ds, SyntheticTruth dw,
                               std::mt19937_64& gen) {
  std::vector<std::size_t> centres;
  for (int j = 20; j <= 37; ++j)
    centres.push_back(static_cast<std::size_t>(std::llround(std::pow(10.0, j / 10.0))));
  const std::size_t n = centres.size();
  std::normal_distribution<double> normal(0.0, 1.0);
  // values[c][2 i + offset]
  std::vector<std::vector<double>> values(samples, std::vector<double>(2 * n));
  for (auto& sample : values)
    for (std::size_t offset = 0; offset < 2; ++offset) {
      const SyntheticTruth t = offset == 0 ? ds : dw;
      const double scale = offset == 0 ? 0.004 : 0.015;
      const double level = 0.5 * scale * normal(gen);
      double walked = 0;
      for (std::size_t i = 0; i < n; ++i) {
        walked += normal(gen) * std::pow(double(centres[i]) / 100, 0.5);
        sample[2 * i + offset] = t.d_inf + t.a * std::pow(double(centres[i]), -0.5) + level +
                                 scale * walked / std::sqrt(double(n)) / 4;
      }
    }
  LocalSlopes ls;
  ls.replicates.samples = samples;
  const auto mean_without = [&](std::optional<std::size_t> left_out, std::size_t j) {
    double sum = 0;
    for (std::size_t c = 0; c < samples; ++c)
      if (c != left_out) sum += values[c][j];
    return sum / double(left_out ? samples - 1 : samples);
  };
  for (std::size_t j = 0; j < 2 * n; ++j) ls.replicates.all.push_back(mean_without({}, j));
  for (std::size_t c = 0; c < samples; ++c) {
    Estimates e;
    for (std::size_t j = 0; j < 2 * n; ++j) e.push_back(mean_without(c, j));
    ls.replicates.left_out.push_back(e);
  }
  for (std::size_t i = 0; i < n; ++i) {
    LocalSlopeRow row{centres[i],
                      samples,
                      ls.replicates.all[2 * i],
                      replicate_se(ls.replicates, 2 * i),
                      ls.replicates.all[2 * i + 1],
                      replicate_se(ls.replicates, 2 * i + 1)};
    ls.rows.push_back(row);
  }
  return ls;
}

// The spread of estimates about the truth over their root-mean-square error:
// 1 when the errors say how far the estimates lie.
struct Calibration {
  double sum_squares = 0;
  double sum_errors = 0;
  int n = 0;
  void add(double estimate, double truth, double se) {
    sum_squares += (estimate - truth) * (estimate - truth);
    sum_errors += se * se;
    ++n;
  }
  double ratio() const { return std::sqrt(sum_squares / sum_errors); }
};

TEST(Extrapolation, ErrorOfTheLimitSaysHowFarItLies) {
  // d_inf's jackknife error against the spread of d_inf over many samples of
  // clusters, at 3 and at 20 clusters. The same fit weighted by 1 / se^2 of
  // the noisy local exponents, with the weights held fixed in the jackknife,
  // scatters well beyond its error with few clusters; the extrapolation's
  // fit does not.
  const SyntheticTruth ds{1.31, -0.4};
  const SyntheticTruth dw{2.87, 0.9};
  for (const std::size_t clusters : {3u, 20u}) {
    SCOPED_TRACE(clusters);
    std::mt19937_64 gen(97 + clusters);
    Calibration s;
    Calibration w;
    Calibration weighted;
    for (int trial = 0; trial < 1000; ++trial) {
      const LocalSlopes ls = noisy_local_slopes(clusters, ds, dw, gen);
      const ExponentExtrapolation e = extrapolate_exponents(ls, 0.5, 100);
      ASSERT_TRUE(e.d_w.d_inf_se && e.d_s.d_inf_se);
      s.add(*e.d_s.d_inf, ds.d_inf, *e.d_s.d_inf_se);
      w.add(*e.d_w.d_inf, dw.d_inf, *e.d_w.d_inf_se);

      std::vector<double> k;
      std::vector<double> d;
      std::vector<double> se;
      for (std::size_t i = 0; i < ls.rows.size(); ++i) {
        k.push_back(double(ls.rows[i].k));
        d.push_back(*ls.rows[i].d_w);
        se.push_back(*ls.rows[i].d_w_se);
      }
      std::vector<double> left_out;
      for (const Estimates& r : ls.replicates.left_out) {
        std::vector<double> dl;
        for (std::size_t i = 0; i < ls.rows.size(); ++i) dl.push_back(*r[2 * i + 1]);
        left_out.push_back(fit_correction(k, dl, se, 0.5)->d_inf);
      }
      weighted.add(fit_correction(k, d, se, 0.5)->d_inf, dw.d_inf, *jackknife_se(left_out));
    }
    EXPECT_GT(s.ratio(), 0.9);
    EXPECT_LT(s.ratio(), 1.1);
    EXPECT_GT(w.ratio(), 0.9);
    EXPECT_LT(w.ratio(), 1.1);
    if (clusters == 3) {
      EXPECT_GT(weighted.ratio(), 1.2) << "the fixture shows the fault";
    }
  }
}

TEST(Extrapolation, IntervalByStudentTAndSpreadOverOmega) {
  std::mt19937_64 gen(5);
  const LocalSlopes ls = noisy_local_slopes(3, {1.31, -0.4}, {2.87, 0.9}, gen);
  const Extrapolation e = extrapolate_exponents(ls, 0.5, 100).d_w;
  ASSERT_TRUE(e.d_inf_se && e.d_inf_ci95);
  // Two degrees of freedom: 4.303 errors either side, not 1.96.
  EXPECT_NEAR(*e.d_inf_ci95 / *e.d_inf_se, 4.3027, 1e-4);
  ASSERT_TRUE(e.d_inf_systematic);
  double lowest = *e.d_inf;
  double highest = *e.d_inf;
  for (const auto& d : e.d_inf_by_omega) {
    ASSERT_TRUE(d);
    lowest = std::min(lowest, *d);
    highest = std::max(highest, *d);
  }
  EXPECT_EQ(*e.d_inf_by_omega[1], *e.d_inf) << "omega 0.5 is the one fitted";
  EXPECT_DOUBLE_EQ(*e.d_inf_systematic, highest - lowest);
  // A correction of k^(-1/2) read as k^(-1/4) or k^(-1) moves the limit by
  // far more than the statistical error.
  EXPECT_GT(*e.d_inf_systematic, 3 * *e.d_inf_se);
}

TEST(StudentT, QuantilesAgreeWithTheTable) {
  // Two-sided 95 %, 90 % and 99 % points and the 99.9 % point of one degree
  // of freedom, as printed in tables to three decimals.
  const struct {
    double p;
    std::size_t dof;
    double t;
  } table[] = {{0.975, 1, 12.706}, {0.975, 2, 4.303},    {0.975, 3, 3.182},   {0.975, 4, 2.776},
               {0.975, 5, 2.571},  {0.975, 9, 2.262},    {0.975, 30, 2.042},  {0.95, 10, 1.812},
               {0.995, 7, 3.499},  {0.9995, 1, 636.619}, {0.975, 1000, 1.962}};
  for (const auto& row : table) {
    SCOPED_TRACE(std::to_string(row.p) + " " + std::to_string(row.dof));
    EXPECT_NEAR(student_t_quantile(row.p, row.dof), row.t, 5e-4);
    EXPECT_NEAR(student_t_quantile(1 - row.p, row.dof), -row.t, 5e-4);
    EXPECT_NEAR(student_t_cdf(student_t_quantile(row.p, row.dof), row.dof), row.p, 1e-12);
  }
  // The closed forms of one and two degrees of freedom, to full precision.
  for (const double p : {0.6, 0.9, 0.975, 0.999}) {
    SCOPED_TRACE(p);
    EXPECT_NEAR(student_t_quantile(p, 1), std::tan(std::numbers::pi * (p - 0.5)),
                1e-11 * student_t_quantile(p, 1));
    EXPECT_NEAR(student_t_quantile(p, 2), (2 * p - 1) / std::sqrt(2 * p * (1 - p)), 1e-11);
  }
  EXPECT_EQ(student_t_quantile(0.5, 3), 0);
  EXPECT_THROW(student_t_quantile(1, 3), RangeError);
  EXPECT_THROW(student_t_quantile(0.9, 0), RangeError);

  // The 95 % interval of two clusters is 12.7 standard errors either side.
  EXPECT_NEAR(*t_interval_half_width(0.001, 2), 0.0127062, 1e-6);
  EXPECT_FALSE(t_interval_half_width(0.001, 1));
  EXPECT_FALSE(t_interval_half_width(std::nullopt, 5));
}

TEST(LatticeJackknife, ErrorOfTheMeanOverSourceLatticesByHand) {
  // Five spanning concentrations on three source lattices {0.59, 0.60},
  // {0.61}, {0.58, 0.62}: leaving out a lattice leaves the means 181/300,
  // 239/400 and 3/5, whose jackknife error is sqrt(37 / 3240000).
  const std::vector<double> values = {0.59, 0.60, 0.61, 0.58, 0.62};
  const std::vector<std::size_t> lattices = {0, 0, 1, 2, 2};
  EXPECT_NEAR(*grouped_mean_jackknife_se(values, lattices), std::sqrt(37.0 / 3240000), 1e-15);
  // A lattice each: the standard error of the mean.
  const std::vector<std::size_t> apart = {0, 1, 2, 3, 4};
  EXPECT_NEAR(*grouped_mean_jackknife_se(values, apart), *summarise(values).se, 1e-15);
  // One lattice has no error to give.
  EXPECT_FALSE(grouped_mean_jackknife_se(values, std::vector<std::size_t>(5, 7)));
}

// Mean spanning concentrations at the sides L, p_inf + b L^(-1/nu), each
// moved by a normal amount of its error when a generator is given.
std::vector<SizePoint> thresholds(const std::vector<double>& sides, double p_inf, double b,
                                  double nu, std::mt19937_64* gen) {
  std::vector<SizePoint> points;
  for (const double L : sides) {
    const double se = 0.0003 * std::sqrt(L / 50);
    double p = p_inf + b * std::pow(L, -1 / nu);
    if (gen != nullptr) p += std::normal_distribution<double>(0, se)(*gen);
    points.push_back({L, p, se});
  }
  return points;
}

TEST(FiniteSizeScaling, TwoSidesByHand) {
  // Through two points the line is exact: with x = L^(-3/4),
  // p_inf = (p1 x2 - p2 x1) / (x2 - x1), var = (x2^2 se1^2 + x1^2 se2^2) / (x1 - x2)^2.
  const std::vector<SizePoint> two = {{100, 0.60, 0.001}, {400, 0.595, 0.002}};
  const FssFit f = fit_finite_size(two, kPercolationNu);
  const double x1 = std::pow(100, -0.75);
  const double x2 = std::pow(400, -0.75);
  EXPECT_NEAR(f.p_inf, (0.60 * x2 - 0.595 * x1) / (x2 - x1), 1e-14);
  EXPECT_NEAR(f.p_inf_se, std::sqrt(x2 * x2 * 1e-6 + x1 * x1 * 4e-6) / (x1 - x2), 1e-14);
  EXPECT_EQ(f.dof, 0u);
  EXPECT_FALSE(f.chi2_per_dof);
  EXPECT_NEAR(f.fitted[1], 0.595, 1e-14);
}

TEST(FiniteSizeScaling, FindsTheThresholdOfSyntheticSizes) {
  const std::vector<double> sides = {50, 100, 200, 400, 800};
  // Exact values give p_inf and, with nu free, nu itself.
  const auto exact = thresholds(sides, 0.592746, 0.25, kPercolationNu, nullptr);
  const FssFit fixed = fit_finite_size(exact, kPercolationNu);
  EXPECT_NEAR(fixed.p_inf, 0.592746, 1e-12);
  EXPECT_NEAR(fixed.b, 0.25, 1e-10);
  EXPECT_NEAR(fixed.chi2, 0, 1e-16);
  EXPECT_EQ(fixed.dof, 3u);
  const FssFit free = fit_finite_size_free_nu(exact);
  EXPECT_NEAR(free.nu, kPercolationNu, 1e-6);
  EXPECT_NEAR(free.p_inf, 0.592746, 1e-9);
  EXPECT_GT(*free.nu_se, 0);
  EXPECT_GT(free.p_inf_se, fixed.p_inf_se);
  EXPECT_EQ(free.dof, 2u);

  // With noise of the stated errors, the limit lies within three of the
  // fit's errors, and chi^2 per degree of freedom is of order 1, every time.
  std::mt19937_64 gen(11);
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const auto noisy = thresholds(sides, 0.592746, 0.25, kPercolationNu, &gen);
    const FssFit f = fit_finite_size(noisy, kPercolationNu);
    EXPECT_LT(std::fabs(f.p_inf - 0.592746), 3.5 * f.p_inf_se);
    EXPECT_LT(*f.chi2_per_dof, 6);
  }
}

TEST(FiniteSizeScaling, CorrectionTermRecoversTheThresholdThePlainFormMisses) {
  // Thresholds whose shift falls faster than L^(-1/nu) over the sides a run
  // can make, as measured ones do: p_inf + b L^(-3/4) + c g(L), with errors
  // of the measured size. The plain form puts p_inf several of its errors
  // above the limit; the corrected fit covers it as often as its error says.
  constexpr double kPc = 0.592746;
  const std::vector<double> sides = {20, 30, 50, 75, 100, 150, 200, 300};
  const struct {
    FssCorrection form;
    double c;
  } cases[] = {{FssCorrection::two_over_nu, -0.46}, {FssCorrection::one_over_nu_plus_one, -1.2}};
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(correction_name(t.form)));
    const auto made = [&](std::mt19937_64* gen) {
      std::vector<SizePoint> points;
      for (const double L : sides) {
        const double se = 0.0002 * std::pow(50 / L, 0.7);
        double p = kPc + 0.238 * std::pow(L, -0.75) + t.c * correction_term(t.form, L, 4.0 / 3);
        if (gen != nullptr) p += std::normal_distribution<double>(0, se)(*gen);
        points.push_back({L, p, se});
      }
      return points;
    };
    const std::vector<SizePoint> exact = made(nullptr);
    const FssFit corrected = fit_finite_size(exact, kPercolationNu, t.form);
    EXPECT_NEAR(corrected.p_inf, kPc, 1e-10);
    EXPECT_NEAR(corrected.c, t.c, 1e-6);
    EXPECT_EQ(corrected.dof, sides.size() - 3);
    EXPECT_NEAR(fitted_threshold(corrected, 75), exact[3].mean, 1e-12);
    const FssFit plain = fit_finite_size(exact, kPercolationNu);
    EXPECT_GT(plain.p_inf - kPc, 3 * plain.p_inf_se);

    std::mt19937_64 gen(3);
    int corrected_covers = 0;
    int plain_covers = 0;
    constexpr int kTrials = 400;
    for (int trial = 0; trial < kTrials; ++trial) {
      const auto noisy = made(&gen);
      const FssFit c = fit_finite_size(noisy, kPercolationNu, t.form);
      const FssFit p = fit_finite_size(noisy, kPercolationNu);
      corrected_covers += std::fabs(c.p_inf - kPc) < 1.96 * c.p_inf_se;
      plain_covers += std::fabs(p.p_inf - kPc) < 1.96 * p.p_inf_se;
    }
    EXPECT_GT(corrected_covers, 0.92 * kTrials);
    EXPECT_LT(plain_covers, 0.2 * kTrials);
  }
  // A correction needs four sides; none is the plain fit itself.
  const auto three = thresholds({50, 100, 200}, 0.5927, 0.25, kPercolationNu, nullptr);
  EXPECT_THROW(fit_finite_size(three, kPercolationNu, FssCorrection::two_over_nu), RangeError);
  EXPECT_EQ(fit_finite_size(three, kPercolationNu, FssCorrection::none).p_inf,
            fit_finite_size(three, kPercolationNu).p_inf);
  for (const FssCorrection c :
       {FssCorrection::none, FssCorrection::two_over_nu, FssCorrection::one_over_nu_plus_one})
    EXPECT_EQ(parse_correction(correction_name(c)), c);
  EXPECT_FALSE(parse_correction("2"));
}

TEST(FiniteSizeScaling, RefusesWhatCannotBeFitted) {
  const auto four = thresholds({50, 100, 200, 400}, 0.5927, 0.25, kPercolationNu, nullptr);
  const std::vector<SizePoint> one = {four[0]};
  EXPECT_THROW(fit_finite_size(one, kPercolationNu), RangeError);
  const std::vector<SizePoint> twice = {four[0], four[1], four[1]};
  EXPECT_THROW(fit_finite_size(twice, kPercolationNu), RangeError);
  std::vector<SizePoint> no_error = four;
  no_error[2].se = 0;
  EXPECT_THROW(fit_finite_size(no_error, kPercolationNu), RangeError);
  EXPECT_THROW(fit_finite_size(four, 0), RangeError);
  const std::vector<SizePoint> three(four.begin(), four.begin() + 3);
  EXPECT_THROW(fit_finite_size_free_nu(three), RangeError);
  // No shift with L: nothing fixes nu.
  EXPECT_THROW(fit_finite_size_free_nu(thresholds({50, 100, 200, 400}, 0.5927, 0, 1, nullptr)),
               RangeError);
}

}  // namespace
