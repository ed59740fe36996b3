/*
 * Worker threads compute numbered attempts ahead of need, and take() returns them in number order,
 * whichever finishes first. Each worker fills a lattice of its own, draws the next number and
 * files the result or the exception under it. take() waits for the number due, then makes room for
 * one more.
 */
#include "shell/AttemptPool.h"

#include <algorithm>
#include <utility>

#include "runapi/RunGenerator.h"

AttemptPool::AttemptPool(unsigned threads, const TSimParams& p, const ByteMatrix& BhM,
                         const CheckElements& chEl, std::uint64_t seed, std::uint64_t lattice,
                         const StopRequest* stop)
    : p_(p),
      BhM_(BhM),
      chEl_(chEl),
      seed_(seed),
      lattice_(lattice),
      stop_(stop),
      most_ahead_(most_ahead(std::max(threads, 1u))) {
  try {
    for (unsigned k = 0; k < std::max(threads, 1u); ++k) workers_.emplace_back([this] { work(); });
  } catch (...) {
    closing_ = true;
    room_.notify_all();
    // The destructor does not run when the constructor throws, and destroying a joinable thread
    // would terminate the program.
    for (std::thread& t : workers_) t.join();
    throw;
  }
}

AttemptPool::~AttemptPool() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  room_.notify_all();
  for (std::thread& t : workers_)
    if (t.joinable()) t.join();
}

void AttemptPool::work() {
  std::optional<TPole> pole;
  try {
    pole.emplace(p_.L, p_.L);
    pole->Fill(BhM_, p_.kol_hole_side, p_.h_l);
    pole->LinkNeighbours();
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      if (!failed_) failed_ = std::current_exception();
    }
    made_.notify_all();
    return;
  }
  for (;;) {
    std::uint64_t number = 0;
    {
      std::unique_lock lock(mutex_);
      // With taken_ 5 and most_ahead_ 4, numbers 5 to 8 are given out and 9 waits for the next
      // take().
      room_.wait(lock, [&] { return closing_ || next_ < taken_ + most_ahead_; });
      if (closing_) return;
      number = next_++;
    }
    Made made;
    try {
      // The random stream follows from the lattice and attempt numbers, not from the worker that
      // happens to draw them.
      made.attempt = compute_attempt(
          *pole, p_, chEl_,
          {seed_, attempt_stream_number(lattice_, static_cast<std::uint32_t>(number))}, stop_,
          &closing_);
      pole->ClearClusters();
    } catch (const RunStopped&) {
      made.stopped = true;
    } catch (...) {
      made.error = std::current_exception();
    }
    const bool ends = made.stopped || made.error;
    {
      const std::lock_guard lock(mutex_);
      // An exception is filed like a result, so it surfaces only when its number is due.
      results_.emplace(number, std::move(made));
    }
    made_.notify_all();
    // A lattice left in the middle of an attempt serves no other.
    if (ends) return;
  }
}

ComputedAttempt AttemptPool::take() {
  Made made;
  {
    std::unique_lock lock(mutex_);
    made_.wait(lock, [&] { return results_.contains(taken_) || failed_; });
    const auto found = results_.find(taken_);
    // Reached only when a worker failed to set up its lattice; a result already filed for this
    // number goes first.
    if (found == results_.end()) std::rethrow_exception(failed_);
    made = std::move(found->second);
    results_.erase(found);
    ++taken_;
  }
  room_.notify_all();
  if (made.stopped) throw RunStopped();
  if (made.error) std::rethrow_exception(made.error);
  return std::move(made.attempt);
}
