// The cost of a draw: the window's generator (base/Random.h) next to
// the independent streams that runs beyond its limits draw from
// (base/RandomStream.h).
//
// Each iteration makes 1024 draws and adds them up, as a walk consumes its
// direction draws one after another; the per_draw counter divides the time
// by the draws. "Uniform" draws uniform in 0..n-1 for the n given (4: a walk
// step's direction; 400: a position on the window's largest lattice side);
// "Make" makes a fresh stream and takes its first word, the cost paid once for
// each lattice, attempt and cluster.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/Philox.h"
#include "base/Random.h"
#include "base/RandomStream.h"

namespace {

constexpr int kDraws = 1024;

void set_per_draw(benchmark::State& state, int draws_per_iteration) {
  state.counters["per_draw"] =
      benchmark::Counter(draws_per_iteration, benchmark::Counter::kIsIterationInvariantRate |
                                                  benchmark::Counter::kInvert);
}

template <std::uint32_t N>
void BM_WindowGeneratorUniform(benchmark::State& state) {
  RandomGenerator g([] { return 0u; });
  g.set_state(20240601u);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += g.r(N);
    benchmark::DoNotOptimize(sum);
  }
  set_per_draw(state, kDraws);
}
BENCHMARK(BM_WindowGeneratorUniform<4>);
BENCHMARK(BM_WindowGeneratorUniform<400>);

template <std::uint32_t N>
void BM_StreamUniform(benchmark::State& state) {
  RandomStream s(20240601u, StreamKind::cluster_walks, 7);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += s.uniform(N);
    benchmark::DoNotOptimize(sum);
  }
  set_per_draw(state, kDraws);
}
BENCHMARK(BM_StreamUniform<4>);
BENCHMARK(BM_StreamUniform<400>);

void BM_StreamU32(benchmark::State& state) {
  RandomStream s(20240601u, StreamKind::cluster_walks, 7);
  for (auto _ : state) {
    std::uint32_t sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += s.u32();
    benchmark::DoNotOptimize(sum);
  }
  set_per_draw(state, kDraws);
}
BENCHMARK(BM_StreamU32);

void BM_StreamUniform01(benchmark::State& state) {
  RandomStream s(20240601u, StreamKind::cluster_walks, 7);
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += s.uniform01();
    benchmark::DoNotOptimize(sum);
  }
  set_per_draw(state, kDraws);
}
BENCHMARK(BM_StreamUniform01);

void BM_StreamMake(benchmark::State& state) {
  std::uint64_t number = 0;
  for (auto _ : state) {
    RandomStream s(20240601u, StreamKind::cluster_walks, number++);
    benchmark::DoNotOptimize(s.u32());
  }
}
BENCHMARK(BM_StreamMake);

}  // namespace

BENCHMARK_MAIN();
