#include "batch/OutputPlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <system_error>

namespace fs = std::filesystem;

std::string prepare_output_dir(const std::string& out, bool given) {
  if (!given) return {};
  const std::string named = "--out \"" + out + "\": ";
  if (out.empty())
    return named + "пустая назва каталога; каб пісаць у бягучы каталог, не давайце --out.";
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return named + "нельга стварыць каталог (" + ec.message() + ").";
  if (!fs::is_directory(out, ec)) return named + "гэта не каталог.";
  // Permissions do not tell everything (a read-only file system, or a user
  // whom they do not bind): try.
  const fs::path probe = fs::path(out) / (".percsim-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return named + "нельга ствараць файлы ў каталогу (" + std::strerror(errno) + ").";
  ::close(fd);
  fs::remove(probe, ec);
  return {};
}

bool lies_in(const fs::path& file, const fs::path& dir) {
  std::error_code ec;
  const fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
  const fs::path d = fs::weakly_canonical(fs::absolute(dir.empty() ? fs::path(".") : dir, ec), ec);
  return f.parent_path() == d;
}

bool is_run_file(const fs::path& file, const fs::path& dir) {
  if (!lies_in(file, dir)) return false;
  static const std::regex kRunFile(
      R"((Descript\.txt|Sdim_av\.dat|Sdim_clusters\.csv|Sdim_stats\.csv|summary\.json|)"
      R"((kanc\d{1,4}|Pkanc\d{1,3}|Matrix|MaxClust|All)\.bmp)(\.part)?)");
  return std::regex_match(file.filename().string(), kRunFile);
}
