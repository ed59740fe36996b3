#include "excitation/Excitation.h"

#include <string>

#include "base/Checked.h"
#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "display/Colour.h"
#include "display/Views.h"
#include "excitation/Walk.h"
#include "results/StepGrid.h"
#include "runapi/ActiveBounds.h"
#include "runapi/RunProblem.h"

namespace {

// Folds the values from..to-1 of one walk (S, R2) into the run-wide means
// (S_av, R2_av) with the weight k and, with kSums, adds them to the tally's sums
// (S_sum, R2_sum): one pass over plain arrays, which the compiler vectorises.
// Each mean is updated exactly as AverageNext updates it.
template <bool kSums>
void fold_values(std::size_t from, std::size_t to, const double* __restrict S,
                 const double* __restrict R2, double* __restrict S_av, double* __restrict R2_av,
                 double k, double* __restrict S_sum, double* __restrict R2_sum) {
  for (std::size_t s = from; s < to; ++s) {
    S_av[s] = running_mean(S_av[s], S[s], k);
    R2_av[s] = running_mean(R2_av[s], R2[s], k);
    if constexpr (kSums) {
      S_sum[s] += S[s];
      R2_sum[s] += R2[s];
    }
  }
}

// Folds the walk just made into the run-wide means with the weight k (the
// walks of the run so far, this one included) and adds it to the tally, when
// there is one. Both hold one value a recorded step of the walk's grid, the
// tally's grid being the walk's.
void fold_walk(ExcitationState& st, std::int64_t k) {
  TDataS& S_av = *st.S_av;
  TDataS& R2_av = *st.R2_av;
  const std::size_t n = S_av.count();
  if (R2_av.count() != n || st.S_uzb->count() < n || st.R2_uzb->count() < n)
    throw InternalError("a walk series is shorter than the series of its means");
  if (k < 1)
    throw DivisionError("The weight of a running mean must be at least 1, not " +
                        std::to_string(k));
  const double* S = st.S_uzb->data();
  const double* R2 = st.R2_uzb->data();
  const double weight = static_cast<double>(k);
  if (st.tally == nullptr) {
    fold_values<false>(0, n, S, R2, S_av.data(), R2_av.data(), weight, nullptr, nullptr);
  } else {
    // The tally keeps the walk's recorded values; the means have one value
    // more when a walk has no step.
    const std::size_t summed = st.grid.size();
    if (st.tally->steps() != summed || summed > n)
      throw InternalError("the walks are tallied at other steps than they are recorded at");
    st.tally->add_walk_with([&](double* S_sum, double* R2_sum) {
      fold_values<true>(0, summed, S, R2, S_av.data(), R2_av.data(), weight, S_sum, R2_sum);
    });
    fold_values<false>(summed, n, S, R2, S_av.data(), R2_av.data(), weight, nullptr, nullptr);
  }
  S_av.Seek(n);
  R2_av.Seek(n);
  st.S_uzb->Seek(n);
  st.R2_uzb->Seek(n);
}

void one_statistic(ExcitationState& st, ClusterContext& ctx, const WalkCluster& cluster) {
  const TSimParams& p = ctx.p;
  st.N_Uzb = 0;
  st.i0 = 0;
  st.j0 = 0;
  ctx.progress.change([](RunProgress& shown) { shown.N_Uzb = RunProgress::kBegun; });
  if (st.tally) st.tally->begin_statistic();
  while (st.N_Uzb < p.NaxN_Uzb) {
    // Every walk starts on a map without marks.
    if (st.walked_since_setup) st.krokS.EraseMarks(p.MaxN_kroku, st.karta_sliadou);
    if (ctx.walks != nullptr)
      run_one_walk(st, cluster, p, *ctx.walks, ctx.stop);
    else
      run_one_walk(st, cluster, p, ctx.rng, ctx.stop);
    // The run-wide walk count is the weight: 32 bits, so a run is not limited
    // to 65535 walks.
    fold_walk(st, static_cast<std::int64_t>(st.agul_kol_uzb) + 1);
    inc_u16(st.N_Uzb, "N_Uzb");
    count_up(st.agul_kol_uzb, Counter::walks_of_run);
    ctx.progress.set_walks_done(st.agul_kol_uzb);
    ctx.progress.change([&](RunProgress& shown) { shown.N_Uzb = st.N_Uzb; });
  }
}

void excitations_on_cluster(ExcitationState& st, ClusterContext& ctx) {
  PKlastView(ctx.surface, ctx.pKlast_map, ctx.p.L, ctx.p.Scale, colours::kRed);
  ctx.window.picture_changed();
  if (ctx.hand_over != nullptr && ctx.walks != nullptr) {
    (*ctx.hand_over)(
        ctx.copied != nullptr ? std::move(*ctx.copied) : WalkCluster(ctx.pole, ctx.pKlast),
        *ctx.walks);
    return;
  }
  const WalkCluster cluster(ctx.pole, ctx.pKlast);
  if (st.tally) st.tally->begin_cluster();
  st.N_UzbS = 0;
  while (st.N_UzbS < ctx.p.MaxN_UsbS) {
    one_statistic(st, ctx, cluster);
    inc_u16(st.N_UzbS, "N_UzbS");
    ctx.progress.change([&](RunProgress& shown) { shown.N_UzbS = st.N_UzbS; });
  }
  if (st.tally) st.tally->end_cluster();
}

}  // namespace

