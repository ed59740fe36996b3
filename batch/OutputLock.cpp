#include "batch/OutputLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/Errors.h"

namespace {

[[noreturn]] void cannot_lock(const std::filesystem::path& file, int error, const char* why) {
  const std::error_code reason(error, std::generic_category());
  throw IoError(
      "Cannot lock " + file.string() + ": " + (why != nullptr ? why : std::strerror(error)),
      {FileFailure::Action::write, file, reason});
}

bool regular(const struct stat& s) {
  return S_ISREG(s.st_mode);
}

}  // namespace

std::optional<OutputLock> OutputLock::try_lock(const std::filesystem::path& dir, bool made) {
  const std::filesystem::path file = dir / kFileName;
  // Something else under the name is not even opened (a device may act on
  // being opened); what stands there when it is opened is looked at again.
  struct stat found {};
  if (::lstat(file.c_str(), &found) == 0 && !regular(found))
    cannot_lock(file, EEXIST, "it is not a regular file; remove it");
  // A lock taken through a read-only descriptor holds as well, so a lock file
  // another user made serves every user who may read it.
  const int fd = ::open(file.c_str(),
                        O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) cannot_lock(file, errno, nullptr);
  OutputLock lock(fd);
  if (made) lock.made_dir_ = dir;
  if (::fstat(fd, &found) != 0) cannot_lock(file, errno, nullptr);
  if (!regular(found)) cannot_lock(file, EEXIST, "it is not a regular file; remove it");
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return lock;
    if (errno == EWOULDBLOCK) return std::nullopt;
    if (errno != EINTR) cannot_lock(file, errno, nullptr);
  }
}

OutputLock::~OutputLock() {
  if (fd_ < 0) return;
  // Still locked while the file goes: rmdir() then fails on anything another
  // process put into the directory meanwhile, its own lock file included.
  if (!made_dir_.empty()) {
    ::unlink((made_dir_ / kFileName).c_str());
    ::rmdir(made_dir_.c_str());
  }
  ::close(fd_);
}
