// Whole runs pinned by files checked in under tests/golden: each case is run
// through the program's core with the recording window and through the
// command-line companion, and every file kept in the case's directory must come
// out byte for byte the same. scripts/regen-golden writes them anew when an
// output changes on purpose.
//
// A case directory holds `args` (the companion's options, one a line),
// optionally `answers` (the answers to the source-lattice question, y or n, one
// a line) and the expected files.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ShellFixture.h"
#include "batch/AttemptsFile.h"
#include "batch/EditOptions.h"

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
      const std::string expected = read_file(entry.path());
      const std::string actual = read_file(out / name);
      EXPECT_TRUE(expected == actual) << first_difference(expected, actual);
      ++compared;
    }
    EXPECT_GT(compared, 0) << "no expected files in " << case_dir_;
    for (const char* name : {"Descript.txt", "Sdim_av.dat", "attempts.csv", "All.bmp"})
      EXPECT_TRUE(fs::exists(case_dir_ / name)) << name << " is missing from " << case_dir_;
  }

  // The run through TForm1 and the recording window, in the companion's order:
  // the options typed into the edits, the panels confirmed, the start pressed.
  void run_in_core() {
    w.checks[Control::BHM_CheckBox] = false;
    std::vector<std::pair<Control, std::string>> check_lines;
    for (std::size_t k = 0; k < args_.size(); ++k) {
      const std::string& a = args_[k];
      if (a == "--ask-source-lattice") {
        w.checks[Control::BHM_CheckBox] = true;
      } else if (a == "--no-min-size") {
        w.checks[Control::dl_min_pameryCheckBox] = false;
      } else if (a == "--seed") {
        clock_ms = static_cast<std::uint32_t>(std::stoul(args_.at(++k)));
      } else if (a == "--local-time") {
        ++k;  // the fixture's local clock shows the same time
      } else {
        const auto option =
            std::find_if(kEditOptions.begin(), kEditOptions.end(),
                         [&](const EditOption& e) { return "--" + std::string(e.name) == a; });
        ASSERT_NE(option, kEditOptions.end()) << "unknown option " << a;
        const std::string& value = args_.at(++k);
        if (option->edit == Control::L_to_ChLineEdit || option->edit == Control::L_of_chLineEdit)
          check_lines.emplace_back(option->edit, value);
        else
          set(option->edit, value);
      }
    }
    for (const std::string& answer : answers_) w.answers.push_back(answer == "y");
    make_form();
    AttemptsFile attempts(dir_ / "attempts.csv");
    form->on_attempt = [&](const AttemptRecord& r) { attempts.write(r); };
    form->on_run_start = [&] { attempts.begin(); };
    form->on_run_end = [&] { attempts.finish(); };

    form->L_ButtonClick();
    for (const auto& [edit, value] : check_lines) set(edit, value);
    form->H_ButtonClick();
    form->Button5Click();
    form->Ruh_ButtonClick();
    form->Uzb_ButtonClick();
    form->Main_Processes_BattonClick();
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
