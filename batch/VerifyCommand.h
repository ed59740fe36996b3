#pragma once
// percsim-batch verify: run directories checked against their completion
// records.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

struct VerifyOptions {
  std::vector<std::string> directories;
  bool finished = false;
};

CLI::App* add_verify_command(CLI::App& app, VerifyOptions& o);

// Checks every directory; returns the program's exit code.
int verify(const VerifyOptions& o);
