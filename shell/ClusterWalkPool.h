#pragma once
// The walks of a run's accepted clusters under the streams, made on worker
// threads while the run goes on with its attempts.
//
// Each cluster handed over is a job: its copy of the cluster, the stream of
// its walks and, once a worker has made them, its sums per statistic. A worker
// makes one job at a time with buffers of its own (trace map, step list, the
// walk's series). The run's thread combines the jobs strictly in the order it
// handed them over, whichever finished first: into the run's tally and the
// run-wide sums of S and R2, from which the means of the run are formed once,
// at its end. So the run writes the same bytes on any number of threads.
//
// What the run does after handing a cluster over (counting an attempt,
// telling its observer) is queued behind it with `then` and done in the same
// order, so that a stopped run keeps a prefix of the run: every cluster whose
// walks all finished, up to the first that did not, and what came before that
// one. The clusters in flight are bounded: the run waits for room before an
// attempt.
//
// Only the run's thread calls the pool. Workers see a stop request at their
// next walk step; when the pool is destroyed they end at their next walk.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "base/RandomStream.h"
#include "excitation/WalkCluster.h"
#include "results/ClusterWalkStats.h"
#include "results/StepGrid.h"
#include "results/WalkTally.h"
#include "runapi/RunProgress.h"
#include "runapi/SimParams.h"
#include "runapi/StopRequest.h"

class ClusterWalkPool {
 public:
  // `threads` workers (at least 1) for the walks of p recorded at `grid`; the
  // whole clusters go into `tally` (none: not kept) and count on `progress`.
  ClusterWalkPool(unsigned threads, const TSimParams& p, StepGrid grid, WalkTally* tally,
                  ProgressBoard& progress, const StopRequest* stop);
  ~ClusterWalkPool();
  ClusterWalkPool(const ClusterWalkPool&) = delete;
  ClusterWalkPool& operator=(const ClusterWalkPool&) = delete;

  // The clusters handed over and not yet combined, at most.
  static std::size_t most_in_flight(unsigned threads) { return 2 * std::size_t{threads}; }

  // Waits until a cluster can be handed over, combining those whose turn has
  // come. RunStopped on a stop request; a walk's error in its cluster's turn.
  void wait_for_room();
  // Hands a cluster's walks over. Never waits.
  void hand_over(WalkCluster cluster, RandomStream stream);
  // Done after everything handed over so far is combined: at once when
  // nothing is pending.
  void then(std::function<void()> commit);
  // Waits for every cluster handed over; combines, in order, each whose walks
  // all finished and what was queued behind it, up to the first whose walks
  // did not, which is dropped with everything after it. Returns the clusters
  // dropped. A walk's error is raised in its cluster's turn.
  std::size_t settle();

  // The whole walks combined, and their run-wide sums of S and R2 at the
  // recorded steps.
  std::uint64_t walks() const { return walks_; }
  const std::vector<double>& S_sum() const { return S_sum_; }
  const std::vector<double>& R2_sum() const { return R2_sum_; }

 private:
  enum class JobState { waiting, whole, cut, failed };
  struct Job {
    std::optional<WalkCluster> cluster;  // released once walked
    RandomStream stream;
    ClusterMeans sums;
    JobState state = JobState::waiting;  // under the pool's lock
    std::exception_ptr error;
  };
  struct Entry {
    std::unique_ptr<Job> job;  // none: only a commit
    std::function<void()> commit;
  };

  void work();
  // Ends the workers, the walks of those at work at their next walk, and
  // joins them.
  void end_workers() noexcept;
  JobState state_of(const Job& job);
  // Combines the front entries whose turn has come; stops at a job not done,
  // or cut.
  void combine_done();
  void combine(Job& job);

  const TSimParams p_;
  const StepGrid grid_;
  WalkTally* const tally_;
  ProgressBoard& progress_;
  const StopRequest* const stop_;
  const std::size_t most_in_flight_;

  // The run's thread alone.
  std::deque<Entry> pending_;
  std::size_t in_flight_ = 0;
  std::uint64_t walks_ = 0;
  std::vector<double> S_sum_;
  std::vector<double> R2_sum_;

  std::mutex mutex_;
  std::condition_variable work_;  // a job to do, or closing
  std::condition_variable done_;  // a job done
  std::deque<Job*> to_do_;
  bool closing_ = false;
  std::atomic<bool> cancel_{false};
  std::vector<std::thread> workers_;
};
