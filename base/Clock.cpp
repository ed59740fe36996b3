#include "Clock.h"

#include <time.h>

#include "base/ClockSeed.h"

std::uint32_t utc_millisecond_of_day() {
  // The coarse clock: the time of the last timer tick, read without waiting
  // for the processor to finish what it has begun. It advances in steps of a
  // few milliseconds, which the reseed tolerates (it then simply takes effect
  // less often), and costs a fraction of the precise read that every
  // activation and walk step would otherwise pay.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME_COARSE, &ts);
  const std::int64_t ms = static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  return static_cast<std::uint32_t>(ms % kMillisecondsADay);
}

std::tm local_now() {
  const std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}
