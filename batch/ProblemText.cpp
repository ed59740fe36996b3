#include "batch/ProblemText.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "runapi/CheckLines.h"
#include "runapi/EditParameters.h"

namespace {

std::string option(Control edit) {
  const EditParameter* e = edit_parameter(edit);
  return e ? "--" + std::string(e->option) : std::string();
}

// "--MaxN_kroku 0", with the value as typed.
std::string given(const TypedEdits& typed, Control edit) {
  return option(edit) + " " + typed_text(typed, edit);
}

std::string counter_text(const CounterFull& c) {
  const std::string most = std::to_string(c.most);
  const std::string pool =
      " and make several runs with other --seed values, to be pooled with percsim-batch merge.";
  switch (c.which) {
    case Counter::placements_of_lattice:
      return "No source lattice passed its tests in " + most +
             " hole placements, the most the program counts for one lattice (--max_try_BhM_build "
             "65535 never ends such a run first). Give --max_try_BhM_build a limit below " +
             most +
             " to end it there, or change what fails every placement: the hole concentrations "
             "(--H_c0, --H_c_max), the hole size (--h_l) or the check lines (--L_to_ChLine, "
             "--L_of_chL).";
    case Counter::attempts_of_lattice:
      return "No accepted cluster in " + most +
             " percolation attempts on one source lattice, the most the program counts "
             "(--max_try_pKlast_build 65535 never gives such a lattice up first). Give "
             "--max_try_pKlast_build a limit below " +
             most + " to give it up there, or widen the window of active elements with --dXc.";
    case Counter::attempts_of_run:
      return "The run made " + most +
             " percolation attempts, the most it counts. Ask fewer of one run (--MaxN_Matrix, "
             "--kol_clustS_zad)" +
             pool;
    case Counter::lattices_given_up:
      return "The run gave up " + most +
             " source lattices, the most it counts: raise --max_try_pKlast_build or widen "
             "--dXc so that clusters are found.";
    case Counter::clusters_of_lattice:
      return "The run counted " + most +
             " clusters on one source lattice, the most the program counts, so a --kol_clustS_zad "
             "above " +
             most +
             " is never met: ask fewer clusters of each lattice and more "
             "source lattices (--MaxN_Matrix).";
    case Counter::walks_of_run:
      return "The run made " + most +
             " walks, the most it counts. Ask fewer of one run (--MaxN_Matrix, --kol_clustS_zad, "
             "--MaxN_UsbS, --NaxN_Uzb)" +
             pool;
  }
  return {};
}

// "--Xc 650 --dXc 80"
std::string window_options(const EntryRefused& e) {
  return given(e.typed, Control::Xc_Edit) + " " + given(e.typed, Control::dXc_Edit);
}

// A bound of the window, with a point whatever the user's separator.
std::string bound(double v, const EntryRefused& e) {
  return window_bound_text(v, e, '.');
}

std::string entry_text(const EntryRefused& e) {
  const Control edit = e.typed.empty() ? Control::L0_Edit : e.typed.front().first;
  switch (e.why) {
    case Doomed::not_a_whole_number:
      return given(e.typed, edit) + " is not a whole number.";
    case Doomed::not_a_number:
      return given(e.typed, edit) + " is not a number.";
    case Doomed::outside_range:
      return given(e.typed, edit) + " is outside " + std::to_string(e.least) + ".." +
             std::to_string(e.most) + ".";
    case Doomed::walks_without_steps:
      return given(e.typed, Control::MaxN_krokuEdit) + " makes walks of no step, yet " +
             given(e.typed, Control::MaxN_UsbSEdit) + " statistics of " +
             given(e.typed, Control::NaxN_UzbEdit) +
             " walks are asked for: give --MaxN_kroku at least 1 (or --NaxN_Uzb 0 for a run "
             "without walks).";
    case Doomed::no_source_lattice:
      return given(e.typed, Control::MaxN_Matrix_Edit) +
             " builds no source lattice, and without holes (" + given(e.typed, Control::h_l_Edit) +
             ") no lattice is known before one is built: the run would have nothing to report. "
             "Give --MaxN_Matrix at least 1.";
    case Doomed::window_cannot_span:
      return "The window of active elements " + given(e.typed, Control::Xc_Edit) + " " +
             given(e.typed, Control::dXc_Edit) + " allows at most " +
             std::to_string(e.most_active) + " active elements of " + std::to_string(e.elements) +
             ", but a cluster that touches all four edges of the " + std::to_string(e.L) + " x " +
             std::to_string(e.L) + " lattice has at least 2 x " + std::to_string(e.L) +
             " - 1 = " + std::to_string(2 * e.L - 1) + ": raise --Xc or --dXc.";
    case Doomed::hole_beyond_lattice:
      return "Holes of side " + given(e.typed, Control::h_l_Edit) +
             " are larger than the lattice of side " + std::to_string(e.L) + " (" +
             given(e.typed, Control::L0_Edit) +
             "): not one hole fits. Give a smaller --h_l, or 0 for a lattice without holes.";
    case Doomed::holes_beyond_limit:
      return given(e.typed, Control::H_c_maxEdit) + " is below the concentration " +
             given(e.typed, Control::H_c0_Edit) + " places: " + std::to_string(e.holes) +
             " holes of " + std::to_string(e.hole_positions) +
             " hole positions. Every placement has at least those holes, so no source lattice "
             "can pass. Give --H_c_max at least " +
             std::to_string(e.least) + ", or a smaller --H_c0.";
    case Doomed::holes_beyond_positions:
      return given(e.typed, Control::H_c0_Edit) + " asks for " + std::to_string(e.holes) +
             " holes, but at most " +
             std::to_string(std::min<std::int64_t>(e.hole_positions - 1, e.most)) + " of the " +
             std::to_string(e.hole_positions) +
             " hole positions can be holes (the centre position never is): give a smaller "
             "--H_c0.";
    case Doomed::holes_leave_no_span:
      return given(e.typed, Control::H_c0_Edit) + " leaves " +
             std::to_string(e.hole_positions - e.holes) + " of the " +
             std::to_string(e.hole_positions) + " hole positions (" + std::to_string(e.hole_side) +
             " x " + std::to_string(e.hole_side) + " with " + given(e.typed, Control::h_l_Edit) +
             ") free of holes, but a cluster that touches all four edges of the lattice crosses "
             "at least 2 x " +
             std::to_string(e.hole_side) + " - 1 = " + std::to_string(2 * e.hole_side - 1) +
             " of them: no source lattice can percolate. Give a smaller --H_c0.";
    case Doomed::centre_square_outside:
      return "The centre square of side " + std::to_string(e.count) +
             " (the hole side + 2, 3 without holes) does not fit the lattice of side " +
             std::to_string(e.L) + " (" + given(e.typed, Control::L0_Edit) + ", " +
             given(e.typed, Control::h_l_Edit) + "): give a larger --L0 or a smaller --h_l.";
    case Doomed::check_lines_outside:
      return "The check lines (" + given(e.typed, Control::L_to_ChLineEdit) + ", " +
             given(e.typed, Control::L_of_chLineEdit) + ") reach outside the lattice of side " +
             std::to_string(e.L) + ": give a smaller distance or length (left out, they are " +
             std::to_string(proposed_L_to_ChLine(e.L)) + " and " +
             std::to_string(proposed_L_of_chL(e.L)) + " on this lattice).";
    case Doomed::too_many_clusters:
      return given(e.typed, Control::MaxN_Matrix_Edit) + " x " +
             given(e.typed, Control::kol_clustS_zad_Edit) + " = " + std::to_string(e.count) +
             " clusters, more than the 2147483647 the program counts: lower one of them.";
    case Doomed::too_few_attempts:
      return given(e.typed, Control::max_try_pKlast_buildEdit) +
             " never finds a wanted cluster (0 attempts find none, and after 1 every source "
             "lattice is given up), yet " +
             given(e.typed, Control::kol_clustS_zad_Edit) +
             " asks for clusters: give at least 2 (or --kol_clustS_zad 0).";
    case Doomed::window_reversed:
      return "The window of concentrations " + window_options(e) + " is empty: its lower bound " +
             bound(e.lower, e) + " lies above its upper bound " + bound(e.upper, e) +
             ". Give a --dXc of at least 0.";
    case Doomed::window_below_zero:
      return "The window of concentrations " + window_options(e) + " reaches down to " +
             bound(e.lower, e) + ", below 0: give an --Xc of at least --dXc.";
    case Doomed::window_above_one:
      return "The window of concentrations " + window_options(e) + " reaches up to " +
             bound(e.upper, e) + ", above 1: give --Xc + --dXc of at most 1000.";
  }
  return {};
}

std::string bounds_text(const BoundsUnmet& b) {
  const std::string bounds = "The window of active elements " + std::to_string(b.ad_kol_act_adz) +
                             ".." + std::to_string(b.da_kol_act_adz) + " on a source lattice of " +
                             std::to_string(b.elements) + " elements and side " +
                             std::to_string(b.L);
  switch (b.why) {
    case BoundsUnmet::Why::empty:
      return bounds + " is empty: change --Xc or --dXc.";
    case BoundsUnmet::Why::above_elements:
      return bounds + " begins above the lattice's elements: change --Xc or --dXc.";
    case BoundsUnmet::Why::below_span:
      return bounds + " ends below 2 x " + std::to_string(b.L) +
             " - 1 = " + std::to_string(2 * b.L - 1) +
             ", and a cluster of fewer elements never touches all four edges: change --Xc or "
             "--dXc.";
  }
  return {};
}

std::string walk_text(const WalkImpossible& w) {
  switch (w.why) {
    case WalkImpossible::Why::no_start:
      return "No element of the cluster can start a walk: none lies in rows and columns 2.." +
             std::to_string(w.L - 2) + " farther than --d_krok_i " + std::to_string(w.d_krok_i) +
             " and --d_krok_j " + std::to_string(w.d_krok_j) + " from the previous start (" +
             std::to_string(w.i) + ", " + std::to_string(w.j) + "): lower them.";
    case WalkImpossible::Why::no_neighbour:
      return "The element (" + std::to_string(w.i) + ", " + std::to_string(w.j) +
             ") has no neighbour in its cluster: a walk cannot leave it.";
    case WalkImpossible::Why::edge_too_soon:
      return "A walk cannot make --MaxN_kroku " + std::to_string(w.MaxN_kroku) +
             " steps without touching the edge of the " + std::to_string(w.L) + " x " +
             std::to_string(w.L) + " lattice: walk " + std::to_string(w.walk) + " of statistic " +
             std::to_string(w.statistic) + " was begun again " + std::to_string(w.restarts) +
             " times. Give fewer steps or a larger lattice.";
  }
  return {};
}

// The limit that leaves the memory available, as "under ..." or "on ...".
std::string room_text(MemoryBound bound, double limit_bytes) {
  switch (bound) {
    case MemoryBound::machine:
      break;
    case MemoryBound::control_group:
      return "under the memory limit of the process's control group (a batch job's limit) of " +
             mebibytes(limit_bytes) + " MiB";
    case MemoryBound::address_space:
      return "under the address-space limit of the process (ulimit -v) of " +
             mebibytes(limit_bytes) + " MiB";
    case MemoryBound::data_segment:
      return "under the data-segment limit of the process (ulimit -d) of " +
             mebibytes(limit_bytes) + " MiB";
  }
  return "on this machine (MemAvailable)";
}

// The way to more memory when a limit of the process holds it back.
std::string raise_text(MemoryBound bound) {
  switch (bound) {
    case MemoryBound::address_space:
      return ", or raise ulimit -v";
    case MemoryBound::data_segment:
      return ", or raise ulimit -d";
    case MemoryBound::control_group:
      return ", or ask the batch system for more memory";
    case MemoryBound::machine:
      break;
  }
  return "";
}

std::string memory_text(const MemoryShort& m) {
  return "The walks of this run would keep about " + mebibytes(m.needed_bytes) +
         " MiB in memory, with what the end of the run needs, but " + mebibytes(m.available_bytes) +
         " MiB are available " + room_text(m.bound, m.limit_bytes) + ": " +
         given(m.typed, Control::MaxN_Matrix_Edit) + " source lattices x " +
         given(m.typed, Control::kol_clustS_zad_Edit) + " clusters x " +
         given(m.typed, Control::MaxN_UsbSEdit) + " statistics x " +
         (m.recorded_steps > 0 ? std::to_string(static_cast<std::int64_t>(m.recorded_steps)) +
                                     " recorded steps of " + given(m.typed, Control::MaxN_krokuEdit)
                               : given(m.typed, Control::MaxN_krokuEdit) + " steps") +
         " x 16 bytes" +
         (m.walk_buffer_bytes > 0
              ? (m.walk_threads > 1
                     ? ", the walks in progress on " + std::to_string(m.walk_threads) + " threads "
                     : std::string(", the walk in progress ")) +
                    mebibytes(m.walk_buffer_bytes) + " MiB"
              : std::string()) +
         (m.lattice_bytes > 0
              ? ", and the lattice of " + given(m.typed, Control::L0_Edit) +
                    " with its tables and images " + mebibytes(m.lattice_bytes) + " MiB"
              : std::string()) +
         ". Lower one of them" + raise_text(m.bound) +
         ", or make several runs with other --seed values and pool them with percsim-batch "
         "merge.";
}

std::string out_of_memory_text(const OutOfMemory& m) {
  return memory_ran_out_text(m.room) +
         ". The work under way ended there. Give a smaller lattice (--L0) or fewer walks "
         "(--MaxN_Matrix, --kol_clustS_zad, --MaxN_UsbS, --MaxN_kroku)" +
         (m.room ? raise_text(m.room->bound) : std::string()) + ".";
}

}  // namespace

