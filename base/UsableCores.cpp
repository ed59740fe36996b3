/*
 * Finds how many cores the process may use by taking the smaller of its affinity count and its
 * control group's CPU quotas. usable_cores() gathers the system's texts and a file reader, and
 * usable_cores_of() does the rest on them: for each hierarchy, process_cgroup() names the group,
 * cgroup_place() turns it into a directory under a mount, and quota_cores_at() climbs from there
 * to the mount point for the least quota. A step that finds nothing gives an empty optional, which
 * leaves the count as it was.
 */
#include "base/UsableCores.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The words of a text separated by blanks and line ends.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string_view::npos) return words;
    // For the last word find_first_of() gives npos, the largest size there is, and min() turns it
    // into the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
}

// A word of decimal digits only, within 64 bits.
std::optional<std::uint64_t> decimal(std::string_view word) {
  std::uint64_t value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, value);
  // Texts such as "max" and "-1" fail here, which is how "no limit" becomes no number. The stop
  // must be the word's end, or "100x" would pass as 100; a value beyond 64 bits comes back as an
  // error.
  if (word.empty() || word.front() == '-' || error != std::errc{} || stop != end)
    return std::nullopt;
  return value;
}

// The cores of a quota and period given as words; none unless both are
// numbers above 0.
std::optional<unsigned> cores_of_words(std::string_view quota_word, std::string_view period_word) {
  const auto quota = decimal(quota_word);
  const auto period = decimal(period_word);
  if (!quota || !period || *quota == 0 || *period == 0) return std::nullopt;
  return quota_cores(*quota, *period);
}

// The single word of a text, or none.
std::optional<std::string_view> only_word(std::string_view text) {
  const auto words = words_of(text);
  if (words.size() != 1) return std::nullopt;
  return words.front();
}

// A path of /proc/self/mountinfo, whose blanks and backslashes are written
// as octal escapes (\040).
std::string unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // The bound keeps all three digits inside the field; a backslash without three octal digits
    // after it is copied as it stands. For \040 the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size() &&
        field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
      text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}

