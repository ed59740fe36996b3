#pragma once
// What the core refuses, or ends a run for, when the user can act on it, as
// values: each front end says it in its own words and terms (the window in
// Belarusian naming its captions, the command-line companion in English naming
// its options), never by the name of an internal counter. Raised as a
// ProblemError; the boundary of the button handler hands the value to
// Window::show_problem.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/Errors.h"
#include "runapi/Controls.h"

// The counters of a run that can reach the most they hold.
enum class Counter {
  placements_of_lattice,  // hole placements for one source lattice
  attempts_of_lattice,    // percolation attempts on one source lattice
  attempts_of_run,        // percolation attempts of the run
  lattices_given_up,      // source lattices given up
  clusters_of_lattice,    // clusters counted on one source lattice
  walks_of_run,           // walks of the run
};

// A counter of the run reached the most it can hold.
struct CounterFull {
  Counter which;
  std::int64_t most = 0;
};

// Entries a panel cannot take, or that no run can make sense of, refused at
// their panel.
enum class Doomed {
  not_a_whole_number,   // an edit read as an integer
  not_a_number,         // an edit read as a real (Xc, dXc)
  outside_range,        // an integer outside the range of its field
  walks_without_steps,  // walks asked, of MaxN_kroku 0 steps
  no_source_lattice,    // MaxN_Matrix 0 without holes: nothing to report
  window_cannot_span,   // at most fewer active elements than 2L - 1
};

// The texts typed into the edits a message names, in its order.
using TypedEdits = std::vector<std::pair<Control, std::string>>;

struct EntryRefused {
  Doomed why;
  TypedEdits typed;
  // For window_cannot_span: the lattice side, its elements and the most
  // active elements the window allows.
  std::int64_t L = 0;
  std::int64_t elements = 0;
  std::int64_t most_active = 0;
  // For outside_range: the range of the field.
  std::int64_t least = 0;
  std::int64_t most = 0;
};

// The text of `edit` in `window` read as an integer within least..most, and
// as a real; a ProblemError naming the edit otherwise.
class Window;
std::int64_t read_whole(const Window& window, Control edit, std::int64_t least, std::int64_t most);
double read_real(const Window& window, Control edit, char decimal_separator);

// The walks would keep more memory than is available. `typed`: the edits of
// the clusters (MaxN_Matrix, kol_clustS_zad), the statistics (MaxN_UsbS) and
// the steps (MaxN_kroku).
struct MemoryShort {
  double needed_bytes = 0;
  double available_bytes = 0;
  TypedEdits typed;
};

using RunProblem = std::variant<CounterFull, EntryRefused, MemoryShort>;

// The text the window shows (Belarusian, naming its captions).
std::string problem_window_text(const RunProblem& problem);

class ProblemError : public SimError {
 public:
  explicit ProblemError(RunProblem problem)
      : SimError(problem_window_text(problem)), problem_(std::move(problem)) {}
  const RunProblem& problem() const { return problem_; }

 private:
  RunProblem problem_;
};

// Adds 1 to a counter of the run; a ProblemError naming `which` when it
// holds the most it can already.
inline void count_up(std::uint16_t& counter, Counter which) {
  if (counter == std::numeric_limits<std::uint16_t>::max())
    throw ProblemError(CounterFull{which, counter});
  ++counter;
}
inline void count_up(std::int32_t& counter, Counter which) {
  if (counter == std::numeric_limits<std::int32_t>::max())
    throw ProblemError(CounterFull{which, counter});
  ++counter;
}

// The text typed into `edit` among `typed`, without spaces around it.
std::string typed_text(const TypedEdits& typed, Control edit);

// Mebibytes, rounded up, for the memory messages.
std::string mebibytes(double bytes);
