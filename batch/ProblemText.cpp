#include "batch/ProblemText.h"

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
  }
  return {};
}

std::string memory_text(const MemoryShort& m) {
  return "The walks of this run would keep about " + mebibytes(m.needed_bytes) +
         " MiB in memory, with what the end of the run needs, but " + mebibytes(m.available_bytes) +
         " MiB are available: " + given(m.typed, Control::MaxN_Matrix_Edit) +
         " source lattices x " + given(m.typed, Control::kol_clustS_zad_Edit) + " clusters x " +
         given(m.typed, Control::MaxN_UsbSEdit) + " statistics x " +
         given(m.typed, Control::MaxN_krokuEdit) +
         " steps x 16 bytes. Lower one of them, or make several runs with other --seed values "
         "and pool them with percsim-batch merge.";
}

}  // namespace

std::string problem_text(const RunProblem& problem) {
  if (const auto* c = std::get_if<CounterFull>(&problem)) return counter_text(*c);
  if (const auto* e = std::get_if<EntryRefused>(&problem)) return entry_text(*e);
  return memory_text(std::get<MemoryShort>(problem));
}
