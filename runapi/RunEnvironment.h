#pragma once
// What a run takes from its surroundings: the clock the generator reseeds
// from (or the seed it stands at), the local clock of the run description, the user's number, time
// and date formats, the length of the pause between pictures, the directory the run's files go to,
// the reading of the memory available and how large a lattice and how long a walk the front end
// takes. The window program uses the real ones and the working directory; tests and the
// command-line companion fix them.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/Clock.h"
#include "base/MemoryAvailable.h"
#include "base/Random.h"
#include "base/UserFormats.h"
#include "runapi/BusyDelay.h"
#include "runapi/LatticeLimits.h"
#include "runapi/RunGenerator.h"
#include "runapi/WalkLimits.h"

// Which images a run saves: all of them, only the three final views
// ("Matrix", "MaxClust", "All"), or none.
enum class ImagesKept { all, final_views, none };

// The largest lattice side whose images a run saves unasked: the window's
// drawing, 400 x 400 elements.
inline constexpr int kLargestSideDrawn = 400;

// The images a run on a lattice of side L saves: those asked, else all while
// the lattice fits the window's drawing and none beyond it.
constexpr ImagesKept images_saved(const std::optional<ImagesKept>& asked, int L) {
  if (asked) return *asked;
  return L <= kLargestSideDrawn ? ImagesKept::all : ImagesKept::none;
}

struct RunEnvironment {
  UtcMillisClock utc_clock = utc_millisecond_of_day;
  // Reproducible runs: the generator's clock stands at this millisecond of
  // the day in place of utc_clock, the generator starts afresh from it at
  // every run, and the run's summary records the seed and a standing clock.
  // The one place a front end fixes the clock, so that the generator and the
  // record cannot disagree.
  std::optional<std::uint32_t> seed;
  // The generator (runapi/RunGenerator.h); none: the one the run's parameters
  // call for.
  std::optional<GeneratorKind> generator;
  // The seed of the streams, for a run under them; none: drawn from the
  // system's entropy at the run's start and recorded in its summary.
  std::optional<std::uint64_t> stream_seed;
  LocalTimeClock local_clock = local_now;
  UserFormats formats = UserFormats::from_environment();
  PauseSetting pause;
  std::filesystem::path output_dir;  // empty: the working directory
  // None given: all of them while the lattice's picture fits the window's
  // drawing of 400 x 400 elements, none on a larger lattice (whose images are
  // drawn only when asked, at one pixel an element).
  std::optional<ImagesKept> images;
  // Whether somebody looks at the picture while the run goes on (the window
  // does, the command-line companion does not): the cells of an attempt are
  // painted on it only then.
  bool picture_shown = true;
  // Checked against what the walks will keep before a run (none: not known,
  // not checked), and read again to name what ran out when an allocation
  // fails.
  MemoryReading memory_available = ::memory_available;
  // The largest L0 the front end takes and what it does with a larger one:
  // the window's unless the front end says otherwise.
  LatticeLimits lattice_limits = kWindowLatticeLimits;
  // The most steps of a walk the front end takes: the window's unless the
  // front end says otherwise.
  WalkLimits walk_limits = kWindowWalkLimits;
  // The threads a run under the streams generator spreads its work over (at
  // least 1); a run under the clock-seeded generator takes one, whose draws
  // form one sequence.
  unsigned threads = 1;
};

// The clock the specified generator reseeds from: standing at the seed, or
// utc_clock.
inline UtcMillisClock generator_clock(const RunEnvironment& env) {
  if (env.seed) return [seed = *env.seed] { return seed; };
  return env.utc_clock;
}

// Whether the cells of a run's percolation attempts are painted, on a lattice
// of side L drawn at Scale pixels an element: when somebody looks at the
// picture, when every attempt's images are saved, and on a lattice too small
// to leave painting out.
constexpr bool attempts_painted(const RunEnvironment& env, int L, int Scale) {
  return env.picture_shown || images_saved(env.images, L) == ImagesKept::all || Scale <= 0;
}
