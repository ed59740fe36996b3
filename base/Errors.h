#pragma once
// The failures a button handler can end with. Each is raised where it happens
// and caught at the boundary of the handler, which shows its message.

#include <cerrno>
#include <exception>
#include <filesystem>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "base/ReadRefusal.h"

// Base of every failure the program reports to the user. A refused read
// keeps why as a value beside its message.
class SimError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  SimError(const std::string& message, std::optional<ReadRefusal> refusal)
      : std::runtime_error(message), refusal_(std::move(refusal)) {}
  const std::optional<ReadRefusal>& refusal() const { return refusal_; }

 private:
  std::optional<ReadRefusal> refusal_;
};

// A text that is not a number.
class ConversionError : public SimError {
 public:
  using SimError::SimError;
};

// A value outside the range of the field that is to hold it.
class RangeError : public SimError {
 public:
  using SimError::SimError;
};

// A counter or a product that leaves its integer range.
class OverflowError : public SimError {
 public:
  using SimError::SimError;
};

// A division by zero.
class DivisionError : public SimError {
 public:
  using SimError::SimError;
};

// What could not be done to which file, and why: kept beside the message so
// that each front end can say it in its own words.
struct FileFailure {
  enum class Action { write, read, remove };
  Action action = Action::write;
  std::filesystem::path file;
  // The system's reason; empty when the library that failed gave none.
  std::error_code reason;
};

// A file that cannot be created, written or read. The message is the
// program's own sentence; the failure, when the file is known, says the same
// as a value.
class IoError : public SimError {
 public:
  using SimError::SimError;
  IoError(const std::string& message, FileFailure failure)
      : SimError(message), failure_(std::move(failure)) {}
  const std::optional<FileFailure>& failure() const { return failure_; }

 private:
  std::optional<FileFailure> failure_;
};

// The reason errno holds now.
inline std::error_code errno_reason() {
  return std::error_code(errno, std::generic_category());
}

// A run that cannot go on for a reason of its own (for example no admissible
// start cell for an excitation walk).
class RunError : public SimError {
 public:
  using SimError::SimError;
};

// A rule of the program itself that does not hold: a programming error, never
// the user's doing. It is no SimError: whatever it interrupts ends as failed
// (a run as a failed run, with its files written), and its message names the
// place in the source and asks the user to change nothing.
class InternalError : public std::logic_error {
 public:
  explicit InternalError(const std::string& what,
                         std::source_location where = std::source_location::current())
      : std::logic_error("Internal error of the program at " + place(where) + ": " + what) {}

 private:
  // The folder and the file ("excitation/Walk.cpp:107"), without the path of
  // the machine it was built on.
  static std::string place(const std::source_location& where) {
    std::string_view file = where.file_name();
    std::size_t cut = file.rfind('/');
    if (cut != std::string_view::npos && cut > 0) cut = file.rfind('/', cut - 1);
    if (cut != std::string_view::npos) file.remove_prefix(cut + 1);
    return std::string(file) + ":" + std::to_string(where.line()) + " (" + where.function_name() +
           ")";
  }
};

// Not a failure but the end of a run that cannot go on: the build-limit halt,
// after its message has been shown, and a cell of 0 pixels, which cannot show
// the lattice, without one. It is not a SimError, so that no handler shows it
// as an error; the window stays open and says the run halted, the companion
// ends with exit code 1.
class ProgramHalt : public std::exception {
 public:
  const char* what() const noexcept override { return "the run halts"; }
};
