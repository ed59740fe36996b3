#include "shell/Unit1.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

#include "base/Checked.h"
#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "display/UF_Save.h"
#include "display/Views.h"
#include "results/StepGrid.h"
#include "results/WalkTally.h"
#include "runapi/ActiveBounds.h"
#include "runapi/CheckLines.h"
#include "runapi/EditParameters.h"
#include "runapi/Panels.h"
#include "runapi/RunProblem.h"
#include "runapi/WindowLimits.h"
#include "shell/RunMemory.h"
#include "source/Holes.h"

namespace {

// The panels' integers: a text that is no integer, or one outside the range
// of its field, is refused naming the edit, with the text typed.
std::int64_t read_integer(const Window& w, Control edit) {
  return read_whole(w, edit, std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max());
}

std::uint16_t read_u16(const Window& w, Control edit) {
  return static_cast<std::uint16_t>(read_whole(w, edit, 0, 65535));
}

// The least H_c_max, as typed (x 1000), that a hole concentration H_c stays
// within once read.
std::int64_t least_limit_of(double H_c) {
  const auto limit = [](std::int64_t typed) {
    return to_real48(static_cast<double>(typed) * 0.001);
  };
  std::int64_t typed = static_cast<std::int64_t>(std::ceil(H_c * 1000));
  while (limit(typed) < H_c) ++typed;
  while (typed > 0 && limit(typed - 1) >= H_c) --typed;
  return typed;
}

}  // namespace

TForm1::TForm1(Window& window, RunEnvironment env)
    : recorder(env.seed), rng(generator_clock(env)), window_(window), env_(std::move(env)) {
  excitation.tally = &recorder.walks();
  progress.follow([this](const RunProgress& now) {
    if (!window_follows_progress_) progress_labels_.tell(window_, now);
  });
}

TForm1::~TForm1() = default;

double TForm1::walks_planned() const {
  // In floating point: the product of four counts can pass any integer type.
  return std::max(static_cast<double>(p.kol_clustS_zad), 0.0) * p.MaxN_Matrix * p.MaxN_UsbS *
         p.NaxN_Uzb;
}

HandlerOutcome TForm1::guarded(const std::function<void()>& body, Ended success, Ended failure) {
  const auto failed = [&](const std::string& message) {
    window_.show_error(message);
    return HandlerOutcome{failure, message};
  };
  try {
    body();
    return {success, {}};
  } catch (const ProgramHalt&) {
    return {Ended::halted, {}};
  } catch (const RunStopped&) {
    return {Ended::stopped, {}};
  } catch (const InternalError& e) {
    // The program's own fault: no entry of the user's is refused.
    window_.show_error(e.what());
    return HandlerOutcome{Ended::failed, e.what()};
  } catch (const std::bad_alloc&) {
    const RunProblem problem = OutOfMemory{memory_left()};
    window_.show_problem(problem);
    return HandlerOutcome{failure, window_.problem_message(problem)};
  } catch (const ProblemError& e) {
    window_.show_problem(e.problem());
    return HandlerOutcome{failure, window_.problem_message(e.problem())};
  } catch (const IoError& e) {
    if (!e.failure()) return failed(e.what());
    const RunProblem problem = FileFailed{*e.failure(), e.what()};
    window_.show_problem(problem);
    return HandlerOutcome{failure, window_.problem_message(problem)};
  } catch (const std::exception& e) {
    return failed(e.what());
  }
}

HandlerOutcome TForm1::confirm_panel(std::size_t k, const std::function<void()>& body) {
  for (std::size_t later = k; later < panel_confirmed_.size(); ++later)
    panel_confirmed_[later] = false;
  window_.set_enabled(Control::Main_Processes_Batton, false);
  const HandlerOutcome outcome = guarded(body);
  panel_confirmed_[k] = outcome.how == Ended::done;
  bool all = true;
  for (const bool confirmed : panel_confirmed_) all = all && confirmed;
  if (all) window_.set_enabled(Control::Main_Processes_Batton, true);
  return outcome;
}

