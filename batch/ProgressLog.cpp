/*
 * Decides when a log line of the run's progress is due and words it. line_at holds the timing and
 * passes the gauge's numbers to progress_log_line, which estimates the time to go and formats its
 * times with clock_text.
 */
#include "batch/ProgressLog.h"

#include <algorithm>

std::string clock_text(std::chrono::seconds duration) {
  const long long s = std::max<long long>(duration.count(), 0);
  const auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return std::to_string(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
}

std::string progress_log_line(std::chrono::seconds elapsed, std::int64_t clusters_done,
                              std::optional<std::int64_t> clusters_asked, std::int64_t walks) {
  std::string remaining = "unknown";
  // Tested first, so 0 done of 0 asked gives 0:00:00, and the branch that divides sees a count
  // above 0.
  if (clusters_asked && clusters_done >= *clusters_asked) {
    remaining = clock_text(std::chrono::seconds(0));
  } else if (clusters_asked && clusters_done > 0) {
    // The clusters still to come at the rate of those that came.
    const double per_cluster =
        static_cast<double>(elapsed.count()) / static_cast<double>(clusters_done);
    // 10 of 40 clusters in 30 s make 3 s each, so 30 more take 90 s: 0:01:30.
    const double left = per_cluster * static_cast<double>(*clusters_asked - clusters_done);
    remaining = clock_text(std::chrono::seconds(static_cast<long long>(left + 0.5)));
  }
  return "progress: clusters " + std::to_string(clusters_done) + " of " +
         (clusters_asked ? std::to_string(*clusters_asked) : std::string("?")) + ", walks " +
         std::to_string(walks) + ", elapsed " + clock_text(elapsed) + ", remaining " + remaining;
}

std::optional<std::string> ProgressLog::line_at(TimePoint now, const RunProgress& progress) {
  if (!enabled() || now < next_) return std::nullopt;
  const auto since_start = now - start_;
  // The division drops the fraction: at 130 s with an interval of 60 s, 130 / 60 is 2 and the next
  // line falls due at 180 s.
  next_ = start_ + (since_start / every_ + 1) * every_;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(since_start);
  return progress_log_line(
      elapsed, progress.gauge_shown ? progress.gauge.position : 0,
      progress.gauge_shown ? std::optional<std::int64_t>(progress.gauge.max) : std::nullopt,
      progress.walks_done);
}
