/*
 * Writes a time point as UTC text to the millisecond, through gmtime_r.
 */
#include "results/UtcText.h"

#include <cstdio>
#include <ctime>

std::string iso_utc_text(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  // Rounding down keeps the milliseconds within 0..999 before the epoch too: 1 ms before it is
  // second -1 and 999 ms.
  const auto ms = floor<milliseconds>(t);
  const auto s = floor<seconds>(ms);
  const std::time_t seconds_since_epoch = system_clock::to_time_t(s);
  std::tm utc{};
  gmtime_r(&seconds_since_epoch, &utc);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>((ms - s).count()));
  return buf;
}
