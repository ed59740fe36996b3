#pragma once
// The cores this process may use, which the threads of a run are counted
// against: the CPUs of its affinity mask (taskset, a cpuset, the CPUs a batch
// system gives a job), limited by the CPU quota of its control group (a
// container's --cpus, systemd's CPUQuota=, a Kubernetes CPU limit). A quota
// lets the group's processes run for `quota` microseconds of every `period`
// summed over all CPUs, that is quota / period cores' worth of time; it is
// rounded up (a quota of 1.5 cores leaves half a core to a second thread),
// and a process has at least 1 core.
//
// The quota is the least one set on the process's group or on a group above
// it, of cgroup v2 (cpu.max) and of cgroup v1's cpu controller
// (cpu.cfs_quota_us, cpu.cfs_period_us), wherever /proc/self/mountinfo shows
// them mounted. A file that cannot be read, or whose text is not understood,
// sets no limit. The readings are pure functions of the files' texts, so that
// every form of them can be checked on any machine.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The cores a quota of `quota` microseconds every `period` microseconds
// allows: quota / period rounded up, at least 1. `period` is above 0.
unsigned quota_cores(std::uint64_t quota, std::uint64_t period);

// The cores cgroup v2's cpu.max allows: "QUOTA PERIOD"; none for "max PERIOD"
// (no limit) and for a text that is not two such numbers.
std::optional<unsigned> cpu_max_cores(std::string_view cpu_max);

// The cores cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us allow; none
// for a quota of -1 (no limit) and for texts that are not such numbers.
std::optional<unsigned> cfs_quota_cores(std::string_view quota_us, std::string_view period_us);

// The hierarchies whose CPU quota counts.
enum class CgroupHierarchy {
  unified,  // cgroup v2
  cpu,      // the cpu controller of cgroup v1
};

// The process's group in `hierarchy`, from the lines of /proc/self/cgroup
// ("ID:CONTROLLERS:PATH"): "0::/path" for the unified hierarchy, the line
// whose controllers include "cpu" ("4:cpu,cpuacct:/path") for cgroup v1.
std::optional<std::string> process_cgroup(std::string_view proc_self_cgroup,
                                          CgroupHierarchy hierarchy);

// Where a group's directory lies: `mount_point` is where the hierarchy is
// mounted, `path` the group below it ("" for the mount's own group, else
// beginning with '/').
struct CgroupPlace {
  std::string mount_point;
  std::string path;
};

// The place of `group` (a path of /proc/self/cgroup) in `hierarchy`, from
// /proc/self/mountinfo: the mount of type cgroup2, or of type cgroup with the
// cpu controller, preferring one whose root holds the group (a container sees
// its own group mounted at /sys/fs/cgroup). A group outside every mount's
// root is taken as the mount's own. None when the hierarchy is not mounted.
std::optional<CgroupPlace> cgroup_place(std::string_view mountinfo, CgroupHierarchy hierarchy,
                                        std::string_view group);

// The text of a file, or none when it cannot be read.
using TextOfFile = std::function<std::optional<std::string>(const std::string& path)>;

// The least number of cores the quotas of `place`'s group and of the groups
// above it allow, up to the mount's own group; none when none sets a limit.
std::optional<unsigned> quota_cores_at(CgroupHierarchy hierarchy, const CgroupPlace& place,
                                       const TextOfFile& read);

// The cores a process may use whose affinity mask holds `affinity_cpus` CPUs,
// given the texts of its /proc/self/cgroup and /proc/self/mountinfo and its
// reader of the groups' files.
unsigned usable_cores_of(unsigned affinity_cpus, std::string_view proc_self_cgroup,
                         std::string_view mountinfo, const TextOfFile& read);

// The CPUs of this thread's affinity mask (a set as large as the kernel's
// mask, so that machines of more than 1024 CPUs are counted whole); the
// online CPUs when the mask cannot be read; at least 1.
unsigned affinity_cpus();

// The cores this process may use now.
unsigned usable_cores();
