/*
 * Hashes each cluster's rows in the background: one buffer fills while the other is hashed, and
 * closing a cluster waits for that work before hashing the remainder and storing the digest.
 */
#include "results/ClusterDigest.h"

#include <system_error>
#include <utility>

bool digest_identifies_cluster(const ClusterDigest& d, std::uint64_t steps) {
  // The division rounds up: for 11 steps, 73 / 10 gives 7, and 7 x 10 reaches 64.
  if (steps < 2 || d.statistics == 0) return false;
  // statistics x (steps - 1) >= kDigestLeastFreeSteps, without a product that could wrap.
  return d.statistics >= (kDigestLeastFreeSteps + (steps - 1) - 1) / (steps - 1);
}

void ClusterDigester::wait_for_hashing() {
  if (hashed_.valid()) hashed_.get();
}

void ClusterDigester::hash_pending() {
  // The running task reads hashing_ and changes hash_, so it must end before the swap.
  wait_for_hashing();
  std::swap(pending_, hashing_);
  pending_.clear();
  try {
    hashed_ = std::async(std::launch::async, [this] { hash_.update(hashing_); });
  } catch (const std::system_error&) {
    // No thread to be had: hashed here.
    hash_.update(hashing_);
  }
}

ClusterDigester::~ClusterDigester() {
  if (hashed_.valid()) hashed_.wait();
}

void ClusterDigester::close_cluster() {
  if (!open_) return;
  wait_for_hashing();
  hash_.update(pending_);
  pending_.clear();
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
