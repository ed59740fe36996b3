#include "results/CompletionRecord.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "base/ReplaceFile.h"
#include "results/RecordedFile.h"
#include "results/SummaryFile.h"

namespace fs = std::filesystem;

void remove_completion_record(const fs::path& dir) {
  const fs::path record = dir.empty() ? fs::path(kSummaryFileName) : dir / kSummaryFileName;
  std::error_code ec;
  fs::remove(record, ec);
  if (ec)
    throw IoError("Cannot remove the previous record " + record.string() + ": " + ec.message(),
                  {FileFailure::Action::remove, record, ec});
}

void write_completion_record(const fs::path& dir, RunSummary& summary,
                             std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  summary.files.clear();
  for (const std::string& name : names) summary.files.push_back(record_file(dir, name));
  replace_file(dir / kSummaryFileName, summary_json_text(summary));
}

RunSummary read_verified_summary(const fs::path& dir) {
  const std::string where = dir.string() + ": ";
  const fs::path record = dir / kSummaryFileName;
  std::error_code ec;
  if (!fs::exists(record, ec))
    throw RecordRefused(where + "no completion record (" + kSummaryFileName +
                        " is missing: the run has not ended, or ended without its files whole)");
  RunSummary s;
  try {
    s = read_summary(record);
  } catch (const SimError& e) {
    throw RecordRefused(where + "not a completion record: " + e.what());
  }
  const bool checksums = std::all_of(s.files.begin(), s.files.end(),
                                     [](const RecordedFile& f) { return !f.sha256.empty(); });
  if (s.run_id.empty() || !checksums)
    throw RecordRefused(where + "no completion record (" + kSummaryFileName +
                        " of an earlier version, without checksums)");
  std::set<std::string> seen;
  for (const RecordedFile& f : s.files) {
    if (!plain_file_name(f.name) || f.name == kSummaryFileName)
      throw RecordRefused(where + kSummaryFileName + " lists \"" + f.name +
                          "\", which is not a file of the directory it may vouch for");
    if (!seen.insert(f.name).second)
      throw RecordRefused(where + kSummaryFileName + " lists " + f.name + " twice");
    const fs::path path = dir / f.name;
    if (!fs::exists(path, ec)) throw RecordRefused(where + f.name + " is missing");
    if (!fs::is_regular_file(path, ec))
      throw RecordRefused(where + f.name + " is not a regular file");
    RecordedFile found;
    try {
      found = record_file(dir, f.name);
    } catch (const IoError& e) {
      throw RecordRefused(where + e.what());
    }
    if (found.bytes != f.bytes)
      throw RecordRefused(where + f.name + " changed or cut after the run (" +
                          std::to_string(f.bytes) + " bytes recorded, " +
                          std::to_string(found.bytes) + " found)");
    if (found.sha256 != f.sha256)
      throw RecordRefused(where + f.name +
                          " changed or cut after the run (its SHA-256 is not the one recorded)");
  }
  return s;
}
