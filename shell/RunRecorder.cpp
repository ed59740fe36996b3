#include "shell/RunRecorder.h"

#include <type_traits>
#include <variant>

#include "base/RandomId.h"
#include "results/ExponentSystematics.h"
#include "results/Exponents.h"
#include "results/LocalSlopes.h"
#include "results/SlopesFile.h"
#include "results/StatsFile.h"
#include "results/SummaryFile.h"
#include "results/Threshold.h"
#include "results/UtcText.h"
#include "runapi/EditParameters.h"
#include "shell/Unit1.h"

namespace {

// A value of the run as summary.json writes it: the concentrations as
// reals, every other field as a whole number.
SummaryNumber value_of(const TSimParams& p, const RecordedValue& v) {
  return std::visit(
      [&](auto field) {
        const auto x = p.*field;
        if constexpr (std::is_floating_point_v<decltype(x)>)
          return SummaryNumber{x};
        else
          return SummaryNumber{std::int64_t{x}};
      },
      v.field);
}

std::vector<std::pair<std::string, SummaryNumber>> values_used(const TSimParams& p) {
  std::vector<std::pair<std::string, SummaryNumber>> values;
  for (const RecordedValue& v : recorded_values()) values.emplace_back(v.name, value_of(p, v));
  return values;
}

}  // namespace

const char* outcome_name(Ended how) {
  switch (how) {
    case Ended::halted:
      return kOutcomeHalted;
    case Ended::stopped:
      return kOutcomeStopped;
    case Ended::failed:
      return kOutcomeFailed;
    default:
      return kOutcomeFinished;
  }
}

void RunRecorder::set_fit_range(std::optional<FitRange> range) {
  const Change change(*this);
  fit_range_ = range;
}

std::optional<FitRange> RunRecorder::fit_range() const {
  std::lock_guard lock(mutex_);
  return fit_range_;
}

void RunRecorder::set_omega(double omega) {
  const Change change(*this);
  omega_ = omega;
}

FitRange RunRecorder::fit_range_for(std::size_t steps) const {
  return fit_range_ ? *fit_range_ : default_fit_range(steps);
}

void RunRecorder::run_started(const std::filesystem::path& dir,
                              std::vector<std::pair<std::string, std::string>> edits,
                              std::vector<std::pair<std::string, bool>> check_boxes,
                              std::size_t steps) {
  // The file of an earlier run goes unwritten (its twin with it).
  clusters_file_.reset();
  const StepGrid grid = StepGrid::for_walk(steps);
  walks_.reset(grid, [this](const ClusterMeans& sums) {
    if (clusters_file_) clusters_file_->add(sums, ClustersFileWriter::Values::sums);
  });
  std::string id = random_hex_id();
  const Change change(*this);
  run_id_ = std::move(id);
  edits_ = std::move(edits);
  check_boxes_ = std::move(check_boxes);
  steps_ = steps;
  running_ = true;
  ++runs_;
  start_utc_ = iso_utc_text(now_());
  counts_ = {};
  spanning_.clear();
  spanning_lattices_.clear();
  files_.clear();
  last_summary_.reset();
  // The old record goes before anything new is written beside it.
  remove_completion_record(dir);
  clusters_file_ = std::make_unique<ClustersFileWriter>(dir / kClustersFileName, grid.size(), grid);
}

void RunRecorder::set_generator(GeneratorKind generator, bool within_window_limits,
                                std::uint64_t stream_seed) {
  const Change change(*this);
  const bool streams = generator == GeneratorKind::streams;
  generator_ =
      !streams && within_window_limits ? std::string() : std::string(generator_name(generator));
  stream_seed_ = streams ? std::optional(stream_seed) : std::nullopt;
  generator_warning_.clear();
}

void RunRecorder::set_specified_draws(std::uint64_t draws) {
  const Change change(*this);
  generator_warning_ =
      draws <= kSpecifiedDrawsWarned
          ? std::string()
          : "the specified generator drew " + std::to_string(draws) +
                " numbers, more than half its period of 2^32: its draws may have come round "
                "to those it drew before; --generator streams draws from independent streams";
}

void RunRecorder::placement_made() {
  const Change change(*this);
  ++counts_.placements;
}

void RunRecorder::source_lattice_built() {
  const Change change(*this);
  ++counts_.source_lattices;
}

void RunRecorder::attempt_made(const AttemptRecord& a) {
  const Change change(*this);
  ++counts_.attempts;
  if (a.accepted) ++counts_.accepted_clusters;
  if (a.counted) ++counts_.counted_clusters;
  if (a.percolated && a.kol_adz_full > 0) {
    spanning_.push_back(static_cast<double>(a.kol_act_adz) / static_cast<double>(a.kol_adz_full));
    // The source lattice as counted when built, so that attempts on one
    // lattice are kept together for the threshold's error.
    spanning_lattices_.push_back(counts_.source_lattices);
  }
}

