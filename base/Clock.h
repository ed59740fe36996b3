#pragma once
// The real clocks of the program. Tests inject scripted ones instead.

#include <cstdint>
#include <ctime>
#include <functional>

// The current UTC time of day in milliseconds, 0..86399999.
std::uint32_t utc_millisecond_of_day();

// The current local date and time.
std::tm local_now();

using LocalTimeClock = std::function<std::tm()>;
