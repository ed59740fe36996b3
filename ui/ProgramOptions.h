#pragma once
// The window program's command line: where the run's files go and a seed for
// reproducible runs, as the command-line companion takes them.
//
//   percsim [--seed N] [--out DIR] [--help] [--version]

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
  QString error;   // why the arguments were refused; empty when they were not
  QString answer;  // the help or version text, when one was asked for
};

// Reads the arguments (the program's own name first; Qt's own options, such as
// -platform, already taken out by the application). A seed that is not a
// millisecond of the day (0..86399999), an --out directory that cannot be made
// or written, or an unknown option is refused, in English, as the companion
// refuses them. --out makes its directory when it is missing. --help and
// --version are answered before anything else is looked at.
ParsedOptions parse_program_options(const QStringList& arguments);

// Whether the arguments ask for --help or --version, which the program answers
// without opening the window system, so on a machine without a display too.
bool asks_help_or_version(const QStringList& arguments);
