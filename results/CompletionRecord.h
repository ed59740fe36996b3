#pragma once
// The completion record of a run directory: summary.json, written last, lists
// every file the run (or merge) wrote there with its size and SHA-256. A
// directory is trusted only through it: without a record the run did not end
// (or ended on a write error), and a listed file that is missing or differs
// from its entry was changed or cut after the run.
//
// A run removes the previous record before it writes anything into its
// directory, so new files never stand beside an old record.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/WrittenFile.h"
#include "results/RunSummary.h"

// A directory whose record is missing, unreadable or contradicted by its
// files. The message names the directory and the file.
class RecordRefused : public SimError {
 public:
  using SimError::SimError;
};

// Removes the record of an earlier run or merge from `dir` (one a killed
// process left half written is only a twin, base/ReplaceFile.h, and no
// record). An IoError when it cannot be removed.
void remove_completion_record(const std::filesystem::path& dir);

// The files of `dir` a record lists, by name, each with the size and checksum
// its writer kept as it wrote the file's final bytes in one pass; none for a
// file to be read as it stands when the record is written.
using FilesWritten = std::map<std::string, std::optional<WrittenFile>>;

// Lists `files` in summary.files (in the order of their names) and writes
// summary.json beside them, renamed into place. IoErrors name the file.
void write_completion_record(const std::filesystem::path& dir, RunSummary& summary,
                             const FilesWritten& files);
// The same for files all read as they stand now.
void write_completion_record(const std::filesystem::path& dir, RunSummary& summary,
                             const std::vector<std::string>& names);

// Reads the record of `dir`, checks that its counts can come from its
// outcome (results/RecordCounts.h) and checks every file it lists; a
// RecordRefused otherwise, also for a record of an earlier version without
// checksums or cluster digests.
RunSummary read_verified_summary(const std::filesystem::path& dir);
