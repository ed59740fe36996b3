#pragma once
// The window program's command line: where the run's files go and a seed for
// reproducible runs, as the command-line companion takes them.
//
//   percsim [--seed N] [--out DIR]

#include <QString>
#include <QStringList>
#include <cstdint>
#include <filesystem>
#include <optional>

struct ProgramOptions {
  std::optional<std::uint32_t> seed;  // none: the real clock
  std::filesystem::path out;          // empty: the working directory
};

struct ParsedOptions {
  ProgramOptions options;
  QString error;  // why the arguments were refused; empty when they were not
  QString help;   // the help text, when it was asked for
};

// Reads the arguments (the program's own name first). A seed that is not a
// millisecond of the day (0..86399999), an --out directory that cannot be made
// or written, or an unknown option is refused, in English, as the companion
// refuses them. --out makes its directory when it is missing.
ParsedOptions parse_program_options(const QStringList& arguments);
