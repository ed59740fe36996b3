#pragma once
// The main window's program TForm1 (the type of Form1, the main window; Unit1
// is its file): the program-wide state and the procedures its buttons run. The
// window itself (Qt in the window program, a fake in tests, a terminal in the
// command-line companion) only shows what this class tells it through the
// Window interface and calls the handlers when a button is pressed.
//
// Every handler catches the program's failures at its boundary: the error
// message is shown, what the handler did before stays done, and the program
// keeps running. Every handler returns how it ended: after a halt the window
// stays open and says so in its status bar, and the companion ends with exit
// code 1.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "base/Grid.h"
#include "base/Random.h"
#include "display/SnapshotStore.h"
#include "display/Surface.h"
#include "excitation/Excitation.h"
#include "lattice/Pole_U.h"
#include "percolation/Attempt.h"
#include "percolation/chElS_U.h"
#include "runapi/Gauge.h"
#include "runapi/Outcome.h"
#include "runapi/Panels.h"
#include "runapi/RunEnvironment.h"
#include "runapi/RunProblem.h"
#include "runapi/SimParams.h"
#include "runapi/StopRequest.h"
#include "runapi/Window.h"
#include "shell/DescriptFile.h"
#include "shell/ProgressTexts.h"
#include "shell/RunRecorder.h"

// What one percolation attempt ended with, for observers of a run.
struct AttemptRecord {
  std::uint16_t N_Matrix = 0;               // source lattice, counted from 0
  std::uint16_t try_pKlast_build = 0;       // attempt for the wanted cluster, from 1
  std::uint16_t agul_kol_sprob_Bclust = 0;  // attempt of the run, from 1
  std::int32_t kol_act_adz = 0;
  std::int32_t kol_adz_full = 0;
  bool percolated = false;
  bool accepted = false;      // percolated, enough active elements, checking elements reached
  bool counted = false;       // and within the window of active elements: walked on
  std::string verdict;        // the concentration verdict shown in Stan_CCr_Label
  std::string check_verdict;  // the checking-element verdict shown in Stan_by_Zver_El_Label
};

class TForm1 {
 public:
  TForm1(Window& window, RunEnvironment env = {});
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The five panels and the button that opens the first one again: done, or
  // refused with the message shown.
  HandlerOutcome L_ButtonClick();
  HandlerOutcome H_ButtonClick();
  HandlerOutcome Button5Click();
  HandlerOutcome Ruh_ButtonClick();
  HandlerOutcome Uzb_ButtonClick();
  HandlerOutcome Button7Click();

  // The user changed an edit or a check box that a panel reads. A confirmed
  // panel that reads it counts as not confirmed from now on: the start button
  // is disabled and the panel's button enabled, so that a run never uses a
  // value other than the one the window shows. Returns the panel (its index
  // in kPanels) when it was confirmed.
  std::optional<std::size_t> edit_changed(Control edit);

  // The start button: one whole run. Refused when the panels do not allow a
  // run (nothing was started; the start button is disabled, as after a run),
  // else finished, stopped, halted or failed.
  HandlerOutcome Main_Processes_BattonClick();

  // The view buttons.
  HandlerOutcome Button1Click();                // source lattice
  HandlerOutcome Button2Click();                // last percolation cluster
  HandlerOutcome Button3Click();                // blank
  HandlerOutcome Button4Click();                // checking elements
  HandlerOutcome Button6Click() { return {}; }  // has no action

  // Whether a run is in progress. Safe to ask from any thread.
  bool running() const { return running_.load(); }

  // Stops the run in progress at its next activation, walk step, placement or
  // pause; it then ends as a finished run does, with what it has. Safe from
  // any thread. The request stays until cleared, so one made just before a
  // run starts stops it at once; whoever starts runs clears it before each.
  StopRequest& stop_request() { return stop_; }

  // The kept picture of the lattice view.
  const Surface& picture() const { return PoleScreen; }

  // Called after every percolation attempt of a run.
  std::function<void(const AttemptRecord&)> on_attempt;
  // Called when a run begins, once the previous record is gone and before the
  // run writes anything, and when it ends, however it ended, after its result
  // files and before its record is formed: the place for an observer to begin
  // and to close files of its own (telling the recorder those that lie in the
  // run's directory).
  std::function<void()> on_run_start;
  std::function<void()> on_run_end;

  // What the run's result files are made from; the results window reads it
  // while a run goes on.
  RunRecorder recorder;

  // ---- Program-wide state ----
  TSimParams p;

  // The run's progress: accepted clusters walked on, of those wanted.
  Gauge gauge;
  // How far the run has come. A window that follows it
  // (Window::follows_progress) shows it on its own clock; any other is told
  // every change on the run's thread.
  ProgressBoard progress;
  // The walks a run of the confirmed panels makes to its end.
  double walks_planned() const;

  // Run counters.
  std::uint16_t N_Matrix = 0;
  std::uint16_t try_BhM_build = 0;
  std::uint16_t N_ClustS = 0;
  std::uint16_t try_pKlast_build = 0;
  std::uint16_t agul_kol_sprob_Bclust = 0;
  bool pKlast_limit_hit = false;
  std::uint16_t kol_pKlast_limit_hit = 0;
  // Under the streams generator: the source lattices begun in the run (given
  // up ones included), which number their streams, and the attempts made on
  // the current one, which number theirs (runapi/RunGenerator.h).
  std::uint64_t lattices_begun = 0;
  std::uint32_t attempts_on_lattice = 0;

