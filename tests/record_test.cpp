// What a run directory is trusted for: its completion record. Runs made by the
// companion are broken one way each (a file cut, changed or missing, a record
// gone, stale or forged) and every broken directory must be refused, naming
// the directory and the file, by `verify --finished` (the sweep scripts'
// "finished" test), by `merge` and by `table`.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestFiles.h"
#include "base/Sha256.h"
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

// The record made again for the files as they now stand, as someone who
// edits a run's files and covers it up would do: then only what the files say
// can betray them.
void forge_record(const fs::path& dir) {
  RunSummary s = read_summary(dir / kSummaryFileName);
  for (RecordedFile& f : s.files) f = record_file(dir, f.name);
  write_summary(dir / kSummaryFileName, s);
}

// Sdim_clusters.csv with field `field` (0-based) of line `line` (1: the
// header) replaced by `value`.
void set_clusters_field(const fs::path& dir, std::size_t line, std::size_t field,
                        const std::string& value) {
  std::string text = read_file(dir / kClustersFileName);
  std::size_t start = 0;
  for (std::size_t n = 1; n < line; ++n) start = text.find('\n', start) + 1;
  for (std::size_t f = 0; f < field; ++f) start = text.find(',', start) + 1;
  const std::size_t end = text.find_first_of(",\n", start);
  text.replace(start, end - start, value);
  write_file(dir / kClustersFileName, text);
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
    for (const auto& [name, seed] : {std::pair{"a", "5"}, std::pair{"b", "6"}}) {
      const Finished f = run_child(
          PERCSIM_BATCH_EXE,
          kSmallRun + std::vector<std::string>{"--seed", seed, "--out", name, "--attempts",
                                               std::string(name) + "/attempts.csv"},
          made_);
      ASSERT_EQ(f.exit_code, 0) << f.err;
    }
    // A run that halts at its first placement: no source lattice, no cluster.
    const Finished h = run_child(
        PERCSIM_BATCH_EXE,
        kSmallRun + std::vector<std::string>{"--h_l", "10", "--H_c0", "350", "--max_try_BhM_build",
                                             "0", "--seed", "7", "--out", "halted"},
        made_);
    ASSERT_EQ(h.exit_code, 1) << h.err;
    // Runs of a's parameters on other lattice sides, for `fss`.
    for (const char* side : {"40", "80"}) {
      std::vector<std::string> args = kSmallRun;
      *(std::find(args.begin(), args.end(), "--L0") + 1) = side;
      const Finished f = run_child(
          PERCSIM_BATCH_EXE,
          args + std::vector<std::string>{"--seed", "5", "--out", std::string("L") + side}, made_);
      ASSERT_EQ(f.exit_code, 0) << f.err;
    }
  }
  static void TearDownTestSuite() { fs::remove_all(made_); }

  void SetUp() override {
    dir_ = made_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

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

// Each case breaks a copy of run a (or of the halted run), which then goes to
// verify, merge (with run b) and table; every one must refuse it with exit
// code 2 and a message holding `message`.
struct Broken {
  const char* name;
  std::function<void(const fs::path&)> damage;
  const char* message;
  const char* run = "a";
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
      {"NaN in the clusters file, the record made again",
       [](const fs::path& d) {
         set_clusters_field(d, 3, 4, "NaN");
         forge_record(d);
       },
       "Sdim_clusters.csv, line 3, field S_mean: NaN is outside 1..3"},
      {"1e308 in the clusters file, the record made again",
       [](const fs::path& d) {
         set_clusters_field(d, 7, 5, "1e308");
         forge_record(d);
       },
       "Sdim_clusters.csv, line 7, field R2_mean: 1e308 is outside 0..36"},
      {"walks forged in the clusters file, the record made again",
       [](const fs::path& d) {
         for (std::size_t line = 2; line <= 41; ++line) set_clusters_field(d, line, 2, "9");
         forge_record(d);
       },
       "Sdim_clusters.csv does not agree with its record: cluster 1, statistic 1 has 9 walks"},
      {"walks forged in the record",
       [&](const fs::path& d) { replace_in_file(record_of(d), "\"walks\": 40", "\"walks\": 41"); },
       "counts.walks is 41"},
      {"a count of the wrong type",
       [&](const fs::path& d) {
         replace_in_file(record_of(d), "\"walks\": 40", "\"walks\": 40.0");
       },
       "counts.walks is 40.0, not a whole number"},
      {"a count beyond 2^53",
       [&](const fs::path& d) {
         replace_in_file(record_of(d), "\"walks\": 40", "\"walks\": 9007199254740993");
       },
       "counts.walks is 9007199254740993, above 9007199254740992"},
      {"a seed of the wrong type",
       [&](const fs::path& d) { replace_in_file(record_of(d), "\"seed\": 5", "\"seed\": \"5\""); },
       "seed is \"5\", not a whole number"},
      {"a concentration above 1",
       [&](const fs::path& d) {
         RunSummary s = read_summary(record_of(d));
         s.threshold.concentrations.back() = 1.5;
         write_summary(record_of(d), s);
       },
       "threshold.concentrations holds 1.5, outside (0, 1]"},
      {"an outcome that is not the program's",
       [&](const fs::path& d) {
         replace_in_file(record_of(d), "\"outcome\": \"finished\"", "\"outcome\": \"done\"");
       },
       "summary.json: outcome is \"done\", not one of finished, halted, stopped, failed"},
      {"a halted run edited into a finished one",
       [&](const fs::path& d) {
         replace_in_file(record_of(d), "\"outcome\": \"halted\"", "\"outcome\": \"finished\"");
       },
       "summary.json contradicts itself: outcome is \"finished\", but counts.source_lattices is "
       "0, below values.MaxN_Matrix 1",
       "halted"},
      {"a finished run that walked fewer clusters than it was asked for, file and record",
       [&](const fs::path& d) {
         // The last cluster's rows dropped, and the record made to agree.
         std::string text = read_file(d / kClustersFileName);
         text.erase(text.find("\n2,1,") + 1);
         write_file(d / kClustersFileName, text);
         RunSummary s = read_summary(record_of(d));
         s.counts.counted_clusters = 1;
         s.counts.walks = 20;
         s.counts.steps = 800;
         s.cluster_digests->pop_back();
         write_summary(record_of(d), s);
         forge_record(d);
       },
       "counts.counted_clusters is 1, below values.MaxN_Matrix 1 x values.kol_clustS_zad 2"},
      {"a halted run with fewer placements than its limit",
       [&](const fs::path& d) {
         replace_in_file(record_of(d), "\"placements\": 1", "\"placements\": 0");
       },
       "outcome is \"halted\", but counts.placements is 0", "halted"},
      {"more clusters counted than accepted",
       [&](const fs::path& d) {
         RunSummary s = read_summary(record_of(d));
         s.counts.accepted_clusters = 1;
         write_summary(record_of(d), s);
       },
       "counts.counted_clusters is 2, above counts.accepted_clusters 1"},
      {"threshold.n not the number of its concentrations",
       [&](const fs::path& d) {
         RunSummary s = read_summary(record_of(d));
         s.threshold.concentration.n += 1;
         write_summary(record_of(d), s);
       },
       "threshold.n is "},
      {"merged_runs listing one run twice",
       [&](const fs::path& d) {
         RunSummary s = read_summary(record_of(d));
         s.merged_from = {d.string(), d.string()};
         s.merged_runs = {{s.run_id, 5, d.string()}, {s.run_id, 6, d.string()}};
         write_summary(record_of(d), s);
       },
       "summary.json: merged_runs[1].run_id is "},
      {"a cluster's digest changed in the record",
       [&](const fs::path& d) {
         RunSummary s = read_summary(record_of(d));
         (*s.cluster_digests)[1].sha256[0] = (*s.cluster_digests)[1].sha256[0] == 'a' ? 'b' : 'a';
         write_summary(record_of(d), s);
       },
       "Sdim_clusters.csv does not agree with its record: the rows of cluster 2 are not those of "
       "cluster_digests[1]"},
      {"the cluster digests left out of the record",
       [&](const fs::path& d) {
         RunSummary s = read_summary(record_of(d));
         s.cluster_digests.reset();
         write_summary(record_of(d), s);
       },
       "without the digests of its clusters"},
  };
  copy_of("b", "b");
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path broken = copy_of(c.run, "broken");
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

// Files that no run writes, put where a reader expects a run's: each must be
// refused by verify, merge, table and fss with exit code 2 and a message
// naming the file and what is wrong, without the reader hanging (a FIFO),
// reading without end (/dev/zero), following a link out of the directory or
// crashing (a value nested 100 000 deep). A reader that hangs is killed by
// the time limit and fails the test.
TEST_F(Record, EveryHostileFileIsRefusedNamingIt) {
  const auto record_of = [](const fs::path& d) { return d / kSummaryFileName; };
  const auto fifo_at = [](const fs::path& file) {
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  };
  const auto link_at = [](const fs::path& file, const fs::path& to) {
    fs::remove(file);
    fs::create_symlink(to, file);
  };
  const auto directory_at = [](const fs::path& file) {
    fs::remove(file);
    fs::create_directory(file);
  };
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Broken cases[] = {
      {"a value nested 100 000 deep",
       [&](const fs::path& d) { write_file(record_of(d), "{\"program\": " + deep + "}"); },
       "summary.json is not one the program writes: lists and objects nested deeper than"},
      {"an array of more values than any summary holds",
       [&](const fs::path& d) {
         std::string text = "{\"threshold\": [0";
         for (std::size_t n = 0; n < kMostSummaryValues; ++n) text += ",0";
         write_file(record_of(d), text + "]}");
       },
       "summary.json is not one the program writes: more than"},
      {"a text longer than any a summary holds",
       [&](const fs::path& d) {
         write_file(record_of(d), "{\"program\": {\"name\": \"" +
                                      std::string(kLongestSummaryText + 1, 'x') + "\"}}");
       },
       "summary.json is not one the program writes: a text longer than"},
      {"a summary larger than any the program writes",
       [&](const fs::path& d) {
         write_file(record_of(d), "{\"program\": [");
         fs::resize_file(record_of(d), kLargestSummaryBytes + 1);  // sparse: nothing written
       },
       "summary.json is 134217729 bytes (128 MiB), more than such a file can be"},
      {"a FIFO in place of the record", [&](const fs::path& d) { fifo_at(record_of(d)); },
       "summary.json is not a regular file (a FIFO)"},
      {"a FIFO in place of the clusters file",
       [&](const fs::path& d) { fifo_at(d / kClustersFileName); },
       "Sdim_clusters.csv is not a regular file (a FIFO)"},
      {"the record a link to /dev/zero",
       [&](const fs::path& d) { link_at(record_of(d), "/dev/zero"); },
       "summary.json is not a regular file (a symbolic link)"},
      {"the clusters file a link to /dev/zero",
       [&](const fs::path& d) { link_at(d / kClustersFileName, "/dev/zero"); },
       "Sdim_clusters.csv is not a regular file (a symbolic link)"},
      {"the record a link to its own copy outside the directory",
       [&](const fs::path& d) {
         fs::copy_file(record_of(d), dir_ / "record outside");
         link_at(record_of(d), dir_ / "record outside");
       },
       "summary.json is not a regular file (a symbolic link)"},
      {"the clusters file a link to its own copy outside the directory, size and checksum alike",
       [&](const fs::path& d) {
         fs::copy_file(d / kClustersFileName, dir_ / "clusters outside");
         link_at(d / kClustersFileName, dir_ / "clusters outside");
       },
       "Sdim_clusters.csv is not a regular file (a symbolic link)"},
      {"a directory in place of the record", [&](const fs::path& d) { directory_at(record_of(d)); },
       "summary.json is not a regular file (a directory)"},
      {"a directory in place of the clusters file",
       [&](const fs::path& d) { directory_at(d / kClustersFileName); },
       "Sdim_clusters.csv is not a regular file (a directory)"},
      {"a record that is a list", [&](const fs::path& d) { write_file(record_of(d), "[1, 2]"); },
       "summary.json: the top level is a list of 2 values, not an object"},
      {"a record that is not JSON",
       [&](const fs::path& d) { write_file(record_of(d), "{\n  \"program\": nothing\n}"); },
       "summary.json is not JSON: unexpected 'o' at line 2, column 15"},
      {"a record cut short",
       [&](const fs::path& d) { write_file(record_of(d), "{\n  \"program\": {"); },
       "summary.json is not JSON: it ends too early at line 2, column 15"},
  };
  copy_of("b", "b");
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path broken = copy_of("a", "broken");
    c.damage(broken);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"verify", "--finished", "broken"},
          std::vector<std::string>{"merge", "broken", "b", "--out", "merged"},
          std::vector<std::string>{"table", "b", "broken", "--out", "table.csv"},
          std::vector<std::string>{"fss", "broken", "b", "--out", "fss.csv"}}) {
      SCOPED_TRACE(args.front());
      const Finished f =
          run_child(PERCSIM_BATCH_EXE, args, dir_, "", {}, std::chrono::seconds(120));
      EXPECT_EQ(f.exit_code, 2) << f.err;
      EXPECT_NE(f.err.find("broken"), std::string::npos) << f.err;
      EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
      // A message of the program's own, not a library's, and of a few lines.
      EXPECT_EQ(f.err.find("json.exception"), std::string::npos) << f.err;
      EXPECT_EQ(f.err.find("basic_filebuf"), std::string::npos) << f.err;
      EXPECT_LT(f.err.size(), 2000u);
      EXPECT_FALSE(fs::exists(dir_ / "merged" / kSummaryFileName));
      EXPECT_FALSE(fs::exists(dir_ / "table.csv"));
      EXPECT_FALSE(fs::exists(dir_ / "fss.csv"));
    }
    fs::remove_all(broken);
    for (const char* outside : {"record outside", "clusters outside"}) fs::remove(dir_ / outside);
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

