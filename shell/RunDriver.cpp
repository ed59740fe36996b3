// The start button: one whole run, synchronously inside the handler.
//
// For each of MaxN_Matrix source lattices: holes are placed until a placement
// passes the analysis, the checking elements' test and (when asked) the user;
// the lattice is filled from it, and percolation attempts are repeated until
// kol_clustS_zad accepted clusters are found or the attempt limit gives the
// source lattice up. The walks run inside the attempts. At the end the
// averages file and the report are written and the final images saved.

#include "base/Checked.h"
#include "base/Errors.h"
#include "base/NumberText.h"
#include "display/UF_Save.h"
#include "display/Views.h"
#include "percolation/Attempt.h"
#include "runapi/EditNames.h"
#include "shell/AveragesFile.h"
#include "shell/DescriptFile.h"
#include "shell/RunTexts.h"
#include "shell/Unit1.h"
#include "source/Analysis.h"
#include "source/Holes.h"

namespace {

// Clears the running flag however the run ends.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

HandlerOutcome TForm1::Main_Processes_BattonClick() {
  if (running_) return {Ended::refused, {}};
  const HandlerOutcome ready = guarded([&] {
    // The rest of the run relies on these; a run that started without them
    // would read outside the lattice or never end.
    if (p.L == 0) throw RangeError("The lattice side is 0: confirm the lattice size panel again");
    if (!chEl || !check_elements_fit(*chEl, p.L))
      throw RangeError("The checking elements do not fit the lattice of side " + int_text(p.L) +
                       ": confirm the percolation conditions panel again");
    if (!holes_fit(wanted_holes(p.H_c0, p.kol_hole_pos), p.kol_hole_pos))
      throw RangeError(
          "The hole concentration asks for more holes than can be placed: confirm the hole panel "
          "again");
    if (p.kol_clustS_zad > 0 && p.max_try_pKlast_build < 2)
      throw RangeError(
          "max_try_pKlast_build must be at least 2 while clusters are wanted: confirm the run "
          "limits panel again");
    if (!excitation.S_av || !excitation.R2_av)
      throw RangeError("Confirm the excitation panel before starting a run");
  });
  if (ready.how != Ended::done) return ready;
  RunningFlag flag(running_);
  std::vector<std::pair<std::string, std::string>> edits;
  for (const EditName& e : kEditNames) edits.emplace_back(e.name, window_.text(e.edit));
  recorder.run_started(std::move(edits),
                       {{"BHM_CheckBox", window_.checked(Control::BHM_CheckBox)},
                        {"dl_min_pameryCheckBox", window_.checked(Control::dl_min_pameryCheckBox)}},
                       p.MaxN_kroku);
  const HandlerOutcome ended = guarded([&] { run(); }, Ended::finished, Ended::failed);
  return write_results(ended);
}

HandlerOutcome TForm1::write_results(const HandlerOutcome& ended) {
  const auto write = [&] { recorder.write_files(env_.output_dir, outcome_name(ended.how), p); };
  if (ended.how == Ended::finished) {
    const HandlerOutcome written = guarded(write, Ended::finished, Ended::failed);
    return written.how == Ended::finished ? ended : written;
  }
  // A run that ended early still leaves what it has; the reason it ended is
  // what the user is told.
  try {
    write();
  } catch (const std::exception&) {
  }
  return ended;
}

void TForm1::run() {
  using namespace run_text;
  Window& w = window_;
  const char sep = env_.formats.decimal_separator;

  w.set_enabled(Control::Main_Processes_Batton, false);
  open_descript(descript_, env_.formats, env_.local_clock(), env_.output_dir);
  recorder.file_written("Descript.txt");
  const bool attempt_images = env_.images == ImagesKept::all;
  gauge.set_position(0);
  w.show_gauge(gauge);
  excitation.agul_kol_uzb = 0;
  excitation.N_Uzb = 0;
  excitation.N_UzbS = 0;
  N_ClustS = 0;
  N_Matrix = 0;

  pole = std::make_unique<TPole>(p.L, p.L);
  pole->SetCanvas(&PoleScreen, p.Scale);
  kol_pKlast_limit_hit = 0;
  w.set_text(Control::N_MatrixLabel, kDots5);

  const auto black_square = [&] {
    BlankView(PoleScreen, p.L, p.Scale);
    w.picture_changed();
  };

  while (N_Matrix < p.MaxN_Matrix) {
    w.set_text(Control::N_MatrixLabel, int_text(N_Matrix));
    pKlast_limit_hit = false;
    try_BhM_build = 0;
    w.set_text(Control::try_BhM_build_Label, kDots5);

    for (bool ok = false; !ok;) {
      place_holes(BhM, p, rng);
      recorder.placement_made();
      inc_u16(try_BhM_build, "try_BhM_build");
      w.set_text(Control::try_BhM_build_Label, int_text(try_BhM_build));
      AnalysisContext actx{.BhM = BhM,
                           .BhM_reach = BhM_reach,
                           .p = p,
                           .kol_hole1 = kol_hole1,
                           .window = w,
                           .surface = PoleScreen,
                           .pause = env_.pause,
                           .decimal_separator = sep};
      ok = analyse_BhM(actx) == 1;
      if (ok) ok = source_lattice_check(*chEl, BhM, p.h_l) == 1;
      if (ok && w.checked(Control::BHM_CheckBox)) ok = w.ask_yes_no(kSourceLatticeQuestion);
      if (!ok) clear_BhM(BhM, p);
      if (try_BhM_build > p.max_try_BhM_build) {
        w.show_information(kHaltBeforeNumber + w.text(Control::max_try_BhM_buildEdit) +
                           kHaltAfterNumber);
        throw ProgramHalt();
      }
    }

    recorder.source_lattice_built();
    black_square();
    pole->Fill(BhM, p.kol_hole_side, p.h_l);
    pole->LinkNeighbours();

    N_ClustS = 0;
    w.set_text(Control::N_ClustSLabel, kDots5);
    while (N_ClustS < p.kol_clustS_zad && !pKlast_limit_hit) {
      try_pKlast_build = 1;
      bool accepted = false;
      pKlast_limit_hit = false;
      w.set_text(Control::try_pKlast_build_Label, kDots10);
      while (try_pKlast_build <= p.max_try_pKlast_build && !accepted && !pKlast_limit_hit) {
        AttemptContext actx{.pole = *pole,
                            .p = p,
                            .rng = rng,
                            .window = w,
                            .surface = PoleScreen,
                            .chEl = *chEl,
                            .pKlast_map = pKlast_map,
                            .BhM_reach = BhM_reach,
                            .excitation = excitation,
                            .N_ClustS = N_ClustS,
                            .gauge = gauge,
                            .decimal_separator = sep,
                            .output_dir = env_.output_dir,
                            .save_images = attempt_images};
        AttemptOutcome outcome;
        const std::uint16_t clusters_before = N_ClustS;
        accepted = percolation_attempt(actx, &outcome) == 1;
        draw_check_elements(*chEl, PoleScreen, p.Scale);
        w.picture_changed();
        AttemptRecord record{
            N_Matrix,        try_pKlast_build,     0,        pole->kol_act_adz,
            p.kol_adz_full,  outcome.percolated,   accepted, N_ClustS != clusters_before,
            outcome.verdict, outcome.check_verdict};
        pole->ClearClusters();
        BusyDelay(40000, env_.pause, w);
        BusyDelay(40000, env_.pause, w);
        black_square();
        inc_u16(try_pKlast_build, "try_pKlast_build");
        w.set_text(Control::try_pKlast_build_Label, int_text(try_pKlast_build));
        inc_u16(agul_kol_sprob_Bclust, "agul_kol_sprob_Bclust");
        w.set_text(Control::agul_kol_sprob_BclustLabel,
                   "(" + int_text(agul_kol_sprob_Bclust) + ")");
        record.agul_kol_sprob_Bclust = agul_kol_sprob_Bclust;
        recorder.attempt_made(record);
        if (on_attempt) on_attempt(record);
        if (try_pKlast_build > p.max_try_pKlast_build) {
          pKlast_limit_hit = true;
          inc_u16(kol_pKlast_limit_hit, "kol_pKlast_limit_hit");
        }
      }
    }
    if (!pKlast_limit_hit) inc_u16(N_Matrix, "N_Matrix");
    pole->ClearElements();
    clear_BhM(BhM, p);
  }

  pole.reset();
  write_averages(*excitation.S_av, *excitation.R2_av, env_.output_dir);
  recorder.file_written("Sdim_av.dat");
  excitation.S_av.reset();
  excitation.S_uzb.reset();
  excitation.R2_av.reset();
  excitation.R2_uzb.reset();
  complete_descript(descript_, p,
                    DescriptReport{try_BhM_build, kol_pKlast_limit_hit, agul_kol_sprob_Bclust,
                                   env_.local_clock()},
                    env_.formats);
  FinalViewInputs views{
      .L = p.L,
      .kol_hole_side = p.kol_hole_side,
      .h_l = p.h_l,
      .BhM_reach = &BhM_reach,
      .pKlast_map = &pKlast_map,
      .draw_check_elements = [&](int scale) { draw_check_elements(*chEl, PoleScreen, scale); },
      .dir = env_.output_dir};
  views.save_images = env_.images != ImagesKept::none;
  FinalViews(PoleScreen, views);
  if (views.save_images)
    for (const char* name : {"Matrix.bmp", "MaxClust.bmp", "All.bmp"}) recorder.file_written(name);
  w.picture_changed();
}
