// A whole run with the panel defaults and no pause, on a clock that stands
// still, so that its attempts are the same on every run: wall time ("Time"),
// CPU time ("CPU"), and the memory the process holds after the first and after
// the last percolation attempt (a run must not grow from one attempt to the
// next) and at its peak (peak_rss_kB, getrusage's ru_maxrss).
//
// WalkHeavyRun: a run spent in its walks, as the command-line companion makes
// it with --images none: L0 300, 9 clusters, 2000 walks of 5000 steps on each,
// seeded (the clock stands still) or on the real clock; per_step divides the
// CPU time by the steps walked.
//
// StreamsWalkHeavyRun/N: a run under the streams on N threads (the argument),
// L0 300, 20 clusters, 10 statistics of 100 walks of 10000 steps each;
// --threads 2 against --threads 1 is the gain of the walks in parallel.
// StreamsWalkHeavyRunFewWalks/1: the same run with one walk a statistic, the
// time the run's thread spends outside the walks (its serial part).
//
// StreamsAttemptHeavyRun/N: a run under the streams on N threads spent in its
// percolation attempts: L0 300, 1000 clusters of no walk on one source
// lattice, some 2000 attempts; --threads 2 against --threads 1 is the gain of
// the attempts made ahead of their turn.
//
// Every run also reports its end: end_s, the wall time from its last attempt
// (the last cluster's walks, on a walk-heavy run) to the return of the run,
// result files and record written, and end_share, that time over the run's.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DefaultsWindow.h"
#include "shell/TypedRun.h"
#include "shell/Unit1.h"

namespace {

// The resident set of the process in kilobytes.
long resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// A whole run with the panel defaults, with the edits given in `texts` changed.
void whole_run(benchmark::State& state, const std::vector<TypedText>& texts, bool companion = false,
               bool real_clock = false, unsigned streams_threads = 0) {
  const auto dir = std::filesystem::temp_directory_path() / "percsim-run-bench";
  std::filesystem::create_directories(dir);
  long first = 0, last = 0, attempts = 0;
  double steps = 0;
  double end_s = 0, run_s = 0;
  for (auto _ : state) {
    DefaultsWindow window;
    RunEnvironment env;
    env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
    env.output_dir = dir;
    if (!real_clock) env.seed = 43210000u;
    if (streams_threads > 0) {
      env.generator = GeneratorKind::streams;
      env.stream_seed = 20261218u;
      env.threads = streams_threads;
    }
    if (companion) {
      env.images = ImagesKept::none;
      env.picture_shown = false;
    }
    auto form = std::make_unique<TForm1>(window, env);
    const auto started = std::chrono::steady_clock::now();
    auto last_attempt = started;
    form->on_attempt = [&](const AttemptRecord&) {
      last = resident_kb();
      if (++attempts == 1) first = last;
      last_attempt = std::chrono::steady_clock::now();
    };
    type_confirm_and_start(*form, window, texts);
    const auto ended = std::chrono::steady_clock::now();
    end_s += std::chrono::duration<double>(ended - last_attempt).count();
    run_s += std::chrono::duration<double>(ended - started).count();
    if (!window.last_error.empty()) state.SkipWithError(window.last_error.c_str());
    steps += static_cast<double>(form->excitation.agul_kol_uzb) * form->p.MaxN_kroku;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["attempts"] = static_cast<double>(attempts);
  state.counters["rss_first_attempt_kB"] = static_cast<double>(first);
  state.counters["rss_last_attempt_kB"] = static_cast<double>(last);
  state.counters["peak_rss_kB"] = static_cast<double>(usage.ru_maxrss);
  const double runs = static_cast<double>(state.iterations());
  state.counters["end_s"] = end_s / runs;
  if (run_s > 0) state.counters["end_share"] = end_s / run_s;
  if (steps > 0)
    state.counters["per_step"] =
        benchmark::Counter(steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  std::filesystem::remove_all(dir);
}

void BM_WholeRunWithDefaults(benchmark::State& state) {
  whole_run(state, {});
}

// Holes of 10 x 10 and three source lattices: many attempts, to see that the
// memory held stays the same from one attempt to the next.
void BM_WholeRunWithHoles(benchmark::State& state) {
  whole_run(state, {{Control::h_l_Edit, "10"}, {Control::MaxN_Matrix_Edit, "3"}});
}

const std::vector<TypedText> kWalkHeavy = {
    {Control::L0_Edit, "300"},         {Control::kol_clustS_zad_Edit, "9"},
    {Control::MaxN_UsbSEdit, "1"},     {Control::NaxN_UzbEdit, "2000"},
    {Control::MaxN_krokuEdit, "5000"},
};
void BM_WalkHeavyRunSeeded(benchmark::State& state) {
  whole_run(state, kWalkHeavy, true, false);
}
void BM_WalkHeavyRunRealClock(benchmark::State& state) {
  whole_run(state, kWalkHeavy, true, true);
}

std::vector<TypedText> streams_walk_heavy(const char* walks) {
  return {{Control::L0_Edit, "300"},
          {Control::kol_clustS_zad_Edit, "20"},
          {Control::MaxN_UsbSEdit, "10"},
          {Control::NaxN_UzbEdit, walks},
          {Control::MaxN_krokuEdit, "10000"}};
}
void BM_StreamsWalkHeavyRun(benchmark::State& state) {
  whole_run(state, streams_walk_heavy("100"), true, false, static_cast<unsigned>(state.range(0)));
}
void BM_StreamsWalkHeavyRunFewWalks(benchmark::State& state) {
  whole_run(state, streams_walk_heavy("1"), true, false, static_cast<unsigned>(state.range(0)));
}

const std::vector<TypedText> kAttemptHeavy = {
    {Control::L0_Edit, "300"},
    {Control::kol_clustS_zad_Edit, "1000"},
    {Control::NaxN_UzbEdit, "0"},
};
void BM_StreamsAttemptHeavyRun(benchmark::State& state) {
  whole_run(state, kAttemptHeavy, true, false, static_cast<unsigned>(state.range(0)));
}

}  // namespace

BENCHMARK(BM_StreamsAttemptHeavyRun)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_StreamsWalkHeavyRun)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_StreamsWalkHeavyRunFewWalks)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_WholeRunWithDefaults)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WholeRunWithHoles)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WalkHeavyRunSeeded)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WalkHeavyRunRealClock)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
