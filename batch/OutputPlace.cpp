#include "batch/OutputPlace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <regex>
#include <system_error>

#include "base/Errors.h"
#include "base/ReplaceFile.h"
#include "results/SummaryFile.h"

namespace fs = std::filesystem;

namespace {

// What stands at `path` itself, a link not followed (nor through a separator
// at the end of the name, which would follow it); none when nothing does.
std::optional<mode_t> entry_kind(const fs::path& path) {
  std::string name = path.string();
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  struct stat s {};
  if (::lstat(name.c_str(), &s) != 0) return std::nullopt;
  return s.st_mode;
}

std::string kind_text(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a regular file";
}

// Why `out` (named as given in `named`) cannot be the directory: something
// else stands there.
std::string directory_kind_refusal(const std::string& out, const std::string& named) {
  const std::optional<mode_t> kind = entry_kind(out);
  if (!kind || S_ISDIR(*kind)) return {};
  return named + kind_text(*kind) + ", not a directory" +
         (S_ISLNK(*kind) ? "; give the directory itself." : ".");
}

bool run_file_name(const std::string& name);

// Removes what processes killed while writing left of the files of a run or
// a merge in `dir`, which this process has claimed: nobody writes them now.
void remove_stale_twins(const fs::path& dir) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string_view target = twin_target(name);
    if (!target.empty() && run_file_name(std::string(target))) ::unlink(it->path().c_str());
  }
}

}  // namespace

std::variant<OutputLock, std::string> claim_output_dir(const std::string& out, bool given) {
  const std::string named = "--out \"" + out + "\": ";
  bool made = false;
  if (given) {
    if (out.empty())
      return named + "an empty directory name; to write into the working directory, give no --out.";
    if (std::string why = directory_kind_refusal(out, named); !why.empty()) return why;
    std::error_code ec;
    made = fs::create_directories(out, ec);
    if (ec) return named + "the directory cannot be made (" + ec.message() + ").";
    // Looked at again: made now, or by someone else meanwhile.
    if (std::string why = directory_kind_refusal(out, named); !why.empty()) return why;
    if (!fs::is_directory(out, ec)) return named + "not a directory.";
    // Permissions do not tell everything (a read-only file system, or a user
    // whom they do not bind): try.
    const fs::path probe = fs::path(out) / (".percsim-probe-" + std::to_string(::getpid()));
    const int fd =
        ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      const std::string why = std::strerror(errno);
      if (made) ::rmdir(out.c_str());
      return named + "no file can be made in the directory (" + why + ").";
    }
    ::close(fd);
    ::unlink(probe.c_str());
  }
  const fs::path dir = given ? fs::path(out) : fs::path(".");
  try {
    std::optional<OutputLock> lock = OutputLock::try_lock(dir, made);
    if (!lock)
      return "another run is writing into " + (given ? out : std::string("the working directory")) +
             "; give each run a directory of its own.";
    remove_stale_twins(dir);
    return std::move(*lock);
  } catch (const IoError& e) {
    return (given ? named : std::string()) + e.what();
  }
}

std::string file_target_refusal(const std::string& option, const fs::path& file) {
  const std::string named = option + " \"" + file.string() + "\": ";
  if (const std::string text = file.string(); !text.empty() && text.back() == '/')
    return named + "names a directory, not a file.";
  const std::optional<mode_t> kind = entry_kind(file);
  if (!kind || S_ISREG(*kind)) return {};
  return named + kind_text(*kind) + ", not a regular file the companion may replace" +
         (S_ISLNK(*kind) ? " (nothing is written through a link); give the file itself." : ".");
}

bool lies_in(const fs::path& file, const fs::path& dir) {
  std::error_code ec;
  const fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
  const fs::path d = fs::weakly_canonical(fs::absolute(dir.empty() ? fs::path(".") : dir, ec), ec);
  return f.parent_path() == d;
}

namespace {

// The names of the files a run or a merge writes into its directory, and of
// the twins they are first written under.
bool run_file_name(const std::string& name) {
  static const std::regex kRunFile(
      R"(Descript\.txt|Sdim_av\.dat|Sdim_clusters\.csv|Sdim_stats\.csv|Sdim_slopes\.csv|)"
      R"(summary\.json|(kanc\d{1,4}|Pkanc\d{1,3}|Matrix|MaxClust|All)\.bmp)");
  const std::string_view target = twin_target(name);
  return std::regex_match(target.empty() ? name : std::string(target), kRunFile);
}

// Files only a run writes: a merge never does.
bool only_a_run_writes(const std::string& name) {
  static const std::regex kRunOnly(
      R"(Descript\.txt|Sdim_av\.dat|(kanc\d{1,4}|Pkanc\d{1,3}|Matrix|MaxClust|All)\.bmp)");
  const std::string_view target = twin_target(name);
  return std::regex_match(target.empty() ? name : std::string(target), kRunOnly);
}

}  // namespace

bool is_run_file(const fs::path& file, const fs::path& dir) {
  const std::string name = file.filename().string();
  return lies_in(file, dir) && (run_file_name(name) || name == OutputLock::kFileName);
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
  if (std::string why = file_target_refusal("--out", out); !why.empty()) return why;
  const std::string named = "--out \"" + out.string() + "\": ";
  const std::string name = out.filename().string();
  if (run_file_name(name) || name == OutputLock::kFileName)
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
