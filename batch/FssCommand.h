#pragma once
// The companion's "fss" subcommand: its options and what it does with them.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

struct FssOptions {
  std::vector<std::string> directories;
  std::string out;
  std::string nu = "4/3";
  std::string correction;  // empty: the default for the sides and nu
};

CLI::App* add_fss_command(CLI::App& app, FssOptions& o);

// Fits and writes; returns the exit code (0 written, 2 refused, 3 not written).
int run_fss(const FssOptions& o);
