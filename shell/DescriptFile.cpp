/*
 * Composes the run description as one string and writes it through replace_file, first with the
 * opening line alone and later with the report behind it. open sets path_ and text_, which
 * complete relies on, so it must be called first. Each line goes through write_line, which
 * converts the UTF-8 pieces to Windows-1251, so the string being built is already in the file's
 * encoding.
 */
#include "shell/DescriptFile.h"

#include <string>

#include "base/Cp1251.h"
#include "base/NumberText.h"
#include "base/ReplaceFile.h"
#include "base/Round.h"
#include "results/StepGrid.h"
#include "shell/DescriptTexts.h"

namespace {

constexpr const char* kFileName = "Descript.txt";

void write_line(std::string& text, const std::string& utf8) {
  text += utf8_to_cp1251(utf8);
  text += "\r\n";
}

// Declared here because complete calls it ahead of its definition; both unnamed namespaces in this
// file are the same one.
void write_report(std::string& text, const TSimParams& p, const DescriptReport& r,
                  const UserFormats& formats);

// A run stopped before its first source lattice without holes knows no
// lattice yet (kol_adz_full is set by the analysis): its bounds are no
// concentration, and the value is left out.
std::string concentration(double count, double full) {
  if (full == 0) return {};
  return long_real_text(count / full);
}

// The steps a walk of MaxN_kroku steps is recorded at, in words: every step
// up to where the grid thins out, then how many steps to the last.
std::string recorded_steps(std::uint32_t MaxN_kroku) {
  using namespace descript_text;
  const StepGrid grid = StepGrid::for_walk(MaxN_kroku);
  // Counts the leading steps without a gap. For steps 1, 2, 3, 5, 9 it stops at 3, and the text
  // names 1..3 and then 5 - 3 = 2 steps to 9.
  std::size_t every = 0;
  while (every < grid.size() && grid.k(every) == every + 1) ++every;
  std::string text = kEveryStep + int_text(static_cast<std::int64_t>(every));
  if (every < grid.size())
    text += kThen + int_text(static_cast<std::int64_t>(grid.size() - every)) + kStepsTo +
            int_text(static_cast<std::int64_t>(grid.last()));
  return text;
}

}  // namespace

WrittenFile DescriptFile::open(const UserFormats& formats, const std::tm& start,
                               const std::filesystem::path& dir) {
  path_ = dir / kFileName;
  text_.clear();
  write_line(text_, std::string(descript_text::kStartLine) + time_text(formats, start));
  return replace_file(path_, text_);
}

WrittenFile DescriptFile::complete(const TSimParams& p, const DescriptReport& r,
                                   const UserFormats& formats) {
  // A copy, so that text_ keeps the opening line alone.
  std::string text = text_;
  write_report(text, p, r, formats);
  return replace_file(path_, text);
}

namespace {

void write_report(std::string& file, const TSimParams& p, const DescriptReport& r,
                  const UserFormats& formats) {
  using namespace descript_text;
  // Used for the three hole concentrations; the bounds further down go through long_real_text,
  // which is given no separator.
  const char sep = formats.decimal_separator;
  write_line(file, "");
  write_line(file, kStarsLine);
  write_line(file, kLatticeSide + int_text(p.L));
  write_line(file, kHoleSide + int_text(p.h_l));
  write_line(file, "");
  write_line(file, kInitialHoleConc + general_real_text(p.H_c0, sep));
  write_line(file, kMaxHoleConc + general_real_text(p.H_c_max, sep));
  write_line(file, kLastHoleConc + general_real_text(p.H_c_last, sep));
  // One is taken off the placement count: 3 placements show as 2.
  write_line(file,
             kRejectedBefore + int_text(static_cast<int>(r.try_BhM_build) - 1) + kRejectedAfter);
  write_line(file, kGivenUpBefore + int_text(r.kol_pKlast_limit_hit) + kGivenUpAfter);
  write_line(file, kAttemptsBefore + int_text(r.agul_kol_sprob_Bclust) + "_");
  write_line(file, kClustersBefore + int_text(p.kol_clustS_zad) + kClustersAfter);
  write_line(file, "");
  write_line(file, kConditionsHead);
  // While kol_adz_full is 0, this line and the next end after their label.
  write_line(file, kMinConc + concentration(p.ad_kol_act_adz, p.kol_adz_full));
  write_line(file, kMaxConc + concentration(p.da_kol_act_adz, p.kol_adz_full));
  write_line(file, "");
  write_line(file, kCheckHead);
  // The least active count is the length times 0.333, rounded: a length of 30 gives 9.99 and shows
  // 10.
  write_line(file, kLinesDistance + int_text(p.L_to_ChLine) + kLinesLength + int_text(p.L_of_chL) +
                       kLinesMinActive + int_text(Round(p.L_of_chL * 0.333)));
  // For a hole side of 5 this shows 7 and 20.
  write_line(file, kSquareSide + int_text(p.h_l + 2) + kSquareMinActive + int_text(p.h_l * 4));
  write_line(file, "");
  if (r.beyond) {
    std::string generator = kGenerator + std::string(generator_name(r.beyond->generator));
    if (r.beyond->generator == GeneratorKind::streams)
      generator += kStreamSeed + std::to_string(r.beyond->stream_seed);
    write_line(file, generator);
    write_line(file, kRecordedSteps + recorded_steps(p.MaxN_kroku));
    write_line(file, "");
  }
  write_line(file, kDashesLine);
  write_line(file, "");
  write_line(file, kEndTime + time_text(formats, r.end));
  write_line(file, kEndDate + date_text(formats, r.end));
}

}  // namespace
