#pragma once
// The plain CSV of the result files: fields without quotes, separated by
// commas, lines ended by LF (a CR before it is tolerated when reading).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/WrittenFile.h"

// The lines of a text, without their line ends; a last line without LF counts.
std::vector<std::string_view> text_lines(std::string_view text);
std::vector<std::string_view> csv_fields(std::string_view line);

// A text written beside the file and renamed into its place, with its size
// and checksum; failures are IoErrors naming the file. (Files are read
// through base/ReadFile.h.)
WrittenFile write_text_file(const std::filesystem::path& path, const std::string& text);
