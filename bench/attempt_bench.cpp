// The cost of a percolation attempt per activation, on L x L lattices without
// holes, next to the floor that the attempt's rules allow; and the cost of
// encoding and saving one image of the lattice.
//
// Attempt: the program's whole attempt, with the default concentration window
// and checking elements scaled to L, on the real clock. The images (kanc0,
// kanc + n, Pkanc) are written only by AttemptWithImages; the merges repaint
// the picture in every case but AttemptWithoutImagesOrRepainting. Clearing the
// clusters between attempts is not timed. Floor: see BM_FloorLoop below. The
// counter ns_per_activation divides the CPU time by the activations made.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "DefaultsWindow.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "display/BmpEncoder.h"
#include "display/UF_Save.h"
#include "excitation/Excitation.h"
#include "lattice/EdgeFlags.h"
#include "percolation/Attempt.h"

namespace {

// The default concentration window, 0.65 +- 0.08, on a lattice of n elements.
std::int32_t upper_bound(std::int32_t n) {
  return static_cast<std::int32_t>(Round((to_real48(0.65) + to_real48(0.08)) * n));
}
std::int32_t lower_bound(std::int32_t n) {
  return static_cast<std::int32_t>(Round((to_real48(0.65) - to_real48(0.08)) * n));
}

// A working directory of its own for the life of the object.
class BenchDir {
 public:
  BenchDir() : old_(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~BenchDir() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;

 private:
  std::filesystem::path old_;
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() / "percsim-attempt-bench";
};

struct Setup {
  explicit Setup(int L) {
    p.L = p.kol_hole_side = static_cast<std::uint16_t>(L);
    p.h_l = 1;
    p.Scale = 1;
    p.kol_adz_full = L * L;
    p.ad_kol_act_adz = lower_bound(p.kol_adz_full);
    p.da_kol_act_adz = upper_bound(p.kol_adz_full);
    p.MaxN_kroku = 1;  // no walks: the attempt alone is measured
    excitation_setup(excitation, p);
    surface.ensure_side(L + 1);
    pole = std::make_unique<TPole>(p.L, p.L);
    pole->SetCanvas(&surface, 1);
    BhM = std::make_unique<ByteMatrix>();
    BhM_reach = std::make_unique<ByteMatrix>();
    pKlast_map = std::make_unique<ByteMatrix>();
    BhM_reach->fill_square(L, 2);
    pole->Fill(*BhM, L, 1);
    pole->LinkNeighbours();
    chEl.emplace(build_check_elements(L, 3, static_cast<std::uint16_t>(L / 4), 4,
                                      static_cast<std::uint16_t>(L / 12), 3 * L / 8));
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
  ProgressBoard progress;
};

void report_activations(benchmark::State& state, std::int64_t activations) {
  state.counters["activations"] =
      benchmark::Counter(static_cast<double>(activations), benchmark::Counter::kAvgIterations);
  state.counters["ns_per_activation"] = benchmark::Counter(
      static_cast<double>(activations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void run_attempts(benchmark::State& state, int L, bool images, bool painting) {
  const BenchDir dir;
  Setup s(L);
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
                       .progress = s.progress,
                       .decimal_separator = '.',
                       .save_images = images};
    benchmark::DoNotOptimize(percolation_attempt(ctx));
    activations += s.pole->kol_act_adz;
    state.PauseTiming();
    s.pole->ClearClusters();
    state.ResumeTiming();
  }
  report_activations(state, activations);
}

void BM_AttemptWithoutImages(benchmark::State& state) {
  run_attempts(state, static_cast<int>(state.range(0)), false, true);
}
void BM_AttemptWithImages(benchmark::State& state) {
  run_attempts(state, static_cast<int>(state.range(0)), true, true);
}
// Where the time goes: the same attempt without the merges' repainting.
void BM_AttemptWithoutImagesOrRepainting(benchmark::State& state) {
  run_attempts(state, static_cast<int>(state.range(0)), false, false);
}

// The floor: the least an attempt's rules allow. Each attempt clears one
// byte a site; then, per activation, it reseeds the same generator from the
// same real clock as the attempt (one clock read) and draws i = r(L) + 1 and
// j = r(L) + 1 until the site is passive, exactly as the attempt draws. The new
// element joins the clusters of its active neighbours (directions 1 to 4) by
// union by size with path halving, the larger root surviving; there are no
// element lists, no cluster set and no picture. The edge flags of the new
// element's cluster are set from its position with the attempt's rule
// (lattice/EdgeFlags.h); the largest cluster is kept as the attempt keeps
// pKlast: followed to its root when the activation absorbed it, replaced by
// the new element's cluster when that is strictly larger. The loop stops when
// the largest cluster has all four edge flags, when the active count passes
// the upper bound of the default window (0.65 + 0.08), or when no passive
// element is left. Nothing else: no painting, no images, no map, no verdict.
void BM_FloorLoop(benchmark::State& state) {
  const int L = static_cast<int>(state.range(0));
  const int stride = L + 2;  // a border of sites without elements
  const std::int32_t elements = L * L;
  const std::int32_t da = upper_bound(elements);
  struct Root {
    std::int32_t N_adz;
    std::uint8_t edge_right, edge_left, edge_top, edge_bottom;
  };
  std::vector<std::int32_t> parent(static_cast<std::size_t>(stride) * stride);
  std::vector<Root> root(parent.size());
  std::vector<std::uint8_t> active(parent.size());
  RandomGenerator rng(utc_millisecond_of_day);
  const auto find = [&](std::int32_t x) {
    while (parent[x] != x) {
      parent[x] = parent[parent[x]];
      x = parent[x];
    }
    return x;
  };
  std::int64_t activations = 0;
  for (auto _ : state) {
    std::fill(active.begin(), active.end(), 0);
    std::int32_t largest = -1;
    std::int32_t count = 0;
    bool percolated = false;
    while (count <= da && !percolated && count < elements) {
      rng.reseed();
      int i, j;
      do {
        i = static_cast<int>(rng.r(static_cast<std::uint32_t>(L))) + 1;
        j = static_cast<int>(rng.r(static_cast<std::uint32_t>(L))) + 1;
      } while (active[static_cast<std::size_t>(i * stride + j)]);
      const std::int32_t e = i * stride + j;
      active[e] = 1;
      parent[e] = e;
      root[e] = Root{1, 0, 0, 0, 0};
      std::int32_t r = e;
      for (const std::int32_t n : {e + stride, e - stride, e - 1, e + 1}) {
        if (!active[n]) continue;
        std::int32_t other = find(n);
        if (other == r) continue;
        if (root[r].N_adz < root[other].N_adz) std::swap(r, other);
        parent[other] = r;
        root[r].N_adz += root[other].N_adz;
        root[r].edge_right |= root[other].edge_right;
        root[r].edge_left |= root[other].edge_left;
        root[r].edge_top |= root[other].edge_top;
        root[r].edge_bottom |= root[other].edge_bottom;
      }
      Root& k = root[r];
      SetEdgeFlags(k, i, j, L);
      if (largest >= 0) largest = find(largest);
      if (largest < 0 || root[r].N_adz > root[largest].N_adz) largest = r;
      percolated = AllEdges(root[largest]);
      ++count;
    }
    activations += count;
    benchmark::DoNotOptimize(percolated);
  }
  report_activations(state, activations);
}

// One image of the 400 x 400 lattice as the run saves it (401 x 401 pixels
// with row and column 0): encoded alone, and encoded and written to a file.
void BM_EncodeBmp(benchmark::State& state) {
  Setup s(400);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeBmp(s.surface, 401, 401).bytes);
}
void BM_SaveSnapshot(benchmark::State& state) {
  const BenchDir dir;
  Setup s(400);
  for (auto _ : state) SaveSnapshot(401, 401, s.surface, "kanc1");
}

}  // namespace

BENCHMARK(BM_AttemptWithoutImages)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_FloorLoop)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_AttemptWithImages)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AttemptWithoutImagesOrRepainting)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSnapshot)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
