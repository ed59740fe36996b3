#pragma once
// Writing a file of the run so that it is never seen half written: the bytes
// go to a file beside it (its name followed by ".part"), which is renamed into
// place once they are all on disk. An interruption or a full disk leaves the
// previous file whole.

#include <filesystem>
#include <string>
#include <string_view>

// The name a file is written under before it is renamed into place.
std::filesystem::path part_file_name(const std::filesystem::path& file);

// Replaces `file` by `bytes`. A file that cannot be written is an
// input/output error that names `file`; the previous one is then left as it was.
void replace_file(const std::filesystem::path& file, std::string_view bytes);

// The same for a file written piece by piece, such as a table of millions of
// lines that is never held in memory whole: the pieces are gathered in a
// buffer of a few hundred kilobytes and written beside the file, which
// commit() renames into place. A file never committed is removed.
class PartFile {
 public:
  explicit PartFile(std::filesystem::path file);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  void append(std::string_view bytes) {
    buffer_.append(bytes);
    if (buffer_.size() >= kChunk) write_buffer();
  }
  // The buffer itself, for a writer that forms its text in place; append()
  // or commit() write it out.
  std::string& buffer() { return buffer_; }

  void commit();

 private:
  static constexpr std::size_t kChunk = 1 << 18;
  [[noreturn]] void fail(const char* what);
  void write_buffer();

  std::filesystem::path file_;
  std::filesystem::path part_;
  int fd_ = -1;
  std::string buffer_;
};
