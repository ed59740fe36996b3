#pragma once
// percsim-batch merge: runs made with the same parameters and other seeds
// pooled into one result.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

struct MergeOptions {
  std::vector<std::string> runs;
  std::string out;
  bool allow_unfinished = false;
  std::string fit_range;
  std::string omega;
};

CLI::App* add_merge_command(CLI::App& app, MergeOptions& o);

// Merges; returns the program's exit code.
int merge(const MergeOptions& o);