HandlerOutcome TForm1::L_ButtonClick() {
  return confirm_panel(kLatticePanel, [&] {
    window_.set_enabled(Control::H_Button, true);
    window_.set_enabled(Control::L_Button, false);

    // Below 1 it is no side. Above the front end's largest side the window
    // cuts it to that side; the companion refuses it.
    const LatticeLimits& limits = env_.lattice_limits;
    const std::int64_t v =
        read_whole(window_, Control::L0_Edit, 1,
                   limits.cut_above ? std::numeric_limits<std::int32_t>::max() : limits.most_L0);
    p.L0 = to_u16(v > limits.most_L0 ? limits.most_L0 : v, "L0");

    GridColours(PoleScreen);
    PaintGrid(PoleScreen, p.L0, p.Scale);
    window_.picture_changed();

    p.h_l = read_u16(window_, Control::h_l_Edit);
    // L is at least 1 here: L0 is, and so is kol_hole_side once checked.
    const auto scale_for = [&](std::uint16_t L) -> std::uint16_t {
      // A lattice wider than the picture gets one pixel an element, never 0.
      return static_cast<std::uint16_t>(Surface::kPaintBoxSide / L > 0 ? Surface::kPaintBoxSide / L
                                                                       : 1);
    };
    if (p.h_l > 0) {
      p.kol_hole_side = to_u16(Round(static_cast<double>(p.L0) / p.h_l), "kol_hole_side");
      if (p.kol_hole_side * p.h_l > most_lattice_side(p.L0, limits)) --p.kol_hole_side;
      // Holes too large for the side leave no hole position, and so no lattice.
      if (p.kol_hole_side == 0)
        throw ProblemError(EntryRefused{.why = Doomed::hole_beyond_lattice,
                                        .typed = typed({Control::h_l_Edit, Control::L0_Edit}),
                                        .L = p.L0});
      p.kol_hole_pos = to_i32(static_cast<std::int64_t>(p.kol_hole_side) * p.kol_hole_side);
      p.L = to_u16(p.kol_hole_side * p.h_l, "L");
      p.Scale = scale_for(p.L);
    } else {
      p.kol_hole_pos = 0;
      p.L = p.L0;
      p.Scale = scale_for(p.L);
      p.h_l = 1;
      p.kol_hole_side = p.L;
    }
    // The tables over the hole positions and over the lattice take the new
    // sides before anything can read them there.
    BhM.ensure_side(p.kol_hole_side);
    BhM_reach.ensure_side(p.kol_hole_side);
    pKlast_map.ensure_side(p.L);
    // The square at the centre is a hole position and its border (3 without
    // holes): a lattice too small for it has no place for the checking
    // elements, whatever the check lines.
    if (const int square = p.h_l + 2; !centre_square_fits(p.L, square))
      throw ProblemError(EntryRefused{.why = Doomed::centre_square_outside,
                                      .typed = typed({Control::L0_Edit, Control::h_l_Edit}),
                                      .L = p.L,
                                      .count = square});
    if (window_.checked(Control::dl_min_pameryCheckBox)) p.Scale = 1;
    PoleScreen.ensure_side(p.L * p.Scale + 1);

    window_.set_text(Control::L0_Edit, int_text(p.L));
    window_.set_text(Control::L_to_ChLineEdit, int_text(proposed_L_to_ChLine(p.L)));
    window_.set_text(Control::L_of_chLineEdit, int_text(proposed_L_of_chL(p.L)));

    BlankView(PoleScreen, p.L, p.Scale);
    window_.picture_changed();

    const int c = p.L / 2;
    p.Centr_hole_i = static_cast<std::uint16_t>(c / p.h_l + (c % p.h_l > 0 ? 1 : 0));
    p.Centr_hole_j = p.Centr_hole_i;
  });
}

