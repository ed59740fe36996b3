// The cost of a percolation attempt per activation, on L x L lattices without
// holes, next to the floor that the attempt's rules allow; and the cost of
// writing the images an attempt keeps, and of encoding and saving one image.
//
// Attempt: the program's whole attempt, with the default concentration window
// and checking elements scaled to L, on the real clock, in the ways a run
// makes it: WithoutImages as the command-line companion with --images none or
// final (no cell painted), WithImages as the companion with its default
// images (the cells kept as codes, the images kept in a snapshot store, not
// written), Shown as the window without and with images (the cells painted on
// the picture). Clearing the clusters between attempts is not timed. Floor:
// see BM_FloorLoop below. The counter ns_per_activation divides the CPU time by
// the activations made.
//
// Under the two generators: BM_AttemptWithoutImages is the attempt under the
// specified generator, BM_AttemptStreams the same attempt under the streams
// (each attempt a stream of its own), and BM_UnionFindReference the same
// activations made by an independent union-find (see there): the yardstick of
// both.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "DefaultsWindow.h"
#include "base/Clock.h"
#include "base/Random.h"
#include "base/RandomStream.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "display/BmpEncoder.h"
#include "display/SnapshotStore.h"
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
    BhM = std::make_unique<ByteMatrix>(L);
    BhM_reach = std::make_unique<ByteMatrix>(L);
    pKlast_map = std::make_unique<ByteMatrix>(L);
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

  // One attempt's context over this lattice, keeping its images in
  // `snapshots` (none when null).
  AttemptContext context(SnapshotStore* snapshots) {
    return AttemptContext{.pole = *pole,
                          .p = p,
                          .rng = rng,
                          .window = window,
                          .surface = surface,
                          .chEl = *chEl,
                          .pKlast_map = *pKlast_map,
                          .BhM_reach = *BhM_reach,
                          .excitation = excitation,
                          .N_ClustS = N_ClustS,
                          .gauge = gauge,
                          .progress = progress,
                          .decimal_separator = '.',
                          .snapshots = snapshots};
  }
};

