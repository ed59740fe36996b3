#pragma once
// Reading a file that anyone may have put in a directory: a run's record, its
// result files, a sweep table. Only a regular file of its own is read, and
// only up to the size its kind can have:
// - it is opened without following a symbolic link (a link is refused, not
//   followed out of the directory) and without waiting (a FIFO is refused at
//   once instead of hanging the open until someone writes into it);
// - what the descriptor then holds is checked: a directory, a FIFO, a device
//   (/dev/zero, which never ends) or a socket is refused, and so is a size
//   above the limit the caller gives, before a byte is read;
// - the bytes are read from that same descriptor, never more than the size
//   found, so a file that grows while it is read is not followed either.
// Refusals are FileRefused naming the file, what it is or its size and the
// limit; a file that cannot be opened or read at all is an IoError naming it
// with the system's reason.

#include <cstdint>
#include <filesystem>
#include <streambuf>
#include <string>
#include <vector>

#include "base/Errors.h"

// A file that is there but is not read: not a regular file, or too large.
class FileRefused : public SimError {
 public:
  using SimError::SimError;
};

// No limit but the one the file's own record sets (the caller compares the
// size with it before reading).
inline constexpr std::uint64_t kAnySize = UINT64_MAX;

// An open regular file, read through the std::streambuf interface (an
// std::istream over it reads line by line) or whole.
class ReadOnlyFile : public std::streambuf {
 public:
  // Opens `path` as said above; `most_bytes` is the largest size its kind
  // can have.
  ReadOnlyFile(const std::filesystem::path& path, std::uint64_t most_bytes);
  ~ReadOnlyFile() override;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The size the file had when it was opened: what is read, at most.
  std::uint64_t size() const { return size_; }
  // The rest of the file.
  std::string read_rest();

 protected:
  int_type underflow() override;
  // What the buffer holds, then the rest of a large request read straight
  // into `out`.
  std::streamsize xsgetn(char* out, std::streamsize count) override;

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t left_ = 0;
  std::vector<char> buffer_;
};

// The whole of a regular file of at most `most_bytes`.
std::string read_regular_file(const std::filesystem::path& path, std::uint64_t most_bytes);

// A size in the user's words: "41943040 bytes (40 MiB)".
std::string size_text(std::uint64_t bytes);