HandlerOutcome TForm1::H_ButtonClick() {
  return confirm_panel(kHolePanel, [&] {
    window_.set_enabled(Control::Button5, true);
    window_.set_enabled(Control::H_Button, false);
    if (p.kol_hole_pos >= 1) {
      p.H_c_max =
          to_real48(static_cast<double>(read_integer(window_, Control::H_c_maxEdit)) * 0.001);
      // A negative concentration would count more elements than the lattice has.
      const std::int64_t H_c0_entered =
          read_whole(window_, Control::H_c0_Edit, 0, std::numeric_limits<std::int32_t>::max());
      const double H_c0 = to_real48(static_cast<double>(H_c0_entered) * 0.001);
      const std::int32_t holes = wanted_holes(H_c0, p.kol_hole_pos);
      // The placement could never finish otherwise: the centre position is never a hole.
      if (!holes_fit(holes, p.kol_hole_pos, most_holes(p.L0)))
        throw ProblemError(EntryRefused{.why = Doomed::holes_beyond_positions,
                                        .typed = typed({Control::H_c0_Edit}),
                                        .most = most_holes(p.L0),
                                        .holes = holes,
                                        .hole_positions = p.kol_hole_pos});
      // A cluster that touches all four edges crosses a row and a column of
      // hole positions; with fewer free positions no attempt on any source
      // lattice can percolate.
      if (p.kol_hole_pos - holes < least_spanning_cluster(p.kol_hole_side))
        throw ProblemError(EntryRefused{.why = Doomed::holes_leave_no_span,
                                        .typed = typed({Control::H_c0_Edit, Control::h_l_Edit}),
                                        .holes = holes,
                                        .hole_positions = p.kol_hole_pos,
                                        .hole_side = p.kol_hole_side});
      const double H_c = to_real48(static_cast<double>(holes) / p.kol_hole_pos);
      // A placement ends with its holes and the pockets the centre cannot
      // reach, never fewer: below H_c every source lattice fails.
      if (p.H_c_max < H_c)
        throw ProblemError(EntryRefused{.why = Doomed::holes_beyond_limit,
                                        .typed = typed({Control::H_c_maxEdit, Control::H_c0_Edit}),
                                        .least = least_limit_of(H_c),
                                        .holes = holes,
                                        .hole_positions = p.kol_hole_pos});
      p.H_c0 = H_c0;
      p.kol_hole = holes;
      p.kol_adz_full = to_i32(static_cast<std::int64_t>(p.L) * p.L -
                                  static_cast<std::int64_t>(p.kol_hole) * p.h_l * p.h_l,
                              "kol_adz_full");
      p.H_c = H_c;
    } else {
      p.H_c_max = p.H_c0 = p.H_c = 0;
      p.kol_hole = p.kol_adz_full = 0;
    }
    window_.set_text(Control::kol_hole_Label, int_text(p.kol_hole));
    window_.set_text(Control::hc1_Label, general_real_text(p.H_c, env_.formats.decimal_separator));
    clear_BhM(BhM, p);
  });
}

HandlerOutcome TForm1::Button5Click() {
  return confirm_panel(kConditionsPanel, [&] {
    window_.set_enabled(Control::Ruh_Button, true);
    window_.set_enabled(Control::Button5, false);
    const char sep = env_.formats.decimal_separator;
    const ConcentrationWindow conc = set_active_bounds(p, window_, sep);
    // Without holes the panels leave kol_adz_full 0 until the analysis; the
    // lattice then has all L x L elements.
    const std::int32_t elements =
        p.kol_hole_pos >= 1 ? p.kol_adz_full : static_cast<std::int32_t>(p.L) * p.L;
    if (const std::optional<Doomed> why = unmeetable_window(conc, elements))
      throw ProblemError(EntryRefused{.why = *why,
                                      .typed = typed({Control::Xc_Edit, Control::dXc_Edit}),
                                      .lower = conc.lower,
                                      .upper = conc.upper,
                                      .decimal_separator = sep});
    // A cluster that touches all four edges has at least 2L - 1 elements.
    const std::int64_t most = elements > 0 ? Round(conc.upper * elements) : 0;
    if (elements > 0 && most < least_spanning_cluster(p.L))
      throw ProblemError(EntryRefused{Doomed::window_cannot_span,
                                      typed({Control::Xc_Edit, Control::dXc_Edit}), p.L, elements,
                                      most});
    // Lines of no cell are never reached by a cluster.
    p.L_of_chL =
        static_cast<std::uint16_t>(read_whole(window_, Control::L_of_chLineEdit, 1, 65535));
    p.L_to_ChLine = read_u16(window_, Control::L_to_ChLineEdit);
    // The centre square fits: the lattice-size panel saw to it.
    if (!check_lines_fit(p.L, p.L_of_chL, p.L_to_ChLine))
      throw ProblemError(
          EntryRefused{.why = Doomed::check_lines_outside,
                       .typed = typed({Control::L_to_ChLineEdit, Control::L_of_chLineEdit}),
                       .L = p.L});
    chEl.reset();
    chEl = build_check_elements(
        p.L, to_u16(p.h_l + 2, "h_l + 2"), p.L_of_chL, to_u16(p.h_l * 4, "h_l * 4"),
        to_u16(Round(p.L_of_chL * 0.333), "L_of_chL * 0.333"), p.L_to_ChLine);
  });
}

