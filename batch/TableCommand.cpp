/*
 * Registers the table subcommand with CLI11 and carries it out. CLI11 collects directories and
 * --unmerged values in two separate vectors, so the rows are put in the order of the command line
 * by replaying the order in which the options were parsed. add_table_command has to run first,
 * because it stores the option pointers that this replay compares against. A refused input is
 * reported on the error stream and ends the command before the table is written, while an error in
 * writing it passes on to the caller.
 */
#include "batch/TableCommand.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <variant>

#include "batch/ExitCodes.h"
#include "batch/Merge.h"
#include "batch/OutputPlace.h"
#include "batch/SweepTable.h"

namespace {

constexpr char kTableSummary[] = "write the sweep table of runs and merged results";

constexpr char kTableDescription[] =
    "Writes the sweep table: one CSV row per run or merged result, with its edits as typed, its "
    "clusters and walks, the threshold and d_s and d_w with their errors, and its status (merged "
    "or run); after the status the bounds of their 95 % intervals (Student's t, as summary.json "
    "gives them) and the codes of the summary's warnings, separated by ';' (few_clusters, "
    "lattice_edge, generator_period). A value of a sweep whose runs gave no merged result gets a "
    "row of its own with "
    "--unmerged, holding only its directory, its value and why. The rows follow the order of the "
    "command line.";

constexpr char kTableFooter[] =
    "Exit codes: 0 written; 2 a directory holds no run summary, or an option was refused; 3 the "
    "table could not be written.";

// The row of an --unmerged value, or a message saying what is wrong with it.
std::variant<UnmergedValue, std::string> unmerged_value(
    const std::tuple<std::string, std::string, std::string>& given) {
  const auto& [directory, edit_value, status] = given;
  // The split is at the first equals sign, so a=b=c gives the edit a and the value b=c. An empty
  // value, as in a=, is accepted; =5 is refused because it names no edit.
  const std::size_t equals = edit_value.find('=');
  if (equals == std::string::npos || equals == 0)
    return "--unmerged: '" + edit_value + "' is not EDIT=VALUE";
  if (std::find(kUnmergedStatuses.begin(), kUnmergedStatuses.end(), status) ==
      kUnmergedStatuses.end())
    return "--unmerged: '" + status + "' is not a status of a value without a merged result";
  return UnmergedValue{directory, edit_value.substr(0, equals), edit_value.substr(equals + 1),
                       status};
}

}  // namespace

CLI::App* add_table_command(CLI::App& app, TableOptions& o) {
  CLI::App* table = app.add_subcommand("table", kTableSummary);
  table->footer(std::string(kTableDescription) + "\n" + kTableFooter);
  // The options belong to the CLI11 app, so this pointer and the one for --unmerged hold only as
  // long as the app exists.
  o.directory_option =
      table->add_option("DIR", o.directories, "the run or merged-result directories, one row each");
  std::string statuses;
  // The help lists the statuses from the same array that unmerged_value checks against, so the two
  // cannot drift apart.
  for (std::string_view s : kUnmergedStatuses)
    statuses += std::string(statuses.empty() ? "" : ", ") + "'" + std::string(s) + "'";
  // One --unmerged takes one group of three words. Without allow_extra_args(false) the vector
  // option would go on taking the words after it, and a DIR that follows would be swallowed.
  o.unmerged_option = table
                          ->add_option("--unmerged", o.unmerged,
                                       "a row for a value of a sweep without a merged result: the "
                                       "directory of its runs, the edit and its value, and why (" +
                                           statuses + "); may be repeated")
                          ->type_name("DIR EDIT=VALUE STATUS")
                          ->allow_extra_args(false);
  table->add_option("--out", o.out, "the CSV file to write")->type_name("FILE")->required();
  return table;
}

int table(const CLI::App& command, const TableOptions& o) {
  // Checked first, so that an unusable output place is refused before a possibly long reading of
  // the directories.
  if (const std::string why = table_out_refusal(o.out); !why.empty()) {
    std::cerr << why << std::endl;
    return kRejected;
  }
  std::vector<TableRow> rows;
  // From a run id to the directory that first gave it, so that the message about a repeat can name
  // both.
  std::map<std::string, std::string> rows_of_run;
  // The parse order tells only which option a word went to, so these counters keep the position in
  // each option's own vector.
  std::size_t directories = 0;
  std::size_t unmerged_words = 0;
  // parse_order lists an option once for every word it took: a DIR once, an
  // --unmerged three times.
  for (const CLI::Option* opt : command.parse_order()) {
    if (opt == o.directory_option) {
      const std::string& d = o.directories.at(directories++);
      RunSummary summary;
      try {
        summary = read_run_record(d).summary;
      } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return kRejected;
      }
      // A run in two rows (the same directory twice, or a copy) counts it twice.
      const auto [seen, fresh] = rows_of_run.emplace(summary.run_id, d);
      if (!fresh) {
        std::cerr << d << " and " << seen->second << " hold the same run " << summary.run_id
                  << "; give it once" << std::endl;
        return kRejected;
      }
      // The summary is moved only now, since the check above still reads its run id; the map holds
      // a copy of its own.
      rows.emplace_back(TableEntry{d, std::move(summary)});
    } else if (opt == o.unmerged_option && unmerged_words++ % 3 == 0) {
      // Reached for the first word of each group of three; the other two are only counted. The
      // counter has already gone up, so it is 1, 4, 7 here, and dividing by 3 gives the indices 0,
      // 1, 2.
      auto value = unmerged_value(o.unmerged.at(unmerged_words / 3));
      if (const auto* message = std::get_if<std::string>(&value)) {
        std::cerr << *message << std::endl;
        return kRejected;
      }
      rows.emplace_back(std::get<UnmergedValue>(std::move(value)));
    }
  }
  // Neither option is required on its own, so CLI11 lets a command line with neither through and
  // it is refused here.
  if (rows.empty()) {
    std::cerr << "table: no DIR and no --unmerged value: the table would have no row" << std::endl;
    return kRejected;
  }
  write_sweep_table(rows, o.out);
  return kFinished;
}
