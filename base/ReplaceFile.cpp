#include "base/ReplaceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/Errors.h"

std::filesystem::path part_file_name(const std::filesystem::path& file) {
  std::filesystem::path part = file;
  part += ".part";
  return part;
}

void replace_file(const std::filesystem::path& file, std::string_view bytes) {
  PartFile f(file);
  f.append(bytes);
  f.commit();
}

PartFile::PartFile(std::filesystem::path file)
    : file_(std::move(file)), part_(part_file_name(file_)) {
  fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) fail("Cannot create ");
  buffer_.reserve(kChunk + 4096);
}

PartFile::~PartFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  std::error_code ec;
  std::filesystem::remove(part_, ec);
}

void PartFile::fail(const char* what) {
  const std::error_code reason = errno_reason();
  const std::string why = std::strerror(errno);
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    std::filesystem::remove(part_, ec);
  }
  throw IoError(what + file_.string() + ": " + why, {FileFailure::Action::write, file_, reason});
}

void PartFile::write_buffer() {
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      fail("Cannot write ");
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

void PartFile::commit() {
  write_buffer();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    std::error_code ec;
    std::filesystem::remove(part_, ec);
    errno = error;
    throw IoError(
        "Cannot write " + file_.string() + ": " + std::strerror(error),
        {FileFailure::Action::write, file_, std::error_code(error, std::generic_category())});
  }
  std::error_code renamed;
  std::filesystem::rename(part_, file_, renamed);
  if (renamed) {
    std::error_code ec;
    std::filesystem::remove(part_, ec);
    throw IoError("Cannot write " + file_.string() + ": " + renamed.message(),
                  {FileFailure::Action::write, file_, renamed});
  }
}
