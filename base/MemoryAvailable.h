#pragma once
// How much memory a run can still take without swapping or being killed:
// MemAvailable of /proc/meminfo, lowered to what the process's control group
// leaves it (memory.max - memory.current of cgroup v2), as a batch system's
// job limit does. None when neither can be read.

#include <cstdint>
#include <functional>
#include <optional>

std::optional<std::uint64_t> memory_available_bytes();

using MemoryReading = std::function<std::optional<std::uint64_t>()>;
