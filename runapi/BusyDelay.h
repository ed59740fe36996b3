#pragma once
// The pause that holds a picture on screen. BusyDelay(count) lasts
// count x count / 40000^2 times the pause of the count 40000 (half a second
// unless set otherwise): a wait on the steady clock, whatever the processor,
// that keeps offering the window the picture every 20 ms. The run's thread
// waits; the window stays responsive. A stop request ends it at once. Tests
// and benchmarks set the pause to 0.

#include <chrono>
#include <cstdint>

#include "runapi/StopRequest.h"
#include "runapi/Window.h"

struct PauseSetting {
  std::chrono::nanoseconds pause_of_40000 = std::chrono::milliseconds(500);
};

void BusyDelay(std::uint16_t count, const PauseSetting& setting, Window& window,
               const StopRequest* stop = nullptr);
