#include "results/ClusterDigest.h"

#include <utility>

bool digest_identifies_cluster(const ClusterDigest& d, std::uint64_t steps) {
  if (steps < 2 || d.statistics == 0) return false;
  // statistics x (steps - 1) >= kDigestLeastFreeSteps, without a product that could wrap.
  return d.statistics >= (kDigestLeastFreeSteps + (steps - 1) - 1) / (steps - 1);
}

void ClusterDigester::hash_pending() {
  hash_.update(pending_);
  pending_.clear();
}

void ClusterDigester::close_cluster() {
  if (!open_) return;
  hash_pending();
  digests_.push_back(ClusterDigest{hash_.hex_digest(), statistics_});
  hash_ = Sha256();
  statistics_ = 0;
  open_ = false;
}

void ClusterDigester::begin_cluster() {
  close_cluster();
  open_ = true;
}

std::vector<ClusterDigest> ClusterDigester::finish() {
  close_cluster();
  return std::exchange(digests_, {});
}