std::string memory_ran_out_text(const std::optional<MemoryRoom>& room) {
  if (!room) return "Memory ran out";
  const std::string limit = mebibytes(static_cast<double>(room->limit));
  switch (room->bound) {
    case MemoryBound::machine:
      break;
    case MemoryBound::control_group:
      return "Memory ran out: the memory limit of the process's control group (a batch job's "
             "limit) of " +
             limit + " MiB allows no more";
    case MemoryBound::address_space:
      return "Memory ran out: the address-space limit of the process (ulimit -v) of " + limit +
             " MiB allows no more";
    case MemoryBound::data_segment:
      return "Memory ran out: the data-segment limit of the process (ulimit -d) of " + limit +
             " MiB allows no more";
  }
  return "Memory ran out: the machine has no more free memory";
}

std::string problem_text(const RunProblem& problem) {
  if (const auto* c = std::get_if<CounterFull>(&problem)) return counter_text(*c);
  if (const auto* e = std::get_if<EntryRefused>(&problem)) return entry_text(*e);
  if (const auto* m = std::get_if<MemoryShort>(&problem)) return memory_text(*m);
  if (const auto* b = std::get_if<BoundsUnmet>(&problem)) return bounds_text(*b);
  if (const auto* w = std::get_if<WalkImpossible>(&problem)) return walk_text(*w);
  if (const auto* f = std::get_if<FileFailed>(&problem)) return f->message;
  if (const auto* o = std::get_if<OutOfMemory>(&problem)) return out_of_memory_text(*o);
  return {};
}
