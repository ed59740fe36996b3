/*
 * Reads a file to its end in blocks and takes its size and its SHA-256 from the same bytes, so
 * that the two describe one reading.
 */
#include "results/RecordedFile.h"

#include <vector>

#include "base/Errors.h"
#include "base/Sha256.h"

bool plain_file_name(const std::string& name) {
  // The length 2 is needed: without it the string would end at the NUL, and only '/' would be
  // searched for.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

RecordedFile record_file(const std::filesystem::path& dir, const std::string& name) {
  ReadOnlyFile file(dir / name, kAnySize);
  return record_file(file, name);
}

RecordedFile record_file(ReadOnlyFile& file, const std::string& name) {
  RecordedFile f{name, 0, {}};
  Sha256 hash;
  // Large reads: the file goes through the checksum at the speed of the disk.
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const auto got = static_cast<std::size_t>(
        file.sgetn(buffer.data(), static_cast<std::streamsize>(buffer.size())));
    if (got == 0) break;
    hash.update(buffer.data(), got);
    f.bytes += got;
  }
  f.sha256 = hash.hex_digest();
  return f;
}
