#include "percolation/Attempt.h"

#include <optional>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/RandomStream.h"
#include "base/Round.h"
#include "display/Colour.h"
#include "display/Views.h"
#include "lattice/EdgeFlags.h"
#include "percolation/ActivationOrder.h"
#include "percolation/ClusterMap.h"
#include "percolation/VerdictTexts.h"

namespace {

// The cells of the attempt are painted from its beginning to its end, which
// also comes when the attempt is cut short.
class PaintedAttempt {
 public:
  PaintedAttempt(CellPainting& canvas, int L) : canvas_(canvas) { canvas_.begin(L); }
  ~PaintedAttempt() { canvas_.end(); }
  PaintedAttempt(const PaintedAttempt&) = delete;
  PaintedAttempt& operator=(const PaintedAttempt&) = delete;

 private:
  CellPainting& canvas_;
};

struct Attempt {
  AttemptContext& ctx;
  CellPainting& canvas = ctx.pole.canvas();
  const bool paints = canvas.paints();
  const CellPainting::Ink white = canvas.ink(colours::kWhite);
  TKlast* pKlast = nullptr;
  std::uint8_t Pran_flag = 0;
  int i = 0;  // the position activated last
  int j = 0;
  // Under the streams generator: the order drawn from the attempt's stream.
  std::optional<ActivationOrder> order{};

  void save(const std::string& name) {
    if (ctx.snapshots != nullptr) ctx.snapshots->keep(name, canvas.image());
  }

  // Draws positions (i first, then j) until a passive element is found, paints
  // it white and activates it. The generator is reseeded once per activation.
  // Under the streams: one draw among the elements not yet active.
  TAdz activate_one() {
    if (order) return activate_drawn();
    const std::uint32_t L = ctx.p.L;
    ctx.rng.reseed();
    do {
      i = static_cast<int>(ctx.rng.r(L)) + 1;
      j = static_cast<int>(ctx.rng.r(L)) + 1;
    } while (!ctx.pole.passive_at(i, j));
    const TAdz e = ctx.pole.element(i, j);
    if (paints) canvas.paint(i, j, white);
    ctx.pole.Activate(e);
    ctx.window.picture_changed();
    return e;
  }

  TAdz activate_drawn() {
    const std::uint32_t site = order->next();
    const SiteNumbering& sites = ctx.pole.sites();
    i = sites.i_of(site);
    j = sites.j_of(site);
    const TAdz e(&ctx.pole, site);
    if (paints) canvas.paint(i, j, white);
    ctx.pole.Activate(e);
    ctx.window.picture_changed();
    return e;
  }

  void percolation_test() {
    SetEdgeFlags(*ctx.pole.element(i, j).klast(), i, j, ctx.p.L);
    if (AllEdges(*pKlast)) Pran_flag = 1;
  }

  void show(Control label, const char* text) { ctx.window.set_text(label, text); }
};

// What the walks of the attempt's accepted cluster work with: pKlast on the
// run's lattice, or the cluster `copied` from a lattice of its own, walked
// with `walks` under the streams.
ClusterContext cluster_context(AttemptContext& ctx, TKlast* pKlast, RandomStream* walks,
                               WalkCluster* copied) {
  return ClusterContext{.pole = ctx.pole,
                        .pKlast = pKlast,
                        .p = ctx.p,
                        .rng = ctx.rng,
                        .window = ctx.window,
                        .surface = ctx.surface,
                        .pKlast_map = ctx.pKlast_map,
                        .N_ClustS = ctx.N_ClustS,
                        .gauge = ctx.gauge,
                        .progress = ctx.progress,
                        .decimal_separator = ctx.decimal_separator,
                        .stop = ctx.stop,
                        .walks = walks,
                        .hand_over = ctx.hand_over,
                        .copied = copied};
}

// The verdict's labels: dots first, then each verdict given.
void show_verdict(Window& window, const AttemptVerdict& verdict) {
  for (Control label : {Control::Stan_Pran_Label, Control::Stan_by_Zver_El_Label,
                        Control::Stan_CCr_Label, Control::try_Ccr_Label})
    window.set_text(label, verdict_text::kThirtyDots);
  window.set_text(Control::Stan_Pran_Label, percolation_text(verdict));
  window.set_text(Control::Stan_CCr_Label, concentration_text(verdict));
  if (verdict.reaches_checking_elements)
    window.set_text(Control::Stan_by_Zver_El_Label, check_text(verdict));
}

// The last views of an attempt: its largest cluster in the colour of its
// verdict and its concentration.
void show_end(AttemptContext& ctx, std::uint8_t accepted) {
  const TSimParams& p = ctx.p;
  PKlastView(ctx.surface, ctx.pKlast_map, p.L, p.Scale,
             accepted == 1 ? colours::kRed : colours::kAqua);
  ctx.window.picture_changed();
  ctx.window.set_text(Control::try_Ccr_Label,
                      general_real_text(static_cast<double>(ctx.pole.kol_act_adz) / p.kol_adz_full,
                                        ctx.decimal_separator));
}

}  // namespace

