// The start button: one whole run, synchronously inside the handler.
//
// For each of MaxN_Matrix source lattices: holes are placed until a placement
// passes the analysis, the checking elements' test and (when asked) the user;
// the lattice is filled from it, and percolation attempts are repeated until
// kol_clustS_zad accepted clusters are found or the attempt limit gives the
// source lattice up. The walks run inside the attempts. At the end the
// averages file and the report are written and the final images saved.
//
// A stop request takes effect at the next placement, activation, walk step or
// pause: the run then skips to its end and writes its files with what it has
// (the means of the walks completed, the counts reached).

#include <algorithm>
#include <new>
#include <optional>

#include "base/Checked.h"
#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/RandomId.h"
#include "base/RandomStream.h"
#include "display/UF_Save.h"
#include "display/Views.h"
#include "percolation/Attempt.h"
#include "runapi/ActiveBounds.h"
#include "runapi/EditParameters.h"
#include "shell/AttemptPool.h"
#include "shell/AveragesFile.h"
#include "shell/ClusterWalkPool.h"
#include "shell/DescriptFile.h"
#include "shell/RunTexts.h"
#include "shell/Unit1.h"
#include "source/Analysis.h"
#include "source/Holes.h"

namespace {

// Draws the picture again however the run ends, after a run that did not draw
// it for nobody to see.
class DrawingAfterRun {
 public:
  explicit DrawingAfterRun(Surface& picture) : picture_(picture) {}
  ~DrawingAfterRun() { picture_.set_drawing(true); }
  DrawingAfterRun(const DrawingAfterRun&) = delete;
  DrawingAfterRun& operator=(const DrawingAfterRun&) = delete;

