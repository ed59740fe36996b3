#pragma once
// What a run takes from its surroundings: the clock the generator reseeds
// from (or the seed it stands at), the local clock of the run description, the user's number, time
// and date formats, the length of the pause between pictures, the directory the run's files go to
// and the reading of the memory available. The window program uses the real ones and the working
// directory; tests and the command-line companion fix them.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/Clock.h"
#include "base/MemoryAvailable.h"
#include "base/Random.h"
#include "base/UserFormats.h"
#include "runapi/BusyDelay.h"

// Which images a run saves: all of them, only the three final views
// ("Matrix", "MaxClust", "All"), or none.
enum class ImagesKept { all, final_views, none };

struct RunEnvironment {
  UtcMillisClock utc_clock = utc_millisecond_of_day;
  // A reproducible run: the generator's clock stands at this millisecond of
  // the day in place of utc_clock, and the run's summary records the seed and
  // a standing clock. The one place a front end fixes the clock, so that the
  // generator and the record cannot disagree.
  std::optional<std::uint32_t> seed;
  LocalTimeClock local_clock = local_now;
  UserFormats formats = UserFormats::from_environment();
  PauseSetting pause;
  std::filesystem::path output_dir;  // empty: the working directory
  ImagesKept images = ImagesKept::all;
  // Whether somebody looks at the picture while the run goes on (the window
  // does, the command-line companion does not): the cells of an attempt are
  // painted on it only then.
  bool picture_shown = true;
  // Checked against what the walks will keep before a run (none: not known,
  // not checked), and read again to name what ran out when an allocation
  // fails.
  MemoryReading memory_available = ::memory_available;
};
