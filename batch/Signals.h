#pragma once
// SIGINT, SIGTERM and SIGHUP (a closed terminal or ssh session) stop the run
// as the window's stop button does: the first asks the run to stop at its
// next placement, activation, walk step or pause, after which it writes its
// files with what it has. `timeout`, Slurm and many shells send the signal to
// the process and to its process group, so one stop may arrive twice within
// microseconds: a signal within a second of the first is the same request.
// One that comes later ends the program at once, by the signal's own default
// action (a run that waits for an answer on the terminal needs it).
//
// The signals are blocked before any of the program's own code runs (by a
// constructor function of the executable, block_stop_signals), and the
// watcher is made first thing in main, before any other thread and before
// the command line is read: the signals stay blocked in every thread and are
// taken by a thread of its own, so nothing is done inside a signal handler,
// and a signal that comes before the run exists (even before main) stops the
// run as soon as it is watched. The mask is inherited across exec: the
// program starts no other program, and one that did would have to unblock
// the signals in the child first. Without a run (merge, table, verify) a signal ends the program at
// once; what they write is renamed into place, so it is never left cut. The
// signals stay blocked after the watcher is gone, so one that comes while the
// program ends does not cut its files short.

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "runapi/StopRequest.h"

class StopOnSignals {
 public:
  StopOnSignals();
  ~StopOnSignals();
  StopOnSignals(const StopOnSignals&) = delete;
  StopOnSignals& operator=(const StopOnSignals&) = delete;

  // From now on a signal asks `stop` to stop; one that came before asks now.
  void watch(StopRequest& stop);
  // `stop` is about to go: from now on a signal asks nothing of it (a second
  // one more than a second later still ends the program).
  void unwatch();
  // No run will come: a signal ends the program at once, and one that came
  // before ends it now.
  void without_run();

  // Whether a signal has asked the run to stop.
  bool signalled() const;

 private:
  void received(int signal_number);

  mutable std::mutex mutex_;
  StopRequest* stop_ = nullptr;
  bool without_run_ = false;
  std::optional<int> first_signal_;
  std::chrono::steady_clock::time_point first_at_{};
  bool done_ = false;
  std::thread watcher_;
};

// Blocks SIGINT, SIGTERM and SIGHUP in the calling thread (and so in the
// threads it starts from then on); they wait, pending, for StopOnSignals.
void block_stop_signals();

// Makes sure descriptors 0, 1 and 2 are open (on /dev/null where they were
// closed), so that no file the program opens takes the place of a standard
// stream and receives its messages.
void open_standard_descriptors();
