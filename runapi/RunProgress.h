#pragma once
// How far a run has come, as one value: the counters of its source lattices,
// attempts, clusters and walks, the walks done and planned, and the gauge. The
// run changes it through a ProgressBoard; the window shows it on its own
// clock and the companion's progress line draws from it, each reading a copy.
// Its texts, as the labels of the run's state show them, are formed in one
// place above the core (shell/ProgressTexts.h).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "runapi/Gauge.h"

struct RunProgress {
  // A counter the run has not shown yet (its label keeps the text it had),
  // and one it has begun anew (its label shows dots until the first count).
  static constexpr std::int64_t kUnshown = -2;
  static constexpr std::int64_t kBegun = -1;

  std::int64_t N_Matrix = kUnshown;               // source lattices accepted
  std::int64_t try_BhM_build = kUnshown;          // placements of this source lattice
  std::int64_t N_ClustS = kUnshown;               // clusters accepted on it
  std::int64_t try_pKlast_build = kUnshown;       // attempts for this cluster
  std::int64_t agul_kol_sprob_Bclust = kUnshown;  // attempts of the run
  std::int64_t N_UzbS = kUnshown;                 // statistics done on this cluster
  std::int64_t N_Uzb = kUnshown;                  // walks done in this statistic

  std::int64_t walks_done = 0;  // whole walks of the run
  // The walks the run would make to its end: a product of four counts, which
  // can pass any integer type.
  double walks_planned = 0;
  Gauge gauge;
  bool gauge_shown = false;  // the run has shown its gauge

  std::uint64_t version = 0;  // counts the changes, for readers that poll
};

// The run's progress, changed by the run's thread and read from any other.
// Each change may be told, on the run's thread, to one follower. The walks
// done are a counter of their own, which the threads that make the walks add
// to without a lock and without telling anybody; every copy of the progress
// reads it.
class ProgressBoard {
 public:
  // Starts a run's progress: nothing shown yet, `walks_planned` ahead. Told
  // to nobody: no label changes before the run shows a counter.
  void begin(double walks_planned);

  // Changes the progress under the board's lock, then tells the follower.
  template <typename Change>
  void change(Change&& change) {
    RunProgress now;
    {
      const std::lock_guard lock(mutex_);
      change(progress_);
      ++progress_.version;
      now = progress_;
    }
    now.walks_done = walks_done_.load(std::memory_order_relaxed);
    if (follower_) follower_(now);
  }

  RunProgress snapshot() const;

  // The whole walks of the run: one more, from any thread; or set, on the
  // run's thread. Shown at the next change or snapshot.
  void add_walk() noexcept { walks_done_.fetch_add(1, std::memory_order_relaxed); }
  void set_walks_done(std::int64_t walks) noexcept {
    walks_done_.store(walks, std::memory_order_relaxed);
  }

  // Called after every change with the progress as it then stands.
  void follow(std::function<void(const RunProgress&)> follower) { follower_ = std::move(follower); }

 private:
  mutable std::mutex mutex_;
  RunProgress progress_;
  std::atomic<std::int64_t> walks_done_{0};
  std::function<void(const RunProgress&)> follower_;
};
