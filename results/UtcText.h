#pragma once
// A moment as ISO 8601 UTC text with milliseconds: "2026-12-15T06:00:00.000Z".

#include <chrono>
#include <string>

std::string iso_utc_text(std::chrono::system_clock::time_point t);
