#include "shell/DescriptFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/ReplaceFile.h"
#include "base/Round.h"
#include "shell/DescriptTexts.h"

namespace {

constexpr const char* kFileName = "Descript.txt";

void write_line(std::ofstream& file, const std::string& utf8) {
  file << utf8_to_cp1251(utf8) << "\r\n";
  if (!file) throw IoError(std::string("Cannot write ") + kFileName);
}

void write_report(std::ofstream& file, const TSimParams& p, const DescriptReport& r,
                  const UserFormats& formats);

// A run stopped before its first source lattice without holes knows no
// lattice yet (kol_adz_full is set by the analysis): its bounds are no
// concentration, and the value is left out.
std::string concentration(double count, double full) {
  if (full == 0) return {};
  return long_real_text(count / full);
}

}  // namespace

void open_descript(std::ofstream& file, const UserFormats& formats, const std::tm& start,
                   const std::filesystem::path& dir) {
  if (file.is_open()) file.close();
  file.clear();
  // The opening line is written beside the file's name and renamed into place,
  // so the previous run's description is replaced by a whole line, never by an
  // empty or cut file; the report is then added to the renamed file.
  const std::filesystem::path part = part_file_name(dir / kFileName);
  file.open(part, std::ios::binary | std::ios::trunc);
  if (!file) throw IoError(std::string("Cannot create ") + kFileName + ": " + std::strerror(errno));
  write_line(file, std::string(descript_text::kStartLine) + time_text(formats, start));
  file.flush();
  if (!file) throw IoError(std::string("Cannot write ") + kFileName);
  std::error_code ec;
  std::filesystem::rename(part, dir / kFileName, ec);
  if (ec) {
    file.close();
    std::filesystem::remove(part, ec);
    throw IoError(std::string("Cannot create ") + kFileName + ": " + ec.message());
  }
}

void complete_descript(std::ofstream& file, const TSimParams& p, const DescriptReport& r,
                       const UserFormats& formats) {
  try {
    write_report(file, p, r, formats);
  } catch (...) {
    file.flush();  // what was written before the failure stays on disk
    throw;
  }
  file.close();
  if (!file) throw IoError(std::string("Cannot write ") + kFileName);
}

namespace {

void write_report(std::ofstream& file, const TSimParams& p, const DescriptReport& r,
                  const UserFormats& formats) {
  using namespace descript_text;
  const char sep = formats.decimal_separator;
  write_line(file, "");
  write_line(file, kStarsLine);
  write_line(file, kLatticeSide + int_text(p.L));
  write_line(file, kHoleSide + int_text(p.h_l));
  write_line(file, "");
  write_line(file, kInitialHoleConc + general_real_text(p.H_c0, sep));
  write_line(file, kMaxHoleConc + general_real_text(p.H_c_max, sep));
  write_line(file, kLastHoleConc + general_real_text(p.H_c_last, sep));
  write_line(file,
             kRejectedBefore + int_text(static_cast<int>(r.try_BhM_build) - 1) + kRejectedAfter);
  write_line(file, kGivenUpBefore + int_text(r.kol_pKlast_limit_hit) + kGivenUpAfter);
  write_line(file, kAttemptsBefore + int_text(r.agul_kol_sprob_Bclust) + "_");
  write_line(file, kClustersBefore + int_text(p.kol_clustS_zad) + kClustersAfter);
  write_line(file, "");
  write_line(file, kConditionsHead);
  write_line(file, kMinConc + concentration(p.ad_kol_act_adz, p.kol_adz_full));
  write_line(file, kMaxConc + concentration(p.da_kol_act_adz, p.kol_adz_full));
  write_line(file, "");
  write_line(file, kCheckHead);
  write_line(file, kLinesDistance + int_text(p.L_to_ChLine) + kLinesLength + int_text(p.L_of_chL) +
                       kLinesMinActive + int_text(Round(p.L_of_chL * 0.333)));
  write_line(file, kSquareSide + int_text(p.h_l + 2) + kSquareMinActive + int_text(p.h_l * 4));
  write_line(file, "");
  write_line(file, kDashesLine);
  write_line(file, "");
  write_line(file, kEndTime + time_text(formats, r.end));
  write_line(file, kEndDate + date_text(formats, r.end));
}

}  // namespace
