#pragma once
// How much memory a run can still take without swapping, being killed or
// failing to allocate, and which limit says so: the least of
//  - MemAvailable of /proc/meminfo (the machine's memory),
//  - what the process's control group leaves it (memory.max - memory.current
//    of cgroup v2), as a batch system's job limit does,
//  - the soft limit of the address space (RLIMIT_AS, `ulimit -v`) less the
//    address space the process holds already (VmSize of /proc/self/status),
//  - the soft limit of the data segment (RLIMIT_DATA, `ulimit -d`) less the
//    data the process holds already (VmData).
// Each reading that cannot be made, and each limit that is not set, is left
// out; none at all when nothing could be read.

#include <cstdint>
#include <functional>
#include <optional>

// The limit that leaves the least memory.
enum class MemoryBound { machine, control_group, address_space, data_segment };

struct MemoryRoom {
  std::uint64_t bytes = 0;  // what can still be taken
  MemoryBound bound = MemoryBound::machine;
  // The limit itself, for the bounds a person sets (the control group's and
  // the two process limits); 0 for the machine's memory.
  std::uint64_t limit = 0;
};

// The readings the room is formed from, in bytes; each one that could not be
// read (or a limit that is not set) is empty.
struct MemoryReadings {
  std::optional<std::uint64_t> mem_available;
  std::optional<std::uint64_t> cgroup_limit;
  std::optional<std::uint64_t> cgroup_used;
  std::optional<std::uint64_t> address_space_limit;
  std::optional<std::uint64_t> address_space_used;  // VmSize
  std::optional<std::uint64_t> data_limit;
  std::optional<std::uint64_t> data_used;  // VmData
};

// The least room the readings leave; a limit below what is used leaves 0.
std::optional<MemoryRoom> least_room(const MemoryReadings& readings);

// The readings of this process now.
MemoryReadings read_memory();

// least_room(read_memory()).
std::optional<MemoryRoom> memory_available();

using MemoryReading = std::function<std::optional<MemoryRoom>()>;
