#include "batch/MergeCommand.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <variant>

#include "base/Errors.h"
#include "batch/ExitCodes.h"
#include "batch/Merge.h"
#include "batch/OutputPlace.h"
#include "results/Extrapolation.h"
#include "results/FitRange.h"

namespace {

constexpr char kMergeSummary[] = "merge runs of the same parameters into one result";

constexpr char kMergeDescription[] =
    "Merges runs made with the same parameters and other seeds into one result, as if one run had "
    "made all their clusters: Sdim_clusters.csv (the clusters numbered on), Sdim_stats.csv, and "
    "summary.json with the exponents fitted again over all clusters, the threshold over all "
    "attempts and the runs merged. Runs whose edits or values differ are refused, naming the first "
    "that differs.";

constexpr char kMergeFooter[] =
    "Exit codes: 0 merged; 2 the runs were refused (other parameters, a run that did not finish, a "
    "directory without a run's files) or an option was; 3 the result could not be written.";

// A check of an option's text by its parser: what the parser refuses it for.
template <typename Parse>
std::function<std::string(const std::string&)> refusal_of(Parse parse) {
  return [parse](const std::string& text) {
    try {
      parse(text);
      return std::string();
    } catch (const SimError& e) {
      return std::string(e.what());
    }
  };
}

}  // namespace

CLI::App* add_merge_command(CLI::App& app, MergeOptions& o) {
  CLI::App* merge = app.add_subcommand("merge", kMergeSummary);
  merge->footer(std::string(kMergeDescription) + "\n" + kMergeFooter);
  merge->add_option("DIR", o.runs, "the run directories")->required();
  merge->add_option("--out", o.out, "the directory of the merged result, created if missing")
      ->type_name("DIR")
      ->required();
  merge->add_flag("--allow-unfinished", o.allow_unfinished,
                  "merge runs that halted, were stopped or failed, with what they have");
  merge
      ->add_option("--fit-range", o.fit_range,
                   "the steps the exponents are fitted over (default: the runs' own range)")
      ->type_name("K1:K2")
      ->check(refusal_of(parse_fit_range));
  // Given empty, each is refused as the run refuses it, not taken for the default.
  merge
      ->add_option("--omega", o.omega,
                   "the correction exponent of the extrapolation of the local exponents "
                   "(default 0.5)")
      ->type_name("OMEGA")
      ->check(refusal_of(parse_omega));
  return merge;
}

int merge(const MergeOptions& o) {
  MergeSettings settings;
  settings.allow_unfinished = o.allow_unfinished;
  try {
    if (!o.fit_range.empty()) settings.fit_range = parse_fit_range(o.fit_range);
    if (!o.omega.empty()) settings.omega = parse_omega(o.omega);
    // --out is required: an empty one names no directory (the run's advice to
    // leave it out would be wrong here).
    if (o.out.empty())
      throw MergeRefused("--out is empty: name the directory of the merged result");
    // The directory is the merge's from here to the end of the program.
    std::variant<OutputLock, std::string> claimed = claim_output_dir(o.out, true);
    if (const std::string* why = std::get_if<std::string>(&claimed)) throw MergeRefused(*why);
    const std::vector<std::filesystem::path> runs(o.runs.begin(), o.runs.end());
    const MergedResult merged = merge_run_directories(runs, o.out, settings);
    const FitRange range = merged.summary.exponents.range;
    std::cout << "Merged " << merged.summary.merged_from.size() << " runs, "
              << merged.walks.clusters.size() << " clusters, into " << o.out
              << "; the exponents are fitted over k = " << range.from << ".." << range.to << ", "
              << merged.fit_range_note << ".\n";
    return kFinished;
  } catch (const MergeRefused& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  } catch (const ConversionError& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  } catch (const RangeError& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  }
}
