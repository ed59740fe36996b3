/*
 * Resets the run's progress under the lock, and hands out copies with the lock-free walk count
 * merged in.
 */
#include "runapi/RunProgress.h"

void ProgressBoard::begin(double walks_planned) {
  const std::lock_guard lock(mutex_);
  const std::uint64_t version = progress_.version;
  progress_ = RunProgress{};
  progress_.walks_planned = walks_planned;
  // The version carries on across the reset, so a polling reader still sees a change.
  progress_.version = version + 1;
  walks_done_.store(0, std::memory_order_relaxed);
}

RunProgress ProgressBoard::snapshot() const {
  RunProgress now;
  {
    const std::lock_guard lock(mutex_);
    now = progress_;
  }
  now.walks_done = walks_done_.load(std::memory_order_relaxed);
  return now;
}
