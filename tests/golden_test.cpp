// Whole runs pinned by files checked in under tests/golden: each case is run
// through the program's core with the recording window and through the
// command-line companion, and every file kept in the case's directory must come
// out byte for byte the same. scripts/regen-golden writes them anew when an
// output changes on purpose.
//
// A case directory holds `args` (the companion's options, one a line),
// optionally `answers` (the answers to the source-lattice question, y or n, one
// a line) and the expected files.
//
// summary.json is compared with the values that differ from one run of the
// same case to the next masked on both sides (masked_summary): the run's id,
// drawn at random, its start and end in UTC, read from the real clock, and the
// program's version ("run_id", "start_utc", "end_utc", "version"). Everything else in it, the
// checksums of the other files included, must be the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ChildProcess.h"
#include "ShellFixture.h"
#include "base/Sha256.h"
#include "batch/AttemptsFile.h"
#include "runapi/EditParameters.h"
#include "shell/TypedRun.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = PERCSIM_GOLDEN_DIR;

std::vector<std::string> lines_of(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The text of summary.json with the value of every key of kMaskedKeys replaced
// by "masked". The file is written one key a line ("key": value).
std::string masked_summary(const std::string& text) {
  static constexpr std::array<std::string_view, 4> kMaskedKeys = {"run_id", "version", "start_utc",
                                                                  "end_utc"};
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    for (std::string_view key : kMaskedKeys) {
      const std::string quoted = "\"" + std::string(key) + "\": ";
      const std::size_t at = line.find(quoted);
      if (at == std::string::npos) continue;
      const bool comma = !line.empty() && line.back() == ',';
      line = line.substr(0, at + quoted.size()) + "\"masked\"" + (comma ? "," : "");
    }
    out += line + '\n';
  }
  return out;
}

bool is_input(const fs::path& file) {
  return file.filename() == "args" || file.filename() == "answers";
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kGolden))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Where two files first differ, for a message that does not dump binary data.
std::string first_difference(const std::string& expected, const std::string& actual) {
  std::size_t k = 0;
  while (k < expected.size() && k < actual.size() && expected[k] == actual[k]) ++k;
  std::ostringstream s;
  s << "sizes " << expected.size() << " and " << actual.size() << ", first difference at byte "
    << k;
  return s.str();
}

class Golden : public ShellFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    // The companion's dates follow the C locale it runs in.
    formats = UserFormats{'.', "%H:%M:%S", "%m/%d/%y"};
    ShellFixture::SetUp();
    case_dir_ = kGolden / GetParam();
    args_ = lines_of(case_dir_ / "args");
    answers_ = lines_of(case_dir_ / "answers");
  }

  // Every expected file of the case against the one the run wrote into `out`.
  void expect_files(const fs::path& out) {
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(case_dir_)) {
      if (is_input(entry.path())) continue;
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      ASSERT_TRUE(fs::exists(out / name)) << "the run did not write it";
      std::string expected = read_file(entry.path());
      std::string actual = read_file(out / name);
      if (name == "summary.json") {
        expected = masked_summary(expected);
        actual = masked_summary(actual);
      }
      EXPECT_TRUE(expected == actual) << first_difference(expected, actual);
      ++compared;
    }
    EXPECT_GT(compared, 0) << "no expected files in " << case_dir_;
    for (const char* name : {"Descript.txt", "Sdim_av.dat", "Sdim_clusters.csv", "Sdim_stats.csv",
                             "Sdim_slopes.csv", "summary.json", "attempts.csv", "All.bmp"})
      EXPECT_TRUE(fs::exists(case_dir_ / name)) << name << " is missing from " << case_dir_;
  }

  // The run through TForm1 and the recording window, as the companion makes
  // it: the edits' options typed, the panels confirmed, the start pressed.
  void run_in_core() {
    w.checks[Control::BHM_CheckBox] = false;
    std::vector<TypedText> typed;
    for (std::size_t k = 0; k < args_.size(); ++k) {
      const std::string& a = args_[k];
      if (a == "--ask-source-lattice") {
        w.checks[Control::BHM_CheckBox] = true;
      } else if (a == "--no-min-size") {
        w.checks[Control::dl_min_pameryCheckBox] = false;
      } else if (a == "--seed") {
        seed = static_cast<std::uint32_t>(std::stoul(args_.at(++k)));
      } else if (a == "--local-time") {
        ++k;  // the fixture's local clock shows the same time
      } else {
        const EditParameter* edit =
            a.starts_with("--") ? edit_parameter_of_option(a.substr(2)) : nullptr;
        ASSERT_NE(edit, nullptr) << "unknown option " << a;
        typed.push_back({edit->edit, args_.at(++k)});
      }
    }
    for (const std::string& answer : answers_) w.answers.push_back(answer == "y");
    make_form();
    AttemptsFile attempts(dir_ / "attempts.csv");
    form->on_attempt = [&](const AttemptRecord& r) { attempts.write(r); };
    form->on_run_start = [&] { attempts.begin(); };
    // As the companion does with an attempts file inside the run's directory.
    form->on_run_end = [&] {
      attempts.finish();
      form->recorder.file_written("attempts.csv");
    };

    type_confirm_and_start(*form, w, typed);
    ASSERT_TRUE(w.errors.empty()) << w.errors.front();
  }

  fs::path case_dir_;
  std::vector<std::string> args_;
  std::vector<std::string> answers_;
};

