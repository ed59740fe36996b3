#include "base/ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "base/Errors.h"

std::filesystem::path part_file_name(const std::filesystem::path& file) {
  std::filesystem::path part = file;
  part += ".part";
  return part;
}

void replace_file(const std::filesystem::path& file, std::string_view bytes) {
  const std::filesystem::path part = part_file_name(file);
  std::ofstream f(part, std::ios::binary | std::ios::trunc);
  if (!f) throw IoError("Cannot create " + file.string() + ": " + std::strerror(errno));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  std::error_code ec;
  if (!f) {
    std::filesystem::remove(part, ec);
    throw IoError("Cannot write " + file.string());
  }
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    throw IoError("Cannot write " + file.string() + ": " + ec.message());
  }
}
