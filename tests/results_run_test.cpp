// The result files of whole runs: what summary.json records of a seeded run,
// the per-cluster and per-step files beside Sdim_av.dat, and the files of a
// run that an error ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "FileSizeLimit.h"
#include "ShellFixture.h"
#include "base/ReplaceFile.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/StatsFile.h"
#include "results/SummaryFile.h"
#include "runapi/EditParameters.h"
#include "runapi/Panels.h"

namespace {

namespace fs = std::filesystem;

std::vector<double> averages_column(const fs::path& dir, int column) {
  std::ifstream in(dir / "Sdim_av.dat");
  std::vector<double> values;
  for (std::string k, s, r2; in >> k >> s >> r2;) values.push_back(std::stod(column == 1 ? s : r2));
  return values;
}

// The record `s` lists every file of the run's directory `dir` but itself,
// snapshots included, each as it stands.
void expect_record_lists_directory(const RunSummary& s, const fs::path& dir) {
  std::vector<std::string> in_directory;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename() != kSummaryFileName)
      in_directory.push_back(entry.path().filename().string());
  std::sort(in_directory.begin(), in_directory.end());
  std::vector<std::string> listed;
  for (const RecordedFile& f : s.files) {
    listed.push_back(f.name);
    EXPECT_EQ(f, record_file(dir, f.name));
  }
  EXPECT_EQ(listed, in_directory);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "kanc0.bmp"), listed.end());
}

std::int64_t whole(const RunSummary& s, const std::string& name) {
  for (const auto& [n, v] : s.values)
    if (n == name) return std::get<std::int64_t>(v);
  ADD_FAILURE() << name << " is not among the values";
  return -1;
}

class ResultRuns : public ShellFixture {
 protected:
  void small_run() {
    set(Control::L0_Edit, "60");
    set(Control::kol_clustS_zad_Edit, "3");
    set(Control::NaxN_UzbEdit, "10");
    set(Control::MaxN_UsbSEdit, "2");
    set(Control::MaxN_krokuEdit, "40");
    set(Control::d_krok_iEdit, "2");
    set(Control::d_krok_jEdit, "2");
    form->on_attempt = [this](const AttemptRecord& r) { records.push_back(r); };
  }
  std::vector<AttemptRecord> records;
};

