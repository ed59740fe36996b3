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

  // The means so far; clusters and statistics without a whole walk are left out.
  ClusterWalkStats snapshot() const;

  std::uint64_t walks() const;

 private:
  struct Sums {
    std::uint64_t walks = 0;
    std::vector<double> S;
    std::vector<double> R2;
  };

  mutable std::mutex mutex_;
  std::size_t steps_ = 0;
  std::uint64_t walks_ = 0;
  std::vector<std::vector<Sums>> clusters_;
};
