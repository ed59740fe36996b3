#pragma once
// The finite-size fit of the threshold over results on lattices of several
// sides: the mean spanning concentration at each side L against L^(-1/nu),
// fitted by weighted least squares, gives the threshold p_inf of the infinite
// lattice with its error and chi^2 per degree of freedom.
//
// With four sides or more and nu fixed the fit takes a correction to scaling,
// c L^(-2/nu) unless another is asked for, and the plain fit is made beside
// it: the difference of their p_inf is the fit's systematic error, the part of
// the answer that depends on the form. With fewer sides, or nu fitted, the
// plain form is all there is.
//
// The results (runs or merged results) must agree in every parameter but the
// lattice side: the L0 edit and what follows from it (L, Scale,
// kol_hole_pos), and the check lines where every result keeps the lattice
// panel's proposal for its side. Results on the same side are pooled, their
// spanning concentrations taken together as a merge would.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/SweepTable.h"
#include "results/FiniteSizeScaling.h"

// Results that cannot be fitted together: other parameters, too few sides, a
// side without an error. The message says which and why.
class FssRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FssSettings {
  // nu fixed at this value; none fits it (four sides or more).
  std::optional<double> nu = kPercolationNu;
  // The correction term asked for; none asked: 2/nu with nu fixed and
  // kCorrectedFitSides sides or more, the plain form otherwise. A correction
  // with nu fitted is refused.
  std::optional<FssCorrection> correction;
};

// The correction fitted unless another is asked for.
inline constexpr FssCorrection kDefaultFssCorrection = FssCorrection::two_over_nu;

struct FssSide {
  double L = 0;
  std::vector<std::string> directories;  // the results pooled at this side
  std::size_t n = 0;                     // spanning concentrations
  double mean = 0;
  std::optional<double> se;
};

struct FssResult {
  std::vector<FssSide> sides;  // by increasing L
  FssFit fit;                  // the fit given: with the correction term when there is one
  bool nu_fitted = false;
  // Beside a corrected fit: the plain one, and |p_inf - its p_inf|.
  std::optional<FssFit> plain;
  std::optional<double> p_inf_systematic;
  // Why the default correction was left out (too few sides), or the warning
  // of a free nu; empty otherwise.
  std::string note;
};

// The fit of the results (a directory and its summary each), or FssRefused.
FssResult fit_sides(const std::vector<TableEntry>& results, const FssSettings& settings);

// The CSV: a header line
//   L,x,results,n,mean,se,fitted,fitted_plain
// one line per side (x = L^(-1/nu); fitted the fit given, fitted_plain the
// plain fit, the same without a correction) and a last line for the infinite
// lattice (L "inf", x 0, mean and se p_inf and its error).
std::string fss_csv_text(const FssResult& r);
// The JSON: nu (and its error when fitted), the correction and its amplitude
// c, p_inf, b, their errors, chi^2, the degrees of freedom and chi^2 per
// degree of freedom, the plain fit and p_inf's systematic error beside a
// corrected one, a note, the method, and the sides with their directories.
std::string fss_json_text(const FssResult& r);
// One paragraph for the terminal.
std::string fss_paragraph(const FssResult& r);

// The JSON's path beside the CSV: the CSV's name with ".json" for its
// extension.
std::filesystem::path fss_json_path(const std::filesystem::path& csv);

// Reads the summaries of the directories, fits them and writes the CSV into
// `out` and the JSON beside it. Unreadable directories and refused fits are
// FssRefused; failures to write are IoErrors.
FssResult fss_directories(const std::vector<std::filesystem::path>& directories,
                          const std::filesystem::path& out, const FssSettings& settings);