std::uint8_t percolation_attempt(AttemptContext& ctx, AttemptOutcome* outcome) {
  Attempt a{ctx};
  TPole& pole = ctx.pole;
  const TSimParams& p = ctx.p;
  const auto elements = static_cast<std::int32_t>(pole.element_count());
  std::uint8_t accepted = 0;

  pole.kol_act_adz = 0;
  if (ctx.streams) {
    a.order.emplace(pole,
                    RandomStream(ctx.streams->seed, StreamKind::attempt, ctx.streams->number));
  }
  std::optional<PaintedAttempt> painted(std::in_place, a.canvas, p.L);
  a.save("kanc0");
  if (elements > 0) {
    const TAdz e = a.activate_one();
    ++pole.kol_act_adz;
    a.pKlast = e.klast();
    if (a.Pran_flag == 0) a.percolation_test();
  }
  int next_kanc = 1;
  // The element count bounds the loop as well: once every element is active
  // nothing is left to draw, and the attempt ends without percolation.
  while (pole.kol_act_adz <= p.da_kol_act_adz && a.Pran_flag == 0 && pole.kol_act_adz < elements) {
    stop_point(ctx.stop);
    TKlast* k = a.activate_one().klast();
    // A pKlast absorbed by this activation no longer exists (its slot reads
    // as empty): the merged cluster, which holds it, takes its place.
    if (k->N_adz > a.pKlast->N_adz || a.pKlast->N_adz == 0) a.pKlast = k;
    if (a.Pran_flag == 0) a.percolation_test();
    ++pole.kol_act_adz;
    if (passed_percent(pole.kol_act_adz, p.kol_adz_full, next_kanc)) {
      a.save("kanc" + int_text(next_kanc));
      ++next_kanc;
    }
  }

  // In 64 bits: a lattice beyond 400 x 400 activates more than 2^31 / 10000.
  const std::int64_t per_ten_thousand = std::int64_t{pole.kol_act_adz} * 10000;
  a.save("Pkanc" + int_text(Round(static_cast<double>(per_ten_thousand) / p.kol_adz_full)));
  painted.reset();

  clear_pKlast_map(ctx.pKlast_map, p, ctx.surface, ctx.BhM_reach);
  mark_pKlast_map(ctx.pKlast_map, pole, a.pKlast, p.L);

  const AttemptVerdict verdict =
      judge_attempt(a.Pran_flag == 1, pole.kol_act_adz, p.ad_kol_act_adz,
                    [&] { return check_line_test(ctx.chEl, pole, a.pKlast); });
  show_verdict(ctx.window, verdict);
  // Known before the walks, which a stop may cut short.
  if (outcome != nullptr) {
    outcome->percolated = a.Pran_flag == 1;
    outcome->pKlast = a.pKlast;
    outcome->verdict = concentration_text(verdict);
    outcome->check_verdict = check_text(verdict);
  }
  if (verdict.accepted) {
    std::optional<RandomStream> walks;
    if (ctx.streams)
      walks.emplace(ctx.streams->seed, StreamKind::cluster_walks, ctx.streams->number);
    ClusterContext cc = cluster_context(ctx, a.pKlast, walks ? &*walks : nullptr, nullptr);
    accepted_cluster(ctx.excitation, cc);
    accepted = 1;
  }

  show_end(ctx, accepted);
  return accepted;
}

