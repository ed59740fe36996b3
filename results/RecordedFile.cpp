#include "results/RecordedFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/Errors.h"
#include "base/Sha256.h"

bool plain_file_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

RecordedFile record_file(const std::filesystem::path& dir, const std::string& name) {
  const std::filesystem::path path = dir / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const std::error_code reason = errno_reason();
    throw IoError("Cannot read " + path.string() + ": " + reason.message(),
                  {FileFailure::Action::read, path, reason});
  }
  RecordedFile f{name, 0, {}};
  Sha256 hash;
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    hash.update(buffer.data(), got);
    f.bytes += got;
  }
  if (in.bad())
    throw IoError("Cannot read " + path.string(), {FileFailure::Action::read, path, {}});
  f.sha256 = hash.hex_digest();
  return f;
}