HandlerOutcome TForm1::Ruh_ButtonClick() {
  return confirm_panel(kLimitsPanel, [&] {
    window_.set_enabled(Control::Ruh_Button, false);
    window_.set_enabled(Control::Uzb_Button, true);
    p.MaxN_Matrix = read_u16(window_, Control::MaxN_Matrix_Edit);
    // Without holes the elements are counted by the first source lattice's
    // analysis: a run that builds none has nothing to report.
    if (p.MaxN_Matrix == 0 && p.kol_hole_pos < 1)
      throw ProblemError(EntryRefused{Doomed::no_source_lattice,
                                      typed({Control::MaxN_Matrix_Edit, Control::h_l_Edit})});
    p.kol_clustS_zad = to_i32(read_integer(window_, Control::kol_clustS_zad_Edit));
    // The gauge counts the clusters of the run; a negative count has no
    // meaning when source lattices are built.
    const std::int64_t clusters = static_cast<std::int64_t>(p.MaxN_Matrix) * p.kol_clustS_zad;
    if (clusters < 0)
      throw ProblemError(EntryRefused{.why = Doomed::outside_range,
                                      .typed = typed({Control::kol_clustS_zad_Edit}),
                                      .least = 0,
                                      .most = std::numeric_limits<std::int32_t>::max()});
    if (clusters > std::numeric_limits<std::int32_t>::max())
      throw ProblemError(
          EntryRefused{.why = Doomed::too_many_clusters,
                       .typed = typed({Control::MaxN_Matrix_Edit, Control::kol_clustS_zad_Edit}),
                       .count = clusters});
    const auto gauge_max = static_cast<std::int32_t>(clusters);
    gauge.set_max(gauge_max);
    gauge.set_position(0);
    window_.show_gauge(gauge);
    p.max_try_BhM_build = read_u16(window_, Control::max_try_BhM_buildEdit);
    window_.set_text(Control::max_try_BhM_buildLabel, window_.text(Control::max_try_BhM_buildEdit));
    const std::uint16_t max_try = read_u16(window_, Control::max_try_pKlast_buildEdit);
    // With 0 attempts a wanted cluster is never found; with 1 every source
    // lattice is given up after its only attempt: either run would never end.
    if (p.kol_clustS_zad > 0 && max_try < 2)
      throw ProblemError(
          EntryRefused{Doomed::too_few_attempts,
                       typed({Control::max_try_pKlast_buildEdit, Control::kol_clustS_zad_Edit})});
    p.max_try_pKlast_build = max_try;
    window_.set_text(Control::max_try_pKlast_buildLabel,
                     window_.text(Control::max_try_pKlast_buildEdit));
    agul_kol_sprob_Bclust = 0;
  });
}

HandlerOutcome TForm1::Uzb_ButtonClick() {
  // The start button is enabled once the entries are read (by confirm_panel).
  return confirm_panel(kExcitationPanel, [&] {
    window_.set_enabled(Control::Uzb_Button, false);
    p.MaxN_UsbS = read_u16(window_, Control::MaxN_UsbSEdit);
    p.NaxN_Uzb = read_u16(window_, Control::NaxN_UzbEdit);
    // The window's walks take at most 65535 steps, the companion's up to 10^7.
    p.MaxN_kroku = static_cast<std::uint32_t>(
        read_whole(window_, Control::MaxN_krokuEdit, 0, env_.walk_limits.most_steps));
    p.d_krok_i = read_u16(window_, Control::d_krok_iEdit);
    p.d_krok_j = read_u16(window_, Control::d_krok_jEdit);
    if (p.MaxN_kroku == 0 && p.MaxN_UsbS > 0 && p.NaxN_Uzb > 0)
      throw ProblemError(EntryRefused{
          Doomed::walks_without_steps,
          typed({Control::MaxN_krokuEdit, Control::MaxN_UsbSEdit, Control::NaxN_UzbEdit})});
    check_memory();
    excitation_setup(excitation, p);
    N_Matrix = 0;
    N_ClustS = 0;
  });
}

TypedEdits TForm1::typed(std::initializer_list<Control> edits) const {
  TypedEdits texts;
  for (const Control edit : edits) texts.emplace_back(edit, window_.text(edit));
  return texts;
}

