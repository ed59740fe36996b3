/*
 * Builds the whole averages text in memory by stepping the two series side by side, then hands it
 * to replace_file in one call.
 */
#include "shell/AveragesFile.h"

#include <string>

#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/ReplaceFile.h"

WrittenFile write_averages(TDataS& S_av, TDataS& R2_av, const StepGrid& grid,
                           const std::filesystem::path& dir) {
  constexpr const char* kFileName = "Sdim_av.dat";
  S_av.Rewind();
  R2_av.Rewind();
  std::size_t line = 0;
  std::string text;
  while (!S_av.at_end()) {
    const std::size_t k = line < grid.size() ? grid.k(line) : line + 1;
    ++line;
    text += int_text(static_cast<std::int64_t>(k)) + "    " + fixed_8_3_text(S_av.current()) +
            "    " + fixed_8_3_text(R2_av.current()) + "\r\n";
    S_av.MoveNext();
    R2_av.MoveNext();
  }
  return replace_file(dir / kFileName, text);
}
