// The memory a run needs at its end, against its walk data: a whole run
// through TForm1 whose walks keep a few hundred megabytes of sums (clusters x
// statistics x steps x two sums of 8 bytes), measured from the process's
// resident memory. Not a timing: every case runs once and reports
//   walk_data_MB   the sums the walks keep,
//   before_MB      resident memory once the panels are confirmed,
//   end_peak_MB    the peak of resident memory from the end of the last
//                  attempt to the end of the run (the report, the final
//                  images, the result files and the record),
//   end_ratio      (end_peak_MB - before_MB) / walk_data_MB: the end of a run
//                  needs the walk data and little more (at most 1.2),
//   peak_ratio     (peak over the whole run - before_MB) / walk_data_MB,
//   end_s          the wall time from the end of the last attempt (its walks
//                  done) to the end of the run,
//   end_share      end_s over the wall time of the whole run.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DefaultsWindow.h"
#include "results/StepGrid.h"
#include "results/WalkTally.h"
#include "shell/RunMemory.h"
#include "shell/TypedRun.h"
#include "shell/Unit1.h"

namespace {

// A field of /proc/self/status in kilobytes (VmRSS, VmHWM).
double status_kb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

// Starts the peak of resident memory afresh from what the process holds now.
void reset_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// `streams`: the run draws from the independent streams (of seed 7).
void end_of_run(benchmark::State& state, const std::vector<TypedText>& texts,
                bool streams = false) {
  using Clock = std::chrono::steady_clock;
  const auto dir = std::filesystem::temp_directory_path() / "percsim-memory-bench";
  std::filesystem::create_directories(dir);
  double walk_data_kb = 0, before_kb = 0, end_peak_kb = 0, run_peak_kb = 0;
  double end_s = 0, run_s = 0;
  for (auto _ : state) {
    DefaultsWindow window;
    RunEnvironment env;
    env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
    if (streams) {
      env.generator = GeneratorKind::streams;
      env.stream_seed = 7;
    } else {
      env.seed = 43210000u;
    }
    env.output_dir = dir;
    env.images = ImagesKept::none;
    auto form = std::make_unique<TForm1>(window, env);
    Clock::time_point started, last_attempt;
    // From the last attempt on, the peak and the time are the end of the run's.
    form->on_attempt = [&](const AttemptRecord&) {
      run_peak_kb = std::max(run_peak_kb, status_kb("VmHWM"));
      reset_peak();
      last_attempt = Clock::now();
    };
    type_confirm_and_start(*form, window, texts, [&] {
      // What an earlier case freed goes back to the system first, so that it
      // is not counted as this run's.
      malloc_trim(0);
      before_kb = status_kb("VmRSS");
      reset_peak();
      started = Clock::now();
    });
    const Clock::time_point ended = Clock::now();
    end_s = std::chrono::duration<double>(ended - last_attempt).count();
    run_s = std::chrono::duration<double>(ended - started).count();
    end_peak_kb = status_kb("VmHWM");
    run_peak_kb = std::max(run_peak_kb, end_peak_kb);
    if (!window.last_error.empty()) state.SkipWithError(window.last_error.c_str());
    const auto summary = form->recorder.last_summary();
    if (!summary) continue;
    const double statistics = static_cast<double>(summary->counts.counted_clusters) *
                              static_cast<double>(form->p.MaxN_UsbS);
    walk_data_kb =
        WalkTally::bytes_for(statistics,
                             static_cast<double>(StepGrid::for_walk(form->p.MaxN_kroku).size())) /
        1024;
  }
  state.counters["walk_data_MB"] = walk_data_kb / 1024;
  state.counters["before_MB"] = before_kb / 1024;
  state.counters["end_peak_MB"] = end_peak_kb / 1024;
  state.counters["end_ratio"] = (end_peak_kb - before_kb) / walk_data_kb;
  state.counters["peak_ratio"] = (run_peak_kb - before_kb) / walk_data_kb;
  state.counters["end_s"] = end_s;
  state.counters["end_share"] = end_s / run_s;
  std::filesystem::remove_all(dir);
}

// Few clusters of many statistics: the means of one cluster are its
// statistics' own.
void BM_EndOfRunFourClustersOf500Statistics(benchmark::State& state) {
  end_of_run(state, {{Control::kol_clustS_zad_Edit, "4"},
                     {Control::MaxN_UsbSEdit, "500"},
                     {Control::NaxN_UzbEdit, "1"},
                     {Control::MaxN_krokuEdit, "6000"}});
}

// Many clusters of one statistic each: a cluster's curve is its statistic.
void BM_EndOfRun200ClustersOf10Statistics(benchmark::State& state) {
  end_of_run(state, {{Control::kol_clustS_zad_Edit, "200"},
                     {Control::MaxN_UsbSEdit, "10"},
                     {Control::NaxN_UzbEdit, "1"},
                     {Control::MaxN_krokuEdit, "6000"}});
}

// A walk-heavy run at the window's limits: 20 clusters of 10 statistics of
// two walks of 65535 steps, whose end writes a clusters file of about 300 MB.
void BM_EndOfRun20ClustersOf10StatisticsOf65535Steps(benchmark::State& state) {
  end_of_run(state,
             {{Control::L0_Edit, "300"},
              {Control::kol_clustS_zad_Edit, "20"},
              {Control::MaxN_UsbSEdit, "10"},
              {Control::NaxN_UzbEdit, "2"},
              {Control::MaxN_krokuEdit, "65535"}},
             true);
}

// The peak memory of a run on an L x L lattice without holes and without
// walks (one attempt, no image), as the companion makes it, per element of
// the lattice: the lattice, its tables and the picture. Reports
//   peak_MB              the peak of resident memory over the run, less what
//                        the process held before the program was made,
//   bytes_per_element    that peak over L x L,
//   estimate_per_element what the check before a run counts (shell/RunMemory.h).
void BM_LatticePeakPerElement(benchmark::State& state) {
  const auto L = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / "percsim-memory-bench";
  std::filesystem::create_directories(dir);
  double before_kb = 0, peak_kb = 0;
  for (auto _ : state) {
    malloc_trim(0);
    before_kb = status_kb("VmRSS");
    reset_peak();
    DefaultsWindow window;
    RunEnvironment env;
    env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
    env.seed = 1234u;
    env.output_dir = dir;
    env.images = ImagesKept::none;
    env.picture_shown = false;
    env.lattice_limits = kResearchLatticeLimits;
    auto form = std::make_unique<TForm1>(window, env);
    type_confirm_and_start(*form, window,
                           {{Control::L0_Edit, std::to_string(L)},
                            {Control::MaxN_UsbSEdit, "0"},
                            {Control::max_try_pKlast_buildEdit, "2"}});
    peak_kb = status_kb("VmHWM");
    if (!window.last_error.empty()) state.SkipWithError(window.last_error.c_str());
  }
  const double elements = static_cast<double>(L) * L;
  state.counters["peak_MB"] = (peak_kb - before_kb) / 1024;
  state.counters["bytes_per_element"] = (peak_kb - before_kb) * 1024 / elements;
  state.counters["estimate_per_element"] = lattice_bytes(L, L, 1, ImagesKept::none) / elements;
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_LatticePeakPerElement)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(4096)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK(BM_EndOfRunFourClustersOf500Statistics)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_EndOfRun200ClustersOf10Statistics)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_EndOfRun20ClustersOf10StatisticsOf65535Steps)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
