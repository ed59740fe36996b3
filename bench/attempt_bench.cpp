// One percolation attempt on a 400 x 400 lattice without holes, with and
// without its images, next to a minimal union-find loop that activates the
// same positions in the same order and stops on the same four-edge test of
// the largest cluster.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "DefaultsWindow.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "excitation/Excitation.h"
#include "percolation/Attempt.h"

namespace {

constexpr int kSide = 400;

struct Setup {
  Setup() {
    p.L = p.kol_hole_side = kSide;
    p.h_l = 1;
    p.Scale = 1;
    p.kol_adz_full = kSide * kSide;
    p.ad_kol_act_adz =
        static_cast<std::int32_t>(Round((to_real48(0.65) - to_real48(0.08)) * p.kol_adz_full));
    p.da_kol_act_adz =
        static_cast<std::int32_t>(Round((to_real48(0.65) + to_real48(0.08)) * p.kol_adz_full));
    p.MaxN_kroku = 1;  // no walks: the attempt alone is measured
    excitation_setup(excitation, p);
    surface.ensure_side(kSide + 1);
    pole = std::make_unique<TPole>(kSide, kSide);
    pole->SetCanvas(&surface, 1);
    BhM = std::make_unique<ByteMatrix>();
    BhM_reach = std::make_unique<ByteMatrix>();
    pKlast_map = std::make_unique<ByteMatrix>();
    BhM_reach->fill_square(kSide, 2);
    pole->Fill(*BhM, kSide, 1);
    pole->LinkNeighbours();
    chEl.emplace(build_check_elements(kSide, 3, 100, 4, 33, 150));
  }
  TSimParams p;
  ExcitationState excitation;
  Surface surface;
  std::unique_ptr<TPole> pole;
  std::unique_ptr<ByteMatrix> BhM, BhM_reach, pKlast_map;
  std::optional<CheckElements> chEl;
  DefaultsWindow window;
  RandomGenerator rng{utc_millisecond_of_day};
  std::uint16_t N_ClustS = 0;
  Gauge gauge;
};

void run_attempts(benchmark::State& state, bool images, bool painting = true) {
  const auto dir = std::filesystem::temp_directory_path() / "percsim-attempt-bench";
  std::filesystem::create_directories(dir);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  Setup s;
  if (!painting) s.pole->SetCanvas(nullptr, 1);  // merges repaint nothing
  std::int64_t activations = 0;
  for (auto _ : state) {
    AttemptContext ctx{.pole = *s.pole,
                       .p = s.p,
                       .rng = s.rng,
                       .window = s.window,
                       .surface = s.surface,
                       .chEl = *s.chEl,
                       .pKlast_map = *s.pKlast_map,
                       .BhM_reach = *s.BhM_reach,
                       .excitation = s.excitation,
                       .N_ClustS = s.N_ClustS,
                       .gauge = s.gauge,
                       .decimal_separator = '.',
                       .save_images = images};
    benchmark::DoNotOptimize(percolation_attempt(ctx));
    activations += s.pole->kol_act_adz;
    state.PauseTiming();
    s.pole->ClearClusters();
    state.ResumeTiming();
  }
  state.counters["activations"] =
      benchmark::Counter(static_cast<double>(activations), benchmark::Counter::kAvgIterations);
  state.counters["ns_per_activation"] = benchmark::Counter(
      static_cast<double>(activations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

void BM_AttemptWithoutImages(benchmark::State& state) {
  run_attempts(state, false);
}
void BM_AttemptWithImages(benchmark::State& state) {
  run_attempts(state, true);
}
// Where the time goes: the same attempt without the merges' repainting.
void BM_AttemptWithoutImagesOrRepainting(benchmark::State& state) {
  run_attempts(state, false, false);
}

// Weighted union with path compression over the same activation order.
void BM_UnionFindLoop(benchmark::State& state) {
  const int n = kSide * kSide;
  const std::int32_t da = static_cast<std::int32_t>(Round((to_real48(0.65) + to_real48(0.08)) * n));
  std::vector<int> parent(n), size(n);
  std::vector<std::uint8_t> active(n), edges(n);
  RandomGenerator rng(utc_millisecond_of_day);
  std::int64_t activations = 0;
  for (auto _ : state) {
    std::fill(active.begin(), active.end(), 0);
    const auto find = [&](int x) {
      while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
      }
      return x;
    };
    int largest = -1;
    std::int32_t count = 0;
    bool percolated = false;
    while (count <= da && !percolated) {
      rng.reseed();
      int i, j;
      do {
        i = static_cast<int>(rng.r(kSide));
        j = static_cast<int>(rng.r(kSide));
      } while (active[i * kSide + j]);
      const int e = i * kSide + j;
      active[e] = 1;
      parent[e] = e;
      size[e] = 1;
      edges[e] = static_cast<std::uint8_t>((i == 0) | (i == kSide - 1) << 1 | (j == 0) << 2 |
                                           (j == kSide - 1) << 3);
      int root = e;
      const int nbs[4] = {i + 1 < kSide ? e + kSide : -1, i > 0 ? e - kSide : -1,
                          j > 0 ? e - 1 : -1, j + 1 < kSide ? e + 1 : -1};
      for (int nb : nbs) {
        if (nb < 0 || !active[nb]) continue;
        int other = find(nb);
        if (other == root) continue;
        if (size[root] < size[other]) std::swap(root, other);
        parent[other] = root;
        size[root] += size[other];
        edges[root] |= edges[other];
      }
      if (largest < 0 || size[root] > size[find(largest)]) largest = root;
      largest = find(largest);
      percolated = edges[largest] == 15;
      ++count;
    }
    activations += count;
    benchmark::DoNotOptimize(percolated);
  }
  state.counters["ns_per_activation"] = benchmark::Counter(
      static_cast<double>(activations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_AttemptWithoutImages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AttemptWithImages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AttemptWithoutImagesOrRepainting)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UnionFindLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
