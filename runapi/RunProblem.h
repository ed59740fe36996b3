#pragma once
// What the core refuses, or ends a run for, when the user can act on it, as
// values: each front end says it in its own words and terms (the window in
// Belarusian naming its captions, the command-line companion in English naming
// its options), never by the name of an internal counter. Raised as a
// ProblemError; the boundary of the button handler hands the value to
// Window::show_problem.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/Errors.h"
#include "base/MemoryAvailable.h"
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
  not_a_whole_number,      // an edit read as an integer
  not_a_number,            // an edit read as a real (Xc, dXc)
  outside_range,           // an integer outside the range of its field
  walks_without_steps,     // walks asked, of MaxN_kroku 0 steps
  no_source_lattice,       // MaxN_Matrix 0 without holes: nothing to report
  window_cannot_span,      // at most fewer active elements than 2L - 1
  hole_beyond_lattice,     // h_l so large that no hole fits the lattice side L0
  holes_beyond_limit,      // H_c_max below the concentration every placement has
  holes_beyond_positions,  // H_c0 asks for more holes than positions other than the centre
  holes_leave_no_span,     // fewer free hole positions than a spanning cluster crosses
  centre_square_outside,   // the centre square (hole side + 2) wider than the lattice
  check_lines_outside,     // a check line reaches outside the lattice
  too_many_clusters,       // MaxN_Matrix x kol_clustS_zad beyond a 32-bit count
  too_few_attempts,        // max_try_pKlast_build below 2 while clusters are wanted
  window_reversed,         // Xc - dXc above Xc + dXc
  window_below_zero,       // Xc - dXc below 0
  window_above_one,        // Xc + dXc above 1
};

// The texts typed into the edits a message names, in its order.
using TypedEdits = std::vector<std::pair<Control, std::string>>;

struct EntryRefused {
  Doomed why;
  TypedEdits typed;
  // For window_cannot_span: the lattice side, its elements and the most
  // active elements the window allows. For hole_beyond_lattice: the side of
  // the lattice the holes are cut from (L0).
  std::int64_t L = 0;
  std::int64_t elements = 0;
  std::int64_t most_active = 0;
  // For outside_range: the range of the field. For holes_beyond_limit: the
  // least H_c_max (x 1000) a placement can pass. For holes_beyond_positions:
  // the most holes a placement counts (runapi/LatticeLimits.h).
  std::int64_t least = 0;
  std::int64_t most = 0;
  // For holes_beyond_limit, holes_beyond_positions and holes_leave_no_span:
  // the holes placed and the hole positions, and for the last the positions
  // along a side.
  std::int64_t holes = 0;
  std::int64_t hole_positions = 0;
  std::int64_t hole_side = 0;
  // For centre_square_outside: the side of the square (L is the lattice's).
  // For too_many_clusters: the clusters asked, MaxN_Matrix x kol_clustS_zad.
  std::int64_t count = 0;
  // For the window_ kinds: the window Xc - dXc .. Xc + dXc as fractions, and
  // the user's decimal separator to show them with.
  double lower = 0;
  double upper = 0;
  char decimal_separator = '.';
};

// The window of active elements on a source lattice just built holds no
// cluster that touches all four edges: it is empty, its lower bound is above
// the lattice's elements, or its upper bound below 2L - 1.
struct BoundsUnmet {
  enum class Why { empty, above_elements, below_span };
  Why why = Why::empty;
  std::int64_t ad_kol_act_adz = 0;
  std::int64_t da_kol_act_adz = 0;
  std::int64_t elements = 0;
  std::int64_t L = 0;
};

// An excitation walk cannot go on: no element of the cluster may start it,
// its start has no neighbour in the cluster, or it reaches the lattice's edge
// before its last step every time it is begun again.
struct WalkImpossible {
  enum class Why { no_start, no_neighbour, edge_too_soon };
  Why why = Why::no_start;
  std::int64_t L = 0;
  // no_start: the previous start and the least distances along x and y.
  // no_neighbour: the start.
  std::int64_t i = 0;
  std::int64_t j = 0;
  std::int64_t d_krok_i = 0;
  std::int64_t d_krok_j = 0;
  // edge_too_soon: the steps of a walk, the walk and the statistic it
  // belongs to (from 1), and the times it was begun again.
  std::int64_t MaxN_kroku = 0;
  std::int64_t walk = 0;
  std::int64_t statistic = 0;
  std::int64_t restarts = 0;
};

// The memory ran out during an operation: an allocation failed. `room`: the
// limit that left the least memory just after it (none when it could not be
// read), which names what ran out.
struct OutOfMemory {
  std::optional<MemoryRoom> room;
};

// The text of `edit` in `window` read as an integer within least..most, and
// as a real; a ProblemError naming the edit otherwise.
class Window;
std::int64_t read_whole(const Window& window, Control edit, std::int64_t least, std::int64_t most);
double read_real(const Window& window, Control edit, char decimal_separator);

// The walks, with the lattice of a run beyond the window's limits, would keep
// more memory than is available. `typed`: the edits of the clusters
// (MaxN_Matrix, kol_clustS_zad), the statistics (MaxN_UsbS), the steps
// (MaxN_kroku) and the lattice side (L0). `bound`: the limit that leaves the
// memory available, `limit_bytes` the limit itself (0 for the machine's
// memory).
struct MemoryShort {
  double needed_bytes = 0;
  double available_bytes = 0;
  TypedEdits typed;
  MemoryBound bound = MemoryBound::machine;
  double limit_bytes = 0;
  // Of needed_bytes, what the lattice, its tables and its images keep; 0 when
  // the walks alone were counted.
  double lattice_bytes = 0;
  // Of needed_bytes, what the walk in progress keeps (its step list and
  // series); 0 when the walks' tallies alone were counted.
  double walk_buffer_bytes = 0;
  // The recorded steps of a walk beyond 65535 steps, whose values the tallies
  // keep; 0: every step is recorded.
  double recorded_steps = 0;
  // The threads whose walks in progress walk_buffer_bytes counts, each with
  // its buffers and the copies of the clusters in flight.
  unsigned walk_threads = 1;
};

// A file of the run cannot be written, read or removed (an IoError that
// names its file). `message`: the program's own sentence for it, in English,
// which the command-line companion says as it stands.
struct FileFailed {
  FileFailure failure;
  std::string message;
};

using RunProblem = std::variant<CounterFull, EntryRefused, MemoryShort, BoundsUnmet, WalkImpossible,
                                OutOfMemory, FileFailed>;

// The text the window shows (Belarusian, naming its captions).
std::string problem_window_text(const RunProblem& problem);

// What could not be done to a file, and why, as the window says it: the
// common reasons in Belarusian, any other by the system's own text.
std::string file_failure_window_text(const FileFailure& failure);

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

// A bound of a concentration window as a person writes it: the bounds carry
// the error of the 6-byte reals they come from (0.0500000000001819 is 0.05).
std::string window_bound_text(double bound, const EntryRefused& e, char decimal_separator);