TEST_F(ResultRuns, SummaryOfASeededRun) {
  seed = clock_ms;
  make_form();
  small_run();
  confirm_all();
  form->Main_Processes_BattonClick();
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();

  const RunSummary s = read_summary(out(kSummaryFileName));
  EXPECT_EQ(s.program_name, "percsim");
  EXPECT_FALSE(s.program_version.empty());
  ASSERT_EQ(s.edits.size(), kEditParameters.size());
  for (std::size_t k = 0; k < kEditParameters.size(); ++k) {
    EXPECT_EQ(s.edits[k].first, kEditParameters[k].name);
    EXPECT_EQ(s.edits[k].second, w.text(kEditParameters[k].edit)) << s.edits[k].first;
  }
  EXPECT_EQ(whole(s, "L"), 60);
  EXPECT_EQ(whole(s, "MaxN_kroku"), 40);
  EXPECT_EQ(whole(s, "kol_adz_full"), form->p.kol_adz_full);
  EXPECT_EQ(whole(s, "da_kol_act_adz"), form->p.da_kol_act_adz);
  EXPECT_EQ(s.check_boxes, (std::vector<std::pair<std::string, bool>>{
                               {"BHM_CheckBox", true}, {"dl_min_pameryCheckBox", true}}));
  EXPECT_EQ(s.seed, clock_ms);
  EXPECT_EQ(s.clock, "standing");
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  EXPECT_TRUE(std::regex_match(s.start_utc, iso)) << s.start_utc;
  EXPECT_TRUE(std::regex_match(s.end_utc, iso)) << s.end_utc;
  EXPECT_LE(s.start_utc, s.end_utc);
  EXPECT_EQ(s.outcome, "finished");

  // The counts against the attempts the run reported.
  std::uint64_t accepted = 0;
  std::uint64_t counted = 0;
  std::vector<double> spanning;
  for (const AttemptRecord& r : records) {
    accepted += r.accepted;
    counted += r.counted;
    if (r.percolated) spanning.push_back(double(r.kol_act_adz) / r.kol_adz_full);
  }
  ASSERT_EQ(counted, 3u);
  EXPECT_EQ(s.counts.source_lattices, 1u);
  EXPECT_EQ(s.counts.placements, form->try_BhM_build);
  EXPECT_EQ(s.counts.attempts, records.size());
  EXPECT_EQ(s.counts.accepted_clusters, accepted);
  EXPECT_EQ(s.counts.counted_clusters, counted);
  EXPECT_EQ(s.counts.walks, 3u * 2 * 10);
  EXPECT_EQ(s.counts.steps, 3u * 2 * 10 * 40);
  EXPECT_EQ(s.threshold.concentrations, spanning);
  EXPECT_EQ(s.threshold.concentration.n, spanning.size());
  EXPECT_EQ(s.exponents.range, (FitRange{4, 40}));
  EXPECT_EQ(s.exponents.se_from, ErrorSource::clusters);
  ASSERT_TRUE(s.exponents.d_w && s.exponents.d_w_se && s.exponents.d_s && s.exponents.d_s_se);
  EXPECT_GT(*s.exponents.d_w, 1);
  // The record lists every file of the directory but itself, snapshots
  // included, each as it stands.
  expect_record_lists_directory(s, dir_);
  EXPECT_EQ(s.run_id.size(), 32u);
  EXPECT_NO_THROW(read_verified_summary(dir_));

  // Three clusters of two statistics of ten walks; with equal walks on every
  // cluster the mean over clusters is the mean over all walks of Sdim_av.dat.
  const ClusterWalkStats walks = read_clusters_csv(out(kClustersFileName), kAnySize);
  ASSERT_EQ(walks.clusters.size(), 3u);
  EXPECT_EQ(walks.steps, 40u);
  for (const ClusterMeans& c : walks.clusters) {
    ASSERT_EQ(c.statistics.size(), 2u);
    EXPECT_EQ(c.statistics[1].walks, 10u);
  }
  const StepStatistics stats = read_stats_csv(out(kStatsFileName));
  const std::vector<double> S_av = averages_column(dir_, 1);
  const std::vector<double> R2_av = averages_column(dir_, 2);
  ASSERT_EQ(stats.rows.size(), 40u);
  ASSERT_EQ(S_av.size(), 40u);
  for (std::size_t s_index = 0; s_index < 40; ++s_index) {
    EXPECT_EQ(stats.rows[s_index].clusters, 3u);
    EXPECT_NEAR(*stats.rows[s_index].S_mean, S_av[s_index], 0.0006) << s_index;
    EXPECT_NEAR(*stats.rows[s_index].R2_mean, R2_av[s_index], 0.0006) << s_index;
  }
}

TEST_F(ResultRuns, AWriteErrorLeavesTheResultsButNoRecord) {
  small_run();
  confirm_all();
  fs::create_directory(out("Sdim_av.dat"));  // a directory cannot be opened as the file
  EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::failed);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("Sdim_av.dat"), std::string::npos);

  // What the walks gave is kept, but nothing vouches for the directory.
  EXPECT_FALSE(fs::exists(out(kSummaryFileName)));
  EXPECT_EQ(read_clusters_csv(out(kClustersFileName), kAnySize).walks(), 60u);
  EXPECT_THROW(read_verified_summary(dir_), RecordRefused);
}

