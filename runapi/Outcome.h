#pragma once
// How a button handler ended. The front ends turn it into what the user sees
// last: the window program and the command-line companion end with exit code
// 1 after a halt, and the companion gives every outcome an exit code of its own.

#include <string>

enum class Ended {
  done,      // a panel or a view button did its work
  refused,   // an entry or the state of the panels was refused; nothing ran
  finished,  // a run went to its end
  halted,    // a run ended the program's way: no source lattice within the build limit
  stopped,   // a run was stopped on request and ended with what it had
  failed,    // an error stopped a run
};

struct HandlerOutcome {
  Ended how = Ended::done;
  std::string message;  // the message shown, for refused and failed

  friend bool operator==(const HandlerOutcome&, const HandlerOutcome&) = default;
};
