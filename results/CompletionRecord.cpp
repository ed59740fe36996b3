/*
 * Writes, removes and checks the summary file that vouches for the other files of a directory.
 * Writing refills summary.files from a map of names and puts the summary in place as the last
 * step. Reading goes from cheap to costly: the text is read and parsed, its fields and counts are
 * judged, and only then is each listed file opened and hashed. The failures caught on the way are
 * rethrown as RecordRefused, several with a ReadRefusal that tells the caller which case it was.
 */
#include "results/CompletionRecord.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

#include "base/ReadFile.h"
#include "base/ReplaceFile.h"
#include "results/JsonText.h"
#include "results/RecordCounts.h"
#include "results/RecordedFile.h"
#include "results/SummaryFile.h"

namespace fs = std::filesystem;

void remove_completion_record(const fs::path& dir) {
  const fs::path record = dir.empty() ? fs::path(kSummaryFileName) : dir / kSummaryFileName;
  std::error_code ec;
  // A record that does not exist is no error: fs::remove then returns false and leaves ec clear,
  // so a first run passes.
  fs::remove(record, ec);
  if (ec)
    throw IoError("Cannot remove the previous record " + record.string() + ": " + ec.message(),
                  {FileFailure::Action::remove, record, ec});
}

void write_completion_record(const fs::path& dir, RunSummary& summary, const FilesWritten& files) {
  // The caller's summary is changed in place; clearing it first keeps a second call from listing
  // the files twice.
  summary.files.clear();
  // An entry with a size and checksum is taken over without reading the file; one without is read
  // from dir now.
  for (const auto& [name, written] : files)
    summary.files.push_back(written ? RecordedFile{name, written->bytes, written->sha256}
                                    : record_file(dir, name));
  // Last, because record_file may throw: the summary file on disk is then still the one from
  // before the call.
  replace_file(dir / kSummaryFileName, summary_json_text(summary));
}

void write_completion_record(const fs::path& dir, RunSummary& summary,
                             const std::vector<std::string>& names) {
  FilesWritten files;
  // A name given twice is entered once, since emplace keeps the first; the reader refuses
  // duplicates.
  for (const std::string& name : names) files.emplace(name, std::nullopt);
  write_completion_record(dir, summary, files);
}

namespace {

// An IoError that carries no failure details counts as not missing.
bool is_missing(const IoError& e) {
  return e.failure() && e.failure()->reason == std::errc::no_such_file_or_directory;
}

}  // namespace

RunSummary read_verified_summary(const fs::path& dir) {
  const std::string where = dir.string() + ": ";
  const fs::path record = dir / kSummaryFileName;
  std::string text;
  try {
    text = read_regular_file(record, kLargestSummaryBytes);
  } catch (const FileRefused& e) {
    // A link, a FIFO, a directory, a file too large: named as it is.
    throw RecordRefused(e.what(), e.refusal());
  } catch (const IoError& e) {
    if (is_missing(e))
      throw RecordRefused(where + "no completion record (" + kSummaryFileName +
                              " is missing: the run has not ended, or ended without its files "
                              "whole)",
                          ReadRefusal(ReadRefusal::Why::no_record, record));
    // Reported when dir, or a part of its path, is an ordinary file, so that the record's path
    // cannot be walked.
    if (e.failure() && e.failure()->reason == std::errc::not_a_directory)
      throw RecordRefused(where + "not a directory",
                          ReadRefusal(ReadRefusal::Why::not_a_directory, dir));
    throw RecordRefused(where + e.what());
  }
  RunSummary s;
  try {
    s = summary_from_json_text(text);
  } catch (const SimError& e) {
    throw RecordRefused(where + "not a completion record: " + e.what());
  }
  // True for an empty list too: a record that lists no files is not taken for an earlier one on
  // that ground.
  const bool checksums = std::all_of(s.files.begin(), s.files.end(),
                                     [](const RecordedFile& f) { return !f.sha256.empty(); });
  const ReadRefusal earlier(ReadRefusal::Why::earlier_record, record);
  if (s.run_id.empty() || !checksums)
    throw RecordRefused(where + "no completion record (" + kSummaryFileName +
                            " of an earlier version, without checksums)",
                        earlier);
  // Without them the same walks could be pooled twice unseen.
  if (!s.cluster_digests)
    throw RecordRefused(where + "no completion record (" + kSummaryFileName +
                            " of an earlier version, without the digests of its clusters)",
                        earlier);
  // Judged before any listed file is opened, so a contradictory record costs no hashing.
  if (const auto why = counts_contradicting_outcome(s))
    throw RecordRefused(where + kSummaryFileName + " contradicts itself: " + *why);
  std::set<std::string> seen;
  for (const RecordedFile& f : s.files) {
    // Checked before dir / f.name is formed, as joining an absolute path would discard dir. The
    // summary cannot list itself, because its checksum would have to be part of the very text it
    // is taken over.
    if (!plain_file_name(f.name) || f.name == kSummaryFileName)
      throw RecordRefused(where + kSummaryFileName + " lists \"" + short_name(f.name) +
                          "\", which is not a file of the directory it may vouch for");
    if (!seen.insert(f.name).second)
      throw RecordRefused(where + kSummaryFileName + " lists " + short_name(f.name) + " twice");
    // Opened without following a link: a file of the record that is a link
    // would vouch for whatever it points to, inside the directory or not.
    std::optional<ReadOnlyFile> file;
    try {
      file.emplace(dir / f.name, kAnySize);
    } catch (const FileRefused& e) {
      throw RecordRefused(e.what(), e.refusal());
    } catch (const IoError& e) {
      if (is_missing(e))
        throw RecordRefused(where + f.name + " is missing",
                            ReadRefusal(ReadRefusal::Why::missing, dir / f.name));
      throw RecordRefused(where + e.what());
    }
    // The size first: a file of another size is not read at all.
    if (file->size() != f.bytes)
      throw RecordRefused(where + f.name + " changed or cut after the run (" +
                              std::to_string(f.bytes) + " bytes recorded, " +
                              std::to_string(file->size()) + " found)",
                          ReadRefusal(ReadRefusal::Why::size_changed, dir / f.name)
                              .with_counts(f.bytes, file->size()));
    RecordedFile found;
    try {
      // Hashes through the file already opened, not by opening its name again.
      found = record_file(*file, f.name);
    } catch (const IoError& e) {
      throw RecordRefused(where + e.what());
    }
    // The size is compared again because the file may have changed between the check above and the
    // read.
    if (found.bytes != f.bytes || found.sha256 != f.sha256)
      throw RecordRefused(
          where + f.name + " changed or cut after the run (its SHA-256 is not the one recorded)",
          ReadRefusal(ReadRefusal::Why::digest_changed, dir / f.name));
  }
  // Reached only when every listed file matched; files in the directory that the record does not
  // list are not looked at.
  return s;
}
