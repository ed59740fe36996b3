#pragma once
// The run description file "Descript.txt": an opening line with the start
// time when the run starts, and the report of its settings and outcome when it
// ends. Windows-1251 text, lines ended by CR LF, replaced by every run.

#include <ctime>
#include <filesystem>
#include <fstream>

#include "base/UserFormats.h"
#include "runapi/SimParams.h"

// What the report shows besides the parameters.
struct DescriptReport {
  std::uint16_t try_BhM_build = 0;
  std::uint16_t kol_pKlast_limit_hit = 0;
  std::uint16_t agul_kol_sprob_Bclust = 0;
  std::tm end{};
};

// Creates the file, replacing an earlier one, and writes the opening line. The
// line is on disk when this returns. A file that cannot be created or written
// is an input/output error.
void open_descript(std::ofstream& file, const UserFormats& formats, const std::tm& start,
                   const std::filesystem::path& dir);

// Writes lines 2 to 26 and closes the file.
void complete_descript(std::ofstream& file, const TSimParams& p, const DescriptReport& r,
                       const UserFormats& formats);
