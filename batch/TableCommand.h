#pragma once
// percsim-batch table: the sweep table of runs and merged results.

#include <CLI/CLI.hpp>
#include <string>
#include <tuple>
#include <vector>

struct TableOptions {
  std::vector<std::string> directories;
  std::vector<std::tuple<std::string, std::string, std::string>> unmerged;
  std::string out;
  // To put the rows in the order of the command line.
  const CLI::Option* directory_option = nullptr;
  const CLI::Option* unmerged_option = nullptr;
};

CLI::App* add_table_command(CLI::App& app, TableOptions& o);

// Writes the table for the parsed `command`; returns the program's exit code.
int table(const CLI::App& command, const TableOptions& o);
