#pragma once
// The run description file "Descript.txt": an opening line with the start
// time when the run starts, and the report of its settings and outcome when it
// ends. Windows-1251 text, lines ended by CR LF, replaced by every run.
//
// Both times the file is written beside its name and renamed into place, so it
// is never seen cut: a run that an error or the build limit ends leaves the
// opening line alone, as the file then stands, and a run that ends writes the
// opening line and the report in one go.

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "base/UserFormats.h"
#include "base/WrittenFile.h"
#include "runapi/RunGenerator.h"
#include "runapi/SimParams.h"

// What the report of a run beyond the window's limits adds, before its
// closing lines: the generator (with the seed of the streams) and the steps
// its walks are recorded at. A run within them writes the window's report.
struct DescriptBeyond {
  GeneratorKind generator = GeneratorKind::streams;
  std::uint64_t stream_seed = 0;
};

// What the report shows besides the parameters.
struct DescriptReport {
  std::uint16_t try_BhM_build = 0;
  std::uint16_t kol_pKlast_limit_hit = 0;
  std::uint16_t agul_kol_sprob_Bclust = 0;
  std::tm end{};
  std::optional<DescriptBeyond> beyond;
};

class DescriptFile {
 public:
  // Replaces the file in `dir` by the opening line. A file that cannot be
  // created or written is an input/output error. Both return the size and
  // checksum of the file as written.
  WrittenFile open(const UserFormats& formats, const std::tm& start,
                   const std::filesystem::path& dir);

  // Replaces it by the opening line and lines 2 to 26 (and, beyond the
  // window's limits, the lines of DescriptBeyond before the last four).
  WrittenFile complete(const TSimParams& p, const DescriptReport& r, const UserFormats& formats);

 private:
  std::filesystem::path path_;
  std::string text_;  // Windows-1251, CR LF
};