TEST_P(Golden, ThroughTheCore) {
  run_in_core();
  expect_files(dir_);
}

// The run's counters as the labels of "стан руху разліка" show them, and its
// gauge: every text a label was given, in order, a label given its own text
// again left out. The digests are of what the labels showed when the run
// wrote them itself, before the labels were formed from its progress.
TEST_P(Golden, TheProgressLabelsShowWhatTheyShowedBefore) {
  const std::map<std::string, std::pair<std::size_t, std::string>> before = {
      {"holes", {236, "249627b4b83984b5480f11f66f234f4a7dc33a44814e6099f174bb1d9cd82ad6"}},
      {"plain", {35, "33e9ba5a1f4b2a5e9642e6e1214375b60ae1eac23d3a8af20d05c5667b73d174"}},
      {"question", {27, "4162001f4c203a26f81114a828136654fd2cda889126e5240e7f63789c684627"}}};
  std::map<Control, std::string> shown;
  std::string writes;
  std::size_t count = 0;
  w.on_text = [&](Control c, const std::string& text) {
    for (const Control label :
         {Control::N_MatrixLabel, Control::try_BhM_build_Label, Control::N_ClustSLabel,
          Control::try_pKlast_build_Label, Control::agul_kol_sprob_BclustLabel,
          Control::N_UzbSLabel, Control::N_UzbLabel})
      if (c == label && shown[c] != text) {
        shown[c] = text;
        writes += std::string(control_name(c)) + "=" + text + "\n";
        ++count;
      }
  };
  run_in_core();
  w.on_text = nullptr;
  const auto& [count_before, digest_before] = before.at(GetParam());
  EXPECT_EQ(count, count_before);
  EXPECT_EQ(sha256_hex(writes), digest_before);
}

TEST_P(Golden, ThroughTheCompanion) {
  std::string input;
  for (const std::string& answer : answers_) input += answer + "\n";
  std::vector<std::string> args = args_;
  args.insert(args.end(), {"--out", "run", "--attempts", "run/attempts.csv"});
  const Finished f = run_child(PERCSIM_BATCH_EXE, args, dir_, input);
  ASSERT_EQ(f.exit_code, 0) << f.err;
  expect_files(dir_ / "run");
}

INSTANTIATE_TEST_SUITE_P(Runs, Golden, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                           return row.param;
                         });

}  // namespace
