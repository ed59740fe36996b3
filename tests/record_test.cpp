// What a run directory is trusted for: its completion record. Runs made by the
// companion are broken one way each (a file cut, changed or missing, a record
// gone, stale or forged) and every broken directory must be refused, naming
// the directory and the file, by `verify --finished` (the sweep scripts'
// "finished" test), by `merge` and by `table`.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/SummaryFile.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSmallRun = {
    "--L0",       "60", "--MaxN_kroku", "40", "--NaxN_Uzb",       "10", "--MaxN_UsbS", "2",
    "--d_krok_i", "2",  "--d_krok_j",   "2",  "--kol_clustS_zad", "2"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The bytes of a file with its text changed: `from` replaced by `to`.
void replace_in_file(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = read_file(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  text.replace(at, from.size(), to);
  write_file(file, text);
}

class Record : public ::testing::Test {
 protected:
  // Two finished seeded runs, made once for the suite; each test copies them.
  static void SetUpTestSuite() {
    made_ = fs::temp_directory_path() / ("percsim-record-" + std::to_string(::getpid()));
    fs::remove_all(made_);
    fs::create_directories(made_);
    old_dir_ = fs::current_path();
    fs::current_path(made_);
    for (const auto& [name, seed] : {std::pair{"a", "5"}, std::pair{"b", "6"}}) {
      const Finished f = run_child(
          PERCSIM_BATCH_EXE,
          kSmallRun + std::vector<std::string>{"--seed", seed, "--out", name, "--attempts",
                                               std::string(name) + "/attempts.csv"},
          made_);
      ASSERT_EQ(f.exit_code, 0) << f.err;
    }
  }
  static void TearDownTestSuite() {
    fs::current_path(old_dir_);
    fs::remove_all(made_);
  }

  void SetUp() override {
    dir_ = made_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(made_);
    fs::remove_all(dir_);
  }

  // A copy of run `name` in the test's directory.
  fs::path copy_of(const std::string& name, const std::string& as) {
    fs::copy(made_ / name, dir_ / as, fs::copy_options::recursive);
    return dir_ / as;
  }

  // The companion, run in the test's directory.
  Finished batch(const std::vector<std::string>& args) {
    return run_child(PERCSIM_BATCH_EXE, args, dir_);
  }

  static inline fs::path made_;
  static inline fs::path old_dir_;
  fs::path dir_;
};

TEST_F(Record, AWholeRunVerifiesWithOneLine) {
  copy_of("a", "a");
  copy_of("b", "b b");
  const Finished f = batch({"verify", "--finished", "a", "b b"});
  EXPECT_EQ(f.exit_code, 0) << f.err;
  EXPECT_EQ(f.err, "");
  EXPECT_NE(f.out.find("a: a finished run, "), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("b b: a finished run, "), std::string::npos) << f.out;
  // The record is what sha256sum would say of every file, the attempts file
  // included.
  const RunSummary s = read_summary(dir_ / "a" / kSummaryFileName);
  bool attempts = false;
  for (const RecordedFile& file : s.files) {
    EXPECT_EQ(file, record_file(dir_ / "a", file.name));
    attempts = attempts || file.name == "attempts.csv";
  }
  EXPECT_TRUE(attempts);
}

// Each case breaks a copy of run a, which then goes to verify, merge (with
// run b) and table; every one must refuse it with exit code 2 and a message
// holding `message`.
struct Broken {
  const char* name;
  std::function<void(const fs::path&)> damage;
  const char* message;
};

TEST_F(Record, EveryBrokenDirectoryIsRefused) {
  const auto record_of = [](const fs::path& d) { return d / kSummaryFileName; };
  const Broken cases[] = {
      {"a clusters file cut at a line boundary",
       [](const fs::path& d) {
         std::string text = read_file(d / kClustersFileName);
         text.erase(text.rfind('\n', text.size() - 2) + 1);
         write_file(d / kClustersFileName, text);
       },
       "Sdim_clusters.csv changed or cut after the run"},
      {"a value changed in place",
       [](const fs::path& d) {
         std::string text = read_file(d / "Sdim_av.dat");
         text[text.find('.') + 1] = text[text.find('.') + 1] == '9' ? '8' : '9';
         write_file(d / "Sdim_av.dat", text);
       },
       "Sdim_av.dat changed or cut after the run"},
      {"a snapshot missing", [](const fs::path& d) { fs::remove(d / "kanc0.bmp"); },
       "kanc0.bmp is missing"},
      {"the attempts file cut", [](const fs::path& d) { fs::resize_file(d / "attempts.csv", 100); },
       "attempts.csv changed or cut after the run"},
      {"no record", [&](const fs::path& d) { fs::remove(record_of(d)); }, "no completion record"},
      {"a stale record beside new files",
       [&](const fs::path& d) {
         fs::copy_file(record_of(made_ / "b"), record_of(d), fs::copy_options::overwrite_existing);
       },
       "changed or cut after the run"},
      {"a record of an earlier version, without checksums",
       [&](const fs::path& d) {
         RunSummary s = read_summary(record_of(d));
         std::string text = summary_json_text(s);
         const std::size_t from = text.find("\"files\": [");
         const std::size_t to = text.find(']', from);
         text.replace(from, to + 1 - from, R"("files": ["Descript.txt", "summary.json"])");
         write_file(record_of(d), text);
       },
       "no completion record"},
      {"a record that lists a file outside the directory",
       [&](const fs::path& d) {
         replace_in_file(record_of(d), "\"Descript.txt\"", "\"../a/Descript.txt\"");
       },
       "../a/Descript.txt"},
      {"a record that is not JSON", [&](const fs::path& d) { fs::resize_file(record_of(d), 200); },
       "summary.json"},
  };
  copy_of("b", "b");
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path broken = copy_of("a", "broken");
    c.damage(broken);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"verify", "--finished", "broken"},
          std::vector<std::string>{"merge", "broken", "b", "--out", "merged"},
          std::vector<std::string>{"table", "b", "broken", "--out", "table.csv"}}) {
      SCOPED_TRACE(args.front());
      const Finished f = batch(args);
      EXPECT_EQ(f.exit_code, 2) << f.err;
      EXPECT_NE(f.err.find("broken"), std::string::npos) << f.err;
      EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
      EXPECT_FALSE(fs::exists(dir_ / "merged" / kSummaryFileName));
      EXPECT_FALSE(fs::exists(dir_ / "table.csv"));
    }
    fs::remove_all(broken);
  }
}

TEST_F(Record, AStoppedRunIsWholeButNotFinished) {
  const fs::path a = copy_of("a", "a");
  replace_in_file(a / kSummaryFileName, "\"outcome\": \"finished\"", "\"outcome\": \"stopped\"");
  // The record's own text is not in the record, so this is a whole stopped run.
  EXPECT_EQ(batch({"verify", "a"}).exit_code, 0);
  const Finished f = batch({"verify", "--finished", "a"});
  EXPECT_EQ(f.exit_code, 2);
  EXPECT_NE(f.err.find("a: the run did not finish (stopped)"), std::string::npos) << f.err;
}

}  // namespace
