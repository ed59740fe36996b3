#pragma once
// Records during a run what its result files need beyond Descript.txt and
// Sdim_av.dat: the walks by cluster and statistic, the concentrations at which
// attempts percolated, the counts, the edits as typed, the times and the name
// of every file the run writes into its directory; at the end of the run,
// however it ended, it writes Sdim_clusters.csv, Sdim_stats.csv and
// Sdim_slopes.csv from them
// and, last, summary.json: the run's completion record, which lists every
// file with its size and checksum. The rows of Sdim_clusters.csv are written
// while the run goes on, each cluster's once it has all its walks, so that
// the end of a run has only its last ones to write; the file is put in place
// at the end.
//
// The results window reads a snapshot while the run goes on, from its own
// thread; everything it reads is guarded here or in the walk tally.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/WrittenFile.h"
#include "results/ClusterWalkStats.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/Extrapolation.h"
#include "results/FitRange.h"
#include "results/RunSummary.h"
#include "results/WalkTally.h"
#include "runapi/Outcome.h"
#include "runapi/RunGenerator.h"
#include "runapi/SimParams.h"

struct AttemptRecord;

// How the summary names the way a run ended: "finished", "halted", "stopped"
// or "failed".
const char* outcome_name(Ended how);

// What the results window shows of the run in progress (or of the last run).
struct LiveResults {
  ClusterWalkStats walks;
  std::vector<double> spanning_concentrations;
  FitRange fit_range;            // the range the run's summary will use
  double omega = kDefaultOmega;  // the correction exponent its extrapolation will use
  bool running = false;
  // The runs begun so far: a new number is a new run.
  std::uint64_t run = 0;
};

class RunRecorder {
 public:
  using UtcNow = std::function<std::chrono::system_clock::time_point()>;

  // `seed`: how the generator's clock is set, recorded in every summary: a
  // standing clock at the seed, or none for the real clock.
  explicit RunRecorder(std::optional<std::uint32_t> seed = {},
                       UtcNow now = std::chrono::system_clock::now)
      : now_(std::move(now)), seed_(seed) {}

  // The fit range of the exponents; none: the last decade of the walk.
  void set_fit_range(std::optional<FitRange> range);
  std::optional<FitRange> fit_range() const;
  // The correction exponent of the exponents' extrapolation.
  void set_omega(double omega);

  // The walks are added to this tally by the excitation experiment.
  WalkTally& walks() { return walks_; }

  // A new run into `dir`: edits and check boxes as the window shows them, and
  // the steps of a walk. Removes the previous record from `dir` before the run
  // writes anything there (an IoError when it cannot) and draws the run's id.
  void run_started(const std::filesystem::path& dir,
                   std::vector<std::pair<std::string, std::string>> edits,
                   std::vector<std::pair<std::string, bool>> check_boxes, std::size_t steps);
  // The generator of the run begun (runapi/RunGenerator.h), named in its
  // summary unless it is the specified one within the window's limits, and
  // the seed of the streams under them.
  void set_generator(GeneratorKind generator, bool within_window_limits, std::uint64_t stream_seed);
  // The draws of the specified generator in the run: past
  // kSpecifiedDrawsWarned of them its summary says so.
  void set_specified_draws(std::uint64_t draws);
  void placement_made();
  void source_lattice_built();
  void attempt_made(const AttemptRecord& attempt);
  // Why the run saves no image unasked, for its record; empty: it saves what
  // was asked.
  void set_images_note(std::string note);
  // A file the run wrote into its directory (beside the result files), named
  // relative to it; every file the record lists is learnt here, once however
  // often it is written. The record reads it as it stands at the end.
  void file_written(const std::string& name);
  // The same for a file whose final bytes were written in one pass, with the
  // size and checksum its writer kept: the record lists them unread. A file
  // written again later is told again.
  void file_written(const std::string& name, WrittenFile written);

  // Writes the result files into `dir` for a run that ended as `outcome`
  // (`failure`: what ended a failed run), with the values `p` holds now;
  // returns the summary.
  RunSummary write_files(const std::filesystem::path& dir, const std::string& outcome,
                         const std::string& failure, const TSimParams& p);
  // Then, once every other file of the run is written, the record: the
  // summary with every file learnt, as it stands now.
  void write_record(const std::filesystem::path& dir);

  // The summary of the last run whose files were written.
  std::optional<RunSummary> last_summary() const;

  LiveResults live() const;
  // Changes whenever something new is recorded: whatever live() or
  // last_summary() return, once changed, is read under a new version.
  std::uint64_t version() const;

 private:
  // Holds the lock while the record is changed and gives it a new version as
  // the change ends: every change the window can read is made under one.
  class Change {
   public:
    explicit Change(RunRecorder& r) : recorder_(r), lock_(r.mutex_) {}
    ~Change() { ++recorder_.events_; }
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

   private:
    RunRecorder& recorder_;
    std::lock_guard<std::mutex> lock_;
  };

  FitRange fit_range_for(std::size_t steps) const;

  UtcNow now_;
  WalkTally walks_;
  // The run's Sdim_clusters.csv as its clusters are closed: made and used on
  // the run's thread alone.
  std::unique_ptr<ClustersFileWriter> clusters_file_;
  mutable std::mutex mutex_;
  const std::optional<std::uint32_t> seed_;
  std::optional<FitRange> fit_range_;
  std::vector<std::pair<std::string, std::string>> edits_;
  std::vector<std::pair<std::string, bool>> check_boxes_;
  std::size_t steps_ = 0;
  bool running_ = false;
  std::string run_id_;
  std::string start_utc_;
  SummaryCounts counts_;
  std::vector<double> spanning_;
  std::vector<std::size_t> spanning_lattices_;  // the source lattice of each, counted from 1
  double omega_ = kDefaultOmega;
  FilesWritten files_;
  std::string images_note_;
  std::string generator_;
  std::optional<std::uint64_t> stream_seed_;
  std::string generator_warning_;
  std::optional<RunSummary> last_summary_;
  std::uint64_t runs_ = 0;
  std::atomic<std::uint64_t> events_{0};
};
