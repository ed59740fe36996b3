#include "excitation/Excitation.h"

#include <string>

#include "base/Checked.h"
#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "display/Colour.h"
#include "display/Views.h"
#include "excitation/Walk.h"
#include "runapi/ActiveBounds.h"
#include "runapi/RunProblem.h"

namespace {

void ShowInt(Window& window, Control label, std::int64_t n) {
  window.set_text(label, int_text(n));
}

// Folds the walk just made into the run-wide means with weight k.
void fold(TDataS& mean, TDataS& walk, std::int64_t k) {
  if (walk.count() < mean.count())
    throw RunError("A walk series is shorter than the series of its means.");
  mean.Rewind();
  walk.Rewind();
  while (!mean.at_end()) {
    mean.AverageNext(k, walk.current());
    walk.MoveNext();
  }
}

void one_statistic(ExcitationState& st, ClusterContext& ctx) {
  const TSimParams& p = ctx.p;
  st.N_Uzb = 0;
  st.i0 = 0;
  st.j0 = 0;
  ctx.window.set_text(Control::N_UzbLabel, "........");
  if (st.tally) st.tally->begin_statistic();
  while (st.N_Uzb < p.NaxN_Uzb) {
    // Every walk starts on a map without marks.
    if (st.walked_since_setup) st.krokS.EraseMarks(p.MaxN_kroku, st.karta_sliadou);
    run_one_walk(st, ctx.pole, ctx.pKlast, p, ctx.rng, ctx.stop);
    // The run-wide walk count is the weight: 32 bits, so a run is not limited
    // to 65535 walks.
    const std::int64_t k = static_cast<std::int64_t>(st.agul_kol_uzb) + 1;
    fold(*st.S_av, *st.S_uzb, k);
    fold(*st.R2_av, *st.R2_uzb, k);
    if (st.tally)
      st.tally->add_walk({st.S_uzb->data(), p.MaxN_kroku}, {st.R2_uzb->data(), p.MaxN_kroku});
    inc_u16(st.N_Uzb, "N_Uzb");
    ShowInt(ctx.window, Control::N_UzbLabel, st.N_Uzb);
    count_up(st.agul_kol_uzb, Counter::walks_of_run);
  }
}

void excitations_on_cluster(ExcitationState& st, ClusterContext& ctx) {
  PKlastView(ctx.surface, ctx.pKlast_map, ctx.p.L, ctx.p.Scale, colours::kRed);
  ctx.window.picture_changed();
  if (st.tally) st.tally->begin_cluster();
  st.N_UzbS = 0;
  while (st.N_UzbS < ctx.p.MaxN_UsbS) {
    one_statistic(st, ctx);
    inc_u16(st.N_UzbS, "N_UzbS");
    ShowInt(ctx.window, Control::N_UzbSLabel, st.N_UzbS);
  }
}

}  // namespace

void excitation_setup(ExcitationState& st, const TSimParams& p) {
  st.N_UzbS = 0;
  st.N_Uzb = 0;
  st.agul_kol_uzb = 0;
  st.N_Kroku = 0;
  st.cul_col_sliadou = 0;
  ClearMap(st.karta_sliadou, p.L);
  st.walked_since_setup = false;
  st.krokS = TKrokS_Sp{};
  st.krokS.Build(p.MaxN_kroku);
  for (auto* series : {&st.S_uzb, &st.R2_uzb, &st.S_av, &st.R2_av}) {
    *series = std::make_unique<TDataS>();
    (*series)->Preset(p.MaxN_kroku, 0.0);
  }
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
  ctx.window.show_gauge(ctx.gauge);
  count_up(ctx.N_ClustS, Counter::clusters_of_lattice);
  if (ctx.gauge.max == 0) throw DivisionError("Division by zero: the gauge maximum is 0");
  ctx.window.set_application_title(" зроблена " + int_text(ctx.gauge.percent()) + " % ");
  ShowInt(ctx.window, Control::N_ClustSLabel, ctx.N_ClustS);
  excitations_on_cluster(st, ctx);
}
