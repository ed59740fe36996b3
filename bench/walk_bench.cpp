// The cost of an excitation walk step, next to the least a step can cost.
//
// Walks of 1000 steps on a cluster spanning an L x L lattice (L = 100, 300 and
// 400, the benchmark's argument): either every
// element of the lattice, or a percolation cluster grown by activating random
// elements until one cluster touches all four edges. "Walk" runs the program's
// walk (step list, series, trace map, and the erasing of the previous walk's
// marks before each walk, as the experiment does); "Draws" makes the same start
// draws, reseeds and direction draws on the same cluster, restarting on an early
// edge contact in the same way, and records nothing. The per_step counter
// divides the time by the 1000 steps of each finished walk.
//
// "LongWalk" makes walks of 10^3 .. 10^7 steps (the second argument) on
// percolation clusters of side 300 .. 4096 (the first), recorded on their step
// grid, with the clock standing still. Its per_step counter divides the time
// by the steps made, those of attempts begun again after an early edge
// contact included (one clock reading a step): it stays flat in the walk's
// length and in the lattice's side. `recorded` is the grid's size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "base/Clock.h"
#include "base/Grid.h"
#include "base/Random.h"
#include "excitation/Excitation.h"
#include "excitation/Walk.h"
#include "excitation/WalkCluster.h"
#include "lattice/EdgeFlags.h"
#include "lattice/Pole_U.h"
#include "runapi/SimParams.h"

namespace {

constexpr std::uint16_t kSteps = 1000;

struct Scene {
  std::unique_ptr<TPole> pole;
  const TKlast* pKlast = nullptr;
  TSimParams p;
};

std::unique_ptr<TPole> empty_lattice(int kSide) {
  auto pole = std::make_unique<TPole>(kSide, kSide);
  const auto BhM = std::make_unique<ByteMatrix>(kSide);
  pole->Fill(*BhM, kSide, 1);
  pole->LinkNeighbours();
  return pole;
}

Scene make_scene(bool whole_lattice, int kSide) {
  Scene s;
  s.pole = empty_lattice(kSide);
  if (whole_lattice) {
    for (int i = 1; i <= kSide; ++i)
      for (int j = 1; j <= kSide; ++j) s.pole->Activate(s.pole->element(i, j));
    s.pKlast = s.pole->element(1, 1).klast();
  } else {
    // Random activation with a fixed seed until one cluster spans the lattice.
    RandomGenerator rng([] { return 0u; });
    rng.set_state(20240601u);
    while (s.pKlast == nullptr) {
      const TAdz e =
          s.pole->element(static_cast<int>(rng.r(kSide)) + 1, static_cast<int>(rng.r(kSide)) + 1);
      if (e.klast() != nullptr) continue;
      s.pole->Activate(e);
      ++s.pole->kol_act_adz;
      TKlast* k = e.klast();
      SetEdgeFlags(*k, e.i(), e.j(), kSide);
      if (AllEdges(*k)) s.pKlast = k;
    }
  }
  s.p.L = kSide;
  s.p.Scale = 1;
  s.p.MaxN_kroku = kSteps;
  s.p.d_krok_i = 5;
  s.p.d_krok_j = 5;
  return s;
}

const Scene& scene(bool whole_lattice, int side) {
  static std::map<std::pair<bool, int>, Scene> made;
  const auto key = std::pair(whole_lattice, side);
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, make_scene(whole_lattice, side)).first;
  return it->second;
}

UtcMillisClock make_clock(bool real) {
  if (real) return utc_millisecond_of_day;
  return [] { return 43210000u; };
}

void report(benchmark::State& state, const Scene& s) {
  const auto steps = static_cast<double>(state.iterations()) * kSteps;
  // Shown as the time of one step ("25.1ns").
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["cluster"] = s.pKlast->N_adz;
}

