/*
 * Raises, withdraws and waits for the stop flag, pairing it with a condition variable.
 */
#include "runapi/StopRequest.h"

void StopRequest::request() {
  {
    // Without the lock, a waiter that had just tested the flag could miss the notification and
    // sleep until its deadline.
    const std::lock_guard lock(mutex_);
    flag_.store(true, std::memory_order_relaxed);
  }
  woken_.notify_all();
}

void StopRequest::clear() {
  const std::lock_guard lock(mutex_);
  flag_.store(false, std::memory_order_relaxed);
}

bool StopRequest::wait_until(std::chrono::steady_clock::time_point deadline) const {
  std::unique_lock lock(mutex_);
  return woken_.wait_until(lock, deadline, [this] { return requested(); });
}
