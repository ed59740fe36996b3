#include "runapi/BusyDelay.h"

#include <thread>

void BusyDelay(std::uint16_t count, const PauseSetting& setting, Window& window) {
  const double share =
      (static_cast<double>(count) / 40000.0) * (static_cast<double>(count) / 40000.0);
  const auto length =
      std::chrono::duration_cast<std::chrono::nanoseconds>(setting.pause_of_40000 * share);
  if (length <= std::chrono::nanoseconds::zero()) return;
  const auto end = std::chrono::steady_clock::now() + length;
  // Sleep in short slices so that the window can keep its picture on screen.
  constexpr auto kSlice = std::chrono::milliseconds(20);
  for (auto now = std::chrono::steady_clock::now(); now < end;
       now = std::chrono::steady_clock::now()) {
    window.picture_changed();
    std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(kSlice, end - now));
  }
}
