#pragma once
// SIGINT and SIGTERM stop the run as the window's stop button does: the first
// asks the run to stop at its next placement, activation, walk step or pause,
// after which it writes its files with what it has; a second ends the program
// at once, by the signal's own default action.
//
// The signals are blocked in every thread and taken by a thread of their own,
// so nothing is done inside a signal handler. Create the watcher before any
// other thread; the signals stay blocked after it is gone, so one that comes
// while the finished run writes its last files does not cut them short.

#include <atomic>
#include <thread>

#include "runapi/StopRequest.h"

class StopOnSignals {
 public:
  explicit StopOnSignals(StopRequest& stop);
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

  // Whether a signal has asked the run to stop.
  bool signalled() const { return signalled_.load(); }

 private:
  StopRequest& stop_;
  std::atomic<bool> signalled_ = false;
  std::atomic<bool> done_ = false;
  std::thread watcher_;
};

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null where they were
// closed), so that no file the program opens takes the place of a standard
// stream and receives its messages.
void open_standard_descriptors();
