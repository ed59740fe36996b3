/*
 * Walks clusters on worker threads and adds up their sums on the run's thread. A job enters
 * pending_, which owns it, and to_do_, from which a worker takes it; the worker fills its sums and
 * then sets its state, and combine_done consumes finished jobs from the front of pending_. The
 * mutex guards to_do_, closing_ and the job states, while pending_, in_flight_ and the totals are
 * changed by the run's thread without it.
 */
#include "shell/ClusterWalkPool.h"

#include <algorithm>
#include <chrono>

#include "excitation/Excitation.h"

ClusterWalkPool::ClusterWalkPool(unsigned threads, const TSimParams& p, StepGrid grid,
                                 WalkTally* tally, ProgressBoard& progress, const StopRequest* stop)
    : p_(p),
      grid_(std::move(grid)),
      tally_(tally),
      progress_(progress),
      stop_(stop),
      most_in_flight_(most_in_flight(std::max(threads, 1u))),
      S_sum_(grid_.size(), 0.0),
      R2_sum_(grid_.size(), 0.0) {
  // The destructor does not run when the constructor throws, so threads already started are joined
  // here; destroying a joinable std::thread would end the program.
  try {
    for (unsigned k = 0; k < std::max(threads, 1u); ++k) workers_.emplace_back([this] { work(); });
  } catch (...) {
    end_workers();
    throw;
  }
}

ClusterWalkPool::~ClusterWalkPool() {
  end_workers();
}

void ClusterWalkPool::end_workers() noexcept {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    // With the queue emptied, a woken worker finds nothing to take and returns; cancel_ reaches
    // those in the middle of a job.
    to_do_.clear();
  }
  cancel_ = true;
  work_.notify_all();
  for (std::thread& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
}

void ClusterWalkPool::work() {
  // The walk's buffers, made for the first job and kept for the next.
  std::unique_ptr<ExcitationState> scratch;
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return closing_ || !to_do_.empty(); });
      if (to_do_.empty()) return;
      job = to_do_.front();
      to_do_.pop_front();
    }
    JobState state = JobState::whole;
    std::exception_ptr error;
    try {
      stop_point(stop_);
      if (cancel_) throw RunStopped();
      if (!scratch) {
        scratch = std::make_unique<ExcitationState>();
        excitation_setup(*scratch, p_, grid_);
      }
      job->sums = walk_cluster(*scratch, *job->cluster, p_, job->stream, stop_, [&] {
        progress_.add_walk();
        if (cancel_) throw RunStopped();
      });
    } catch (const RunStopped&) {
      state = JobState::cut;
    } catch (...) {
      state = JobState::failed;
      error = std::current_exception();
    }
    // A walk cut short leaves its marks: the next job begins with new buffers.
    if (state != JobState::whole) scratch.reset();
    job->cluster.reset();
    {
      // This is the worker's last touch of the job: once its state is no longer waiting, the run's
      // thread may combine and destroy it. The lock also makes the sums, written before it,
      // visible there.
      const std::lock_guard lock(mutex_);
      job->state = state;
      job->error = error;
    }
    done_.notify_all();
  }
}

ClusterWalkPool::JobState ClusterWalkPool::state_of(const Job& job) {
  const std::lock_guard lock(mutex_);
  return job.state;
}

void ClusterWalkPool::combine(Job& job) {
  const std::size_t n = S_sum_.size();
  for (const StatisticMeans& s : job.sums.statistics) {
    for (std::size_t k = 0; k < n; ++k) {
      S_sum_[k] += s.S_mean[k];
      R2_sum_[k] += s.R2_mean[k];
    }
    walks_ += s.walks;
  }
  if (tally_ != nullptr) tally_->add_cluster(std::move(job.sums));
  progress_.change([&](RunProgress& shown) {
    shown.N_UzbS = p_.MaxN_UsbS;
    shown.N_Uzb = p_.NaxN_Uzb;
  });
}

void ClusterWalkPool::combine_done() {
  while (!pending_.empty()) {
    Entry& front = pending_.front();
    if (front.job) {
      const JobState state = state_of(*front.job);
      // A cut job stays at the front and so holds back everything behind it, even whole jobs.
      if (state == JobState::waiting || state == JobState::cut) return;
      if (state == JobState::failed) std::rethrow_exception(front.job->error);
    }
    Entry entry = std::move(front);
    pending_.pop_front();
    if (entry.job) {
      --in_flight_;
      combine(*entry.job);
    }
    if (entry.commit) entry.commit();
  }
}

void ClusterWalkPool::wait_for_room() {
  combine_done();
  while (in_flight_ >= most_in_flight_) {
    stop_point(stop_);
    {
      // The front entry exists and holds a job: in_flight_ is above 0, and combine_done has
      // already run the commits with no job ahead of them.
      std::unique_lock lock(mutex_);
      // The stop request is seen within the wait's bound.
      done_.wait_for(lock, std::chrono::milliseconds(20),
                     [&] { return pending_.front().job->state != JobState::waiting; });
    }
    combine_done();
  }
}

void ClusterWalkPool::hand_over(WalkCluster cluster, RandomStream stream) {
  auto job = std::make_unique<Job>(Job{std::move(cluster), stream, {}, JobState::waiting, {}});
  // The worker gets a plain pointer; pending_ may move its entries, but the Job on the heap keeps
  // its address.
  Job* const raw = job.get();
  pending_.push_back(Entry{std::move(job), {}});
  ++in_flight_;
  {
    const std::lock_guard lock(mutex_);
    to_do_.push_back(raw);
  }
  work_.notify_one();
}

void ClusterWalkPool::then(std::function<void()> commit) {
  if (pending_.empty()) {
    commit();
    return;
  }
  pending_.push_back(Entry{nullptr, std::move(commit)});
}

std::size_t ClusterWalkPool::settle() {
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
      return std::none_of(pending_.begin(), pending_.end(), [](const Entry& e) {
        return e.job && e.job->state == JobState::waiting;
      });
    });
  }
  combine_done();
  // What is left begins with a cluster whose walks were cut short.
  std::size_t dropped = 0;
  // With jobs whole, cut, whole, the first is combined and 2 are dropped, the last one although
  // its walks finished.
  for (const Entry& e : pending_)
    if (e.job) ++dropped;
  pending_.clear();
  in_flight_ = 0;
  return dropped;
}