ComputedAttempt compute_attempt(TPole& pole, const TSimParams& p, const CheckElements& chEl,
                                const AttemptStreams& streams, const StopRequest* stop,
                                const std::atomic<bool>* cancel) {
  ActivationOrder order(pole, RandomStream(streams.seed, StreamKind::attempt, streams.number));
  const SiteNumbering& sites = pole.sites();
  const auto elements = static_cast<std::int32_t>(order.left());
  ComputedAttempt computed;
  TKlast* pKlast = nullptr;
  bool percolated = false;
  // As Attempt::activate_drawn, without painting.
  const auto activate = [&] {
    const std::uint32_t site = order.next();
    const int i = sites.i_of(site);
    const int j = sites.j_of(site);
    const TAdz e(&pole, site);
    pole.Activate(e);
    TKlast* k = e.klast();
    if (pKlast == nullptr || k->N_adz > pKlast->N_adz || pKlast->N_adz == 0) pKlast = k;
    if (!percolated) {
      SetEdgeFlags(*k, i, j, p.L);
      percolated = AllEdges(*pKlast);
    }
  };
  pole.kol_act_adz = 0;
  if (elements > 0) {
    activate();
    ++pole.kol_act_adz;
  }
  while (pole.kol_act_adz <= p.da_kol_act_adz && !percolated && pole.kol_act_adz < elements) {
    stop_point(stop);
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw RunStopped();
    activate();
    ++pole.kol_act_adz;
  }
  computed.percolated = percolated;
  computed.kol_act_adz = pole.kol_act_adz;
  computed.verdict = judge_attempt(percolated, pole.kol_act_adz, p.ad_kol_act_adz,
                                   [&] { return check_line_test(chEl, pole, pKlast); });
  if (pKlast != nullptr) computed.cluster.emplace(pole, pKlast);
  return computed;
}

std::uint8_t commit_computed_attempt(AttemptContext& ctx, ComputedAttempt& computed,
                                     AttemptOutcome* outcome) {
  const TSimParams& p = ctx.p;
  ctx.pole.kol_act_adz = computed.kol_act_adz;
  clear_pKlast_map(ctx.pKlast_map, p, ctx.surface, ctx.BhM_reach);
  // As mark_pKlast_map, a row at a time.
  if (computed.cluster && p.L > 0) {
    ctx.pKlast_map.at(p.L, p.L);  // the whole square lies in the map
    for (int i = 1; i <= p.L; ++i) {
      const std::uint8_t* from = computed.cluster->row(i);
      std::uint8_t* to = &ctx.pKlast_map.at(i, 1);
      for (int j = 0; j < p.L; ++j)
        to[j] |= static_cast<std::uint8_t>((from[j] & WalkCluster::kMember) != 0);
    }
  }
  const AttemptVerdict& verdict = computed.verdict;
  show_verdict(ctx.window, verdict);
  if (outcome != nullptr) {
    outcome->percolated = computed.percolated;
    outcome->pKlast = nullptr;
    outcome->verdict = concentration_text(verdict);
    outcome->check_verdict = check_text(verdict);
  }
  std::uint8_t accepted = 0;
  if (verdict.accepted) {
    if (!computed.cluster || ctx.streams == std::nullopt || ctx.hand_over == nullptr)
      throw InternalError("an attempt computed apart hands its cluster over under the streams");
    RandomStream walks(ctx.streams->seed, StreamKind::cluster_walks, ctx.streams->number);
    ClusterContext cc = cluster_context(ctx, nullptr, &walks, &*computed.cluster);
    accepted_cluster(ctx.excitation, cc);
    accepted = 1;
  }
  show_end(ctx, accepted);
  return accepted;
}
