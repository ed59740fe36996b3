#pragma once
// Where the companion writes: the --out directory of a run or a merge must be
// usable, and its own, before anything is written; nothing a run or a merge
// wrote is overwritten in silence (the attempts file must not be one of the
// run's own files, a merge does not go into a run's directory, and a table is
// no file of a run or merge); and nothing is written through a name that
// stands for something other than what the option names (a link, a device, a
// FIFO, a socket, a directory where a file goes, a file where a directory
// goes).

#include <filesystem>
#include <string>
#include <variant>

#include "batch/OutputLock.h"

// Makes `out` ready for the files of a run or a merge and claims it for this
// process. Returns its lock, or why it cannot be used, naming --out and `out`
// as given: an empty name given; a name that stands for something other than
// a directory (a file, a FIFO, a device, a socket, or a symbolic link, even to
// a directory); a directory that cannot be made or in which no file can be
// created; one another run or merge is writing into. A missing directory is
// created (and removed again when the lock is let go with nothing written
// into it). Twins that a killed process left of the files of a run or a merge
// (base/ReplaceFile.h) are removed once the directory is claimed. Not given:
// the working directory, which is only claimed.
std::variant<OutputLock, std::string> claim_output_dir(const std::string& out, bool given);

// Why the companion cannot put a file of its own at `file`, named by `option`
// ("" when it can): something other than a regular file stands there (a
// directory, a symbolic link, a FIFO, a device or a socket). A missing file
// is fine.
std::string file_target_refusal(const std::string& option, const std::filesystem::path& file);

// Whether `file` lies in `dir` itself (empty: the working directory), however
// either is spelt.
bool lies_in(const std::filesystem::path& file, const std::filesystem::path& dir);

// Whether `file` names one of the files a run writes into `dir` (the run
// description, the averages file, an image, the result files, the record, a
// twin one of them is first written under, or the directory's lock).
bool is_run_file(const std::filesystem::path& file, const std::filesystem::path& dir);

// Why a merged result cannot go into `out` ("" when it can): the directory
// holds a run (a run's record, or files only a run writes). An earlier
// merge's files are replaced.
std::string merge_out_refusal(const std::filesystem::path& out);

// Why the sweep table cannot be written to `out` ("" when it can): something
// other than a regular file stands there, the name is one a run or a merge
// gives its files, or the record of its directory lists it.
std::string table_out_refusal(const std::filesystem::path& out);