 private:
  Surface& picture_;
};

// Clears the running flag however the run ends.
class RunningFlag {
 public:
  explicit RunningFlag(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  std::atomic<bool>& flag_;
};

}  // namespace

HandlerOutcome TForm1::Main_Processes_BattonClick() {
  if (running_) return {Ended::refused, {}};
  const HandlerOutcome ready = guarded([&] {
    // The rest of the run relies on these; a run that started without them
    // would read outside the lattice or never end.
    for (const bool confirmed : panel_confirmed_)
      if (!confirmed)
        throw RangeError(
            "Разлік пачынаецца толькі са значэнняў, пацверджаных усімі пяцю панэлямі: пацвердзіце "
            "іх па чарзе.");
    if (p.L == 0)
      throw RangeError(
          "Бок сеткі роўны 0: пацвердзіце панэль \"лянейныя памеры\" з іншымі памерамі.");
    if (!chEl || !check_elements_fit(*chEl, p.L))
      throw RangeError("Зверачныя элементы не змяшчаюцца ў сетцы з бокам " + int_text(p.L) +
                       ": пацвердзіце панэль \"накладаемыя на перкаляцыю ўмовы\" зноў.");
    if (!holes_fit(wanted_holes(p.H_c0, p.kol_hole_pos), p.kol_hole_pos, most_holes(p.L0)))
      throw RangeError(
          "Канцэнтрацыя выразаў патрабуе больш выразаў, чым можна размясціць: пацвердзіце панэль "
          "\"уласцівасці падсістэм з пасіўных адзінак\" зноў.");
    if (p.kol_clustS_zad > 0 && p.max_try_pKlast_build < 2)
      throw RangeError("«" + edit_caption(Control::max_try_pKlast_buildEdit) +
                       "» павінна быць не меншае за 2, калі патрэбныя кластары: пацвердзіце "
                       "панэль \"уласцівасці руху праграмы\" зноў.");
    if (!excitation.S_av || !excitation.R2_av)
      throw RangeError("Пацвердзіце панэль \"уласцівасці эксітонных прасэсаў\" перад разлікам.");
    // The memory may have gone to others since the panel was confirmed.
    attempt_threads_ = check_memory();
  });
  // Whether it starts or not, the panels are to be confirmed again before the
  // next run: a refused start leaves the start button as a run does.
  panel_confirmed_.fill(false);
  if (ready.how != Ended::done) {
    window_.set_enabled(Control::Main_Processes_Batton, false);
    return ready;
  }
  RunningFlag flag(running_);
  std::vector<std::pair<std::string, std::string>> edits;
  for (const EditParameter& e : kEditParameters) edits.emplace_back(e.name, window_.text(e.edit));
  bool stopped = false;
  bool write_failed = false;
  bool memory_ran_out = false;
  HandlerOutcome ended = guarded(
      [&] {
        try {
          recorder.run_started(
              env_.output_dir, std::move(edits),
              {{"BHM_CheckBox", window_.checked(Control::BHM_CheckBox)},
               {"dl_min_pameryCheckBox", window_.checked(Control::dl_min_pameryCheckBox)}},
              p.MaxN_kroku);
          generator_ = generator_of(env_.generator, p);
          stream_seed_ = generator_ != GeneratorKind::streams ? 0
                         : env_.stream_seed                   ? *env_.stream_seed
                                                              : entropy_seed();
          recorder.set_generator(generator_, within_window_limits(p), stream_seed_);
          // A seeded run starts afresh from the seed, not where the last run
          // left the generator.
          if (env_.seed) rng = RandomGenerator(generator_clock(env_));
          draws_at_start_ = rng.draws();
          if (on_run_start) on_run_start();
          end_reserve_ = std::make_unique_for_overwrite<char[]>(end_reserve_bytes());
          stopped = run();
        } catch (const IoError&) {
          write_failed = true;
          throw;
        } catch (const std::bad_alloc&) {
          // The end of the run, and the message, get the memory held back.
          end_reserve_.reset();
          memory_ran_out = true;
          throw;
        }
      },
      Ended::finished, Ended::failed);
  end_reserve_.reset();
  if (ended.how == Ended::finished && stopped) ended.how = Ended::stopped;
  return write_results(ended, write_failed, memory_ran_out);
}

void TForm1::commit_attempt(AttemptRecord record) {
  count_up(agul_kol_sprob_Bclust, Counter::attempts_of_run);
  progress.change([&](RunProgress& shown) { shown.agul_kol_sprob_Bclust = agul_kol_sprob_Bclust; });
  record.agul_kol_sprob_Bclust = agul_kol_sprob_Bclust;
  recorder.attempt_made(record);
  if (on_attempt) on_attempt(record);
}

std::size_t TForm1::end_reserve_bytes() const {
  return static_cast<std::size_t>(std::max(kEndReserveLeast, walk_bytes() * kEndReserveShare));
}

HandlerOutcome TForm1::write_results(const HandlerOutcome& ended, bool write_failed,
                                     bool memory_ran_out) {
  // However the run ended, it leaves what it has: the images of its attempts,
  // kept until now, then the result files and the observer's files. A file
  // that cannot be written makes it a failed run, told as such; what comes
  // after it is still tried, so that what can be kept is kept. The record
  // comes last; none after a write error.
  HandlerOutcome told = ended;
  const auto write_step = [&](const std::function<void()>& files) {
    if (write_failed) {
      // The first write error has been told; what fails after it adds nothing.
      try {
        files();
      } catch (const std::exception&) {
      }
      return;
    }
    bool written = false;
    bool short_again = false;
    const HandlerOutcome failure = guarded(
        [&] {
          try {
            files();
          } catch (const std::bad_alloc&) {
            // The run ended as memory ran out, which has been told; that it
            // ran out again adds nothing.
            if (!memory_ran_out) throw;
            short_again = true;
            return;
          }
          written = true;
        },
        told.how, Ended::failed);
    if (written) return;
    write_failed = true;
    if (!short_again && told.how != Ended::failed) told = failure;
  };
  write_step([&] {
    snapshots_.flush(env_.output_dir,
                     [&](const std::string& file) { recorder.file_written(file); });
  });
  recorder.set_specified_draws(
      generator_ == GeneratorKind::specified ? rng.draws() - draws_at_start_ : 0);
  write_step([&] {
    recorder.write_files(env_.output_dir, outcome_name(told.how),
                         told.how == Ended::failed ? told.message : std::string(), p);
    if (on_run_end) on_run_end();
    if (!write_failed) recorder.write_record(env_.output_dir);
  });
  return told;
}

// What a run keeps from its start to its end besides the program's state:
// which images it saves, its generator and, under the streams, the pool that
// makes the walks of its accepted clusters.
struct TForm1::RunScope {
  RunScope() = default;
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

  ImagesKept images = ImagesKept::none;
  // The images of every attempt are kept.
  bool attempt_images = false;
  bool streams = false;
  std::optional<ClusterWalkPool> walk_pool;
  HandOverWalks hand_over;

