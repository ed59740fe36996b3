#pragma once
// The attempts on one source lattice under the streams, made ahead of their
// turn on worker threads.
//
// Under the streams an attempt's result depends on its number and the source
// lattice alone, so each worker fills a lattice of its own from the source
// lattice and takes the next attempt number not yet taken: 0, 1, 2, ... The
// run's thread takes the results strictly in number order and does with each
// what the run does after an attempt (its record, its verdicts, its cluster
// handed to the walks); the results past the last attempt the run needs are
// dropped with the pool, unrecorded. The attempts made ahead are bounded: a
// worker waits while that many results wait to be taken.
//
// Only the run's thread calls the pool. Workers see a stop request at their
// next activation and end there; when the pool is destroyed they end at their
// next activation.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Grid.h"
#include "percolation/Attempt.h"
#include "percolation/chElS_U.h"
#include "runapi/SimParams.h"
#include "runapi/StopRequest.h"

class AttemptPool {
 public:
  // `threads` workers (at least 1) for the attempts of source lattice number
  // `lattice` of the run drawn from `seed`, on lattices filled from BhM.
  // BhM and chEl are read while the pool lives.
  AttemptPool(unsigned threads, const TSimParams& p, const ByteMatrix& BhM,
              const CheckElements& chEl, std::uint64_t seed, std::uint64_t lattice,
              const StopRequest* stop);
  ~AttemptPool();
  AttemptPool(const AttemptPool&) = delete;
  AttemptPool& operator=(const AttemptPool&) = delete;

  // The results made ahead of their turn and not yet taken, at most.
  static std::size_t most_ahead(unsigned threads) { return 2 * std::size_t{threads}; }

  // The next attempt's result, in number order, waiting for it. RunStopped
  // when it was stopped; a worker's error in the turn of the attempt it hit.
  ComputedAttempt take();

 private:
  struct Made {
    ComputedAttempt attempt;
    bool stopped = false;
    std::exception_ptr error;
  };

  void work();

  const TSimParams p_;
  const ByteMatrix& BhM_;
  const CheckElements& chEl_;
  const std::uint64_t seed_;
  const std::uint64_t lattice_;
  const StopRequest* const stop_;
  const std::size_t most_ahead_;

  std::mutex mutex_;
  std::condition_variable room_;  // a result taken, or closing
  std::condition_variable made_;  // a result made, or a worker failed
  std::uint64_t next_ = 0;        // the next number a worker takes
  std::uint64_t taken_ = 0;       // the next number the run takes
  std::map<std::uint64_t, Made> results_;
  std::exception_ptr failed_;  // a worker that could not fill its lattice
  std::atomic<bool> closing_{false};
  std::vector<std::thread> workers_;
};
