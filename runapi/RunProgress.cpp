#include "runapi/RunProgress.h"

void ProgressBoard::begin(double walks_planned) {
  const std::lock_guard lock(mutex_);
  const std::uint64_t version = progress_.version;
  progress_ = RunProgress{};
  progress_.walks_planned = walks_planned;
  progress_.version = version + 1;
}

RunProgress ProgressBoard::snapshot() const {
  const std::lock_guard lock(mutex_);
  return progress_;
}