// Whether a comma-separated list holds `item`.
bool list_holds(std::string_view list, std::string_view item) {
  while (true) {
    const std::size_t comma = list.find(',');
    // Whole items are compared, so "cpuacct" does not pass for "cpu". Without a comma the substr()
    // takes all that is left, the last item.
    if (list.substr(0, comma) == item) return true;
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

// `group` below `root` ("" for the root itself), when it lies below it.
std::optional<std::string> below_root(std::string_view group, std::string_view root) {
  // The root "/" holds every group, and the group's path already begins with the '/' that a path
  // below the mount needs.
  if (root == "/") return group == "/" ? std::string() : std::string(group);
  if (group == root) return std::string();
  // The character after the root must be a '/': "/a/b" lies below "/a" and gives "/b", while "/ab"
  // only shares its first letters.
  if (group.size() > root.size() && group.substr(0, root.size()) == root &&
      group[root.size()] == '/')
    return std::string(group.substr(root.size()));
  return std::nullopt;
}

}  // namespace

unsigned quota_cores(std::uint64_t quota, std::uint64_t period) {
  // 150000 / 100000 is 1 with a remainder, so 2 cores; 50000 / 100000 is 0 with a remainder, so 1.
  // Testing the remainder avoids quota + period - 1, which could overflow.
  const std::uint64_t cores = quota / period + (quota % period != 0 ? 1 : 0);
  return static_cast<unsigned>(
      std::clamp<std::uint64_t>(cores, 1, std::numeric_limits<unsigned>::max()));
}

std::optional<unsigned> cpu_max_cores(std::string_view cpu_max) {
  const auto words = words_of(cpu_max);
  if (words.size() != 2) return std::nullopt;
  return cores_of_words(words[0], words[1]);
}

std::optional<unsigned> cfs_quota_cores(std::string_view quota_us, std::string_view period_us) {
  const auto quota = only_word(quota_us);
  const auto period = only_word(period_us);
  if (!quota || !period) return std::nullopt;
  return cores_of_words(*quota, *period);
}

std::optional<std::string> process_cgroup(std::string_view proc_self_cgroup,
                                          CgroupHierarchy hierarchy) {
  while (!proc_self_cgroup.empty()) {
    const std::size_t end = std::min(proc_self_cgroup.find('\n'), proc_self_cgroup.size());
    const std::string_view line = proc_self_cgroup.substr(0, end);
    // The line is taken off before any check, so that each `continue` below moves on to the next
    // line. The min() covers a last line without a line end.
    proc_self_cgroup.remove_prefix(std::min(end + 1, proc_self_cgroup.size()));
    // The path may hold colons of its own: only the first two separate.
    const std::size_t first = line.find(':');
    if (first == std::string_view::npos) continue;
    const std::size_t second = line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    if (path.empty() || path.front() != '/') continue;
    // An empty controller list alone is not enough for cgroup v2: the ID must be 0 as well.
    const bool wanted = hierarchy == CgroupHierarchy::unified ? id == "0" && controllers.empty()
                                                              : list_holds(controllers, "cpu");
    if (wanted) return std::string(path);
  }
  return std::nullopt;
}

std::optional<CgroupPlace> cgroup_place(std::string_view mountinfo, CgroupHierarchy hierarchy,
                                        std::string_view group) {
  std::optional<CgroupPlace> outside;  // a mount whose root does not hold the group
  for (std::string_view rest = mountinfo; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const auto fields = words_of(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    // ID PARENT MAJOR:MINOR ROOT MOUNT_POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER_OPTIONS
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    // Six fields before the dash and three after it make every index below valid. The number of
    // optional fields varies, so the type is counted from the dash and not from the line's start.
    // A line without a dash has nothing after it and is skipped.
    if (std::distance(fields.begin(), dash) < 6 || std::distance(dash, fields.end()) < 4) continue;
    const std::string_view type = dash[1];
    const bool wanted = hierarchy == CgroupHierarchy::unified
                            ? type == "cgroup2"
                            : type == "cgroup" && list_holds(dash[3], "cpu");
    if (!wanted) continue;
    const std::string root = unescaped(fields[3]);
    std::string mount_point = unescaped(fields[4]);
    // The first mount that holds the group ends the search; the first one of the hierarchy that
    // does not is kept in case no better one follows.
    if (const auto below = below_root(group, root)) return CgroupPlace{mount_point, *below};
    if (!outside) outside = CgroupPlace{std::move(mount_point), ""};
  }
  return outside;
}

std::optional<unsigned> quota_cores_at(CgroupHierarchy hierarchy, const CgroupPlace& place,
                                       const TextOfFile& read) {
  std::optional<unsigned> least;
  std::string path = place.path;
  while (true) {
    const std::string dir = place.mount_point + path;
    std::optional<unsigned> cores;
    if (hierarchy == CgroupHierarchy::unified) {
      if (const auto text = read(dir + "/cpu.max")) cores = cpu_max_cores(*text);
    } else {
      const auto quota = read(dir + "/cpu.cfs_quota_us");
      const auto period = read(dir + "/cpu.cfs_period_us");
      // A v1 quota means nothing without its period, so both files must have been read.
      if (quota && period) cores = cfs_quota_cores(*quota, *period);
    }
    if (cores && (!least || *cores < *least)) least = cores;
    if (path.empty()) return least;
    // Cuts the last component to reach the group above: "/a/b", then "/a", then "", the mount's
    // own group, which is read before the loop ends. A path that is not empty must hold a '/', as
    // those from cgroup_place() do when the group comes from process_cgroup().
    path.erase(path.rfind('/'));
  }
}

unsigned usable_cores_of(unsigned affinity_cpus, std::string_view proc_self_cgroup,
                         std::string_view mountinfo, const TextOfFile& read) {
  unsigned cores = std::max(affinity_cpus, 1u);
  // Both hierarchies are asked because a machine can have v1 and v2 mounted side by side, with the
  // quota set in either.
  for (const auto hierarchy : {CgroupHierarchy::unified, CgroupHierarchy::cpu}) {
    const auto group = process_cgroup(proc_self_cgroup, hierarchy);
    if (!group) continue;
    const auto place = cgroup_place(mountinfo, hierarchy, *group);
    if (!place) continue;
    if (const auto quota = quota_cores_at(hierarchy, *place, read)) cores = std::min(cores, *quota);
  }
  return cores;
}

unsigned affinity_cpus() {
  // The kernel refuses a set smaller than its own mask (EINVAL): the set
  // grows until it holds it.
  const auto free_set = [](cpu_set_t* set) { CPU_FREE(set); };
  // Doubles from 1024 to 4194304 CPUs at most, so the loop ends even if the kernel kept answering
  // EINVAL. Another error, or a failed allocation, goes straight to the count of online CPUs.
  for (std::size_t cpus = 1024; cpus <= (std::size_t{1} << 22); cpus *= 2) {
    const std::unique_ptr<cpu_set_t, decltype(free_set)> set(CPU_ALLOC(cpus), free_set);
    if (!set) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(bytes, set.get());
    if (::sched_getaffinity(0, bytes, set.get()) == 0)
      return static_cast<unsigned>(std::max(CPU_COUNT_S(bytes, set.get()), 1));
    if (errno != EINVAL) break;
  }
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1u;
}

unsigned usable_cores() {
  const TextOfFile read = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    // Read up to the end of the stream and not by file size, since files under /proc report a size
    // of 0.
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return std::nullopt;
    return text;
  };
  // An unreadable /proc file becomes an empty text, in which no group or mount is found, so the
  // affinity count stands alone.
  return usable_cores_of(affinity_cpus(), read("/proc/self/cgroup").value_or(""),
                         read("/proc/self/mountinfo").value_or(""), read);
}
