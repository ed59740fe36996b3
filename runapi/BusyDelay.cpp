/*
 * Holds the calling thread until a deadline on the steady clock, offering the picture before each
 * slice of waiting.
 */
#include "runapi/BusyDelay.h"

#include <algorithm>
#include <thread>

void BusyDelay(std::uint16_t count, const PauseSetting& setting, Window& window,
               const StopRequest* stop) {
  // A count of 20000 gives a share of 0.25, which is 125 ms of the default 500 ms.
  const double share =
      (static_cast<double>(count) / 40000.0) * (static_cast<double>(count) / 40000.0);
  const auto length =
      std::chrono::duration_cast<std::chrono::nanoseconds>(setting.pause_of_40000 * share);
  if (length <= std::chrono::nanoseconds::zero()) return;
  const auto end = std::chrono::steady_clock::now() + length;
  // Short slices, so that the window is offered the picture while it is held.
  constexpr auto kSlice = std::chrono::milliseconds(20);
  for (auto now = std::chrono::steady_clock::now(); now < end;
       now = std::chrono::steady_clock::now()) {
    window.picture_changed();
    // Cut at `end`, so the last slice does not lengthen the pause.
    const auto until = std::min(end, now + kSlice);
    if (stop != nullptr) {
      if (stop->wait_until(until)) return;
    } else {
      std::this_thread::sleep_until(until);
    }
  }
}
