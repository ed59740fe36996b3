/*
 * Cuts text into lines and lines into fields without copying: the views point into the caller's
 * text, which must outlive them.
 */
#include "results/CsvText.h"

#include "base/ReplaceFile.h"

std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Only one CR is dropped, and an empty line is kept as an empty view.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Gives one field more than there are commas: "a,,b" gives three, an empty line one empty field.
std::vector<std::string_view> csv_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

WrittenFile write_text_file(const std::filesystem::path& path, const std::string& text) {
  return replace_file(path, text);
}