void RunRecorder::set_images_note(std::string note) {
  const Change change(*this);
  images_note_ = std::move(note);
}

void RunRecorder::file_written(const std::string& name) {
  const Change change(*this);
  files_.insert_or_assign(name, std::nullopt);
}

void RunRecorder::file_written(const std::string& name, WrittenFile written) {
  const Change change(*this);
  files_.insert_or_assign(name, std::move(written));
}

RunSummary RunRecorder::write_files(const std::filesystem::path& dir, const std::string& outcome,
                                    const std::string& failure, const TSimParams& p) {
  // The means are formed where the sums lie and every file is written from
  // them as a stream: the end of a run needs little memory beyond its walks.
  const std::shared_ptr<const ClusterWalkStats> walks = walks_.finish();
  // finish() has had the last clusters' rows written; the file, put in place
  // below or not, goes with this call.
  const std::unique_ptr<ClustersFileWriter> clusters_file = std::move(clusters_file_);
  RunSummary s;
  std::vector<double> spanning;
  std::vector<std::size_t> lattices;
  FitRange range;
  std::size_t walk_steps = 0;  // MaxN_kroku
  double omega = kDefaultOmega;
  {
    const Change change(*this);
    running_ = false;
    spanning = spanning_;
    lattices = spanning_lattices_;
    omega = omega_;
    range = fit_range_for(steps_);
    walk_steps = steps_;
    s.program_version = PERCSIM_VERSION;
    s.run_id = run_id_;
    s.edits = edits_;
    s.check_boxes = check_boxes_;
    s.seed = stream_seed_ ? std::nullopt : seed_;
    s.clock = stream_seed_ ? kClockNone : seed_ ? kClockStanding : kClockReal;
    s.generator = generator_;
    s.stream_seed = stream_seed_;
    s.generator_warning = generator_warning_;
    s.start_utc = start_utc_;
    s.counts = counts_;
    s.images_not_drawn = images_note_;
  }
  // The files are written without holding the lock, so that the results
  // window is never kept waiting on the disk.
  s.values = values_used(p);
  s.outcome = outcome;
  s.failure = failure;
  s.counts.walks = walks->walks();
  s.counts.steps = s.counts.walks * walk_steps;
  // Without holes every source lattice is the same full lattice, and its
  // attempts are independent samples.
  s.threshold = p.kol_hole_pos < 1 ? estimate_threshold(std::move(spanning))
                                   : estimate_threshold(std::move(spanning), std::move(lattices));
  s.exponents = fit_exponents(*walks, range);
  const LocalSlopes slopes = local_slopes(*walks);
  s.systematics = exponent_systematics(*walks, s.exponents, slopes, omega, summary_lattice_side(s));
  WrittenFile clusters;
  // A run begun in another directory, or written twice, has its rows written here.
  if (clusters_file && clusters_file->path() == dir / kClustersFileName)
    s.cluster_digests = clusters_file->commit(&clusters);
  else
    s.cluster_digests = write_clusters_csv(dir / kClustersFileName, *walks, &clusters);
  file_written(kClustersFileName, std::move(clusters));
  file_written(kStatsFileName, write_stats_csv(dir / kStatsFileName, *walks));
  file_written(kSlopesFileName, write_slopes_csv(dir / kSlopesFileName, slopes));
  s.end_utc = iso_utc_text(now_());
  const Change change(*this);
  last_summary_ = s;
  return s;
}

void RunRecorder::write_record(const std::filesystem::path& dir) {
  RunSummary s;
  FilesWritten files;
  {
    std::lock_guard lock(mutex_);
    if (!last_summary_) return;
    s = *last_summary_;
    files = files_;
  }
  write_completion_record(dir, s, files);
  const Change change(*this);
  last_summary_ = s;
}

std::optional<RunSummary> RunRecorder::last_summary() const {
  std::lock_guard lock(mutex_);
  return last_summary_;
}

LiveResults RunRecorder::live() const {
  LiveResults live;
  live.walks = walks_.snapshot();
  std::lock_guard lock(mutex_);
  live.spanning_concentrations = spanning_;
  live.fit_range = fit_range_for(steps_);
  live.omega = omega_;
  live.running = running_;
  live.run = runs_;
  return live;
}

std::uint64_t RunRecorder::version() const {
  return events_.load() + walks_.walks();
}
