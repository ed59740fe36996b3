/*
 * Opens a file once, checks what the descriptor holds with fstat, and then serves its bytes as a
 * stream buffer bounded by the size found at that moment. The constructor sets left_ to that size;
 * underflow and xsgetn subtract what they read from it and stop reading the descriptor once it is
 * zero. read_rest drains the same buffer through underflow, so it may follow stream reads and
 * returns only what they have not consumed.
 */
#include "base/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

// What a file that is not a regular file is.
ReadRefusal::Kind kind_of(mode_t mode) {
  using Kind = ReadRefusal::Kind;
  if (S_ISLNK(mode)) return Kind::link;
  if (S_ISDIR(mode)) return Kind::directory;
  if (S_ISFIFO(mode)) return Kind::fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::device;
  if (S_ISSOCK(mode)) return Kind::socket;
  return Kind::unknown;
}

// The same in the user's words.
const char* kind_text(ReadRefusal::Kind kind) {
  switch (kind) {
    case ReadRefusal::Kind::link:
      return "a symbolic link";
    case ReadRefusal::Kind::directory:
      return "a directory";
    case ReadRefusal::Kind::fifo:
      return "a FIFO";
    case ReadRefusal::Kind::device:
      return "a device";
    case ReadRefusal::Kind::socket:
      return "a socket";
    case ReadRefusal::Kind::unknown:
      break;
  }
  return "of an unknown kind";
}

[[noreturn]] void refuse_kind(const std::filesystem::path& path, mode_t mode) {
  const ReadRefusal::Kind kind = kind_of(mode);
  throw FileRefused(path.string() + " is not a regular file (" + kind_text(kind) + ")",
                    ReadRefusal(ReadRefusal::Why::not_regular, path).of_kind(kind));
}

[[noreturn]] void cannot(const char* what, const std::filesystem::path& path, int error) {
  const std::error_code reason(error, std::generic_category());
  throw IoError(std::string("Cannot ") + what + " " + path.string() + ": " + reason.message(),
                {FileFailure::Action::read, path, reason});
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
  std::string text = std::to_string(bytes) + " bytes";
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  constexpr std::uint64_t kKiB = std::uint64_t{1} << 10;
  // The division drops the remainder: 1536 gives "1536 bytes (1 KiB)", and a size below 1024 gets
  // no second unit.
  if (bytes >= kMiB)
    text += " (" + std::to_string(bytes / kMiB) + " MiB)";
  else if (bytes >= kKiB)
    text += " (" + std::to_string(bytes / kKiB) + " KiB)";
  return text;
}

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, std::uint64_t most_bytes)
    : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    // Kept before lstat, which may overwrite errno; the message must give the reason the open
    // failed.
    const int error = errno;
    // A link (ELOOP under O_NOFOLLOW) or a socket (ENXIO) cannot be opened
    // at all: say what it is rather than the system's code for it.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuse_kind(path, st.st_mode);
    cannot("open", path, error);
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // The destructor does not run when the constructor throws, so each failing path from here on
    // closes the descriptor itself, and errno is saved before close can change it.
    const int error = errno;
    ::close(fd_);
    cannot("read", path, error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    refuse_kind(path, st.st_mode);
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  if (size_ > most_bytes) {
    ::close(fd_);
    throw FileRefused(
        path.string() + " is " + size_text(size_) + ", more than such a file can be (" +
            size_text(most_bytes) + ")",
        ReadRefusal(ReadRefusal::Why::too_large, path).with_counts(most_bytes, size_));
  }
  // Reading a regular file never waits; the flag only kept the open from it.
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  left_ = size_;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

ReadOnlyFile::int_type ReadOnlyFile::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (left_ == 0) return traits_type::eof();
  buffer_.resize(kBufferBytes);
  // Capping the request at left_ ends reading at the opening size even if the file has grown, and
  // keeps the subtraction below from wrapping.
  const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kBufferBytes));
  ssize_t got = 0;
  do {
    got = ::read(fd_, buffer_.data(), want);
  } while (got < 0 && errno == EINTR);
  if (got < 0) cannot("read", path_, errno);
  if (got == 0) {
    // Cut while it was read: what is there is all there is.
    left_ = 0;
    return traits_type::eof();
  }
  left_ -= static_cast<std::uint64_t>(got);
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(*gptr());
}

std::streamsize ReadOnlyFile::xsgetn(char* out, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    if (gptr() < egptr()) {
      const std::streamsize n = std::min<std::streamsize>(count - done, egptr() - gptr());
      std::copy(gptr(), gptr() + n, out + done);
      // The buffer holds at most 65536 bytes, so n fits the int that gbump takes.
      gbump(static_cast<int>(n));
      done += n;
      continue;
    }
    if (left_ == 0) break;
    const auto want = static_cast<std::size_t>(
        std::min<std::uint64_t>(left_, static_cast<std::uint64_t>(count - done)));
    if (want < kBufferBytes) {
      // A small rest goes through the buffer.
      if (underflow() == traits_type::eof()) break;
      continue;
    }
    // The buffer is empty here, so the descriptor stands at the next byte due and reading past the
    // buffer keeps the order. With 1000 bytes buffered, 200000 asked for and more than that left
    // in the file, 1000 are copied first and this read asks for the other 199000.
    ssize_t got = 0;
    do {
      got = ::read(fd_, out + done, want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) cannot("read", path_, errno);
    if (got == 0) {
      // Cut while it was read: what is there is all there is.
      left_ = 0;
      break;
    }
    left_ -= static_cast<std::uint64_t>(got);
    done += got;
  }
  return done;
}

std::string ReadOnlyFile::read_rest() {
  std::string text;
  // The reservation stops at 1 GiB; a larger file is still read whole, with the string growing as
  // needed.
  text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size_, std::size_t{1} << 30)));
  while (underflow() != traits_type::eof()) {
    text.append(gptr(), egptr());
    // underflow only peeks, so the chunk just appended is marked as consumed here; otherwise the
    // next call would find it unread and the loop would append it again without end.
    setg(eback(), egptr(), egptr());
  }
  return text;
}

std::string read_regular_file(const std::filesystem::path& path, std::uint64_t most_bytes) {
  ReadOnlyFile file(path, most_bytes);
  return file.read_rest();
}