void Walk(benchmark::State& state, bool whole_lattice, bool real_clock) {
  const Scene& s = scene(whole_lattice, static_cast<int>(state.range(0)));
  RandomGenerator rng(make_clock(real_clock));
  auto st = std::make_unique<ExcitationState>();
  excitation_setup(*st, s.p);
  const StopRequest stop;                        // checked at every step, as in a run
  const WalkCluster cluster(*s.pole, s.pKlast);  // copied once, as a run does for each cluster
  for (auto _ : state) {
    if (st->walked_since_setup) st->krokS.EraseMarks(kSteps, st->karta_sliadou);
    run_one_walk(*st, cluster, s.p, rng, &stop);
  }
  benchmark::DoNotOptimize(st->R2_uzb->value(kSteps - 1));
  report(state, s);
}

void LongWalk(benchmark::State& state) {
  const Scene& s = scene(false, static_cast<int>(state.range(0)));
  TSimParams p = s.p;
  p.MaxN_kroku = static_cast<std::uint32_t>(state.range(1));
  double readings = 0;
  RandomGenerator rng([&readings] {
    ++readings;
    return 43210000u;
  });
  auto st = std::make_unique<ExcitationState>();
  excitation_setup(*st, p);
  const StopRequest stop;
  const WalkCluster cluster(*s.pole, s.pKlast);
  for (auto _ : state) {
    if (st->walked_since_setup) st->krokS.EraseMarks(p.MaxN_kroku, st->karta_sliadou);
    run_one_walk(*st, cluster, p, rng, &stop);
  }
  benchmark::DoNotOptimize(st->R2_uzb->value(st->grid.size() - 1));
  state.counters["per_step"] =
      benchmark::Counter(readings, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["recorded"] = static_cast<double>(st->grid.size());
}

// The same draws and clock readings as the walk, with nothing recorded.
void Draws(benchmark::State& state, bool whole_lattice, bool real_clock) {
  const int kSide = static_cast<int>(state.range(0));
  const Scene& s = scene(whole_lattice, kSide);
  const TPole& pole = *s.pole;
  const TKlast* pKlast = s.pKlast;
  RandomGenerator rng(make_clock(real_clock));
  int i0 = 0;
  int j0 = 0;
  const auto start = [&]() -> TAdz {
    for (;;) {
      const int i = static_cast<int>(rng.r(kSide - 3)) + 2;
      const int j = static_cast<int>(rng.r(kSide - 3)) + 2;
      if (std::abs(i - i0) <= s.p.d_krok_i || std::abs(j - j0) <= s.p.d_krok_j) continue;
      const TAdz e = pole.element(i, j);
      if (!e || e.klast() != pKlast) continue;
      i0 = i;
      j0 = j;
      return e;
    }
  };
  for (auto _ : state) {
    TAdz here = start();
    for (int n = 0; n < kSteps;) {
      rng.reseed();
      TAdz next;
      do next = here.nb(static_cast<int>(rng.r(4)) + 1);
      while (!next || next.klast() != pKlast);
      here = next;
      ++n;
      if (n < kSteps &&
          (here.i() == 1 || here.i() == kSide || here.j() == 1 || here.j() == kSide)) {
        here = start();
        n = 0;
      }
    }
    benchmark::DoNotOptimize(here);
  }
  report(state, s);
}

BENCHMARK_CAPTURE(Walk, whole_lattice_real_clock, true, true)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draws, whole_lattice_real_clock, true, true)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Walk, percolation_cluster_real_clock, false, true)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draws, percolation_cluster_real_clock, false, true)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
// With the clock standing still the reseed costs almost nothing, which shows
// the recording's own share of a step.
BENCHMARK_CAPTURE(Walk, whole_lattice_still_clock, true, false)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draws, whole_lattice_still_clock, true, false)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Walk, percolation_cluster_still_clock, false, false)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Draws, percolation_cluster_still_clock, false, false)
    ->Arg(100)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMicrosecond);
// In the walk's length on the largest lattice, and in the side at 10^5 steps
// (a walk of 10^7 steps reaches the edge of a small lattice on nearly every
// start).
BENCHMARK(LongWalk)
    ->Args({4096, 1000})
    ->Args({4096, 100000})
    ->Args({4096, 10000000})
    ->Args({300, 100000})
    ->Args({1000, 100000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