// A disk too small for a file is told in the window's words, naming the file;
// the window keeps what it was told as the run's reason, and no twin of a
// file is left.
TEST_F(ResultRuns, AFileTooLargeForTheDiskIsToldInTheWindowsWords) {
  small_run();
  confirm_all();
  HandlerOutcome outcome;
  {
    // Not one byte fits: the run description, the first file of the run,
    // cannot be written.
    const FileSizeLimit no_room(0);
    outcome = form->Main_Processes_BattonClick();
  }
  EXPECT_EQ(outcome.how, Ended::failed);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_EQ(w.errors[0], "Не ўдалося запісаць файл «" + out("Descript.txt").string() +
                             "»: файл завялікі для гэтага дыска.");
  EXPECT_EQ(outcome.message, w.errors[0]);
  EXPECT_FALSE(fs::exists(out(kSummaryFileName)));
  EXPECT_EQ(twins_in(dir_), std::vector<std::string>{});
}

// The attempts' images are written when the run is over: one that cannot be
// written fails the run, finished or stopped, naming the file; the other
// images and the result files are still written, and no record vouches for
// them.
TEST_F(ResultRuns, AnImageThatCannotBeWrittenAtTheEndFailsTheRun) {
  const struct {
    const char* name;
    int stop_at_picture;  // 0: not stopped
  } cases[] = {{"finished", 0}, {"stopped in the first attempt", 800}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    w.errors.clear();
    make_form();
    small_run();
    confirm_all();
    fs::create_directory(out("kanc0.bmp"));  // a directory cannot be replaced by the file
    int pictures = 0;
    w.on_picture = [&] {
      if (++pictures == c.stop_at_picture) form->stop_request().request();
    };
    EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::failed);
    w.on_picture = nullptr;
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("kanc0.bmp"), std::string::npos) << w.errors[0];
    EXPECT_FALSE(fs::exists(out(kSummaryFileName)));
    EXPECT_EQ(twins_in(dir_), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(out("kanc1.bmp")));
    EXPECT_TRUE(fs::exists(out(kClustersFileName)));
    EXPECT_THROW(read_verified_summary(dir_), RecordRefused);
  }
}

TEST_F(ResultRuns, ARunThatAnErrorEndedIsRecordedAsFailed) {
  // A walk that cannot stay off the edge of a small lattice ends the run.
  small_run();
  set(Control::L0_Edit, "30");
  set(Control::MaxN_krokuEdit, "20000");
  set(Control::NaxN_UzbEdit, "1");
  confirm_all();
  EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::failed);
  ASSERT_EQ(w.errors.size(), 1u);
  const RunSummary s = read_verified_summary(dir_);
  EXPECT_EQ(s.outcome, "failed");
  EXPECT_EQ(s.failure, w.errors[0]);  // the reason, as the window told it
  EXPECT_EQ(s.seed, std::nullopt);
  EXPECT_EQ(s.clock, "real");
  // The run failed in the walks of its first attempt: the images it kept
  // until then are written all the same, and listed.
  expect_record_lists_directory(s, dir_);
}

