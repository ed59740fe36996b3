/*
 * Turns the text options of the subcommand into an FssSettings and the outcome of the fit into an
 * exit code. add_fss_command binds the options to the caller's FssOptions, which must therefore
 * outlive the parsing, and attaches checks that refuse bad text while the command line is read.
 * run_fss converts the same texts again, this time keeping the values, and hands them to
 * fss_directories.
 */
#include "batch/FssCommand.h"

#include <filesystem>
#include <iostream>
#include <optional>

#include "base/Errors.h"
#include "batch/Fss.h"
#include "results/ShortestText.h"

namespace {

constexpr char kFssSummary[] = "fit the threshold against the lattice side (finite-size scaling)";

constexpr char kFssDescription[] =
    "Fits the mean spanning concentration of results on lattices of several sides L0 to "
    "p(L) = p_inf + b L^(-1/nu) + c L^(-2/nu) by weighted least squares and gives the threshold "
    "p_inf of the infinite lattice with its error and chi^2 per degree of freedom. The correction "
    "term (four sides or more, nu fixed) takes up the part of the shift that falls faster than "
    "L^(-1/nu), which over the sides a run can make biases the plain form; the plain fit is "
    "given beside it, and the difference of the two as p_inf's systematic error. The results "
    "(runs or merged results) must agree in every parameter but L0 (and the check lines the "
    "lattice panel proposes for it); results on the same side are pooled. Writes FILE as CSV "
    "(one line per side and one for the infinite lattice) and the same name with .json beside "
    "it.";

constexpr char kFssFooter[] =
    "Exit codes: 0 written; 2 the results were refused (other parameters, too few sides, a side "
    "without an error, nu not fixed by the data) or an option was; 3 the files could not be "
    "written.";

// The values of nu a fit may be fixed at: the correlation-length exponent is
// 4/3 in two dimensions and 1/2 above four; far outside these L^(-1/nu) is
// the same for every side (or 0), and the fit has nothing to work with.
constexpr double kLeastNu = 0.5;
// At nu = 5 sides of 100 and 1000 give L^(-1/nu) of about 0.40 and 0.25; at nu = 0.5 they give
// 1e-4 and 1e-6.
constexpr double kLargestNu = 5;

// "4/3", "free" or a number in kLeastNu..kLargestNu; none for free.
std::optional<double> parse_nu(const std::string& text) {
  if (text == "free") return std::nullopt;
  if (text == "4/3") return kPercolationNu;
  const double nu = parse_number(text);
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!(nu >= kLeastNu && nu <= kLargestNu))
    throw RangeError("nu must lie in " + shortest_text(kLeastNu) + ".." +
                     shortest_text(kLargestNu) + " (4/3 in two dimensions), not " + text);
  return nu;
}

}  // namespace

CLI::App* add_fss_command(CLI::App& app, FssOptions& o) {
  CLI::App* fss = app.add_subcommand("fss", kFssSummary);
  fss->footer(std::string(kFssDescription) + "\n" + kFssFooter);
  fss->add_option("DIR", o.directories, "the run or merged-result directories")->required();
  fss->add_option("--out", o.out, "the CSV file to write; the JSON goes beside it")
      ->type_name("FILE")
      ->required();
  // The default shown in the help is read from o.nu at this point, so o must still hold its
  // initial values when the command is added.
  fss->add_option("--nu", o.nu,
                  "the correlation-length exponent: a number 0.5..5, or 'free' to fit it (four "
                  "sides or more)")
      ->type_name("NU|free")
      ->capture_default_str()
      ->check([](const std::string& text) {
        // CLI11 takes an empty string as acceptance and any other as the error message, so the
        // exceptions of parse_nu are turned into text here. The parsed number is dropped; o.nu
        // stays text.
        try {
          parse_nu(text);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      });
  fss->add_option("--correction", o.correction,
                  "the correction to scaling: c L^(-2/nu) ('2/nu', the default with four sides or "
                  "more), c L^(-1/nu-1) ('1/nu+1') or none ('none', the default with fewer sides "
                  "or nu free)")
      ->type_name("2/nu|1/nu+1|none")
      ->check([](const std::string& text) {
        return parse_correction(text) ? std::string()
                                      : "--correction takes 2/nu, 1/nu+1 or none, not " + text;
      });
  return fss;
}

// The options must have passed the checks above: parse_nu runs before the try block, so what it
// throws is not turned into an exit code here.
int run_fss(const FssOptions& o) {
  FssSettings settings;
  settings.nu = parse_nu(o.nu);
  // Leaving the setting unset lets the fit choose by the number of sides; "none" is a choice of
  // its own and asks for the plain form whatever the sides.
  if (!o.correction.empty()) settings.correction = parse_correction(o.correction);
  const std::vector<std::filesystem::path> dirs(o.directories.begin(), o.directories.end());
  try {
    const FssResult r = fss_directories(dirs, o.out, settings);
    std::cout << fss_paragraph(r) << std::endl;
    return 0;
  } catch (const FssRefused& e) {
    std::cerr << e.what() << std::endl;
    return 2;
  } catch (const SimError& e) {
    std::cerr << e.what() << std::endl;
    return 3;
  }
}
