#pragma once
// Writing a file of the run so that it is never seen half written, never
// written through a name someone else put in its way, and on disk before
// anything vouches for it.
//
// The bytes go to a twin of the file created anew in the file's own directory
// (its name followed by ".part-" and eight random hexadecimal digits), created
// exclusively and without following a link: whatever stands under that name
// (a link planted there, a FIFO, a file) makes the creation fail, and another
// name is drawn. The twin is flushed to disk, then renamed over the file's
// name, which replaces whatever stands there (a link or a FIFO is replaced,
// never written through, a directory makes it fail), and the directory is
// flushed, so that the new name is on disk too. An interruption or a full disk
// leaves the previous file whole and removes the twin; only a process killed
// while writing leaves its twin behind.
//
// The bytes are counted and hashed (SHA-256) as they go to the twin: the file
// put in place comes with its size and checksum, never read back for them.
// A file of many pieces is hashed and written on a thread of its own, a full
// buffer at a time, while its next buffer is formed; each buffer written sets
// out for the disk at once, so that committing a large file waits for little.

#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "base/Sha256.h"
#include "base/WrittenFile.h"

// The name of the file whose twin `name` is (a file name without a
// directory): "Sdim_av.dat" for "Sdim_av.dat.part-0a1b2c3d", and for
// "Sdim_av.dat.part", the one earlier versions of the program wrote under.
// Empty when `name` is no twin.
std::string_view twin_target(std::string_view name);

// When a file written is on disk.
enum class Durability {
  // When it is in place: flushed before the rename, its directory after.
  at_once,
  // Once flush_written_files() is called for it: for a batch of many files,
  // which are put on disk together far sooner than one by one.
  with_batch,
};

// Replaces `file` by `bytes` and returns their size and checksum. A file that
// cannot be written is an input/output error that names `file`; the previous
// one is then left as it was.
WrittenFile replace_file(const std::filesystem::path& file, std::string_view bytes,
                         Durability durability = Durability::at_once);

// Puts on disk the files `names` of `dir` (empty: the working directory),
// written there with Durability::with_batch, and the directory with their
// names. An input/output error naming the file or `dir` when it cannot be.
void flush_written_files(const std::filesystem::path& dir, const std::vector<std::string>& names);

// The same for a file written piece by piece, such as a table of millions of
// lines that is never held in memory whole: the pieces are gathered in a
// buffer of a few hundred kilobytes and written to the twin, which commit()
// renames into place. A twin never committed is removed.
class PartFile {
 public:
  // Creates the twin; an IoError naming `file` when it cannot be.
  explicit PartFile(std::filesystem::path file, Durability durability = Durability::at_once);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  void append(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kChunk) hand_on_buffer();
  }
  // The buffer itself, for a writer that forms its text in place; append()
  // or commit() write it out.
  std::string& buffer() { return buffer_; }

  // Writes what the buffer holds into the twin now, so that one who reads the
  // twin while the file is written (or after the process was killed) sees it.
  void flush() { write_buffer(); }

  // Puts the file in place, on disk, as described above; returns the size
  // and checksum of every byte written.
  WrittenFile commit();

  // The twin the bytes go to until commit().
  const std::filesystem::path& twin() const { return twin_; }

 private:
  static constexpr std::size_t kChunk = 1 << 18;
  // Removes the twin and throws an IoError naming the file.
  [[noreturn]] void fail(const char* what, int error);
  void write_buffer();
  // Writes the full buffer on the writing thread, with a fresh one to form on.
  void hand_on_buffer();
  // Waits for the buffer handed on; fails as its write failed.
  void wait_for_writing();
  // Hashes and writes `bytes` into the twin: 0, or the error that stopped it.
  int write_out(std::string_view bytes);
  // Closes what is open and removes a twin not renamed into place.
  void discard();

  std::filesystem::path file_;
  std::string name_;  // the file's name in its directory
  std::filesystem::path twin_;
  std::string twin_name_;  // empty once there is no twin to remove
  Durability durability_;
  int dir_fd_ = -1;
  int fd_ = -1;
  std::string buffer_;
  std::string handed_on_;     // the buffer the writing thread writes
  std::future<int> writing_;  // its write: 0 or the error
  Sha256 hash_;
  std::uint64_t bytes_ = 0;  // written into the twin so far
};