void excitation_setup(ExcitationState& st, const TSimParams& p) {
  excitation_setup(st, p, StepGrid::for_walk(p.MaxN_kroku));
}

void excitation_setup(ExcitationState& st, const TSimParams& p, StepGrid grid) {
  if (grid.last() != p.MaxN_kroku)
    throw InternalError("a walk of " + std::to_string(p.MaxN_kroku) +
                        " steps cannot be recorded at " + grid.text());
  st.N_UzbS = 0;
  st.N_Uzb = 0;
  st.agul_kol_uzb = 0;
  st.N_Kroku = 0;
  st.cul_col_sliadou = 0;
  st.karta_sliadou.ensure_side(p.L);
  ClearMap(st.karta_sliadou, p.L);
  st.walked_since_setup = false;
  st.krokS = TKrokS_Sp{};
  st.krokS.Build(p.MaxN_kroku);
  st.record_at.clear();
  st.record_at.reserve(grid.size() + 1);
  for (std::size_t i = 0; i < grid.size(); ++i)
    st.record_at.push_back(static_cast<std::uint32_t>(grid.k(i)));
  st.record_at.push_back(static_cast<std::uint32_t>(p.MaxN_kroku) + 1);
  for (auto* series : {&st.S_uzb, &st.R2_uzb, &st.S_av, &st.R2_av}) {
    *series = std::make_unique<TDataS>();
    (*series)->Preset(grid.size(), 0.0);
  }
  st.grid = std::move(grid);
}

void accepted_cluster(ExcitationState& st, ClusterContext& ctx) {
  const TSimParams& p = ctx.p;
  const std::int32_t kol_act_adz = ctx.pole.kol_act_adz;
  if (p.kol_adz_full == 0) throw DivisionError("Division by zero: the lattice has no elements");
  const double ratio =
      to_real48(static_cast<double>(kol_act_adz) / static_cast<double>(p.kol_adz_full));
  ctx.window.set_text(Control::try_Ccr_Label, general_real_text(ratio, ctx.decimal_separator));

  if (!within_active_bounds(kol_act_adz, p)) return;

  ctx.gauge.advance();
  ctx.progress.change([&](RunProgress& shown) {
    shown.gauge = ctx.gauge;
    shown.gauge_shown = true;
  });
  count_up(ctx.N_ClustS, Counter::clusters_of_lattice);
  if (ctx.gauge.max == 0) throw DivisionError("Division by zero: the gauge maximum is 0");
  ctx.window.set_application_title(" зроблена " + int_text(ctx.gauge.percent()) + " % ");
  ctx.progress.change([&](RunProgress& shown) { shown.N_ClustS = ctx.N_ClustS; });
  excitations_on_cluster(st, ctx);
}

ClusterMeans walk_cluster(ExcitationState& st, const WalkCluster& cluster, const TSimParams& p,
                          RandomStream& stream, const StopRequest* stop,
                          const std::function<void()>& walk_done) {
  const std::size_t summed = st.grid.size();
  if (!st.S_uzb || !st.R2_uzb || st.S_uzb->count() < summed || st.R2_uzb->count() < summed)
    throw InternalError("the walk series are not set up for the cluster's walks");
  ClusterMeans sums;
  sums.statistics.reserve(p.MaxN_UsbS);
  for (st.N_UzbS = 0; st.N_UzbS < p.MaxN_UsbS; ++st.N_UzbS) {
    StatisticMeans& statistic = sums.statistics.emplace_back(
        StatisticMeans{0, std::vector<double>(summed, 0.0), std::vector<double>(summed, 0.0)});
    double* const S_sum = statistic.S_mean.data();
    double* const R2_sum = statistic.R2_mean.data();
    st.i0 = 0;
    st.j0 = 0;
    for (st.N_Uzb = 0; st.N_Uzb < p.NaxN_Uzb; ++st.N_Uzb) {
      // Every walk starts on a map without marks.
      if (st.walked_since_setup) st.krokS.EraseMarks(p.MaxN_kroku, st.karta_sliadou);
      run_one_walk(st, cluster, p, stream, stop);
      const double* const S = st.S_uzb->data();
      const double* const R2 = st.R2_uzb->data();
      for (std::size_t s = 0; s < summed; ++s) {
        S_sum[s] += S[s];
        R2_sum[s] += R2[s];
      }
      ++statistic.walks;
      walk_done();
    }
  }
  return sums;
}
