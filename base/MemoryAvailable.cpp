#include "base/MemoryAvailable.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

std::optional<std::uint64_t> number_in(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
      text.size() > 19)
    return std::nullopt;  // "max", or nothing to read
  return std::stoull(text);
}

// The kilobytes of MemAvailable.
std::optional<std::uint64_t> mem_available() {
  std::ifstream meminfo("/proc/meminfo");
  for (std::string name; meminfo >> name;) {
    std::uint64_t kb = 0;
    if (!(meminfo >> kb)) return std::nullopt;
    if (name == "MemAvailable:") return kb * 1024;
    meminfo.ignore(64, '\n');
  }
  return std::nullopt;
}

// What the control group of cgroup v2 ("0::/path") leaves, when it has a limit.
std::optional<std::uint64_t> cgroup_room() {
  std::ifstream groups("/proc/self/cgroup");
  for (std::string line; std::getline(groups, line);) {
    if (line.rfind("0::", 0) != 0) continue;
    const std::string dir = "/sys/fs/cgroup" + line.substr(3);
    const auto limit = number_in(dir + "/memory.max");
    const auto used = number_in(dir + "/memory.current");
    if (!limit || !used) return std::nullopt;
    return *limit > *used ? *limit - *used : 0;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> memory_available_bytes() {
  const auto available = mem_available();
  const auto room = cgroup_room();
  if (available && room) return std::min(*available, *room);
  return available ? available : room;
}
