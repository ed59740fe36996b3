#pragma once
// Where the companion writes: the --out directory of a run must be usable
// before the run begins, and nothing a run or a merge wrote is overwritten in
// silence: the attempts file must not be one of the run's own files, a merge
// does not go into a run's directory, and a table is no file of a run or merge.

#include <filesystem>
#include <string>

// Makes `out` ready for the run's files: creates it when missing and makes
// sure a file can be created in it. Returns why it cannot be used ("" when it
// can): an empty name given, a directory that cannot be made, or one that
// cannot be written. Not given: the working directory, which is not checked.
std::string prepare_output_dir(const std::string& out, bool given);

// Whether `file` lies in `dir` itself (empty: the working directory), however
// either is spelt.
bool lies_in(const std::filesystem::path& file, const std::filesystem::path& dir);

// Whether `file` names one of the files a run writes into `dir` (the run
// description, the averages file, an image, the result files, the record, or
// the name one of them is first written under).
bool is_run_file(const std::filesystem::path& file, const std::filesystem::path& dir);

// Why a merged result cannot go into `out` ("" when it can): the directory
// holds a run (a run's record, or files only a run writes). An earlier
// merge's files are replaced.
std::string merge_out_refusal(const std::filesystem::path& out);

// Why the sweep table cannot be written to `out` ("" when it can): the name
// is one a run or a merge gives its files, or the record of its directory
// lists it.
std::string table_out_refusal(const std::filesystem::path& out);