void report_activations(benchmark::State& state, std::int64_t activations) {
  state.counters["activations"] =
      benchmark::Counter(static_cast<double>(activations), benchmark::Counter::kAvgIterations);
  state.counters["ns_per_activation"] = benchmark::Counter(
      static_cast<double>(activations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void run_attempts(benchmark::State& state, int L, bool images, bool shown) {
  const BenchDir dir;
  Setup s(L);
  s.pole->SetCanvas(&s.surface, 1, shown, images);
  s.surface.set_drawing(shown);  // as the run draws it between its blank pictures
  SnapshotStore snapshots;
  std::int64_t activations = 0;
  for (auto _ : state) {
    AttemptContext ctx = s.context(images ? &snapshots : nullptr);
    benchmark::DoNotOptimize(percolation_attempt(ctx));
    activations += s.pole->kol_act_adz;
    state.PauseTiming();
    s.pole->ClearClusters();
    state.ResumeTiming();
  }
  report_activations(state, activations);
}

// The attempt under the streams generator: every attempt draws its
// activation order from a stream of its own.
void BM_AttemptStreams(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  s.pole->SetCanvas(&s.surface, 1, false, false);
  s.surface.set_drawing(false);
  std::int64_t activations = 0;
  std::uint64_t number = 0;
  for (auto _ : state) {
    AttemptContext ctx = s.context(nullptr);
    ctx.streams = AttemptStreams{20261218, number++};
    benchmark::DoNotOptimize(percolation_attempt(ctx));
    activations += s.pole->kol_act_adz;
    state.PauseTiming();
    s.pole->ClearClusters();
    state.ResumeTiming();
  }
  report_activations(state, activations);
}

// The reference: an independent union-find in the manner of Newman and Ziff.
// The sites of an L x L lattice with open boundaries are activated in a
// uniformly random order (a Fisher-Yates exchange drawn from a stream at each
// activation); a new site joins its active neighbours' clusters by weighted
// union (the larger root survives) with path compression, each root keeping
// which of the four edges its cluster touches. It stops as the attempt
// stops: when the new site's cluster touches all four edges, or the active
// count passes the upper bound of the default window. Setting up the
// permutation and clearing the sites of each attempt are timed, as the
// attempt's copy of its element order is.
class UnionFindReference {
 public:
  explicit UnionFindReference(int L)
      : L_(L),
        elements_(L * L),
        da_(upper_bound(elements_)),
        parent_(static_cast<std::size_t>(elements_)),
        size_(parent_.size()),
        edges_(parent_.size()),
        order_(parent_.size()) {}

  [[gnu::noinline]] std::int32_t attempt(std::uint64_t number) {
    RandomStream stream(20261218, StreamKind::attempt, number);
    std::fill(size_.begin(), size_.end(), 0);  // 0: not active
    for (std::int32_t s = 0; s < elements_; ++s) order_[static_cast<std::size_t>(s)] = s;
    std::int32_t count = 0;
    bool spanning = false;
    while (count <= da_ && !spanning && count < elements_) {
      const std::uint32_t k = static_cast<std::uint32_t>(count) +
                              stream.uniform(static_cast<std::uint32_t>(elements_ - count));
      std::swap(order_[static_cast<std::size_t>(count)], order_[k]);
      const std::int32_t e = order_[static_cast<std::size_t>(count)];
      const int i = e / L_;
      const int j = e % L_;
      parent_[e] = e;
      size_[e] = 1;
      edges_[e] = static_cast<std::uint8_t>((i == 0) | (i == L_ - 1) << 1 | (j == 0) << 2 |
                                            (j == L_ - 1) << 3);
      std::int32_t r = e;
      const auto join = [&](std::int32_t n) {
        if (size_[n] == 0) return;
        std::int32_t other = find(n);
        if (other == r) return;
        if (size_[r] < size_[other]) std::swap(r, other);
        parent_[other] = r;
        size_[r] += size_[other];
        edges_[r] |= edges_[other];
      };
      if (i + 1 < L_) join(e + L_);
      if (i > 0) join(e - L_);
      if (j > 0) join(e - 1);
      if (j + 1 < L_) join(e + 1);
      spanning = edges_[r] == 0xF;
      ++count;
    }
    benchmark::DoNotOptimize(spanning);
    return count;
  }

 private:
  std::int32_t find(std::int32_t x) {
    std::int32_t root = x;
    while (parent_[root] != root) root = parent_[root];
    while (parent_[x] != root) {
      const std::int32_t next = parent_[x];
      parent_[x] = root;
      x = next;
    }
    return root;
  }

  int L_;
  std::int32_t elements_;
  std::int32_t da_;
  std::vector<std::int32_t> parent_;
  std::vector<std::int32_t> size_;
  std::vector<std::uint8_t> edges_;
  std::vector<std::int32_t> order_;
};

void BM_UnionFindReference(benchmark::State& state) {
  UnionFindReference reference(static_cast<int>(state.range(0)));
  std::int64_t activations = 0;
  std::uint64_t number = 0;
  for (auto _ : state) activations += reference.attempt(number++);
  report_activations(state, activations);
}

void BM_AttemptWithoutImages(benchmark::State& state) {
  run_attempts(state, static_cast<int>(state.range(0)), false, false);
}
void BM_AttemptWithImages(benchmark::State& state) {
  run_attempts(state, static_cast<int>(state.range(0)), true, false);
}
void BM_AttemptShownWithoutImages(benchmark::State& state) {
  run_attempts(state, static_cast<int>(state.range(0)), false, true);
}
void BM_AttemptShownWithImages(benchmark::State& state) {
  run_attempts(state, static_cast<int>(state.range(0)), true, true);
}

// Writing the images one attempt on a 400 x 400 lattice keeps, as a run does
// once it is over: each drawn from its codes, encoded and written.
void BM_WriteKeptImages(benchmark::State& state) {
  const BenchDir dir;
  Setup s(400);
  s.pole->SetCanvas(&s.surface, 1, false, true);
  SnapshotStore snapshots;
  std::size_t images = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AttemptContext ctx = s.context(&snapshots);
    percolation_attempt(ctx);
    s.pole->ClearClusters();
    images += snapshots.size();
    state.ResumeTiming();
    snapshots.flush({}, {});
  }
  state.counters["images"] =
      benchmark::Counter(static_cast<double>(images), benchmark::Counter::kAvgIterations);
  state.counters["per_image"] = benchmark::Counter(
      static_cast<double>(images), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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
class FloorLattice {
 public:
  explicit FloorLattice(int L)
      : L_(L),
        stride_(L + 2),  // a border of sites without elements
        elements_(L * L),
        da_(upper_bound(elements_)),
        parent_(static_cast<std::size_t>(stride_) * stride_),
        root_(parent_.size()),
        active_(parent_.size()) {}

  // One attempt; returns the activations it made. Kept apart from the
  // benchmark's loop so that a profile can tell its cost.
  [[gnu::noinline]] std::int32_t attempt() {
    std::fill(active_.begin(), active_.end(), 0);
    std::int32_t largest = -1;
    std::int32_t count = 0;
    bool percolated = false;
    while (count <= da_ && !percolated && count < elements_) {
      rng_.reseed();
      int i, j;
      do {
        i = static_cast<int>(rng_.r(static_cast<std::uint32_t>(L_))) + 1;
        j = static_cast<int>(rng_.r(static_cast<std::uint32_t>(L_))) + 1;
      } while (active_[static_cast<std::size_t>(i * stride_ + j)]);
      const std::int32_t e = i * stride_ + j;
      active_[e] = 1;
      parent_[e] = e;
      root_[e] = Root{1, 0, 0, 0, 0};
      std::int32_t r = e;
      for (const std::int32_t n : {e + stride_, e - stride_, e - 1, e + 1}) {
        if (!active_[n]) continue;
        std::int32_t other = find(n);
        if (other == r) continue;
        if (root_[r].N_adz < root_[other].N_adz) std::swap(r, other);
        parent_[other] = r;
        root_[r].N_adz += root_[other].N_adz;
        root_[r].edge_right |= root_[other].edge_right;
        root_[r].edge_left |= root_[other].edge_left;
        root_[r].edge_top |= root_[other].edge_top;
        root_[r].edge_bottom |= root_[other].edge_bottom;
      }
      Root& k = root_[r];
      SetEdgeFlags(k, i, j, L_);
      if (largest >= 0) largest = find(largest);
      if (largest < 0 || root_[r].N_adz > root_[largest].N_adz) largest = r;
      percolated = AllEdges(root_[largest]);
      ++count;
    }
    benchmark::DoNotOptimize(percolated);
    return count;
  }

 private:
  struct Root {
    std::int32_t N_adz;
    std::uint8_t edge_right, edge_left, edge_top, edge_bottom;
  };
  std::int32_t find(std::int32_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }

  int L_;
  int stride_;
  std::int32_t elements_;
  std::int32_t da_;
  std::vector<std::int32_t> parent_;
  std::vector<Root> root_;
  std::vector<std::uint8_t> active_;
  RandomGenerator rng_{utc_millisecond_of_day};
};

void BM_FloorLoop(benchmark::State& state) {
  FloorLattice floor(static_cast<int>(state.range(0)));
  std::int64_t activations = 0;
  for (auto _ : state) activations += floor.attempt();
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

// Beyond the window's 400 x 400: the companion's lattices up to 4096 x 4096.
BENCHMARK(BM_AttemptWithoutImages)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(400)
    ->Arg(1000)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_AttemptStreams)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_UnionFindReference)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(4096)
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
BENCHMARK(BM_AttemptShownWithoutImages)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AttemptShownWithImages)->Arg(400)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WriteKeptImages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSnapshot)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
