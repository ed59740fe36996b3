#pragma once
// The claim of one companion on the directory it writes into: an exclusive
// flock() on the file ".percsim.lock" in it, held while the object lives. Two
// runs, or two merges, given the same directory would mix their files; the
// second one to come is refused before it writes anything. The kernel lets go
// of the lock however the process ends (a SIGKILL too), so no lock is ever
// left stale. The file itself stays: removing it would race with the next
// process that locks it. It is no file of a run, and no record lists it.

#include <filesystem>
#include <optional>

class OutputLock {
 public:
  static constexpr char kFileName[] = ".percsim.lock";

  // Locks the directory `dir`, which exists. Empty when another process holds
  // the lock; an IoError naming the lock file when it cannot be opened or
  // locked, or is no regular file (a link or a FIFO planted under its name).
  // A directory `made` for this process is removed again when the lock is
  // let go and nothing but the lock file stands in it (a refused run or
  // merge leaves no trace).
  static std::optional<OutputLock> try_lock(const std::filesystem::path& dir, bool made = false);

  ~OutputLock();
  OutputLock(OutputLock&& other) noexcept : fd_(other.fd_), made_dir_(std::move(other.made_dir_)) {
    other.fd_ = -1;
    other.made_dir_.clear();
  }
  OutputLock& operator=(OutputLock&&) = delete;
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

 private:
  explicit OutputLock(int fd) : fd_(fd) {}
  int fd_ = -1;
  std::filesystem::path made_dir_;  // empty: not made for this lock
};