// A seeded program makes the same run every time: the generator starts
// afresh from the seed at each run. Under the clock it goes on from where the
// last run left it, here with the clock standing at the same millisecond.
TEST_F(ResultRuns, ASeededProgramStartsEveryRunFromItsSeed) {
  for (const bool seeded : {true, false}) {
    SCOPED_TRACE(seeded ? "seeded" : "clock");
    seed = seeded ? std::optional<std::uint32_t>(clock_ms) : std::nullopt;
    make_form();
    small_run();
    std::vector<std::string> averages;
    for (int run = 0; run < 2; ++run) {
      confirm_all();
      ASSERT_EQ(form->Main_Processes_BattonClick().how, Ended::finished);
      std::ifstream in(out("Sdim_av.dat"));
      averages.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(averages[0] == averages[1], seeded);
  }
}

// Every edit is read by its panel alone: changed once the panels are
// confirmed, it unconfirms that panel and no other, that panel refuses a text
// that is no number, and a run with another value records the text typed
// under "edits" and what the run used of it, changed, under "values".
TEST_F(ResultRuns, EveryEditUnconfirmsOnlyItsPanelAndReachesTheSummary) {
  // A small run with holes, so that the hole panel reads its edits.
  const auto small_run_with_holes = [this] {
    small_run();
    set(Control::h_l_Edit, "2");
    set(Control::H_c0_Edit, "100");
    set(Control::kol_clustS_zad_Edit, "1");
  };
  // A value of every edit that changes what such a run uses.
  const std::map<Control, std::string> other = {
      {Control::L0_Edit, "50"},
      {Control::h_l_Edit, "3"},
      {Control::H_c0_Edit, "200"},
      {Control::H_c_maxEdit, "300"},
      {Control::Xc_Edit, "600"},
      {Control::dXc_Edit, "60"},
      {Control::L_to_ChLineEdit, "20"},
      {Control::L_of_chLineEdit, "8"},
      {Control::MaxN_Matrix_Edit, "2"},
      {Control::kol_clustS_zad_Edit, "2"},
      {Control::max_try_BhM_buildEdit, "9000"},
      {Control::max_try_pKlast_buildEdit, "400"},
      {Control::MaxN_UsbSEdit, "3"},
      {Control::NaxN_UzbEdit, "6"},
      {Control::MaxN_krokuEdit, "30"},
      {Control::d_krok_iEdit, "3"},
      {Control::d_krok_jEdit, "1"},
  };
  HandlerOutcome (TForm1::*const confirm[])() = {&TForm1::L_ButtonClick, &TForm1::H_ButtonClick,
                                                 &TForm1::Button5Click, &TForm1::Ruh_ButtonClick,
                                                 &TForm1::Uzb_ButtonClick};
  const auto value = [](const RunSummary& s, std::string_view name) {
    for (const auto& [n, v] : s.values)
      if (n == name) return v;
    ADD_FAILURE() << name << " is not among the values";
    return SummaryNumber{};
  };
  const auto edit = [](const RunSummary& s, std::string_view name) {
    for (const auto& [n, text] : s.edits)
      if (n == name) return text;
    ADD_FAILURE() << name << " is not among the edits";
    return std::string();
  };

  small_run_with_holes();
  confirm_all();
  ASSERT_EQ(form->Main_Processes_BattonClick().how, Ended::finished);
  const RunSummary before = read_verified_summary(dir_);

  for (const EditParameter& e : kEditParameters) {
    SCOPED_TRACE(std::string(e.name));
    ASSERT_TRUE(other.contains(e.edit));
    make_form();
    small_run_with_holes();
    confirm_all();
    ASSERT_TRUE(w.is_enabled(Control::Main_Processes_Batton));

    set(e.edit, "x");
    EXPECT_EQ(form->edit_changed(e.edit), std::optional<std::size_t>(e.panel));
    for (std::size_t k = 0; k < kPanels.size(); ++k)
      EXPECT_EQ(w.is_enabled(kPanels[k].button), k == e.panel) << k;
    EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
    EXPECT_EQ((form.get()->*confirm[e.panel])().how, Ended::refused);

    // The panels before it stayed confirmed: confirming it and those after
    // it opens the start.
    set(e.edit, other.at(e.edit));
    for (std::size_t k = e.panel; k < kPanels.size(); ++k)
      ASSERT_EQ((form.get()->*confirm[k])().how, Ended::done) << k;
    ASSERT_TRUE(w.is_enabled(Control::Main_Processes_Batton));
    ASSERT_EQ(form->Main_Processes_BattonClick().how, Ended::finished);
    const RunSummary after = read_verified_summary(dir_);
    EXPECT_EQ(edit(after, e.name), other.at(e.edit));
    EXPECT_NE(value(after, e.value.name), value(before, e.value.name));
  }
}

}  // namespace
