/*
 * Finds the tightest memory limit in two steps: the readings are gathered from /proc, the cgroup
 * files and getrlimit, then compared without touching the system. Every helper reports a failed
 * reading as empty rather than throwing, and an empty reading merely drops its bound from the
 * comparison.
 */
#include "base/MemoryAvailable.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace {

// Accepts plain digits only. With at most 19 of them the value stays below 2^64, so stoull cannot
// overflow.
std::optional<std::uint64_t> number_in(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      text.size() > 19)
    return std::nullopt;  // "max", or nothing to read
  return std::stoull(text);
}

// The kilobytes of a "Name: N kB" line of a /proc file, in bytes.
std::optional<std::uint64_t> kb_field(const char* path, const std::string& wanted) {
  std::ifstream in(path);
  for (std::string name; in >> name;) {
    if (name == wanted) {
      std::uint64_t kb = 0;
      // Above 2^54 - 1 the product with 1024 would no longer fit 64 bits.
      if (!(in >> kb) || kb > (~std::uint64_t{0} >> 10)) return std::nullopt;
      return kb * 1024;
    }
    // Skips the rest of the line, so that the next word read is again a field name.
    in.ignore(4096, '\n');
  }
  return std::nullopt;
}

// The soft limit of `resource`, when one is set.
std::optional<std::uint64_t> soft_limit(int resource) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The directory of the process's control group of cgroup v2 ("0::/path").
std::optional<std::string> cgroup_dir() {
  // Dropping the three characters "0::" leaves a path with its leading slash: "0::/job" gives
  // "/sys/fs/cgroup/job".
  std::ifstream groups("/proc/self/cgroup");
  for (std::string line; std::getline(groups, line);)
    if (line.rfind("0::", 0) == 0) return "/sys/fs/cgroup" + line.substr(3);
  return std::nullopt;
}

}  // namespace

std::optional<MemoryRoom> least_room(const MemoryReadings& r) {
  std::optional<MemoryRoom> least;
  const auto consider = [&least](MemoryBound bound, std::uint64_t room, std::uint64_t limit) {
    // On a tie the bound considered first stays, so the order of the calls below decides which one
    // is named.
    if (!least || room < least->bytes) least = MemoryRoom{room, bound, limit};
  };
  // The values are unsigned: without the test, usage above the limit would wrap to a huge room
  // instead of 0.
  const auto left = [](std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
  };
  if (r.mem_available) consider(MemoryBound::machine, *r.mem_available, 0);
  // A limit counts only together with its usage; with one of the two missing the bound is left
  // out.
  if (r.cgroup_limit && r.cgroup_used)
    consider(MemoryBound::control_group, left(*r.cgroup_limit, *r.cgroup_used), *r.cgroup_limit);
  if (r.address_space_limit && r.address_space_used)
    consider(MemoryBound::address_space, left(*r.address_space_limit, *r.address_space_used),
             *r.address_space_limit);
  if (r.data_limit && r.data_used)
    consider(MemoryBound::data_segment, left(*r.data_limit, *r.data_used), *r.data_limit);
  return least;
}

MemoryReadings read_memory() {
  MemoryReadings r;
  r.mem_available = kb_field("/proc/meminfo", "MemAvailable:");
  if (const auto dir = cgroup_dir()) {
    r.cgroup_limit = number_in(*dir + "/memory.max");
    r.cgroup_used = number_in(*dir + "/memory.current");
  }
  r.address_space_limit = soft_limit(RLIMIT_AS);
  r.data_limit = soft_limit(RLIMIT_DATA);
  // The usage matters only against a limit, so /proc/self/status is not opened when none is set.
  if (r.address_space_limit) r.address_space_used = kb_field("/proc/self/status", "VmSize:");
  if (r.data_limit) r.data_used = kb_field("/proc/self/status", "VmData:");
  return r;
}

std::optional<MemoryRoom> memory_available() {
  return least_room(read_memory());
}
