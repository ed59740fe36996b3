#include "batch/OutputPlace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <system_error>

#include "base/Errors.h"
#include "results/SummaryFile.h"

namespace fs = std::filesystem;

std::string prepare_output_dir(const std::string& out, bool given) {
  if (!given) return {};
  const std::string named = "--out \"" + out + "\": ";
  if (out.empty())
    return named + "an empty directory name; to write into the working directory, give no --out.";
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return named + "the directory cannot be made (" + ec.message() + ").";
  if (!fs::is_directory(out, ec)) return named + "not a directory.";
  // Permissions do not tell everything (a read-only file system, or a user
  // whom they do not bind): try.
  const fs::path probe = fs::path(out) / (".percsim-probe-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return named + "no file can be made in the directory (" + std::strerror(errno) + ").";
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

namespace {

// The names of the files a run or a merge writes into its directory, and the
// names they are first written under.
bool run_file_name(const std::string& name) {
  static const std::regex kRunFile(
      R"((Descript\.txt|Sdim_av\.dat|Sdim_clusters\.csv|Sdim_stats\.csv|summary\.json|)"
      R"((kanc\d{1,4}|Pkanc\d{1,3}|Matrix|MaxClust|All)\.bmp)(\.part)?)");
  return std::regex_match(name, kRunFile);
}

// Files only a run writes: a merge never does.
bool only_a_run_writes(const std::string& name) {
  static const std::regex kRunOnly(
      R"((Descript\.txt|Sdim_av\.dat|(kanc\d{1,4}|Pkanc\d{1,3}|Matrix|MaxClust|All)\.bmp)(\.part)?)");
  return std::regex_match(name, kRunOnly);
}

}  // namespace

bool is_run_file(const fs::path& file, const fs::path& dir) {
  return lies_in(file, dir) && run_file_name(file.filename().string());
}

std::string merge_out_refusal(const fs::path& out) {
  const std::string named = "--out \"" + out.string() + "\": ";
  std::error_code ec;
  if (!fs::exists(out, ec)) return {};
  if (!fs::is_directory(out, ec)) return named + "not a directory";
  const fs::path record = out / kSummaryFileName;
  if (fs::exists(record, ec)) {
    try {
      if (read_summary(record).merged_from.empty())
        return named +
               "holds a run (its summary.json), which the merged result would replace; "
               "give a directory of its own";
    } catch (const SimError&) {
      return named +
             "holds a summary.json that is not a merged result's; give a directory of "
             "its own";
    }
  }
  for (const auto& entry : fs::directory_iterator(out, ec)) {
    const std::string name = entry.path().filename().string();
    if (only_a_run_writes(name))
      return named + "holds files of a run (" + name + "); give a directory of its own";
  }
  return {};
}

std::string table_out_refusal(const fs::path& out) {
  const std::string named = "--out \"" + out.string() + "\": ";
  const std::string name = out.filename().string();
  if (run_file_name(name))
    return named + "runs and merges give their files this name; choose another";
  const fs::path dir = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  std::error_code ec;
  if (!fs::exists(dir / kSummaryFileName, ec)) return {};
  try {
    for (const RecordedFile& f : read_summary(dir / kSummaryFileName).files)
      if (f.name == name && lies_in(out, dir))
        return named + "a file of the run or merge in " + dir.string() + "; choose another name";
  } catch (const SimError&) {
  }
  return {};
}
