#include "base/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/Errors.h"
#include "base/RandomId.h"

namespace {

constexpr std::string_view kTwinMark = ".part";
constexpr std::size_t kTwinDigits = 8;
// Tries at a twin's name before giving up: a name already taken is either
// chance (one in four billion) or someone planting names, who cannot know
// the next one drawn.
constexpr int kTwinTries = 16;

bool lower_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::string_view twin_target(std::string_view name) {
  const std::size_t tail = kTwinMark.size() + 1 + kTwinDigits;
  if (name.size() > tail) {
    const std::string_view end = name.substr(name.size() - tail);
    bool digits = end.substr(0, kTwinMark.size()) == kTwinMark && end[kTwinMark.size()] == '-';
    for (const char c : end.substr(kTwinMark.size() + 1)) digits = digits && lower_hex(c);
    if (digits) return name.substr(0, name.size() - tail);
  }
  if (name.size() > kTwinMark.size() && name.ends_with(kTwinMark))
    return name.substr(0, name.size() - kTwinMark.size());
  return {};
}

WrittenFile replace_file(const std::filesystem::path& file, std::string_view bytes,
                         Durability durability) {
  PartFile f(file, durability);
  f.append(bytes);
  return f.commit();
}

void flush_written_files(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  const auto failed = [](const std::filesystem::path& what, int error) {
    const std::error_code reason(error, std::generic_category());
    throw IoError("Cannot write " + what.string() + ": " + std::strerror(error),
                  {FileFailure::Action::write, what, reason});
  };
  const int dir_fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) failed(dir, errno);
  // Their bytes went on their way to the disk when each was put in place;
  // waiting for them now mostly finds them there.
  for (const std::string& name : names) {
    const int fd =
        ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int error = fd < 0 ? errno : ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    if (fd >= 0) ::close(fd);
    if (error != 0) {
      ::close(dir_fd);
      failed(dir / name, error);
    }
  }
  const int error = ::fsync(dir_fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(dir_fd);
  if (error != 0) failed(dir, error);
}

PartFile::PartFile(std::filesystem::path file, Durability durability)
    : file_(std::move(file)), durability_(durability) {
  name_ = file_.filename().string();
  if (name_.empty() || name_ == "." || name_ == "..") fail("Cannot create ", EISDIR);
  const std::filesystem::path dir = file_.parent_path();
  dir_fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) fail("Cannot create ", errno);
  for (int tries = 1;; ++tries) {
    std::string digits;
    try {
      digits = random_hex_id().substr(0, kTwinDigits);
    } catch (...) {
      discard();
      throw;
    }
    std::string twin = name_ + std::string(kTwinMark) + '-' + digits;
    // Exclusive and without following a link: only a file this call makes
    // is ever written.
    fd_ =
        ::openat(dir_fd_, twin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      twin_name_ = std::move(twin);
      twin_ = dir / twin_name_;
      break;
    }
    if (errno != EEXIST || tries == kTwinTries) fail("Cannot create ", errno);
  }
  buffer_.reserve(kChunk + 4096);
}

PartFile::~PartFile() {
  discard();
}

void PartFile::discard() {
  // The buffer handed on is written (or failed) before the twin goes.
  if (writing_.valid()) writing_.wait();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!twin_name_.empty()) ::unlinkat(dir_fd_, twin_name_.c_str(), 0);
  twin_name_.clear();
  if (dir_fd_ >= 0) ::close(dir_fd_);
  dir_fd_ = -1;
}

void PartFile::fail(const char* what, int error) {
  discard();
  const std::error_code reason(error, std::generic_category());
  throw IoError(what + file_.string() + ": " + std::strerror(error),
                {FileFailure::Action::write, file_, reason});
}

int PartFile::write_out(std::string_view bytes) {
  hash_.update(bytes);
  bytes_ += bytes.size();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? ENOSPC : errno;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void PartFile::wait_for_writing() {
  if (!writing_.valid()) return;
  if (const int error = writing_.get(); error != 0) fail("Cannot write ", error);
}

void PartFile::hand_on_buffer() {
  wait_for_writing();
  std::swap(buffer_, handed_on_);
  buffer_.clear();
  buffer_.reserve(kChunk + 4096);
  try {
    writing_ = std::async(std::launch::async, [this] {
      const std::uint64_t from = bytes_;
      const int error = write_out(handed_on_);
      // The piece sets out for the disk now, so that a file written over a
      // long time has little left to put there when it is committed. A
      // failure here is told by the flush that commits the file.
      if (error == 0)
        ::sync_file_range(fd_, static_cast<off_t>(from), static_cast<off_t>(bytes_ - from),
                          SYNC_FILE_RANGE_WRITE);
      return error;
    });
  } catch (const std::system_error&) {
    // No thread to be had: written here.
    if (const int error = write_out(handed_on_); error != 0) fail("Cannot write ", error);
  }
}

void PartFile::write_buffer() {
  wait_for_writing();
  const int error = write_out(buffer_);
  buffer_.clear();
  if (error != 0) fail("Cannot write ", error);
}

WrittenFile PartFile::commit() {
  write_buffer();
  const bool at_once = durability_ == Durability::at_once;
  // The bytes reach the disk before the name does: after a crash the name
  // leads to the whole new file or to the previous one. A file system that
  // keeps nothing to flush says EINVAL.
  if (at_once && ::fsync(fd_) != 0 && errno != EINVAL) fail("Cannot write ", errno);
  // Else the bytes set out for the disk now, while the batch goes on.
  if (!at_once) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("Cannot write ", errno);
  if (::renameat(dir_fd_, twin_name_.c_str(), dir_fd_, name_.c_str()) != 0)
    fail("Cannot write ", errno);
  twin_name_.clear();
  // The rename itself is on disk once the directory is.
  if (at_once && ::fsync(dir_fd_) != 0 && errno != EINVAL) fail("Cannot write ", errno);
  discard();
  return {bytes_, hash_.hex_digest()};
}