  // Source lattice and the last largest cluster.
  ByteMatrix BhM;
  ByteMatrix BhM_reach;
  std::int32_t kol_hole1 = 0;
  ByteMatrix pKlast_map;

  // The checking elements; none before the percolation-conditions panel.
  std::optional<CheckElements> chEl;

  // Step list, trace map, data series and counters of the walks.
  ExcitationState excitation;

  // The lattice of the run in progress.
  std::unique_ptr<TPole> pole;

  Surface PoleScreen;
  // The specified generator; runs under the streams draw from streams made
  // from stream_seed() instead.
  RandomGenerator rng;
  // The generator of the run in progress or the last one, and the seed of its
  // streams (0 under the specified generator).
  GeneratorKind generator() const { return generator_; }
  std::uint64_t stream_seed() const { return stream_seed_; }

 private:
  ProgressLabels progress_labels_;
  bool window_follows_progress_ = false;
  // Runs a handler's body: `success` when it returns; `failure` with the
  // message shown when it throws; halted when the program is to end.
  HandlerOutcome guarded(const std::function<void()>& body, Ended success = Ended::done,
                         Ended failure = Ended::refused);

  // The body of the start button; true when it was stopped on request.
  bool run();
  // What a run keeps from its start to its end (shell/RunDriver.cpp).
  struct RunScope;
  // The parts of a run, in their order: its start; a source lattice placed
  // until one passes (a stop, a halt or unmeetable bounds throw); the
  // attempts on the filled lattice until its clusters are found or it is
  // given up; the walks settled, true when a stop cut clusters off; the
  // averages, the description and the final images.
  void begin_run(RunScope& run);
  void build_source_lattice(RandomStream* lattice_stream);
  void make_attempts(RunScope& run, std::uint64_t lattice);
  bool settle_walks(RunScope& run);
  void end_run(const RunScope& run);
  // The blank picture an attempt begins with.
  void black_square(bool attempt_images);
  // The context of the attempt the run makes next on its lattice.
  AttemptContext attempt_context(RunScope& run, std::optional<AttemptStreams> attempt_streams);
  // An attempt counted in the run, told to the recorder and the observer.
  void commit_attempt(AttemptRecord record);

  // Runs the body of the confirmation of panel k (its index in kPanels).
  // The panel and every panel after it count as not confirmed until their own
  // confirmations succeed; the start button is enabled only while all five
  // are confirmed with the values they show.
  HandlerOutcome confirm_panel(std::size_t k, const std::function<void()>& body);
  // The texts typed into the edits, for a message.
  TypedEdits typed(std::initializer_list<Control> edits) const;
  // The bytes the walks of a run with the confirmed entries keep.
  double walk_bytes() const;
  // Refuses (ProblemError) a run whose walks would keep more memory than is
  // available. Returns the threads that make attempts ahead of their turn
  // (shell/AttemptPool.h) in what memory is left: none when the run's
  // attempts are painted or made under the window's generator, fewer than
  // --threads when not all of them fit.
  unsigned check_memory() const;
  // The least memory the limits leave now, to name the one that ran out
  // when an allocation failed; none when it cannot be read.
  std::optional<MemoryRoom> memory_left() const;
  // What the end of a run needs, as a share of the walk data it keeps.
  static constexpr double kEndOfRunShare = 1.2;
  // Memory held back while a run goes on, and given to its end: when an
  // allocation fails during the run, the run can still write its files with
  // what it has and its record. A twentieth of the walk data (the end of a
  // run takes about a hundredth more, bench/memory_bench), and at least
  // enough for the images of its attempts and the statistics of 65535 steps.
  static constexpr double kEndReserveShare = 0.05;
  static constexpr double kEndReserveLeast = 8.0 * 1024 * 1024;
  std::size_t end_reserve_bytes() const;

  // Writes the images of the attempts of a run that ended as `ended`, kept
  // until it is over, then its result files and, last, its record; a run
  // whose files cannot be written has failed, whatever ended it. After a
  // write error (`write_failed`) the other files are still tried, so that
  // what can be kept is kept, but no record vouches for them.
  // `memory_ran_out`: the run ended as an allocation failed, which has been
  // told; the end running out of memory again adds no message.
  HandlerOutcome write_results(const HandlerOutcome& ended, bool write_failed, bool memory_ran_out);

  Window& window_;
  RunEnvironment env_;
  // The images of the attempts of the run in progress.
  SnapshotStore snapshots_;
  // The memory held back for the end of the run in progress (never touched,
  // so it takes address space but no pages).
  std::unique_ptr<char[]> end_reserve_;
  DescriptFile descript_;
  std::atomic<bool> running_ = false;
  StopRequest stop_;
  std::array<bool, kPanels.size()> panel_confirmed_{};
  GeneratorKind generator_ = GeneratorKind::specified;
  std::uint64_t stream_seed_ = 0;
  // The threads that make the run's attempts ahead of their turn, as the
  // memory check at its start left them; none: the run's thread makes them.
  unsigned attempt_threads_ = 0;
  // The specified generator's draws when the run began.
  std::uint64_t draws_at_start_ = 0;
};
