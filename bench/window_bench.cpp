// The same seeded run with the panel defaults (but nine clusters) and no pause, made by the window
// (on its worker thread, the window showing it every 40 ms on the offscreen
// platform) and by the command-line companion's terminal window (in process,
// without a progress line): the window must cost the run next to nothing.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include "batch/TerminalWindow.h"
#include "runapi/EditParameters.h"
#include "shell/TypedRun.h"
#include "shell/Unit1.h"
#include "ui/MainWindow.h"

namespace {

constexpr std::uint32_t kSeed = 12345678;
// Three source lattices of three clusters each: a run of about a second.
constexpr const char* kClusters = "3";

RunEnvironment seeded() {
  RunEnvironment env;
  env.seed = kSeed;
  env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
  return env;
}

// The CPU time of the whole process (every thread), in milliseconds: on a busy
// machine a steadier measure than the wall time.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Runs in a directory of its own, removed afterwards.
class BenchDirectory {
 public:
  explicit BenchDirectory(const char* name)
      : dir_(std::filesystem::temp_directory_path() / name), old_(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~BenchDirectory() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

void BM_WindowRun(benchmark::State& state) {
  const BenchDirectory in_dir("percsim-window-bench");
  MainWindow window(seeded());
  window.show();
  window.findChild<QCheckBox*>(QStringLiteral("BHM_CheckBox"))->setChecked(false);
  for (const char* name : {"MaxN_Matrix_Edit", "kol_clustS_zad_Edit"})
    window.findChild<QLineEdit*>(QLatin1String(name))->setText(QString::fromLatin1(kClusters));
  QCoreApplication::processEvents();
  const double cpu_start = process_cpu_ms();
  for (auto _ : state) {
    // The panels confirmed again, as after every run, and the start pressed.
    for (const char* name : {"Button7", "L_Button", "H_Button", "Button5", "Ruh_Button",
                             "Uzb_Button", "Main_Processes_Batton"})
      window.findChild<QPushButton*>(QLatin1String(name))->click();
    if (!window.run_in_progress()) state.SkipWithError("the run did not start");
    while (window.run_in_progress()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const QString status =
        window.findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->currentMessage();
    if (!status.startsWith(QStringLiteral("Разлік скончаны")))
      state.SkipWithError(status.toStdString().c_str());
  }
  state.counters["process_cpu_ms"] =
      benchmark::Counter(process_cpu_ms() - cpu_start, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CompanionRun(benchmark::State& state) {
  const BenchDirectory in_dir("percsim-companion-bench");
  const double cpu_start = process_cpu_ms();
  for (auto _ : state) {
    std::istringstream answers;
    std::ostringstream messages;
    TerminalWindow window({}, answers, messages);
    for (const EditParameter& e : kEditParameters)
      window.set_text(e.edit, std::string(e.initial_text));
    TForm1 form(window, seeded());
    type_confirm_and_start(
        form, window,
        {{Control::MaxN_Matrix_Edit, kClusters}, {Control::kol_clustS_zad_Edit, kClusters}},
        [&] { window.begin_run(); });
    window.finish_progress();
    if (!messages.str().empty()) state.SkipWithError(messages.str().c_str());
  }
  state.counters["process_cpu_ms"] =
      benchmark::Counter(process_cpu_ms() - cpu_start, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CompanionRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
