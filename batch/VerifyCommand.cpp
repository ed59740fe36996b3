/*
 * Registers the verify subcommand and goes through the given directories one by one. The checking
 * itself is left to read_run_record, whose exceptions become messages on the error stream, while
 * directories that pass get a line on standard output. One failure does not end the loop, but it
 * decides the exit code.
 */
#include "batch/VerifyCommand.h"

#include <iostream>

#include "batch/ExitCodes.h"
#include "batch/Merge.h"
#include "results/RunSummary.h"

namespace {

constexpr char kVerifySummary[] = "check that run directories hold the files their record lists";

constexpr char kVerifyDescription[] =
    "Checks each directory against its completion record (summary.json, written last by a run "
    "or a merge): every file it lists must be there with the recorded size and SHA-256, and the "
    "walks of Sdim_clusters.csv must be possible values that agree with the record. One line on "
    "standard output for each directory that passes; a message on standard error naming the "
    "directory and the file for each that does not.";

constexpr char kVerifyFooter[] =
    "Exit codes: 0 every directory passed; 2 one did not (no record, a file missing, changed or "
    "cut after the run, or with --finished a run that did not finish), or an option was refused.";

}  // namespace

CLI::App* add_verify_command(CLI::App& app, VerifyOptions& o) {
  CLI::App* verify = app.add_subcommand("verify", kVerifySummary);
  verify->footer(std::string(kVerifyDescription) + "\n" + kVerifyFooter);
  verify->add_option("DIR", o.directories, "the run or merged-result directories")->required();
  verify->add_flag("--finished", o.finished, "also require runs that finished");
  return verify;
}

int verify(const VerifyOptions& o) {
  bool all = true;
  for (const std::string& d : o.directories) {
    // The try block is inside the loop, so that a directory that fails does not keep the ones
    // after it from being checked.
    try {
      const RunSummary s = read_run_record(d).summary;
      // Looks at the outcome alone, so --finished applies to merged results as well as to single
      // runs.
      if (o.finished && s.outcome != kOutcomeFinished) {
        std::cerr << d << ": the run did not finish (" << s.outcome << ")" << std::endl;
        all = false;
        continue;
      }
      // An empty merged_from means a single run; three entries give "a merged result of 3 runs"
      // with the outcome in brackets.
      const std::string what = s.merged_from.empty()
                                   ? "a " + s.outcome + " run"
                                   : "a merged result of " + std::to_string(s.merged_from.size()) +
                                         " runs (" + s.outcome + ")";
      std::cout << d << ": " << what << ", " << s.files.size() << " files as recorded, id "
                << s.run_id << std::endl;
    } catch (const std::exception& e) {
      std::cerr << e.what() << std::endl;
      all = false;
    }
  }
  // A single failure among many directories is enough for kRejected.
  return all ? kFinished : kRejected;
}
