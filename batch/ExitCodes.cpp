/*
 * Turns the way a run ended into the process's exit code, and replaces that code when standard
 * output could not be written.
 */
#include "batch/ExitCodes.h"

#include <iostream>

int exit_code(Ended how) {
  switch (how) {
    case Ended::done:
    case Ended::finished:
      return kFinished;
    case Ended::halted:
      return kHalted;
    case Ended::refused:
      return kRejected;
    case Ended::stopped:
      return kStopped;
    case Ended::failed:
      return kFailed;
  }
  return kFailed;
}

int with_output_checked(int code) {
  // Buffered text can fail as late as this flush, so the stream's state is tested after it.
  std::cout.flush();
  if (std::cout) return code;
  std::cerr << "Cannot write to standard output: what the program reports there is lost"
            << std::endl;
  return kFailed;
}
