#pragma once
// Where the companion's run writes: the --out directory must be usable before
// the run begins, and the attempts file must not be one of the run's own files.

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