// Every run is pooled at most once, whatever form the second copy takes, and
// two runs of the same seed are one random stream: refused, naming both.
TEST_F(Record, MergePoolsEveryRunOnce) {
  copy_of("a", "a");
  copy_of("b", "b");
  copy_of("a", "copy of a");
  ASSERT_EQ(batch({"merge", "a", "b", "--out", "m"}).exit_code, 0);
  fs::copy(dir_ / "m", dir_ / "copy of m", fs::copy_options::recursive);
  // Another run with a's seed and parameters: the same clusters as a.
  ASSERT_EQ(
      batch(kSmallRun + std::vector<std::string>{"--seed", "5", "--out", "a again"}).exit_code, 0);
  const RunSummary a = read_summary(dir_ / "a" / kSummaryFileName);
  // A copy of a whose record names another run id and seed: only its
  // clusters' digests tell it from a new run.
  {
    const fs::path copy = copy_of("a", "copy of a, renamed");
    RunSummary s = a;
    s.run_id = "0123456789abcdef0123456789abcdef";
    s.seed = 77;
    write_summary(copy / kSummaryFileName, s);
    ASSERT_EQ(batch({"verify", "--finished", "copy of a, renamed"}).exit_code, 0);
  }
  const struct {
    const char* name;
    std::vector<std::string> runs;
    std::vector<std::string> message;
  } cases[] = {
      {"the same run twice", {"a", "b", "a"}, {"pooled twice", "/a and ", "/a hold it"}},
      {"a copy of a run", {"a", "copy of a", "b"}, {a.run_id, "/copy of a hold it"}},
      {"a run and a merged result that holds it",
       {"m", "b"},
       {"pooled twice", "/m (which pools ", "/b) and ", "/b hold it"}},
      {"a merged result and its copy", {"m", "copy of m"}, {"pooled twice", "/copy of m (which"}},
      {"two runs of the same seed", {"a", "a again"}, {"/a and ", "/a again", "same seed 5"}},
      {"a run of the same seed as one a merged result holds",
       {"m", "a again"},
       {"/m (which pools ", "/a again", "same seed 5"}},
      {"a copy of a run under another run id and seed",
       {"a", "b", "copy of a, renamed"},
       {"The same walks would be pooled twice: cluster 1 of ", "/a and cluster 1 of ",
        "/copy of a, renamed hold rows of one SHA-256"}},
      {"a merged result and a renamed copy of one of its runs",
       {"m", "copy of a, renamed"},
       {"The same walks would be pooled twice: cluster 1 of ", "/m and cluster 1 of ",
        "/copy of a, renamed hold"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"merge"};
    args.insert(args.end(), c.runs.begin(), c.runs.end());
    args.insert(args.end(), {"--out", "twice"});
    const Finished f = batch(args);
    EXPECT_EQ(f.exit_code, 2) << f.err;
    for (const std::string& part : c.message)
      EXPECT_NE(f.err.find(part), std::string::npos) << part << " in " << f.err;
    EXPECT_FALSE(fs::exists(dir_ / "twice"));
  }
  // fss pools the spanning concentrations of its results as merge pools
  // clusters, and refuses the same run, seed or walks twice alike; and a run
  // that an error ended.
  {
    const fs::path failed = copy_of("b", "failed");
    RunSummary s = read_summary(failed / kSummaryFileName);
    s.outcome = kOutcomeFailed;
    s.failure = "an error";
    write_summary(failed / kSummaryFileName, s);
  }
  const struct {
    const char* name;
    std::vector<std::string> results;
    std::vector<std::string> message;
  } fss_cases[] = {
      {"the same run twice", {"a", "copy of a"}, {"pooled twice", "a and copy of a hold it"}},
      {"two runs of the same seed", {"a", "b", "a again"}, {"a and a again", "same seed 5"}},
      {"a copy of a run under another run id and seed",
       {"a", "copy of a, renamed"},
       {"The same walks would be pooled twice: cluster 1 of a and cluster 1 of copy of a, "
        "renamed"}},
      {"a run that failed", {"a", "failed"}, {"The run in failed did not finish (failed)"}},
  };
  for (const auto& c : fss_cases) {
    SCOPED_TRACE(std::string("fss: ") + c.name);
    std::vector<std::string> args = {"fss"};
    args.insert(args.end(), c.results.begin(), c.results.end());
    args.insert(args.end(), {"--out", "fss.csv"});
    const Finished f = batch(args);
    EXPECT_EQ(f.exit_code, 2) << f.err;
    for (const std::string& part : c.message)
      EXPECT_NE(f.err.find(part), std::string::npos) << part << " in " << f.err;
    EXPECT_FALSE(fs::exists(dir_ / "fss.csv"));
  }
  // The merged result names every run it pools by directory and by id.
  const RunSummary m = read_summary(dir_ / "m" / kSummaryFileName);
  ASSERT_EQ(m.merged_runs.size(), 2u);
  EXPECT_EQ(m.merged_runs[0].run_id, a.run_id);
  EXPECT_EQ(m.merged_runs[0].seed, 5u);
  EXPECT_EQ(m.merged_runs[0].directory, m.merged_from[0]);
  EXPECT_NE(m.run_id, a.run_id);
}

// Runs of both generators pool into one result, which names the generator of
// each and the seed of the streams of those under them; the same seed is the
// same run only under the same generator.
TEST_F(Record, MergePoolsRunsOfBothGenerators) {
  copy_of("a", "a");
  const std::vector<std::string> streams =
      kSmallRun + std::vector<std::string>{"--generator", "streams", "--seed", "5"};
  ASSERT_EQ(batch(streams + std::vector<std::string>{"--out", "s"}).exit_code, 0);
  ASSERT_EQ(batch(streams + std::vector<std::string>{"--out", "s again"}).exit_code, 0);
  ASSERT_EQ(batch({"verify", "--finished", "s"}).exit_code, 0);

  const Finished f = batch({"merge", "a", "s", "--out", "m"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  ASSERT_EQ(batch({"verify", "--finished", "m"}).exit_code, 0);
  const RunSummary m = read_summary(dir_ / "m" / kSummaryFileName);
  EXPECT_EQ(m.generator, "mixed");
  ASSERT_EQ(m.merged_runs.size(), 2u);
  EXPECT_EQ(m.merged_runs[0].seed, 5u);
  EXPECT_EQ(m.merged_runs[0].stream_seed, std::nullopt);
  EXPECT_EQ(m.merged_runs[1].seed, std::nullopt);
  EXPECT_EQ(m.merged_runs[1].stream_seed, 5u);

  const Finished twice = batch({"merge", "m", "s again", "--out", "twice"});
  EXPECT_EQ(twice.exit_code, 2);
  EXPECT_NE(twice.err.find("same seed 5 of the streams"), std::string::npos) << twice.err;
}

TEST_F(Record, MergeFitsOverTheRangeAskedOrTheRunsCommonRangeAndSaysWhich) {
  const auto fitted_over = [&](const std::string& run, const std::string& from,
                               const std::string& to) {
    const fs::path d = copy_of(run, run);
    replace_in_file(d / kSummaryFileName, "\"fit_from\": 4", "\"fit_from\": " + from);
    replace_in_file(d / kSummaryFileName, "\"fit_to\": 40", "\"fit_to\": " + to);
  };
  fitted_over("a", "4", "30");
  fitted_over("b", "10", "40");
  Finished f = batch({"merge", "a", "b", "--out", "m"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_NE(f.out.find("fitted over k = 10..30, the runs' common range (they were fitted over "
                       "4:30, 10:40)"),
            std::string::npos)
      << f.out;
  EXPECT_EQ(read_summary(dir_ / "m" / kSummaryFileName).exponents.range, (FitRange{10, 30}));

  f = batch({"merge", "a", "b", "--out", "m", "--fit-range", "2:20"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_NE(f.out.find("fitted over k = 2..20, given with --fit-range"), std::string::npos)
      << f.out;

  fs::remove_all(dir_ / "b");
  fitted_over("b", "31", "40");
  f = batch({"merge", "a", "b", "--out", "m2"});
  EXPECT_EQ(f.exit_code, 2);
  EXPECT_NE(f.err.find("fewer than two steps in common (4:30, 31:40): give the range with "
                       "--fit-range"),
            std::string::npos)
      << f.err;
}

// Options and arguments that name nothing or lie out of range are refused
// before anything is read or written, naming the option.
TEST_F(Record, HostileOptionsAreRefusedNamingTheOption) {
  copy_of("a", "a");
  copy_of("b", "b");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"fss", "a", "b", "--out", "f.csv", "--nu", "1e-300"}, "--nu: nu must lie in 0.5..5"},
      {{"fss", "a", "b", "--out", "f.csv", "--nu", "1e308"}, "--nu: nu must lie in 0.5..5"},
      {{"fss", "a", "b", "--out", "f.csv", "--nu", "0.4"}, "not 0.4"},
      {{"fss", "a", "b", "--out", "f.csv", "--nu", "6"}, "not 6"},
      {{"fss", "a", "b", "--out", ""}, "--out is empty"},
      {{"merge", "a", "b", "--out", ""}, "--out is empty"},
      {{"merge", "a", "", "--out", "m"}, "A directory named \"\""},
      {{"fss", "a", "", "--out", "f.csv"}, "A directory named \"\""},
      {{"verify", "a", ""}, "A directory named \"\""},
      {{"table", "a", "", "--out", "t.csv"}, "A directory named \"\""},
      {{"merge", "a", "b", "--out", "m", "--omega", ""}, "--omega: The correction exponent ''"},
      {{"merge", "a", "b", "--out", "m", "--fit-range", ""}, "--fit-range: The fit range ''"},
      {kSmallRun + std::vector<std::string>{"--out", "r", "--omega", ""}, "--omega"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += " '" + a + "'";
    SCOPED_TRACE(line);
    const Finished f = batch(c.args);
    EXPECT_EQ(f.exit_code, 2) << f.err;
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    for (const char* written : {"f.csv", "m", "t.csv", "r"})
      EXPECT_FALSE(fs::exists(dir_ / written)) << written;
  }
}

TEST_F(Record, NothingARunOrAMergeWroteIsOverwritten) {
  copy_of("a", "a");
  copy_of("b", "b");
  fs::create_directories(dir_ / "description only");
  write_file(dir_ / "description only" / "Descript.txt", "a run's");
  ASSERT_EQ(batch({"merge", "a", "b", "--out", "m"}).exit_code, 0);
  const struct {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } cases[] = {
      {"a merge into a run", {"merge", "a", "b", "--out", "a"}, 2, "holds a run"},
      {"a merge into a directory with a run's file",
       {"merge", "a", "b", "--out", "description only"},
       2,
       "holds files of a run (Descript.txt)"},
      {"a merge over an earlier merge", {"merge", "a", "b", "--out", "m"}, 0, ""},
      {"a table over a record", {"table", "a", "--out", "a/summary.json"}, 2, "choose another"},
      {"a table over a result file",
       {"table", "a", "--out", "m/Sdim_stats.csv"},
       2,
       "choose another"},
      {"a table over an image", {"table", "a", "--out", "elsewhere/All.bmp"}, 2, "choose another"},
      {"a table over a run's attempts file",
       {"table", "a", "--out", "a/attempts.csv"},
       2,
       "a file of the run or merge in a"},
      {"a table beside a run", {"table", "a", "--out", "a/table.csv"}, 0, ""},
      {"a run's attempts file over its record",
       {"--out", "a", "--attempts", "a/summary.json"},
       2,
       "--attempts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = read_file(dir_ / "a" / kSummaryFileName);
    const Finished f = batch(c.args);
    EXPECT_EQ(f.exit_code, c.exit_code) << f.err;
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    EXPECT_EQ(read_file(dir_ / "a" / kSummaryFileName), before);
    EXPECT_EQ(batch({"verify", "a", "m"}).exit_code, 0);
  }
}

// Whatever another user put where the companion writes, nothing is written
// through it: every writer (a run's files, the attempts file, a merge's
// files, the sweep table, the finite-size fit) meets a link, a FIFO, a device,
// a directory or a file where it writes, and either refuses with exit code 2
// naming the path, or writes files of its own there (or, for a directory
// standing at one of the files in its own directory, fails with exit code 3
// naming the file and leaves no record). A file outside the directory, which
// a link leads to, keeps its bytes.
TEST_F(Record, NothingIsWrittenThroughWhatStandsWhereTheCompanionWrites) {
  enum class Outcome { written, refused, failed };
  struct Writer {
    const char* name;
    std::vector<std::string> args;
    std::string file;  // the file aimed at, in the case's directory
    bool own_dir;      // the file lies in the --out directory (else an option names it)
  };
  const auto made = [](const char* run) { return (made_ / run).string(); };
  const Writer writers[] = {
      {"a run",
       kSmallRun + std::vector<std::string>{"--seed", "7", "--images", "final", "--out", "w"},
       "w/Sdim_av.dat", true},
      {"the attempts file",
       kSmallRun + std::vector<std::string>{"--seed", "7", "--images", "none", "--out", "w",
                                            "--attempts", "att.csv"},
       "att.csv", false},
      {"a merge", {"merge", made("a"), made("b"), "--out", "w"}, "w/Sdim_stats.csv", true},
      {"the sweep table", {"table", made("a"), "--out", "w.csv"}, "w.csv", false},
      {"the finite-size fit",
       {"fss", made("a"), made("L40"), made("L80"), "--out", "w.csv"},
       "w.csv",
       false},
  };
  struct Plant {
    const char* name;
    // Puts something at `place` (the file aimed at, or the --out directory);
    // false when it cannot be done here.
    std::function<bool(const fs::path& place, const fs::path& victims)> put;
    bool at_dir;      // aims at the --out directory, not the file
    Outcome own_dir;  // when the file lies in the --out directory
    Outcome named;    // when an option names the file, or for the directory
  };
  const Plant plants[] = {
      {"a link at the name the file was once written under",
       [](const fs::path& f, const fs::path& v) {
         fs::create_symlink(v / "victim", f.string() + ".part");
         return true;
       },
       false, Outcome::written, Outcome::written},
      {"a link at the file's name",
       [](const fs::path& f, const fs::path& v) {
         fs::create_symlink(v / "victim", f);
         return true;
       },
       false, Outcome::written, Outcome::refused},
      {"a FIFO at the file's name",
       [](const fs::path& f, const fs::path&) { return ::mkfifo(f.c_str(), 0666) == 0; }, false,
       Outcome::written, Outcome::refused},
      {"a device at the file's name",
       [](const fs::path& f, const fs::path&) {
         return ::geteuid() == 0 && ::mknod(f.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       false, Outcome::written, Outcome::refused},
      {"a directory at the file's name",
       [](const fs::path& f, const fs::path&) { return fs::create_directory(f); }, false,
       Outcome::failed, Outcome::refused},
      {"a file at the directory's name",
       [](const fs::path& d, const fs::path&) {
         write_file(d, "not a directory");
         return true;
       },
       true, Outcome::refused, Outcome::refused},
      {"a link at the directory's lock file",
       [](const fs::path& d, const fs::path& v) {
         fs::create_directory(d);
         fs::create_symlink(v / "victim", d / ".percsim.lock");
         return true;
       },
       true, Outcome::refused, Outcome::refused},
      {"a link to another directory at the directory's name",
       [](const fs::path& d, const fs::path& v) {
         fs::create_directory_symlink(v, d);
         return true;
       },
       true, Outcome::refused, Outcome::refused},
  };
  const auto digest = [](const fs::path& f) { return sha256_hex(read_file(f)); };
  const auto names_in = [](const fs::path& d) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(d))
      names.push_back(entry.path().filename().string());
    return names;
  };
  int k = 0;
  for (const Writer& w : writers) {
    for (const Plant& p : plants) {
      if (p.at_dir && !w.own_dir) continue;
      SCOPED_TRACE(std::string(w.name) + ", " + p.name);
      const fs::path here = dir_ / std::to_string(k++);
      const fs::path victims = dir_ / ("victims " + std::to_string(k));
      fs::create_directories(victims);
      write_file(victims / "victim", "another user's file\n");
      const std::string before = digest(victims / "victim");
      fs::create_directories(here);
      const fs::path file = here / w.file;
      const std::string place = p.at_dir ? "w" : w.file;
      if (w.own_dir && !p.at_dir) fs::create_directories(here / "w");
      if (!p.put(here / place, victims)) {
        std::cout << "skipped: " << w.name << ", " << p.name << " (cannot be made here)\n";
        continue;
      }
      const std::string planted = p.at_dir ? "" : fs::path(place + ".part").filename().string();
      const Finished f = run_child(PERCSIM_BATCH_EXE, w.args, here);

      EXPECT_EQ(digest(victims / "victim"), before);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(victims / "victim")));
      EXPECT_EQ(names_in(victims), std::vector<std::string>{"victim"});
      const Outcome expected = w.own_dir ? p.own_dir : p.named;
      switch (expected) {
        case Outcome::refused:
          EXPECT_EQ(f.exit_code, 2) << f.err;
          EXPECT_NE(f.err.find("\"" + place + "\""), std::string::npos) << f.err;
          break;
        case Outcome::failed:
          EXPECT_EQ(f.exit_code, 3) << f.err;
          EXPECT_NE(f.err.find(w.file), std::string::npos) << f.err;
          EXPECT_FALSE(fs::exists(here / "w" / kSummaryFileName));
          break;
        case Outcome::written:
          EXPECT_EQ(f.exit_code, 0) << f.err;
          EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
          if (w.own_dir) {
            const Finished verified = run_child(PERCSIM_BATCH_EXE, {"verify", "w"}, here);
            EXPECT_EQ(verified.exit_code, 0) << verified.err;
            for (const RecordedFile& r : read_summary(here / "w" / kSummaryFileName).files)
              EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(here / "w" / r.name))) << r.name;
          }
          break;
      }
      // No twin of a file stays behind (but the link planted as one).
      for (const fs::path& d : {here, here / "w"}) {
        if (!fs::is_directory(fs::symlink_status(d))) continue;
        std::vector<std::string> twins = twins_in(d);
        std::erase(twins, planted);
        EXPECT_EQ(twins, std::vector<std::string>{}) << d;
      }
    }
  }
}

}  // namespace
