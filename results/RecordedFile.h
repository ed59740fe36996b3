#pragma once
// One file of a run as its completion record lists it: the name (a plain file
// name in the run's directory), the size in bytes and the SHA-256 of its
// bytes, so that a file changed or cut after the run is told from the one the
// run wrote.

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/ReadFile.h"

struct RecordedFile {
  std::string name;
  std::uint64_t bytes = 0;
  std::string sha256;  // 64 lowercase hex digits; empty in a summary of an earlier version

  bool operator==(const RecordedFile&) const = default;
};

// Whether `name` can stand in a record: a plain file name, never a path that
// leads out of the directory ("", ".", "..", a name with '/' or NUL).
bool plain_file_name(const std::string& name);

// The entry of dir/name as the file stands now, read as base/ReadFile.h
// reads (a link or what is not a regular file is a FileRefused); an IoError
// naming the file when it cannot be read.
RecordedFile record_file(const std::filesystem::path& dir, const std::string& name);

// The entry of an open file as it stands now, named `name`.
RecordedFile record_file(ReadOnlyFile& file, const std::string& name);
