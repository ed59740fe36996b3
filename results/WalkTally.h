#pragma once
// Collects the walks of a run as they are made: every whole walk's S and R2
// values are added to the sums of its statistic on its cluster. The sums are
// exact (whole numbers in double), the means are formed only when a snapshot
// is taken. A snapshot may be taken from another thread while walks are added
// (the results window reads it while the run goes on).

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "results/ClusterWalkStats.h"

class WalkTally {
 public:
  // Forgets every walk; the walks that follow have `steps` values each.
  void reset(std::size_t steps);

  // The walks that follow belong to a new accepted cluster / a new statistic
  // of the current cluster. Walks added before any begin_cluster go to a
  // first cluster.
  void begin_cluster();
  void begin_statistic();

  // One whole walk: its first `steps` values of S and R2.
  void add_walk(std::span<const double> S, std::span<const double> R2);

  // One whole walk, added by `add` itself: it is called, with the tally
  // locked, with the sums of the current statistic (S first, then R2,
  // steps() values each) and adds the walk's values to them. For a caller
  // that does work of its own with every value of the walk and adds it to
  // the sums in the same pass.
  template <class Add>
  void add_walk_with(Add&& add) {
    std::lock_guard lock(mutex_);
    Sums& sums = current_sums();
    add(sums.S.data(), sums.R2.data());
    ++sums.walks;
    ++walks_;
  }

  // The values of a walk, as reset set them.
  std::size_t steps() const;

  // The means so far; clusters and statistics without a whole walk are left out.
  ClusterWalkStats snapshot() const;

  std::uint64_t walks() const;

 private:
  struct Sums {
    std::uint64_t walks = 0;
    std::vector<double> S;
    std::vector<double> R2;
  };

  // The sums of the current statistic, made when there are none yet; the
  // tally must be locked.
  Sums& current_sums();

  mutable std::mutex mutex_;
  std::size_t steps_ = 0;
  std::uint64_t walks_ = 0;
  std::vector<std::vector<Sums>> clusters_;
};
