// The cost of a walk step under the two generators, next to the least a step
// under the streams can cost.
//
// Walks of 1000 steps on a percolation cluster spanning an L x L lattice
// (L = 100, 300 and 1000, the argument), grown by activating random elements
// until one cluster touches all four edges. Specified: the program's walk on
// the specified generator and the real clock, a reseed and draws until an
// allowed direction at every step. Streams: the program's walk on a stream of
// its own, one draw among the allowed directions at every step. Both record
// the whole walk (step list, series, trace map) and erase the previous walk's
// marks before each walk, as the experiment does. Floor: per step only what a
// step under the streams cannot do without: the neighbour test
// (TPole::neighbours_in), one draw among the allowed directions, the move and
// the trace mark; no step list, no series, no edge test, no stop check. The
// per_step counter divides the time by the steps made.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "base/Clock.h"
#include "base/Grid.h"
#include "base/Random.h"
#include "base/RandomStream.h"
#include "excitation/Excitation.h"
#include "excitation/Walk.h"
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

Scene make_scene(int side) {
  Scene s;
  s.pole = std::make_unique<TPole>(side, side);
  const auto BhM = std::make_unique<ByteMatrix>(side);
  s.pole->Fill(*BhM, side, 1);
  RandomStream stream(1, StreamKind::attempt, static_cast<std::uint64_t>(side));
  while (s.pKlast == nullptr) {
    const TAdz e = s.pole->element(static_cast<int>(stream.uniform(side)) + 1,
                                   static_cast<int>(stream.uniform(side)) + 1);
    if (e.klast() != nullptr) continue;
    s.pole->Activate(e);
    ++s.pole->kol_act_adz;
    TKlast* k = e.klast();
    SetEdgeFlags(*k, e.i(), e.j(), side);
    if (AllEdges(*k)) s.pKlast = k;
  }
  s.p.L = static_cast<std::uint16_t>(side);
  s.p.Scale = 1;
  s.p.MaxN_kroku = kSteps;
  s.p.d_krok_i = 5;
  s.p.d_krok_j = 5;
  return s;
}

const Scene& scene(int side) {
  static std::map<int, Scene> made;
  auto it = made.find(side);
  if (it == made.end()) it = made.emplace(side, make_scene(side)).first;
  return it->second;
}

void report(benchmark::State& state, double steps) {
  state.counters["per_step"] =
      benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class Draws>
void walks(benchmark::State& state, Draws& draws) {
  const Scene& s = scene(static_cast<int>(state.range(0)));
  auto st = std::make_unique<ExcitationState>();
  excitation_setup(*st, s.p);
  const StopRequest stop;  // checked at every step, as in a run
  // The walks read the cluster's copy, made once a cluster as in a run.
  const WalkCluster cluster(*s.pole, s.pKlast);
  for (auto _ : state) {
    if (st->walked_since_setup) st->krokS.EraseMarks(kSteps, st->karta_sliadou);
    run_one_walk(*st, cluster, s.p, draws, &stop);
  }
  benchmark::DoNotOptimize(st->R2_uzb->value(kSteps - 1));
  report(state, static_cast<double>(state.iterations()) * kSteps);
}

void BM_StepSpecified(benchmark::State& state) {
  RandomGenerator rng(utc_millisecond_of_day);
  walks(state, rng);
}

void BM_StepStreams(benchmark::State& state) {
  RandomStream stream(20261218, StreamKind::cluster_walks, 0);
  walks(state, stream);
}

void BM_StepFloor(benchmark::State& state) {
  const Scene& s = scene(static_cast<int>(state.range(0)));
  const TPole& pole = *s.pole;
  const NeighbourSteps neighbour(pole.sites().stride());
  // The allowed directions' count and each of them, by the bits of allowed
  // (a table: std::popcount is a library call without the popcnt instruction).
  std::array<std::uint32_t, 16> count{};
  std::array<std::array<std::uint8_t, 4>, 16> nth{};
  for (std::uint32_t bits = 0; bits < 16; ++bits)
    for (std::uint32_t d = 0; d < 4; ++d)
      if ((bits >> d & 1u) != 0) nth[bits][count[bits]++] = static_cast<std::uint8_t>(d + 1);
  std::vector<std::uint8_t> marks(pole.sites().sites());
  RandomStream stream(20261218, StreamKind::cluster_walks, 0);
  const std::uint32_t start = pole.list_head(s.pKlast).adz().site();
  for (auto _ : state) {
    std::uint32_t site = start;
    for (int n = 0; n < kSteps; ++n) {
      const std::uint32_t allowed = pole.neighbours_in(site, s.pKlast);
      const std::uint32_t d = nth[allowed][stream.uniform(count[allowed])];
      site += static_cast<std::uint32_t>(neighbour.step[d]);
      marks[site] = 1;
    }
    benchmark::DoNotOptimize(site);
  }
  benchmark::DoNotOptimize(marks.data());
  report(state, static_cast<double>(state.iterations()) * kSteps);
}

BENCHMARK(BM_StepSpecified)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepStreams)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepFloor)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
