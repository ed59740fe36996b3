#pragma once
// What a file was written with, kept by its writer as the bytes went out: the
// number of bytes and their SHA-256, so that whoever lists the file needs not
// read it back.

#include <cstdint>
#include <string>

struct WrittenFile {
  std::uint64_t bytes = 0;
  std::string sha256;  // 64 lowercase hex digits

  bool operator==(const WrittenFile&) const = default;
};
