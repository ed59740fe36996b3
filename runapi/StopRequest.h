#pragma once
// A request to stop the run in progress, made from outside the run (the stop
// button, Esc or closing the window; a signal to the command-line companion)
// and checked by the run at every activation, walk step, placement and pause.
// The run then ends as a finished run does, with what it has.
//
// Requesting is safe from any thread; checking is one relaxed atomic load, so
// the checks cost nothing measurable in the run's inner loops.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

// Raised at the check that sees the request and caught by the run driver. Not
// a failure: no handler shows it as an error.
class RunStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "the run was stopped on request"; }
};

class StopRequest {
 public:
  // Asks the run to stop; wakes a pause at once.
  void request();
  // Withdraws a request, before the next run starts.
  void clear();
  bool requested() const noexcept { return flag_.load(std::memory_order_relaxed); }
  // Waits until `deadline` or a request, whichever comes first; true on a request.
  bool wait_until(std::chrono::steady_clock::time_point deadline) const;

 private:
  std::atomic<bool> flag_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable woken_;
};

// A point of the run where a request takes effect: raises RunStopped when the
// run has been asked to stop. No stop request (nullptr): never.
inline void stop_point(const StopRequest* stop) {
  if (stop != nullptr && stop->requested()) throw RunStopped();
}
