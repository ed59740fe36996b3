#pragma once
// The pause that holds a picture on screen. BusyDelay(count) lasts
// count x count / 40000^2 times the pause of the run's count 40000
// (about half a second, the length of 1.6 x 10^9 empty iterations on a
// current processor). It handles no user input; the window only keeps showing
// its picture. A stop request ends it at once. Tests and benchmarks set the
// pause to 0.

#include <chrono>
#include <cstdint>

#include "runapi/StopRequest.h"
#include "runapi/Window.h"

struct PauseSetting {
  std::chrono::nanoseconds pause_of_40000 = std::chrono::milliseconds(500);
};

void BusyDelay(std::uint16_t count, const PauseSetting& setting, Window& window,
               const StopRequest* stop = nullptr);
