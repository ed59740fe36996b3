#pragma once
// The run's progress as lines of a log, for an error stream that is no
// terminal (a batch system's log file, a pipe), where a line redrawn in place
// would pile up: one line every `every` seconds with the clusters walked on of
// those asked, the walks done, the time the run has taken and the time still
// to go, estimated from the rate at which the clusters came so far ("unknown"
// before the first). The first line comes one interval after the start, so a
// run shorter than the interval writes none.
//
// A value: it keeps the interval, the start and when the next line is due,
// and is told the time, so any clock drives it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "runapi/RunProgress.h"

class ProgressLog {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // An interval of 0 writes no line.
  ProgressLog(std::chrono::seconds every, TimePoint start)
      : every_(every), start_(start), next_(start + every) {}

  bool enabled() const { return every_.count() > 0; }
  // When the next line is due.
  TimePoint next_due() const { return next_; }

  // The line for `progress` when one is due at `now`; the next is then due at
  // the first multiple of the interval after `now`, so that a late call
  // writes one line, not a burst.
  std::optional<std::string> line_at(TimePoint now, const RunProgress& progress);

 private:
  std::chrono::seconds every_;
  TimePoint start_;
  TimePoint next_;
};

// The line for `clusters_done` of `clusters_asked` clusters (none asked: the
// gauge is not shown yet) and `walks` walks after `elapsed`.
std::string progress_log_line(std::chrono::seconds elapsed, std::int64_t clusters_done,
                              std::optional<std::int64_t> clusters_asked, std::int64_t walks);

// A duration as H:MM:SS.
std::string clock_text(std::chrono::seconds duration);