double TForm1::walk_bytes() const {
  const double clusters =
      static_cast<double>(p.MaxN_Matrix) * std::max<std::int32_t>(p.kol_clustS_zad, 0);
  const double statistics =
      p.NaxN_Uzb > 0 && p.MaxN_kroku > 0 ? clusters * static_cast<double>(p.MaxN_UsbS) : 0;
  const double recorded = static_cast<double>(StepGrid::for_walk(p.MaxN_kroku).size());
  return WalkTally::bytes_for(statistics, recorded);
}

unsigned TForm1::check_memory() const {
  const bool pooled = generator_of(env_.generator, p) == GeneratorKind::streams;
  const unsigned threads = std::max(env_.threads, 1u);
  const unsigned attempt_threads =
      pooled && threads > 1 && !attempts_painted(env_, p.L, p.Scale) ? threads : 0;
  if (!env_.memory_available) return attempt_threads;
  const std::optional<MemoryRoom> available = env_.memory_available();
  if (!available) return attempt_threads;
  const double walks = kEndOfRunShare * walk_bytes();
  // Beyond the window's limits the lattice itself, its tables and its images
  // can take as much as the walks, and the buffers of a walk of 10^7 steps
  // tens of megabytes.
  const bool window_run = within_window_limits(p);
  const ImagesKept images = images_saved(env_.images, p.L);
  const double lattice = window_run ? 0 : lattice_bytes(p.L, p.kol_hole_side, p.Scale, images);
  const double recorded = static_cast<double>(StepGrid::for_walk(p.MaxN_kroku).size());
  // Under the streams every thread walks with buffers of its own, on copies
  // of the clusters.
  const double buffers = pooled       ? walk_pool_bytes(threads, p.L, p.MaxN_kroku, recorded)
                         : window_run ? 0
                                      : walk_buffer_bytes(p.MaxN_kroku, recorded);
  const double needed = walks + lattice + buffers;
  const auto room = static_cast<double>(available->bytes);
  if (needed > room)
    throw ProblemError(MemoryShort{
        needed, room,
        typed({Control::MaxN_Matrix_Edit, Control::kol_clustS_zad_Edit, Control::MaxN_UsbSEdit,
               Control::MaxN_krokuEdit, Control::L0_Edit}),
        available->bound, static_cast<double>(available->limit), lattice, buffers,
        p.MaxN_kroku > StepGrid::kEveryStepLimit ? recorded : 0, pooled ? threads : 1u});
  // Attempts made ahead of their turn each take a lattice of their own, out
  // of what the run leaves; within the window's limits they take little.
  if (window_run) return attempt_threads;
  return attempt_threads_fitting(attempt_threads, room - needed, p.L);
}

std::optional<MemoryRoom> TForm1::memory_left() const {
  if (!env_.memory_available) return std::nullopt;
  // Reading it takes a little memory, which the failed allocation has left
  // free as a rule; without it the message names no limit.
  try {
    return env_.memory_available();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

HandlerOutcome TForm1::Button7Click() {
  window_.set_enabled(Control::L_Button, true);
  return {};
}

std::optional<std::size_t> TForm1::edit_changed(Control edit) {
  const std::optional<std::size_t> panel = panel_reading(edit);
  if (!panel || !panel_confirmed_[*panel]) return std::nullopt;
  panel_confirmed_[*panel] = false;
  window_.set_enabled(Control::Main_Processes_Batton, false);
  window_.set_enabled(kPanels[*panel].button, true);
  return panel;
}

HandlerOutcome TForm1::Button1Click() {
  return guarded([&] {
    BlankView(PoleScreen, p.L, p.Scale);
    SourceView(PoleScreen, BhM_reach, p.kol_hole_side, p.h_l, p.Scale);
    window_.picture_changed();
  });
}

HandlerOutcome TForm1::Button2Click() {
  return guarded([&] {
    PKlastView(PoleScreen, pKlast_map, p.L, p.Scale, colours::kRed);
    window_.picture_changed();
  });
}

HandlerOutcome TForm1::Button3Click() {
  return guarded([&] {
    BlankView(PoleScreen, p.L, p.Scale);
    window_.picture_changed();
  });
}

HandlerOutcome TForm1::Button4Click() {
  return guarded([&] {
    if (chEl) draw_check_elements(*chEl, PoleScreen, p.Scale);
    window_.picture_changed();
  });
}
