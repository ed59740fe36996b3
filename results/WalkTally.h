#pragma once
// Collects the walks of a run as they are made: every whole walk's S and R2
// values are added to the sums of its statistic on its cluster. The sums are
// exact (whole numbers in double), the means are formed only when a snapshot
// is taken, or once, in place, when the run ends. A snapshot may be taken from
// another thread while walks are added (the results window reads it while the
// run goes on).
//
// The sums are kept at the recorded steps of the walk (its StepGrid) only:
// every step of a walk within 65535 steps, log-spaced steps beyond. They are
// the bulk of a run's memory: 2 x 8 bytes for every recorded step of every
// statistic of every cluster. The end of a run needs them once more only if
// they are copied, so they are turned into the means where they lie.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "results/ClusterWalkStats.h"
#include "results/StepGrid.h"

class WalkTally {
 public:
  // Told of every cluster once no walk can be added to it any more, in
  // cluster order, with its sums (in the fields of the means; statistics
  // without a walk among them, and the last cluster may have none): by
  // begin_cluster, end_cluster and add_cluster of the cluster before or the
  // one added, by finish of the last. The tally is changed from one thread,
  // the one that adds the walks; it is told there, without the tally locked,
  // so that a snapshot never waits on it.
  using ClusterClosed = std::function<void(const ClusterMeans& sums)>;

  // Forgets every walk; the walks that follow are recorded at the steps of
  // `grid`, or at every step 1..steps, and their clusters are told to `closed`.
  void reset(StepGrid grid, ClusterClosed closed = {});
  void reset(std::size_t steps) { reset(StepGrid::every_step(steps)); }

  // The walks that follow belong to a new accepted cluster / a new statistic
  // of the current cluster. Walks added before any begin_cluster go to a
  // first cluster.
  void begin_cluster();
  void begin_statistic();
  // The current cluster has all its walks: those that follow go to a new one.
  void end_cluster();

  // One whole walk: its values of S and R2 at every step (S[k - 1] for step
  // k), of which those at the recorded steps are added.
  void add_walk(std::span<const double> S, std::span<const double> R2);

  // One whole walk, added by `add` itself: it is called, with the tally
  // locked, with the sums of the current statistic (S first, then R2,
  // steps() values each, at the grid's steps in order) and adds the walk's
  // values at those steps to them. For a caller
  // that does work of its own with every value of the walk and adds it to
  // the sums in the same pass.
  template <class Add>
  void add_walk_with(Add&& add) {
    std::lock_guard lock(mutex_);
    StatisticMeans& sums = current_sums();
    add(sums.S_mean.data(), sums.R2_mean.data());
    ++sums.walks;
    ++walks_;
  }

  // One whole cluster, made apart: its statistics' walk counts and sums (in
  // the fields of the means, at the grid's steps) appended as the next
  // cluster. Statistics without a walk are left out, and so is a cluster
  // without one. Walks added after it go to a new cluster.
  void add_cluster(ClusterMeans sums);

  // The recorded values of a walk, one a step of the grid.
  std::size_t steps() const;
  // The steps at which walks are recorded, as reset set them.
  StepGrid grid() const;

  // The means so far; clusters and statistics without a whole walk are left out.
  ClusterWalkStats snapshot() const;

  // Ends the tally: the sums become the means in place, without a copy, and
  // are handed out to be read from then on by any thread. Walks added after
  // this begin a new tally only after reset.
  std::shared_ptr<const ClusterWalkStats> finish();

  std::uint64_t walks() const;

  // The bytes the sums of `statistics` statistics of `steps` recorded steps take.
  static double bytes_for(double statistics, double steps);

 private:
  // The sums of the current statistic, made when there are none yet; the
  // tally must be locked.
  StatisticMeans& current_sums();
  // The current cluster, made when there is none open; the tally must be locked.
  ClusterMeans& open_cluster();
  // Tells `closed_` of the clusters closed since it was told last; the tally
  // must not be locked.
  void tell_closed();

  mutable std::mutex mutex_;
  StepGrid grid_;
  std::size_t steps_ = 0;  // grid_.size()
  std::uint64_t walks_ = 0;
  ClusterClosed closed_;
  // Whether the last cluster takes the walks that follow; every cluster
  // before it has all its walks and at least one.
  bool open_ = false;
  std::size_t told_ = 0;  // clusters told to closed_
  // While walks are added, the vectors of every statistic hold sums; once
  // finished, `finished_` holds the means and `sums_` is empty.
  ClusterWalkStats sums_;
  std::shared_ptr<const ClusterWalkStats> finished_;
};