  // Does what follows an attempt now or, under the streams, once the clusters
  // accepted before it are combined.
  void in_turn(std::function<void()> commit) {
    if (walk_pool)
      walk_pool->then(std::move(commit));
    else
      commit();
  }
};

bool TForm1::run() {
  RunScope run;
  // The picture is drawn again however the run ends.
  const DrawingAfterRun drawing_after_run(PoleScreen);
  begin_run(run);
  bool stopped = false;
  try {
    while (N_Matrix < p.MaxN_Matrix) {
      progress.change([&](RunProgress& shown) { shown.N_Matrix = N_Matrix; });
      pKlast_limit_hit = false;
      try_BhM_build = 0;
      progress.change([](RunProgress& shown) { shown.try_BhM_build = RunProgress::kBegun; });
      // Under the streams every placement for this lattice draws on from its
      // stream, and its attempts are numbered from 0.
      const std::uint64_t lattice = lattices_begun++;
      attempts_on_lattice = 0;
      std::optional<RandomStream> lattice_stream;
      if (run.streams) lattice_stream.emplace(stream_seed_, StreamKind::source_lattice, lattice);
      build_source_lattice(lattice_stream ? &*lattice_stream : nullptr);
      black_square(run.attempt_images);
      pole->Fill(BhM, p.kol_hole_side, p.h_l);
      pole->LinkNeighbours();
      make_attempts(run, lattice);
      if (!pKlast_limit_hit) inc_u16(N_Matrix, "N_Matrix");
      pole->ClearElements();
      clear_BhM(BhM, p);
    }
  } catch (const RunStopped&) {
    stopped = true;
  } catch (const ProgramHalt&) {
    // The clusters walked so far are the halted run's.
    if (run.walk_pool) run.walk_pool->settle();
    throw;
  }
  if (settle_walks(run)) stopped = true;
  end_run(run);
  return stopped;
}

void TForm1::begin_run(RunScope& run) {
  Window& w = window_;
  w.set_enabled(Control::Main_Processes_Batton, false);
  descript_.open(env_.formats, env_.local_clock(), env_.output_dir);
  recorder.file_written("Descript.txt");
  run.images = images_saved(env_.images, p.L);
  run.attempt_images = run.images == ImagesKept::all;
  // A lattice larger than the window's drawing is drawn only when asked; the
  // record says why its images are missing.
  recorder.set_images_note(
      env_.images || run.images != ImagesKept::none
          ? std::string()
          : "images not drawn: the lattice of " + int_text(p.L) + " x " + int_text(p.L) +
                " elements is larger than the window's drawing of " + int_text(kLargestSideDrawn) +
                " x " + int_text(kLargestSideDrawn) +
                "; --images final or all draws them at one pixel an element");
  gauge.set_position(0);
  progress_labels_.reset();
  window_follows_progress_ = w.follows_progress(progress);
  progress.begin(walks_planned());
  progress.change([&](RunProgress& shown) {
    shown.gauge = gauge;
    shown.gauge_shown = true;
  });
  excitation.agul_kol_uzb = 0;
  excitation.N_Uzb = 0;
  excitation.N_UzbS = 0;
  N_ClustS = 0;
  N_Matrix = 0;

  pole = std::make_unique<TPole>(p.L, p.L);
  // The picture is drawn only for someone to see it or for images to be
  // saved from it; otherwise painting keeps only its colours, which decide
  // the border of the blank picture. An attempt's images need the blank
  // picture it begins with and nothing painted before it: every other pixel
  // of them comes from the attempt's own cells.
  PoleScreen.set_drawing(env_.picture_shown);
  pole->SetCanvas(&PoleScreen, p.Scale, env_.picture_shown, run.attempt_images);
  snapshots_.clear();
  kol_pKlast_limit_hit = 0;
  lattices_begun = 0;
  run.streams = generator_ == GeneratorKind::streams;
  progress.change([](RunProgress& shown) { shown.N_Matrix = RunProgress::kBegun; });
  // Under the streams the walks of every accepted cluster are made on the
  // pool's threads, and what follows a cluster is done once it is combined.
  if (run.streams) {
    run.walk_pool.emplace(std::max(env_.threads, 1u), p, excitation.grid, excitation.tally,
                          progress, &stop_);
    run.hand_over = [&run](WalkCluster cluster, RandomStream stream) {
      run.walk_pool->hand_over(std::move(cluster), stream);
    };
  }
}

void TForm1::black_square(bool attempt_images) {
  if (attempt_images) PoleScreen.set_drawing(true);
  BlankView(PoleScreen, p.L, p.Scale);
  PoleScreen.set_drawing(env_.picture_shown);
  window_.picture_changed();
}

void TForm1::build_source_lattice(RandomStream* lattice_stream) {
  Window& w = window_;
  for (bool ok = false; !ok;) {
    stop_point(&stop_);
    if (lattice_stream != nullptr)
      place_holes(BhM, p, *lattice_stream);
    else
      place_holes(BhM, p, rng);
    recorder.placement_made();
    count_up(try_BhM_build, Counter::placements_of_lattice);
    progress.change([&](RunProgress& shown) { shown.try_BhM_build = try_BhM_build; });
    AnalysisContext actx{.BhM = BhM,
                         .BhM_reach = BhM_reach,
                         .p = p,
                         .kol_hole1 = kol_hole1,
                         .window = w,
                         .surface = PoleScreen,
                         .pause = env_.pause,
                         .decimal_separator = env_.formats.decimal_separator,
                         .stop = &stop_};
    ok = analyse_BhM(actx) == 1;
    if (ok) ok = source_lattice_check(*chEl, BhM, p.h_l) == 1;
    if (ok && w.checked(Control::BHM_CheckBox)) {
      stop_point(&stop_);  // nobody is to be asked about a run that was stopped
      ok = w.ask_yes_no(run_text::kSourceLatticeQuestion);
    }
    if (!ok) clear_BhM(BhM, p);
    if (try_BhM_build > p.max_try_BhM_build) {
      w.show_information(run_text::kHaltBeforeNumber + w.text(Control::max_try_BhM_buildEdit) +
                         run_text::kHaltAfterNumber);
      throw ProgramHalt();
    }
  }

  // The bounds of this source lattice are known now: a window that no cluster
  // can meet would give every lattice up for ever.
  if (const std::optional<BoundsUnmet> why = unmeetable_bounds(p)) throw ProblemError(*why);
  recorder.source_lattice_built();
}

AttemptContext TForm1::attempt_context(RunScope& run,
                                       std::optional<AttemptStreams> attempt_streams) {
  return AttemptContext{.pole = *pole,
                        .p = p,
                        .rng = rng,
                        .window = window_,
                        .surface = PoleScreen,
                        .chEl = *chEl,
                        .pKlast_map = pKlast_map,
                        .BhM_reach = BhM_reach,
                        .excitation = excitation,
                        .N_ClustS = N_ClustS,
                        .gauge = gauge,
                        .progress = progress,
                        .decimal_separator = env_.formats.decimal_separator,
                        .snapshots = run.attempt_images ? &snapshots_ : nullptr,
                        .stop = &stop_,
                        .streams = attempt_streams,
                        .hand_over = run.walk_pool ? &run.hand_over : nullptr};
}

void TForm1::make_attempts(RunScope& run, std::uint64_t lattice) {
  // Under the streams on several threads, with nothing painted while an
  // attempt runs and memory for them (check_memory), the attempts are made
  // ahead of their turn on lattices of the pool's own and taken here in
  // order.
  std::optional<AttemptPool> attempt_pool;
  if (run.streams && attempt_threads_ > 1)
    attempt_pool.emplace(attempt_threads_, p, BhM, *chEl, stream_seed_, lattice, &stop_);

  N_ClustS = 0;
  progress.change([](RunProgress& shown) { shown.N_ClustS = RunProgress::kBegun; });
  while (N_ClustS < p.kol_clustS_zad && !pKlast_limit_hit) {
    try_pKlast_build = 1;
    bool accepted = false;
    pKlast_limit_hit = false;
    progress.change([](RunProgress& shown) { shown.try_pKlast_build = RunProgress::kBegun; });
    while (try_pKlast_build <= p.max_try_pKlast_build && !accepted && !pKlast_limit_hit) {
      stop_point(&stop_);
      if (run.walk_pool) run.walk_pool->wait_for_room();
      std::optional<AttemptStreams> attempt_streams;
      if (run.streams)
        attempt_streams = {stream_seed_, attempt_stream_number(lattice, attempts_on_lattice)};
      AttemptContext actx = attempt_context(run, attempt_streams);
      ++attempts_on_lattice;
      AttemptOutcome outcome;
      const std::uint16_t clusters_before = N_ClustS;
      const auto record_of = [&](bool attempt_accepted) {
        return AttemptRecord{N_Matrix,
                             try_pKlast_build,
                             0,
                             pole->kol_act_adz,
                             p.kol_adz_full,
                             outcome.percolated,
                             attempt_accepted,
                             N_ClustS != clusters_before,
                             outcome.verdict,
                             outcome.check_verdict};
      };
      // The attempt counted on its lattice at once, and in the run, told to
      // the recorder and the observer, in its turn.
      const auto count_attempt = [&](AttemptRecord record) {
        count_up(try_pKlast_build, Counter::attempts_of_lattice);
        progress.change([&](RunProgress& shown) { shown.try_pKlast_build = try_pKlast_build; });
        run.in_turn([this, record] { commit_attempt(record); });
      };
      try {
        if (attempt_pool) {
          ComputedAttempt computed = attempt_pool->take();
          accepted = commit_computed_attempt(actx, computed, &outcome) == 1;
        } else {
          accepted = percolation_attempt(actx, &outcome) == 1;
        }
      } catch (const RunStopped&) {
        // Stopped in the walks of the cluster it counted: the attempt itself
        // was whole, and its cluster's walks are among the run's.
        if (N_ClustS != clusters_before) count_attempt(record_of(true));
        throw;
      }
      draw_check_elements(*chEl, PoleScreen, p.Scale);
      window_.picture_changed();
      const AttemptRecord record = record_of(accepted);
      // A lattice of the pool's made the attempt: this one has nothing active.
      if (!attempt_pool) pole->ClearClusters();
      // A stop in the pauses comes after a whole attempt, which is counted.
      bool stopped_in_pause = false;
      try {
        BusyDelay(40000, env_.pause, window_, &stop_);
        BusyDelay(40000, env_.pause, window_, &stop_);
      } catch (const RunStopped&) {
        stopped_in_pause = true;
      }
      black_square(run.attempt_images);
      count_attempt(record);
      if (stopped_in_pause) throw RunStopped();
      if (try_pKlast_build > p.max_try_pKlast_build) {
        pKlast_limit_hit = true;
        count_up(kol_pKlast_limit_hit, Counter::lattices_given_up);
      }
    }
  }
}

bool TForm1::settle_walks(RunScope& run) {
  if (!run.walk_pool) return false;
  ClusterWalkPool& walk_pool = *run.walk_pool;
  // Only whole clusters are kept: one whose walks a stop cut short leaves the
  // tally, the counts and the gauge, with all that came after it.
  const std::size_t dropped = walk_pool.settle();
  if (dropped > 0) {
    gauge.set_position(gauge.position - static_cast<int>(dropped));
    progress.change([&](RunProgress& shown) { shown.gauge = gauge; });
  }
  // The run's means, formed once from the exact sums.
  const std::uint64_t walks = walk_pool.walks();
  if (walks > 0) {
    const double n = static_cast<double>(walks);
    double* const S_av = excitation.S_av->data();
    double* const R2_av = excitation.R2_av->data();
    for (std::size_t k = 0; k < walk_pool.S_sum().size(); ++k) {
      S_av[k] = walk_pool.S_sum()[k] / n;
      R2_av[k] = walk_pool.R2_sum()[k] / n;
    }
  }
  excitation.agul_kol_uzb = static_cast<std::int32_t>(
      std::min<std::uint64_t>(walks, static_cast<std::uint64_t>(INT32_MAX)));
  progress.set_walks_done(static_cast<std::int64_t>(walks));
  run.walk_pool.reset();
  return dropped > 0;
}

void TForm1::end_run(const RunScope& run) {
  pole.reset();
  recorder.file_written("Sdim_av.dat", write_averages(*excitation.S_av, *excitation.R2_av,
                                                      excitation.grid, env_.output_dir));
  excitation.S_av.reset();
  excitation.S_uzb.reset();
  excitation.R2_av.reset();
  excitation.R2_uzb.reset();
  DescriptReport report{try_BhM_build, kol_pKlast_limit_hit, agul_kol_sprob_Bclust,
                        env_.local_clock(), std::nullopt};
  if (!within_window_limits(p)) report.beyond = DescriptBeyond{generator_, stream_seed_};
  recorder.file_written("Descript.txt", descript_.complete(p, report, env_.formats));
  FinalViewInputs views{
      .L = p.L,
      .kol_hole_side = p.kol_hole_side,
      .h_l = p.h_l,
      .BhM_reach = &BhM_reach,
      .pKlast_map = &pKlast_map,
      .draw_check_elements = [&](int scale) { draw_check_elements(*chEl, PoleScreen, scale); },
      .dir = env_.output_dir};
  views.save_images = run.images != ImagesKept::none;
  PoleScreen.set_drawing(env_.picture_shown || views.save_images);
  FinalViews(PoleScreen, views);
  if (views.save_images)
    for (const char* name : {"Matrix.bmp", "MaxClust.bmp", "All.bmp"}) recorder.file_written(name);
  window_.picture_changed();
}
