// The command-line companion, run as a child process in a temporary directory:
// it makes the window's run (compared file for file with a run through the
// recording window), its exit codes, its messages, the attempts file and the
// progress line on a terminal.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ChildProcess.h"
#include "ShellFixture.h"
#include "base/Cp1251.h"
#include "batch/ProblemText.h"
#include "batch/ProgressLog.h"
#include "batch/TerminalWindow.h"
#include "results/ClustersFile.h"
#include "results/StepGrid.h"
#include "results/SummaryFile.h"
#include "runapi/EditParameters.h"
#include "shell/DescriptTexts.h"
#include "shell/RunTexts.h"
#include "shell/TypedRun.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t k; (k = text.find(end, start)) != std::string::npos; start = k + end.size())
    lines.push_back(text.substr(start, k - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The images in `dir`, by name.
std::vector<std::string> images_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".bmp") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> csv_fields(const std::string& line) {
  return split(line, ",");
}

// The companion's option of an edit ("--h_l" for h_l_Edit).
std::string option_for(Control edit) {
  return "--" + std::string(edit_parameter(edit)->option);
}

// Walks short enough for a run of a few seconds; the panels keep their
// defaults otherwise.
const std::vector<std::string> kShortWalks = {"--NaxN_Uzb", "10",          "--MaxN_kroku",
                                              "50",         "--MaxN_UsbS", "1"};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Batch : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The recording window starts as the companion does: no question about
    // the source lattice.
    w.checks[Control::BHM_CheckBox] = false;
  }

  // Runs the companion in the test's directory with the given standard input.
  // Standard error goes to a file: it is not a terminal. With LC_ALL=C the
  // numbers in the files are written with a point, as in the recording window.
  Finished run(const std::vector<std::string>& args, const std::string& input = "") {
    return run_child(PERCSIM_BATCH_EXE, args, dir_, input);
  }

  // Runs the companion with standard error on a pseudo-terminal and returns
  // what it wrote there.
  Finished run_on_terminal(const std::vector<std::string>& args) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    const std::string slave_name = ::ptsname(master);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(master);
      child_process::enter(dir_);
      child_process::redirect("/dev/null", STDIN_FILENO, O_RDONLY);
      child_process::redirect("/dev/null", STDOUT_FILENO, O_WRONLY);
      child_process::redirect(slave_name.c_str(), STDERR_FILENO, O_RDWR | O_NOCTTY);
      child_process::exec(PERCSIM_BATCH_EXE, args);
    }
    Finished f;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) {
        f.err.append(buf, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        break;  // EIO once the companion has closed the terminal
      }
    }
    ::close(master);
    f.exit_code = child_process::wait_for(pid);
    return f;
  }

  using Texts = std::vector<std::pair<Control, std::string>>;
};

TEST_F(Batch, TheDefaultsFinishAndWriteTheRunFilesIntoOut) {
  const Finished f = run({"--out", "runs/first"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_EQ(f.err, "") << "standard error is not a terminal: nothing but errors";
  const fs::path out = dir_ / "runs" / "first";
  for (const char* name :
       {"Descript.txt", "Sdim_av.dat", "kanc0.bmp", "Matrix.bmp", "MaxClust.bmp", "All.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
    EXPECT_FALSE(fs::exists(dir_ / name)) << name << " belongs into --out";
  }
  EXPECT_EQ(split(read_file(out / "Sdim_av.dat"), "\r\n").size(), 1000u) << "a line for every step";
}

// With a seed the companion's run is the recording window's run with the
// generator's clock standing at that millisecond: the same averages, images
// and report, and one attempts line for every attempt the run made.
TEST_F(Batch, ASeededRunIsTheWindowsRunWithThatClock) {
  const Texts typed = {{Control::h_l_Edit, "10"},     {Control::L0_Edit, "120"},
                       {Control::NaxN_UzbEdit, "20"}, {Control::MaxN_krokuEdit, "60"},
                       {Control::MaxN_UsbSEdit, "2"}, {Control::MaxN_Matrix_Edit, "2"}};
  std::vector<std::string> args = {"--seed", "4321",       "--out",
                                   "batch",  "--attempts", "attempts.csv"};
  for (const auto& [control, text] : typed)
    args = args + std::vector<std::string>{option_for(control), text};
  const Finished f = run(args);
  ASSERT_EQ(f.exit_code, 0) << f.err;

  clock_ms = 4321;
  for (const auto& [control, text] : typed) set(control, text);
  std::vector<AttemptRecord> records;
  form->on_attempt = [&](const AttemptRecord& r) { records.push_back(r); };
  confirm_all();
  form->Main_Processes_BattonClick();
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();

  const fs::path out = dir_ / "batch";
  for (const char* name : {"Sdim_av.dat", "Matrix.bmp", "MaxClust.bmp", "All.bmp", "kanc0.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_file(out / name), read_file(dir_ / name));
  }
  // The report without its start and end times.
  const std::vector<std::string> batch_report = split(read_file(out / "Descript.txt"), "\r\n");
  const std::vector<std::string> window_report = split(read_file(dir_ / "Descript.txt"), "\r\n");
  ASSERT_EQ(batch_report.size(), window_report.size());
  ASSERT_GT(batch_report.size(), 3u);
  EXPECT_TRUE(
      std::equal(batch_report.begin() + 1, batch_report.end() - 2, window_report.begin() + 1));

  // --attempts is named from the starting directory, not from --out.
  const std::vector<std::string> lines = split(read_file(dir_ / "attempts.csv"), "\n");
  ASSERT_EQ(lines.size(), records.size() + 1);
  EXPECT_EQ(
      lines[0],
      "N_Matrix,try_pKlast_build,agul_kol_sprob_Bclust,kol_act_adz,kol_adz_full,concentration,"
      "percolated,accepted,counted,verdict,check_verdict");
  for (std::size_t k = 0; k < records.size(); ++k) {
    SCOPED_TRACE("attempt " + std::to_string(k + 1));
    const AttemptRecord& r = records[k];
    const std::vector<std::string> v = csv_fields(lines[k + 1]);
    ASSERT_EQ(v.size(), 11u);
    EXPECT_EQ(v[0], std::to_string(r.N_Matrix));
    EXPECT_EQ(v[1], std::to_string(r.try_pKlast_build));
    EXPECT_EQ(v[2], std::to_string(k + 1));
    EXPECT_EQ(v[3], std::to_string(r.kol_act_adz));
    EXPECT_EQ(v[4], std::to_string(r.kol_adz_full));
    EXPECT_DOUBLE_EQ(std::stod(v[5]), static_cast<double>(r.kol_act_adz) / r.kol_adz_full);
    EXPECT_EQ(v[6], r.percolated ? "1" : "0");
    EXPECT_EQ(v[7], r.accepted ? "1" : "0");
    EXPECT_EQ(v[8], r.counted ? "1" : "0");
    EXPECT_EQ(v[9], r.verdict);
    EXPECT_EQ(v[10], r.check_verdict);
  }
}

TEST_F(Batch, TheSameSeedGivesTheSameFiles) {
  const std::vector<std::string> args =
      kShortWalks + std::vector<std::string>{"--h_l", "8", "--seed", "777"};
  ASSERT_EQ(run(args + std::vector<std::string>{"--out", "a", "--attempts", "a.csv"}).exit_code, 0);
  ASSERT_EQ(run(args + std::vector<std::string>{"--out", "b", "--attempts", "b.csv"}).exit_code, 0);
  for (const char* name : {"Sdim_av.dat", "Matrix.bmp", "MaxClust.bmp", "All.bmp"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_file(dir_ / "a" / name), read_file(dir_ / "b" / name));
  }
  EXPECT_GT(split(read_file(dir_ / "a.csv"), "\n").size(), 1u);
  EXPECT_EQ(read_file(dir_ / "a.csv"), read_file(dir_ / "b.csv"));
}

// Under the streams the seed names the whole run: the same --seed gives the
// same files, a run without one records the seed it drew, and that seed makes
// the run again. The specified generator keeps its seeds of a millisecond.
TEST_F(Batch, AStreamsRunIsMadeAgainFromItsSeed) {
  const std::vector<std::string> args =
      kShortWalks + std::vector<std::string>{"--h_l",        "8",
                                             "--generator",  "streams",
                                             "--local-time", "2026-12-18T01:00:00"};
  const auto made = [&](const std::string& out, std::optional<std::string> given) {
    std::vector<std::string> a =
        args + std::vector<std::string>{"--out", out, "--attempts", out + ".csv"};
    if (given) a = a + std::vector<std::string>{"--seed", *given};
    const Finished f = run(a);
    EXPECT_EQ(f.exit_code, 0) << f.err;
    return read_summary(dir_ / out / kSummaryFileName);
  };
  const auto same_run = [&](const RunSummary& x, const std::string& x_out, const RunSummary& y,
                            const std::string& y_out) {
    // Every file of the run, its images and Descript.txt among them.
    EXPECT_EQ(x.files, y.files);
    EXPECT_GT(x.files.size(), 5u);
    EXPECT_EQ(x.cluster_digests, y.cluster_digests);
    EXPECT_EQ(read_file(dir_ / (x_out + ".csv")), read_file(dir_ / (y_out + ".csv")));
  };
  const RunSummary a = made("a", "18446744073709551615");
  const RunSummary b = made("b", "18446744073709551615");
  EXPECT_EQ(a.generator, "streams");
  EXPECT_EQ(a.stream_seed, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(a.seed, std::nullopt);
  same_run(a, "a", b, "b");

  const RunSummary drawn = made("drawn", std::nullopt);
  ASSERT_TRUE(drawn.stream_seed.has_value());
  EXPECT_NE(drawn.cluster_digests, a.cluster_digests);
  const RunSummary again = made("again", std::to_string(*drawn.stream_seed));
  same_run(drawn, "drawn", again, "again");

  for (const std::vector<std::string>& beyond :
       {std::vector<std::string>{"--seed", "86400000"},
        std::vector<std::string>{"--seed", "86400000", "--generator", "specified", "--L0",
                                 "400"}}) {
    const Finished f = run(beyond);
    EXPECT_EQ(f.exit_code, 2);
    EXPECT_NE(f.err.find("--generator streams"), std::string::npos) << f.err;
  }
  EXPECT_EQ(run({"--seed", "18446744073709551616", "--generator", "streams"}).exit_code, 2);
}

// An entry a panel refuses ends the program with 2 and the companion's own
// message before the run has begun: in English, naming the options as typed,
// never a caption of the window or a field of the program.
TEST_F(Batch, ARefusedEntryExitsWithTwoAndAMessageNamingTheOptions) {
  const struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {"more holes than positions", {"--h_l", "10", "--H_c0", "999"}, "--H_c0 999 asks for 400"},
      {"too few free positions to span",
       {"--h_l", "10", "--H_c0", "905", "--H_c_max", "999"},
       "2 x 20 - 1 = 39"},
      {"a negative hole concentration",
       {"--h_l", "10", "--H_c0", "-5"},
       "--H_c0 -5 is outside 0.."},
      {"a lattice side of 0", {"--L0", "0"}, "--L0 0 is outside 1.."},
      {"a lattice too small for the centre square",
       {"--L0", "2"},
       "centre square of side 3 (the hole side + 2, 3 without holes) does not fit the lattice of "
       "side 2 (--L0 2, --h_l 0)"},
      {"negative clusters wanted",
       {"--kol_clustS_zad", "-1"},
       "--kol_clustS_zad -1 is outside 0.."},
      {"more clusters than a count holds",
       {"--MaxN_Matrix", "65535", "--kol_clustS_zad", "40000"},
       "--MaxN_Matrix 65535 x --kol_clustS_zad 40000 = 2621400000 clusters"},
      {"one attempt for a wanted cluster",
       {"--max_try_pKlast_build", "1"},
       "--max_try_pKlast_build 1 never finds"},
      {"check lines outside the lattice",
       {"--L0", "40", "--L_to_ChLine", "300"},
       "(--L_to_ChLine 300, --L_of_chL 10) reach outside the lattice of side 40"},
      {"check lines of no cell", {"--L_of_chL", "0"}, "--L_of_chL 0 is outside 1..65535"},
      {"a window below 0",
       {"--Xc", "30", "--dXc", "80"},
       "--Xc 30 --dXc 80 reaches down to -0.05,"},
      {"a window above 1", {"--Xc", "950", "--dXc", "80"}, "reaches up to 1.03,"},
      {"a reversed window", {"--dXc", "-80"}, "lower bound 0.73 lies above its upper bound 0.57"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished f = run(c.args + std::vector<std::string>{"--out", "refused"});
    EXPECT_EQ(f.exit_code, 2);
    EXPECT_NE(f.err.find(c.says), std::string::npos) << f.err;
    EXPECT_EQ(f.err.find_first_of("\xD0\xD1"), std::string::npos) << "Cyrillic: " << f.err;
    EXPECT_EQ(f.err.find("Edit"), std::string::npos) << f.err;
    EXPECT_FALSE(fs::exists(dir_ / "refused" / "Descript.txt")) << "the run must not have begun";
  }
}

TEST_F(Batch, CommandLine) {
  const struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    const char* on_stdout;  // a text the standard output holds
  } cases[] = {
      {"help", {"--help"}, 0, "--max_try_pKlast_build"},
      {"version", {"--version"}, 0, "percsim-batch "},
      {"an unknown option", {"--L1", "5"}, 2, ""},
      {"an argument without an option", {"200"}, 2, ""},
      {"a seed beyond the last millisecond of the day", {"--seed", "86400000"}, 2, ""},
      {"a seed that is not a number", {"--seed", "x"}, 2, ""},
      {"an option of a run before merge", {"--h_l", "4", "merge", ".", "--out", "m"}, 2, ""},
      {"merge without runs", {"merge", "--out", "m"}, 2, ""},
      {"table without its file", {"table", "."}, 2, ""},
      {"a fit range of one number", {"--fit-range", "5"}, 2, ""},
      {"a fit range backwards", {"--fit-range", "9:3"}, 2, ""},
      {"images that are not a choice", {"--images", "some"}, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished f = run(c.args);
    EXPECT_EQ(f.exit_code, c.exit_code) << f.err;
    EXPECT_NE(f.out.find(c.on_stdout), std::string::npos) << f.out;
    if (c.exit_code != 0) {
      EXPECT_NE(f.err, "");
    }
    EXPECT_FALSE(fs::exists(dir_ / "Descript.txt"));
  }
}

// The images kept, the fit range and the closing paragraph; the result files
// are written whatever images are kept.
TEST_F(Batch, ImagesFitRangeAndTheClosingParagraph) {
  const std::vector<std::string> small = {
      "--seed",       "4242", "--L0",       "60", "--MaxN_UsbS", "2", "--NaxN_Uzb",       "10",
      "--MaxN_kroku", "40",   "--d_krok_i", "2",  "--d_krok_j",  "2", "--kol_clustS_zad", "2"};

  std::vector<std::string> args = small;
  for (const char* a :
       {"--out", "final", "--images", "final", "--fit-range", "4:30", "--omega", "0.3"})
    args.push_back(a);
  const Finished f = run(args);
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_EQ(images_in(dir_ / "final"),
            (std::vector<std::string>{"All.bmp", "Matrix.bmp", "MaxClust.bmp"}));
  const RunSummary s = read_summary(dir_ / "final" / kSummaryFileName);
  EXPECT_EQ(s.seed, 4242u);
  EXPECT_EQ(s.clock, "standing");
  EXPECT_EQ(s.exponents.range, (FitRange{4, 30}));
  EXPECT_EQ(s.counts.walks, 40u);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "final" / kClustersFileName));
  ASSERT_TRUE(s.systematics.drift && s.systematics.extrapolation);
  EXPECT_EQ(s.systematics.drift->range, (FitRange{4, 30}));
  EXPECT_EQ(s.systematics.extrapolation->d_w.omega, 0.3);
  EXPECT_EQ(s.systematics.samples, 2u);
  // Without holes every source lattice is the full lattice: each attempt is a
  // sample of its own.
  EXPECT_TRUE(s.threshold.lattices.empty());
  EXPECT_EQ(s.threshold.samples, s.threshold.concentration.n);
  EXPECT_TRUE(s.threshold.concentration.se);
  // One paragraph: the threshold and both exponents with their errors, the
  // drift over the range, the extrapolation and the warning of two clusters.
  EXPECT_EQ(split(f.out, "\n").size(), 1u) << f.out;
  for (const char* part : {"The run finished", "Threshold: ", "d_s = ", "d_w = ", " (stat) ± ",
                           " (drift over k = 4..30)", "jackknife over 2 clusters",
                           "k^-0.3 over the local exponents", "Warning: only 2 clusters"})
    EXPECT_NE(f.out.find(part), std::string::npos) << part << " in " << f.out;

  args = small;
  for (const char* a : {"--out", "none", "--images", "none"}) args.push_back(a);
  ASSERT_EQ(run(args).exit_code, 0);
  EXPECT_EQ(images_in(dir_ / "none"), std::vector<std::string>{});
  EXPECT_EQ(read_file(dir_ / "none" / "Sdim_av.dat"), read_file(dir_ / "final" / "Sdim_av.dat"));
  std::vector<std::string> listed;
  for (const RecordedFile& file : read_summary(dir_ / "none" / kSummaryFileName).files)
    listed.push_back(file.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"Descript.txt", "Sdim_av.dat", "Sdim_clusters.csv",
                                              "Sdim_slopes.csv", "Sdim_stats.csv"}));
}

// What the help says an edit's option takes: "--L0 INT:[1..4096]=200" gives
// the kind of number, its range and the text the window shows at start.
struct OptionHelp {
  std::string kind;
  std::int64_t least = 0;
  std::int64_t most = 0;
  std::optional<std::string> initial;
};

std::optional<OptionHelp> option_help(const std::string& help, const std::string& option) {
  const std::size_t at = help.find("  " + option + " ");
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + option.size() + 3;
  const std::string token = help.substr(from, help.find_first_of(" \n", from) - from);
  const std::size_t colon = token.find(":[");
  const std::size_t dots = token.find("..", colon);
  const std::size_t close = token.find(']', dots);
  if (colon == std::string::npos || dots == std::string::npos || close == std::string::npos)
    return std::nullopt;
  OptionHelp h{token.substr(0, colon), std::stoll(token.substr(colon + 2, dots - colon - 2)),
               std::stoll(token.substr(dots + 2, close - dots - 2)), std::nullopt};
  if (close + 1 < token.size()) {
    if (token[close + 1] != '=') return std::nullopt;
    h.initial = token.substr(close + 2);
  }
  return h;
}

TEST_F(Batch, HelpShowsWhatEachEditTakesAndTheWindowsInitialText) {
  const Finished f = run({"--help"});
  for (const auto& [control, text] : w.texts) {
    SCOPED_TRACE(control_name(control));
    const std::optional<OptionHelp> h = option_help(f.out, option_for(control));
    ASSERT_TRUE(h) << f.out;
    EXPECT_TRUE(h->kind == "INT" || h->kind == "REAL") << h->kind;
    EXPECT_LT(h->least, h->most);
    // The check-line edits default to what the lattice-size panel proposes.
    const bool proposed =
        control == Control::L_to_ChLineEdit || control == Control::L_of_chLineEdit;
    EXPECT_EQ(h->initial, proposed ? std::nullopt : std::optional<std::string>(text));
  }
  for (const char* shown : {"--L0 INT:[1..4096]=200 ", "--Xc REAL:[-1000000..1000000]=650\n",
                            "--MaxN_kroku INT:[0..10000000]=1000\n"})
    EXPECT_NE(f.out.find(shown), std::string::npos) << shown;
}

// The range the help gives is the one the panels take: just outside it, on
// either side, the entry is refused naming that bound.
TEST_F(Batch, TheHelpsRangesAreThoseThePanelsTake) {
  const std::string help = run({"--help"}).out;
  for (const EditParameter& e : kEditParameters) {
    const std::string option = "--" + std::string(e.option);
    const std::optional<OptionHelp> h = option_help(help, option);
    ASSERT_TRUE(h) << option;
    for (const bool above : {false, true}) {
      const std::string value = std::to_string(above ? h->most + 1 : h->least - 1);
      SCOPED_TRACE(option + " " + value);
      // The holes panel reads its edits only when there are holes; a run
      // that was not refused makes no walk.
      std::vector<std::string> args = {option, value};
      for (const auto& [other, text] : {std::pair{"--h_l", "10"}, std::pair{"--MaxN_UsbS", "0"}})
        if (option != other) args = args + std::vector<std::string>{other, text};
      const Finished f = run(args);
      EXPECT_EQ(f.exit_code, 2);
      EXPECT_NE(f.err.find(option + " " + value + " is outside "), std::string::npos) << f.err;
      const std::string bound =
          above ? ".." + std::to_string(h->most) + "." : " " + std::to_string(h->least) + "..";
      EXPECT_NE(f.err.find(bound), std::string::npos) << f.err;
    }
  }
}

// Beyond the window: --L0 taken as given up to 4096 (the window cuts it to
// 300), recorded as made; a lattice larger than the window's drawing saves
// images only when asked, and the record says why there are none.
TEST_F(Batch, LatticesBeyondTheWindowAreMadeAsGiven) {
  const std::vector<std::string> no_walks = {"--MaxN_UsbS", "0", "--seed", "1234"};
  const auto value = [](const RunSummary& s, const std::string& name) -> std::int64_t {
    for (const auto& [n, v] : s.values)
      if (n == name && std::holds_alternative<std::int64_t>(v)) return std::get<std::int64_t>(v);
    ADD_FAILURE() << "no value " << name;
    return -1;
  };

  {
    SCOPED_TRACE("--L0 1000, images by default");
    const Finished f = run(no_walks + std::vector<std::string>{"--L0", "1000", "--out", "big"});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const RunSummary s = read_summary(dir_ / "big" / kSummaryFileName);
    EXPECT_EQ(value(s, "L"), 1000);
    EXPECT_EQ(value(s, "kol_adz_full"), 1000000);
    EXPECT_EQ(s.outcome, "finished");
    EXPECT_NE(s.images_not_drawn.find("1000 x 1000"), std::string::npos) << s.images_not_drawn;
    EXPECT_NE(s.images_not_drawn.find("--images"), std::string::npos) << s.images_not_drawn;
    EXPECT_EQ(images_in(dir_ / "big"), std::vector<std::string>{});
    // The description says what goes beyond the window: the generator with
    // its seed, and the steps recorded.
    const std::string descript = read_file(dir_ / "big" / "Descript.txt");
    EXPECT_NE(descript.find("   = 1000\r\n"), std::string::npos);
    EXPECT_NE(descript.find(" = streams,  " + utf8_to_cp1251("зерне") + " = 1234\r\n"),
              std::string::npos);
    EXPECT_NE(descript.find(" = " + utf8_to_cp1251("кожны крок") + " 1..1000\r\n"),
              std::string::npos);
  }
  {
    SCOPED_TRACE("--L0 1000 --images final: one pixel an element");
    const Finished f = run(
        no_walks + std::vector<std::string>{"--L0", "1000", "--images", "final", "--out", "drawn"});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    EXPECT_EQ(images_in(dir_ / "drawn"),
              (std::vector<std::string>{"All.bmp", "Matrix.bmp", "MaxClust.bmp"}));
    const Bmp matrix = read_bmp(dir_ / "drawn" / "Matrix.bmp");
    EXPECT_EQ(matrix.width(), 1001);
    EXPECT_EQ(matrix.height(), 1001);
    EXPECT_EQ(read_summary(dir_ / "drawn" / kSummaryFileName).images_not_drawn, "");
  }
  {
    SCOPED_TRACE("--L0 350 is not cut");
    const Finished f =
        run(no_walks + std::vector<std::string>{"--L0", "350", "--images", "none", "--out", "350"});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    EXPECT_EQ(value(read_summary(dir_ / "350" / kSummaryFileName), "L"), 350);
  }
  {
    SCOPED_TRACE("--L0 4096 without holes");
    const Finished f = run(
        no_walks + std::vector<std::string>{"--L0", "4096", "--images", "none", "--out", "4096"});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const RunSummary s = read_summary(dir_ / "4096" / kSummaryFileName);
    EXPECT_EQ(value(s, "L"), 4096);
    EXPECT_EQ(value(s, "kol_adz_full"), 4096 * 4096);
    EXPECT_EQ(s.outcome, "finished");
    EXPECT_GE(s.counts.attempts, 1u);
  }
  {
    SCOPED_TRACE("--L0 2048 with holes: more than a 16-bit count of them");
    const Finished f = run(
        no_walks + std::vector<std::string>{
                       "--L0", "2048", "--h_l", "2", "--H_c0", "200", "--H_c_max", "300", "--dXc",
                       "340", "--max_try_pKlast_build", "3", "--images", "none", "--out", "2048"});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const RunSummary s = read_summary(dir_ / "2048" / kSummaryFileName);
    EXPECT_EQ(value(s, "L"), 2048);
    EXPECT_EQ(value(s, "kol_hole_pos"), 1024 * 1024);
    EXPECT_GT(value(s, "kol_hole"), 65535);
    EXPECT_EQ(s.outcome, "finished");
    EXPECT_EQ(s.counts.source_lattices, 1u);
  }
  {
    SCOPED_TRACE("--L0 4097 is refused, never cut");
    const Finished f = run({"--L0", "4097", "--out", "refused"});
    EXPECT_EQ(f.exit_code, 2);
    EXPECT_NE(f.err.find("--L0"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("4096"), std::string::npos) << f.err;
    EXPECT_FALSE(fs::exists(dir_ / "refused" / "Descript.txt"));
  }
  const Finished help = run({"--help"});
  EXPECT_NE(help.out.find("up to 4096"), std::string::npos) << help.out;
}

// Beyond the window: walks of more than 65535 steps, recorded at the steps of
// their grid. Every result file names the grid's steps, in order, and the runs
// verify and pool like any other.
TEST_F(Batch, WalksBeyondTheWindowAreRecordedOnTheStepGrid) {
  const StepGrid grid = StepGrid::for_walk(65536);
  ASSERT_FALSE(grid.every_step());
  const std::vector<std::string> long_walks = {"--L0",       "150", "--MaxN_kroku", "65536",
                                               "--NaxN_Uzb", "2",   "--MaxN_UsbS",  "2",
                                               "--images",   "none"};
  // The first column of every line after `skip` header lines.
  const auto first_column = [](const fs::path& file, std::size_t skip) {
    std::vector<std::size_t> ks;
    std::istringstream in(read_file(file));
    std::string line;
    for (std::size_t n = 0; std::getline(in, line); ++n)
      if (n >= skip) ks.push_back(std::stoul(line.substr(0, line.find_first_of(" ,"))));
    return ks;
  };
  for (const char* given : {"5", "6"}) {
    SCOPED_TRACE(std::string("--seed ") + given);
    const Finished f = run(long_walks + std::vector<std::string>{"--seed", given, "--out", given});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    const fs::path out = dir_ / given;
    EXPECT_EQ(first_column(out / "Sdim_av.dat", 0), grid.steps());
    EXPECT_EQ(first_column(out / "Sdim_stats.csv", 1), grid.steps());
    const ClusterWalkStats walks =
        read_clusters_csv(out / kClustersFileName, fs::file_size(out / kClustersFileName));
    EXPECT_EQ(walks.recorded(), grid);
    const RunSummary s = read_summary(out / kSummaryFileName);
    EXPECT_EQ(s.counts.walks, 4u);
    EXPECT_EQ(s.counts.steps, 4u * 65536);
    const std::string grid_line =
        " = " + utf8_to_cp1251("кожны крок") + " 1..1000, " + utf8_to_cp1251("потым") + " " +
        std::to_string(grid.size() - 1000) + " " + utf8_to_cp1251("крокау\" да") + " 65536\r\n";
    EXPECT_NE(read_file(out / "Descript.txt").find(grid_line), std::string::npos);
    const Finished verified = run({"verify", "--finished", given});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
  }
  const Finished merged = run({"merge", "5", "6", "--out", "pooled"});
  ASSERT_EQ(merged.exit_code, 0) << merged.err;
  EXPECT_EQ(first_column(dir_ / "pooled" / "Sdim_stats.csv", 1), grid.steps());
  const Finished verified = run({"verify", "pooled"});
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
  const Finished help = run({"--help"});
  EXPECT_NE(help.out.find("0..10000000"), std::string::npos) << help.out;
}

TEST_F(Batch, TheCheckLinesFollowTheLatticeUnlessGiven) {
  const struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* line;  // the check-line part of the report
  } cases[] = {
      {"proposed for L = 200", {}, "_75_   дау\"жыня_ 50_"},
      {"proposed for L = 120", {"--L0", "120"}, "_45_   дау\"жыня_ 30_"},
      {"given", {"--L_to_ChLine", "60", "--L_of_chL", "20"}, "_60_   дау\"жыня_ 20_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No source lattice: only the report is written (it needs holes, or the
    // lattice would have no elements before the first source lattice).
    const Finished f = run(c.args + std::vector<std::string>{"--h_l", "10", "--MaxN_Matrix", "0",
                                                             "--MaxN_kroku", "2"});
    ASSERT_EQ(f.exit_code, 0) << f.err;
    EXPECT_NE(read_file(dir_ / "Descript.txt").find(utf8_to_cp1251(c.line)), std::string::npos);
  }
}

TEST_F(Batch, TheBuildLimitHaltsWithOneAndTheWindowsMessage) {
  // A limit of 0 ends the run after its first placement, whatever that
  // placement's verdict.
  const Finished f = run(
      {"--h_l", "10", "--H_c0", "350", "--max_try_BhM_build", "0", "--attempts", "attempts.csv"});
  EXPECT_EQ(f.exit_code, 1);
  EXPECT_EQ(f.err,
            std::string(run_text::kHaltBeforeNumber) + "0" + run_text::kHaltAfterNumber + "\n");
  EXPECT_TRUE(fs::exists(dir_ / "Descript.txt"));
  EXPECT_FALSE(fs::exists(dir_ / "Sdim_av.dat"));
  EXPECT_EQ(split(read_file(dir_ / "attempts.csv"), "\n").size(), 1u) << "the header only";
}

// The question is asked on the terminal; a closed input answers No.
TEST_F(Batch, TheSourceLatticeQuestion) {
  const struct Case {
    const char* name;
    const char* input;
    int exit_code;
    int questions;
  } cases[] = {
      {"yes", "y\n", 0, 1},
      {"yes after an answer that is neither", "maybe\nyes\n", 0, 2},
      {"no, then a closed input", "n\n", 1, 2},
      {"a closed input", "", 1, 2},
  };
  const std::string question = std::string(run_text::kSourceLatticeQuestion) + " (y/n) ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished f = run(kShortWalks + std::vector<std::string>{"--ask-source-lattice", "--L0",
                                                                  "60", "--max_try_BhM_build", "1"},
                           c.input);
    EXPECT_EQ(f.exit_code, c.exit_code) << f.err;
    std::size_t asked = 0;
    for (std::size_t at = 0; (at = f.err.find(question, at)) != std::string::npos;
         at += question.size())
      ++asked;
    EXPECT_EQ(asked, static_cast<std::size_t>(c.questions)) << f.err;
  }
}

TEST_F(Batch, AnErrorInTheRunExitsWithThree) {  // and a stop on request with four
  // A directory where the run description is to be created.
  fs::create_directories(dir_ / "Descript.txt");
  const Finished f = run({"--MaxN_Matrix", "0", "--h_l", "10", "--MaxN_kroku", "2"});
  EXPECT_EQ(f.exit_code, 3);
  EXPECT_NE(f.err.find("Descript.txt"), std::string::npos) << f.err;
}

TEST_F(Batch, AnOutThatCannotBeMadeIsRefused) {
  write_file(dir_ / "taken", "a file, not a directory");
  const Finished f = run({"--out", "taken/run"});
  EXPECT_EQ(f.exit_code, 2);
  EXPECT_NE(f.err, "");
}

TEST_F(Batch, ProgressLineOnATerminal) {
  const Finished f = run_on_terminal(kShortWalks + std::vector<std::string>{"--L0", "60"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_NE(f.err.find(" %  source lattice "), std::string::npos) << f.err;
  // Redrawn on a timer, with the time the run has taken.
  EXPECT_NE(f.err.find("  0:00:0"), std::string::npos) << f.err;
  // The line is removed when the run is over.
  const std::string erase = "\r\x1b[K";
  ASSERT_GE(f.err.size(), erase.size());
  EXPECT_EQ(f.err.substr(f.err.size() - erase.size()), erase);
}

// Where standard error is no terminal, the progress comes as whole lines at
// the interval asked for, and nothing else the run writes changes with them.
// The pauses between pictures make the run last seconds on any machine.
TEST_F(Batch, ProgressLogWhereNoTerminalIs) {
  const std::vector<std::string> args =
      kShortWalks + std::vector<std::string>{"--L0", "60", "--seed", "7", "--pause"};
  const Finished logged =
      run(args + std::vector<std::string>{"--progress-every", "1", "--out", "a"});
  ASSERT_EQ(logged.exit_code, 0) << logged.err;
  const std::vector<std::string> lines = split(logged.err, "\n");
  ASSERT_GE(lines.size(), 2u) << logged.err;
  EXPECT_EQ(logged.err.back(), '\n');
  long last_second = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    // "progress: clusters D of 1, walks W, elapsed H:MM:SS, remaining ..."
    ASSERT_EQ(line.rfind("progress: clusters ", 0), 0u);
    ASSERT_NE(line.find(" of 1, walks "), std::string::npos);
    const std::size_t at = line.find(", elapsed 0:00:");
    ASSERT_NE(at, std::string::npos);
    const long second = std::stol(line.substr(at + 15, 2));
    EXPECT_GT(second, last_second) << "one line a second at most, never two at once";
    last_second = second;
    const bool none_yet = line.rfind("progress: clusters 0 ", 0) == 0;
    EXPECT_EQ(line.substr(line.find(", remaining ")),
              none_yet ? ", remaining unknown" : ", remaining 0:00:00");
  }
  const Finished quiet =
      run(args + std::vector<std::string>{"--progress-every", "0", "--out", "b"});
  ASSERT_EQ(quiet.exit_code, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, logged.out);
  EXPECT_EQ(read_file(dir_ / "b" / "Sdim_av.dat"), read_file(dir_ / "a" / "Sdim_av.dat"));
  EXPECT_EQ(read_file(dir_ / "b" / "Sdim_clusters.csv"),
            read_file(dir_ / "a" / "Sdim_clusters.csv"));
}

// The log's lines from counts and times alone.
TEST(ProgressLog, TheLineSaysHowFarAndHowLongStill) {
  using std::chrono::seconds;
  const struct Case {
    const char* name;
    seconds elapsed;
    std::int64_t done;
    std::optional<std::int64_t> asked;
    const char* line;
  } cases[] = {
      {"before the first cluster", seconds(60), 0, 10,
       "progress: clusters 0 of 10, walks 5, elapsed 0:01:00, remaining unknown"},
      {"at the clusters' rate", seconds(60), 3, 10,
       "progress: clusters 3 of 10, walks 5, elapsed 0:01:00, remaining 0:02:20"},
      {"rounded to the second", seconds(10), 3, 4,
       "progress: clusters 3 of 4, walks 5, elapsed 0:00:10, remaining 0:00:03"},
      {"hours", seconds(3725), 1, 3,
       "progress: clusters 1 of 3, walks 5, elapsed 1:02:05, remaining 2:04:10"},
      {"all done", seconds(90), 4, 4,
       "progress: clusters 4 of 4, walks 5, elapsed 0:01:30, remaining 0:00:00"},
      {"none asked", seconds(90), 0, 0,
       "progress: clusters 0 of 0, walks 5, elapsed 0:01:30, remaining 0:00:00"},
      {"the gauge not shown yet", seconds(90), 0, std::nullopt,
       "progress: clusters 0 of ?, walks 5, elapsed 0:01:30, remaining unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(progress_log_line(c.elapsed, c.done, c.asked, 5), c.line);
  }
}

TEST(ProgressLog, ALineIsDueOnceAnIntervalAndNeverWithZero) {
  using std::chrono::seconds;
  const ProgressLog::TimePoint start{seconds(1000)};
  RunProgress p;
  p.gauge = Gauge{5, 2};
  p.gauge_shown = true;
  p.walks_done = 40;
  ProgressLog log(seconds(60), start);
  EXPECT_FALSE(log.line_at(start, p));
  EXPECT_FALSE(log.line_at(start + seconds(59), p));
  EXPECT_EQ(log.line_at(start + seconds(60), p),
            "progress: clusters 2 of 5, walks 40, elapsed 0:01:00, remaining 0:01:30");
  EXPECT_FALSE(log.line_at(start + seconds(61), p)) << "one line an interval";
  // A call long overdue writes one line and keeps to the intervals' grid.
  EXPECT_TRUE(log.line_at(start + seconds(250), p));
  EXPECT_EQ(log.next_due(), start + seconds(300));
  EXPECT_FALSE(log.line_at(start + seconds(299), p));

  ProgressLog off(seconds(0), start);
  EXPECT_FALSE(off.enabled());
  for (const int s : {0, 1, 3600}) EXPECT_FALSE(off.line_at(start + seconds(s), p));
}

}  // namespace

// ---- Stopping the companion, and what it refuses before a run ----

namespace {

// A companion started in the background in the working directory `dir`, its
// standard streams in files there (standard input from a pipe kept open, or
// closed error output).
class Background {
 public:
  // With `own_group` the companion leads a process group of its own, as a
  // program started by `timeout` or a batch system does.
  Background(const std::vector<std::string>& args, const fs::path& dir, bool close_errors = false,
             bool own_group = false)
      : dir_(dir) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      if (own_group) ::setpgid(0, 0);
      // As a shell starts a job in the foreground: the stop signals by their
      // default action and not blocked, whatever the test was started with.
      sigset_t stops;
      sigemptyset(&stops);
      for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        ::signal(number, SIG_DFL);
        sigaddset(&stops, number);
      }
      ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
      child_process::enter(dir);
      ::dup2(pipe_fds[0], STDIN_FILENO);
      ::close(pipe_fds[0]);
      ::close(pipe_fds[1]);
      child_process::redirect((dir / "stdout.txt").c_str(), STDOUT_FILENO,
                              O_WRONLY | O_CREAT | O_TRUNC);
      if (close_errors) {
        ::close(STDERR_FILENO);
      } else {
        child_process::redirect((dir / "stderr.txt").c_str(), STDERR_FILENO,
                                O_WRONLY | O_CREAT | O_TRUNC);
      }
      child_process::exec(PERCSIM_BATCH_EXE, args);
    }
    ::close(pipe_fds[0]);
    input_ = pipe_fds[1];
  }
  ~Background() {
    if (pid_ > 0 && exit_code_ == kRunning) {
      ::kill(pid_, SIGKILL);
      child_process::wait_for(pid_);
    }
    if (input_ >= 0) ::close(input_);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  void signal(int number) const { ::kill(pid_, number); }
  // Whether the child runs the companion already, that is whether its exec
  // is done (the system may still be loading it).
  bool executed() const {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid_) + "/exe", error) ==
           fs::path(PERCSIM_BATCH_EXE);
  }
  // The signal to the companion's process group and to the companion, at
  // once, as `timeout` sends it.
  void signal_group_and_process(int number) const {
    ::kill(-pid_, number);
    ::kill(pid_, number);
  }
  // Whether the companion blocks the stop signals, that is whether its
  // watcher is in place (the mask of /proc/PID/status, bit n - 1 for signal n).
  bool watching_signals() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigBlk:", 0) == 0) {
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1) & 1) != 0 && (mask >> (SIGHUP - 1) & 1) != 0;
      }
    return false;
  }
  // The exit code, or kRunning when the companion has not ended within `limit`.
  int wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (exit_code_ == kRunning && std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    return exit_code_;
  }
  std::string errors() const { return read_file(dir_ / "stderr.txt"); }

  static constexpr int kRunning = 1000;

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  int input_ = -1;
  int exit_code_ = kRunning;
};

// A run of many clusters: minutes unless stopped.
const std::vector<std::string> kLongRun = {"--MaxN_Matrix", "100",          "--kol_clustS_zad",
                                           "100",           "--MaxN_kroku", "300"};

TEST_F(Batch, SigintStopsTheRunWhichWritesItsFilesAndExitsWithFour) {
  Background companion(kLongRun + std::vector<std::string>{"--out", "long"}, dir_);
  // Signalled once the run has begun its description, which it then ends.
  const auto begun = std::chrono::steady_clock::now();
  while (!fs::exists(dir_ / "long" / "Descript.txt") &&
         std::chrono::steady_clock::now() - begun < std::chrono::seconds(30))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(companion.wait(std::chrono::milliseconds(0)), Background::kRunning)
      << companion.errors();
  const auto signalled = std::chrono::steady_clock::now();
  companion.signal(SIGINT);
  // It ends at its next activation or walk step, well within a second on an
  // idle machine; the limit here only keeps a hang from passing.
  EXPECT_EQ(companion.wait(std::chrono::seconds(10)), 4) << companion.errors();
  std::cout << "ended "
            << std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - signalled)
                   .count()
            << " ms after SIGINT\n";
  EXPECT_EQ(companion.errors(), "");
  EXPECT_GE(split(read_file(dir_ / "long" / "Descript.txt"), "\r\n").size(), 26u);
  EXPECT_EQ(split(read_file(dir_ / "long" / "Sdim_av.dat"), "\r\n").size(), 300u);
  EXPECT_EQ(twins_in(dir_ / "long"), std::vector<std::string>{});
}

TEST_F(Batch, ASignalToTheProcessAndItsGroupStopsTheRunOnceAtAnyMoment) {
  // As `timeout` stops a program: the same signal to its process group and to
  // the process, microseconds apart, from the moment its watcher is in place
  // (before the command line is read) to the middle of the walks. Every run
  // ends with code 4 and files its record vouches for.
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer blocks every signal around the threads it starts, so the
  // signal mask cannot tell when the watcher is in place.
  GTEST_SKIP() << "the signal mask shows no watcher under ThreadSanitizer";
#endif
  const int delays_ms[] = {0, 0, 1, 2, 3, 5, 8, 12, 20, 30, 50, 80, 120, 200, 300, 500, 800};
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  int k = 0;
  for (const int delay : delays_ms) {
    const int number = signals[k % 3];
    const std::string out = "stop-" + std::to_string(k++);
    SCOPED_TRACE(out + ": signal " + std::to_string(number) + " after " + std::to_string(delay) +
                 " ms");
    Background companion(
        kLongRun + std::vector<std::string>{"--out", out, "--attempts", out + "/attempts.csv"},
        dir_, false, true);
    for (int wait = 0; wait < 1000 && !companion.watching_signals(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(companion.watching_signals());
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    companion.signal_group_and_process(number);
    ASSERT_EQ(companion.wait(std::chrono::seconds(30)), 4) << companion.errors();
    EXPECT_EQ(companion.errors(), "");
    const Finished verified = run({"verify", out});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
    EXPECT_NE(verified.out.find("a stopped run"), std::string::npos) << verified.out;
    EXPECT_EQ(twins_in(dir_ / out), std::vector<std::string>{});
  }
}

// One directory, one writer: a run or a merge given the directory another
// run is writing into is refused before it writes anything, and the
// directory is free again however the first run ended (a SIGKILL too).
TEST_F(Batch, ASecondCompanionOnTheSameOutIsRefusedWhileTheFirstWrites) {
  for (const int ending : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(ending == SIGINT ? "the first run stopped" : "the first run killed");
    fs::remove_all(dir_ / "shared");
    Background first(kLongRun + std::vector<std::string>{"--out", "shared"}, dir_);
    // Its run description is written when the run begins.
    for (int k = 0; k < 1000 && !fs::exists(dir_ / "shared" / "Descript.txt"); ++k)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir_ / "shared" / "Descript.txt")) << first.errors();
    for (const std::vector<std::string>& second :
         {kShortWalks + std::vector<std::string>{"--out", "shared"},
          std::vector<std::string>{"merge", "x", "y", "--out", "shared"}}) {
      SCOPED_TRACE(second.front());
      const Finished f = run(second);
      EXPECT_EQ(f.exit_code, 2) << f.err;
      EXPECT_NE(f.err.find("another run is writing into shared"), std::string::npos) << f.err;
    }
    ASSERT_EQ(first.wait(std::chrono::milliseconds(0)), Background::kRunning) << first.errors();
    first.signal(ending);
    EXPECT_EQ(first.wait(std::chrono::seconds(30)), ending == SIGINT ? 4 : -SIGKILL);

    const Finished next = run(kShortWalks + std::vector<std::string>{"--out", "shared"});
    ASSERT_EQ(next.exit_code, 0) << next.err;
    const Finished verified = run({"verify", "--finished", "shared"});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
    // The lock file stays, and is no file of the run; what the killed run
    // left half written is gone.
    EXPECT_TRUE(fs::is_regular_file(dir_ / "shared" / ".percsim.lock"));
    for (const RecordedFile& r : read_summary(dir_ / "shared" / kSummaryFileName).files)
      EXPECT_NE(r.name, ".percsim.lock");
    EXPECT_EQ(twins_in(dir_ / "shared"), std::vector<std::string>{});
  }
}

TEST_F(Batch, ASignalAsItStartsStopsTheRunOrEndsItBeforeItsCodeBegan) {
  // Signalled the moment it is started, with no wait, or the moment its exec
  // is seen done: the signal comes while the child is still the test's, while
  // the system loads the program, or once the program's own code has begun,
  // which holds the signals back from its first instruction. Then it stops
  // the run, which ends with code 4 and a record that vouches for its files;
  // before, it ends the program as it ends any, with nothing written and
  // nothing said. Never a run that goes on, another exit code, a message or a
  // cut file.
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  int stopped = 0;
  int ended_before = 0;
  for (int k = 0; k < 50; ++k) {
    const int number = signals[k % 3];
    const bool after_exec = k % 2 == 1;
    const std::string out = "early-" + std::to_string(k);
    SCOPED_TRACE(out + ": signal " + std::to_string(number) +
                 (after_exec ? " once exec is done" : " at once"));
    // Each child writes its streams afresh, if it gets that far.
    fs::remove(dir_ / "stdout.txt");
    fs::remove(dir_ / "stderr.txt");
    Background companion(kLongRun + std::vector<std::string>{"--out", out}, dir_);
    while (after_exec && !companion.executed() &&
           companion.wait(std::chrono::milliseconds(0)) == Background::kRunning) {
    }
    companion.signal(number);
    const int code = companion.wait(std::chrono::seconds(60));
    ASSERT_NE(code, Background::kRunning) << "the signal did not stop the run";
    EXPECT_EQ(companion.errors(), "");
    if (code == -number) {
      ++ended_before;
      EXPECT_FALSE(fs::exists(dir_ / out)) << "the program had begun: the signal must stop the run";
      EXPECT_EQ(read_file(dir_ / "stdout.txt"), "");
      continue;
    }
    ASSERT_EQ(code, 4);
    ++stopped;
    const Finished verified = run({"verify", out});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
    EXPECT_NE(verified.out.find("a stopped run"), std::string::npos) << verified.out;
    EXPECT_EQ(twins_in(dir_ / out), std::vector<std::string>{});
  }
  std::cout << stopped << " runs stopped, " << ended_before
            << " ended before the program's code began\n";
}

TEST_F(Batch, ASignalASecondAfterTheFirstEndsTheProgramAtOnce) {
  // The first signal cannot end a run that waits for an answer on the
  // terminal, nor can the same signal repeated at once; one a second later
  // ends the program there and then.
  Background companion({"--ask-source-lattice", "--out", "asked"}, dir_);
  for (int k = 0; k < 500 && companion.errors().find('?') == std::string::npos; ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_NE(companion.errors().find('?'), std::string::npos);
  companion.signal(SIGTERM);
  companion.signal(SIGTERM);
  EXPECT_EQ(companion.wait(std::chrono::milliseconds(1100)), Background::kRunning);
  companion.signal(SIGTERM);
  EXPECT_EQ(companion.wait(std::chrono::seconds(10)), -SIGTERM);
}

TEST_F(Batch, WithErrorOutputClosedNoMessageLandsInAFile) {
  // A directory where the averages file is to be written makes the run fail
  // with a message; the attempts file would otherwise have been descriptor 2.
  fs::create_directories(dir_ / "o" / "Sdim_av.dat");
  Background companion({"--MaxN_kroku", "5", "--NaxN_Uzb", "2", "--MaxN_UsbS", "1", "--out", "o",
                        "--attempts", "a.csv"},
                       dir_, true);
  EXPECT_EQ(companion.wait(std::chrono::seconds(60)), 3);
  const std::string attempts = read_file(dir_ / "a.csv");
  EXPECT_EQ(attempts.find("Sdim_av"), std::string::npos) << attempts;
  EXPECT_EQ(read_file(dir_ / "o" / "Descript.txt").find("Sdim_av"), std::string::npos);
}

TEST_F(Batch, AFullStandardOutputIsAnErrorOnceTheFilesAreWhole) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const pid_t pid = ::fork();
  if (pid == 0) {
    child_process::enter(dir_);
    child_process::redirect("/dev/full", STDOUT_FILENO, O_WRONLY);
    child_process::redirect((dir_ / "stderr.txt").c_str(), STDERR_FILENO,
                            O_WRONLY | O_CREAT | O_TRUNC);
    child_process::exec(PERCSIM_BATCH_EXE, kShortWalks + std::vector<std::string>{"--out", "o"});
  }
  EXPECT_EQ(child_process::wait_for(pid), 3);
  EXPECT_NE(read_file(dir_ / "stderr.txt").find("standard output"), std::string::npos);
  const Finished verified = run({"verify", "--finished", "o"});
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
}

TEST_F(Batch, WhatCouldNeverEndOrWouldSpoilTheFilesIsRefused) {
  write_file(dir_ / "a-file", "not a directory");
  const struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    const char* message;  // a text of the message
  } cases[] = {
      {"650 typed as 0.65", {"--Xc", "0.65"}, 2, "reaches down to -0.07935, below 0"},
      {"Xc 0", {"--Xc", "0"}, 2, "--Xc 0 --dXc 80 reaches down to -0.08, below 0"},
      {"Xc 1000", {"--Xc", "1000"}, 2, "reaches up to 1.08, above 1"},
      {"dXc below 0", {"--dXc", "-1"}, 2, "lower bound 0.651 lies above its upper bound 0.649"},
      {"a negative hole concentration",
       {"--h_l", "10", "--H_c0", "-2"},
       2,
       "--H_c0 -2 is outside 0.."},
      {"holes as large as the lattice",
       {"--L0", "300", "--h_l", "201"},
       2,
       "centre square of side 203 (the hole side + 2, 3 without holes) does not fit the lattice "
       "of side 201 (--L0 300, --h_l 201)"},
      {"walks that always touch the edge",
       {"--L0", "20", "--MaxN_UsbS", "1", "--NaxN_Uzb", "1", "--MaxN_kroku", "20000", "--seed",
        "99"},
       3,
       "A walk cannot make --MaxN_kroku 20000 steps without touching the edge of the 20 x 20"},
      {"walks on a small lattice",
       {"--L0", "12", "--d_krok_i", "1", "--d_krok_j", "1", "--seed", "9"},
       3,
       "12 x 12"},
      {"the attempts file is the run description",
       {"--out", "c", "--attempts", "c/Descript.txt"},
       2,
       "--attempts"},
      {"the attempts file is an image", {"--attempts", "./All.bmp"}, 2, "--attempts"},
      {"the attempts file is the record",
       {"--out", "c", "--attempts", "c/summary.json"},
       2,
       "--attempts"},
      {"the attempts file is a result file",
       {"--out", "c", "--attempts", "c/../c/Sdim_clusters.csv"},
       2,
       "--attempts"},
      {"the attempts file is the other result file",
       {"--attempts", "Sdim_stats.csv"},
       2,
       "--attempts"},
      {"the attempts file is the run's directory",
       {"--out", "c", "--attempts", "c"},
       2,
       "--attempts \"c\": a directory"},
      {"an empty --out", {"--out", ""}, 2, "--out"},
      {"an --out that is a file", {"--out", "a-file"}, 2, "--out"},
      {"walks of no step",
       {"--MaxN_kroku", "0"},
       2,
       "--MaxN_kroku 0 makes walks of no step, yet --MaxN_UsbS 5 statistics of --NaxN_Uzb 500 "
       "walks"},
      {"no source lattice and no holes",
       {"--MaxN_Matrix", "0"},
       2,
       "--MaxN_Matrix 0 builds no source lattice, and without holes (--h_l 0)"},
      {"a window no cluster can span",
       {"--Xc", "5", "--dXc", "4"},
       2,
       "--Xc 5 --dXc 4 allows at most 360 active elements of 40000, but a cluster that touches "
       "all four edges of the 200 x 200 lattice has at least 2 x 200 - 1 = 399"},
      {"a hole limit below the holes placed",
       {"--L0", "30", "--h_l", "3", "--H_c_max", "1"},
       2,
       "--H_c_max 1 is below the concentration --H_c0 350 places: 35 holes of 100 hole "
       "positions. Every placement has at least those holes, so no source lattice can pass. Give "
       "--H_c_max at least 350, or a smaller --H_c0."},
      {"a hole larger than the lattice",
       {"--h_l", "500"},
       2,
       "Holes of side --h_l 500 are larger than the lattice of side 200 (--L0 200): not one hole "
       "fits."},
      {"walks that need more memory than there is",
       {"--MaxN_kroku", "65535", "--MaxN_UsbS", "65535"},
       2,
       "--MaxN_UsbS 65535 statistics x --MaxN_kroku 65535 steps x 16 bytes"},
      // The recorded steps count, and the walk in progress beyond the window's
      // limits: 4 bytes a step of its step list.
      {"long walks that need more memory than there is",
       {"--MaxN_kroku", "10000000", "--MaxN_UsbS", "65535", "--kol_clustS_zad", "4000", "--threads",
        "1"},
       2,
       "--MaxN_UsbS 65535 statistics x 1400 recorded steps of --MaxN_kroku 10000000 x 16 bytes, "
       "the walk in progress 39 MiB"},
      // Every thread walks with buffers of its own.
      {"long walks on two threads",
       {"--MaxN_kroku", "10000000", "--MaxN_UsbS", "65535", "--kol_clustS_zad", "4000", "--threads",
        "2"},
       2,
       "x 16 bytes, the walks in progress on 2 threads 77 MiB"},
      {"a date that is not in the calendar",
       {"--local-time", "2020-02-30T10:00:00"},
       2,
       "--local-time: no such date and time: 2020-02-30T10:00:00"},
      {"a second past the minute", {"--local-time", "2020-02-29T10:00:60"}, 2, "--local-time"},
      // 39 free positions of 20 x 20 are just enough to span the lattice, so
      // the panels take them, but they practically never reach out from the
      // centre to all four check lines (and with a seed, never).
      {"placements beyond what can be counted",
       {"--L0", "60", "--h_l", "3", "--H_c0", "902", "--H_c_max", "1000", "--Xc", "500", "--dXc",
        "500", "--max_try_BhM_build", "65535", "--seed", "1"},
       3,
       "No source lattice passed its tests in 65535 hole placements, the most the program "
       "counts for one lattice"},
      {"an edit beyond its field", {"--h_l", "70000"}, 2, "--h_l 70000 is outside 0..65535."},
      {"a walk longer than the companion takes",
       {"--MaxN_kroku", "10000001"},
       2,
       "--MaxN_kroku 10000001 is outside 0..10000000."},
      {"an edit beyond any field",
       {"--kol_clustS_zad", "3000000000"},
       2,
       "--kol_clustS_zad 3000000000 is outside -2147483648..2147483647."},
      {"an edit that is no number",
       {"--MaxN_kroku", "1e3"},
       2,
       "--MaxN_kroku 1e3 is not a whole number."},
      {"a real that is no number", {"--Xc", "6,5"}, 2, "--Xc 6,5 is not a number."},
      {"a seed in hexadecimal", {"--seed", "0x10"}, 2, "--seed"},
      {"a seed with an exponent", {"--seed", "1e3"}, 2, "--seed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "Descript.txt");
    const Finished f = run(c.args);
    EXPECT_EQ(f.exit_code, c.exit_code) << f.err;
    EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    if (c.exit_code == 2) {
      EXPECT_FALSE(fs::exists(dir_ / "Descript.txt")) << "the run must not have begun";
    }
    EXPECT_FALSE(fs::exists(dir_ / "c" / "Descript.txt"));
  }
}

// A failed run's summary keeps the reason the companion gave, in its words.
TEST_F(Batch, AFailedRunKeepsItsReasonInTheSummary) {
  const Finished f =
      run({"--L0", "12", "--d_krok_i", "1", "--d_krok_j", "1", "--seed", "9", "--out", "failed"});
  ASSERT_EQ(f.exit_code, 3) << f.err;
  const RunSummary s = read_summary(dir_ / "failed" / kSummaryFileName);
  EXPECT_EQ(s.outcome, kOutcomeFailed);
  EXPECT_NE(s.failure.find("12 x 12"), std::string::npos) << s.failure;
  EXPECT_NE(f.err.find(s.failure), std::string::npos) << f.err;
}

// The memory messages name the limit that bounds the memory, in the window's
// words and in the companion's, with the way to more of it where there is one.
TEST(ProblemText, MemoryMessagesNameTheLimitThatBindsIt) {
  const TypedEdits typed = {{Control::MaxN_Matrix_Edit, "10"},
                            {Control::kol_clustS_zad_Edit, "20"},
                            {Control::MaxN_UsbSEdit, "1000"},
                            {Control::MaxN_krokuEdit, "1000"}};
  const double limit = 2048.0 * 1024 * 1024;
  const struct {
    MemoryBound bound;
    const char* window_short;  // of a refused estimate
    const char* companion_short;
    const char* window_out;  // of memory that ran out
    const char* companion_out;
  } cases[] = {
      {MemoryBound::machine, "а даступна 954 МіБ (столькі вольнай памяці мае камп’ютар): ",
       "but 954 MiB are available on this machine (MemAvailable): ",
       "Не хапіла памяці: у камп’ютара не засталося вольнай памяці. ",
       "Memory ran out: the machine has no more free memory. "},
      {MemoryBound::control_group,
       "(столькі пакідае ліміт памяці кантрольнай групы працэсу, ліміт задання, у 2048 МіБ)",
       "under the memory limit of the process's control group (a batch job's limit) of 2048 MiB",
       "вычарпаны ліміт памяці кантрольнай групы працэсу (ліміт задання) у 2048 МіБ",
       "the memory limit of the process's control group (a batch job's limit) of 2048 MiB allows "
       "no more"},
      {MemoryBound::address_space,
       "(столькі пакідае ліміт адраснай прасторы працэсу, ulimit -v, у 2048 МіБ)",
       "under the address-space limit of the process (ulimit -v) of 2048 MiB",
       "вычарпаны ліміт адраснай прасторы працэсу (ulimit -v) у 2048 МіБ",
       "the address-space limit of the process (ulimit -v) of 2048 MiB allows no more"},
      {MemoryBound::data_segment,
       "(столькі пакідае ліміт сегмента даных працэсу, ulimit -d, у 2048 МіБ)",
       "under the data-segment limit of the process (ulimit -d) of 2048 MiB",
       "вычарпаны ліміт сегмента даных працэсу (ulimit -d) у 2048 МіБ",
       "the data-segment limit of the process (ulimit -d) of 2048 MiB allows no more"},
  };
  const std::map<MemoryBound, std::pair<std::string, std::string>> raise = {
      {MemoryBound::control_group,
       {"папрасіце ў сістэмы заданняў больш памяці", "ask the batch system for more memory"}},
      {MemoryBound::address_space, {"павялічце ulimit -v", "raise ulimit -v"}},
      {MemoryBound::data_segment, {"павялічце ulimit -d", "raise ulimit -d"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.companion_short);
    const bool machine = c.bound == MemoryBound::machine;
    const MemoryShort shortage{3e9, 1e9, typed, c.bound, machine ? 0 : limit};
    const OutOfMemory ran_out{
        MemoryRoom{0, c.bound, machine ? 0 : static_cast<std::uint64_t>(limit)}};
    const std::string texts[] = {problem_window_text(shortage), problem_text(shortage),
                                 problem_window_text(ran_out), problem_text(ran_out)};
    EXPECT_NE(texts[0].find(c.window_short), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find(c.companion_short), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find(c.window_out), std::string::npos) << texts[2];
    EXPECT_NE(texts[3].find(c.companion_out), std::string::npos) << texts[3];
    // The way to more memory, or none for the machine's own.
    const auto way = raise.find(c.bound);
    const bool has_way = way != raise.end();
    const std::string window_way = has_way ? way->second.first : "павялічце";
    const std::string companion_way = has_way ? way->second.second : "raise ";
    for (int k = 0; k < 4; ++k) {
      const std::string& words = k % 2 == 0 ? window_way : companion_way;
      EXPECT_EQ(texts[k].find(words) != std::string::npos, has_way) << texts[k];
    }
  }
  // Without a reading, memory ran out, and no limit is named.
  EXPECT_EQ(problem_text(OutOfMemory{}).rfind("Memory ran out. ", 0), 0u);
  EXPECT_EQ(problem_window_text(OutOfMemory{}).rfind("Не хапіла памяці. ", 0), 0u);
}

// What the companion says when a counter of the run is full names what ran
// out and the options that matter, never the counter.
TEST(ProblemText, CountersAreNamedByWhatRanOutAndTheOptions) {
  const char* internal[] = {"try_BhM_build",
                            "try_pKlast_build",
                            "agul_kol_sprob_Bclust",
                            "N_ClustS",
                            "agul_kol_uzb",
                            "kol_pKlast_limit_hit",
                            "N_Matrix",
                            "N_UzbS"};
  for (const Counter which :
       {Counter::placements_of_lattice, Counter::attempts_of_lattice, Counter::attempts_of_run,
        Counter::lattices_given_up, Counter::clusters_of_lattice, Counter::walks_of_run}) {
    const std::string text = problem_text(CounterFull{which, 65535});
    SCOPED_TRACE(text);
    EXPECT_NE(text.find("65535"), std::string::npos);
    // Without its options, the text names no counter of the program.
    std::string words = text;
    for (std::size_t at; (at = words.find("--")) != std::string::npos;)
      words.erase(at, words.find_first_of(" ,)", at) - at);
    for (const char* name : internal) EXPECT_EQ(words.find(name), std::string::npos) << name;
    EXPECT_NE(text.find("--"), std::string::npos);
  }
}

TEST_F(Batch, AFitRangeOutsideTheWalkIsClampedOrSaidToLieOutside) {
  const std::vector<std::string> small = {"--MaxN_kroku", "100", "--NaxN_Uzb", "5",
                                          "--MaxN_UsbS",  "2",   "--seed",     "3"};
  Finished f = run(small + std::vector<std::string>{"--fit-range", "50:3000", "--out", "clamped"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_NE(f.out.find("Fitted over k = 50..100 (the range asked, 50..3000, clamped to the walk)"),
            std::string::npos)
      << f.out;
  const RunSummary s = read_summary(dir_ / "clamped" / kSummaryFileName);
  EXPECT_EQ(s.exponents.range, (FitRange{50, 3000}));
  EXPECT_EQ(s.exponents.used, (FitRange{50, 100}));
  EXPECT_TRUE(s.exponents.d_w.has_value());

  f = run(small + std::vector<std::string>{"--fit-range", "200:3000", "--out", "outside"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_NE(f.out.find("The fit range 200..3000 holds fewer than two steps of the walk, so there "
                       "are no exponents."),
            std::string::npos)
      << f.out;
  EXPECT_EQ(f.out.find("fewer than two clusters"), std::string::npos) << f.out;
  EXPECT_EQ(read_summary(dir_ / "outside" / kSummaryFileName).exponents.used, std::nullopt);
}

TEST_F(Batch, AnOutThatCannotBeWrittenIsRefusedBeforeTheRun) {
  // sysfs takes no new file even from the superuser, who may write into any
  // directory; a directory without write permission binds everybody else.
  std::vector<std::string> outs;
  if (fs::is_directory("/sys")) outs.emplace_back("/sys");
  if (::geteuid() != 0) {
    fs::create_directories(dir_ / "read-only");
    fs::permissions(dir_ / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
    outs.emplace_back("read-only");
  }
  for (const std::string& out : outs) {
    const Finished f = run({"--out", out});
    EXPECT_EQ(f.exit_code, 2) << out << ": " << f.err;
    EXPECT_EQ(f.out.find("The run finished"), std::string::npos) << out << ": " << f.out;
  }
  if (fs::exists(dir_ / "read-only")) fs::permissions(dir_ / "read-only", fs::perms::owner_all);
}

TEST_F(Batch, TheSeedIsReadAsTheEditsReadNumbers) {
  const std::vector<std::string> small = {"--MaxN_kroku", "5", "--NaxN_Uzb", "2",
                                          "--MaxN_UsbS",  "1"};
  ASSERT_EQ(run(small + std::vector<std::string>{"--seed", "12", "--out", "a"}).exit_code, 0);
  ASSERT_EQ(run(small + std::vector<std::string>{"--seed", " 12 ", "--out", "b"}).exit_code, 0);
  EXPECT_EQ(read_file(dir_ / "a" / "Sdim_av.dat"), read_file(dir_ / "b" / "Sdim_av.dat"));
}

TEST(TerminalProgress, TheLineIsDrawnFromTheRunsProgress) {
  // Nothing is written into the window's labels: the line reads the progress.
  std::istringstream answers;
  std::ostringstream err;
  TerminalWindow window({.ask_source_lattice = false, .minimal_picture = true, .progress = true},
                        answers, err);
  ProgressBoard board;
  ASSERT_TRUE(window.follows_progress(board));
  board.begin(100);
  board.change([](RunProgress& p) {
    p.N_Matrix = 0;
    p.try_BhM_build = 3;
    p.agul_kol_sprob_Bclust = 7;
    p.try_pKlast_build = RunProgress::kBegun;
    p.N_UzbS = 1;
    p.N_Uzb = 42;
    p.gauge = Gauge{4, 1};
    p.gauge_shown = true;
  });
  const std::string expected =
      "25 %  source lattice 0  placement 3  attempts (7) next ..........  statistics 1  walks 42";
  window.begin_run();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The stream is shared with the drawing thread until the line is finished.
  bool drawn = false;
  while (!drawn && std::chrono::steady_clock::now() < limit) {
    window.finish_progress();
    drawn = err.str().find(expected) != std::string::npos;
    if (!drawn) window.begin_run();
  }
  EXPECT_TRUE(drawn) << err.str();
}

}  // namespace

// ---- The memory a run may take ----

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// Walks whose sums take 244 MiB (1600 statistics of 10000 steps).
const std::vector<std::string> kLargeWalks = {"--MaxN_kroku", "10000",      "--MaxN_UsbS",
                                              "1600",         "--NaxN_Uzb", "1"};

// The companion with the soft limit `resource` at `bytes`, set in the child
// before exec, as `ulimit -v` or `ulimit -d` sets it in a shell.
Finished run_limited(const fs::path& dir, int resource, std::uint64_t bytes,
                     const std::vector<std::string>& args) {
  return run_child(PERCSIM_BATCH_EXE, args, dir, "", [resource, bytes] {
    rlimit limit{};
    ::getrlimit(resource, &limit);
    limit.rlim_cur = bytes;
    if (::setrlimit(resource, &limit) != 0) ::_exit(124);
  });
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

// The limits of the process bound the memory available as the machine's
// memory does: a run whose walks would pass them is refused before it begins,
// with the limit named.
TEST_F(Batch, AProcessMemoryLimitRefusesWalksThatWouldPassIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than any limit here";
#endif
  const struct {
    const char* name;
    int resource;
    const char* limit;
  } cases[] = {
      {"ulimit -v", RLIMIT_AS,
       " MiB are available under the address-space limit of the process "
       "(ulimit -v) of 128 MiB: "},
      {"ulimit -d", RLIMIT_DATA,
       " MiB are available under the data-segment limit of the process "
       "(ulimit -d) of 128 MiB: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Finished f = run_limited(dir_, c.resource, 128 * kMiB,
                                   kLargeWalks + std::vector<std::string>{"--out", "r"});
    EXPECT_EQ(f.exit_code, 2) << f.err;
    EXPECT_NE(f.err.find("would keep about 294 MiB in memory"), std::string::npos) << f.err;
    EXPECT_NE(f.err.find(c.limit), std::string::npos) << f.err;
    EXPECT_NE(f.err.find("--MaxN_UsbS 1600 statistics x --MaxN_kroku 10000 steps"),
              std::string::npos)
        << f.err;
    EXPECT_NE(f.err.find(std::string("or raise ") + c.name), std::string::npos) << f.err;
    EXPECT_FALSE(fs::exists(dir_ / "r" / "Descript.txt")) << "the run must not have begun";
  }
}

// Memory may run out during a run all the same: the estimate holds the walks,
// not the lattice and the images of the attempts. The run then ends as an
// error ends it: told once, naming the limit, with its files written with
// what it has and its record, exit 3. Tried under limits from just above what
// the companion holds before a run to well above what the run needs.
TEST_F(Batch, MemoryRunningOutDuringARunIsToldOnceAndTheRunFails) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory takes more address space than any limit here";
#endif
  // What the companion holds before a run: the limit less the room it leaves.
  const Finished probe = run_limited(dir_, RLIMIT_AS, 256 * kMiB, kLargeWalks);
  const std::string before = " MiB are available under the address-space limit";
  const std::size_t at = probe.err.find(before);
  ASSERT_NE(at, std::string::npos) << probe.err;
  const std::size_t number = probe.err.rfind(' ', at - 1) + 1;
  const std::uint64_t held = 256 - std::stoull(probe.err.substr(number, at - number));

  // A lattice of 300 x 300 and an image of every attempt; walks of a few
  // kilobytes.
  const std::vector<std::string> args = {
      "--L0",        "300", "--MaxN_Matrix", "3", "--kol_clustS_zad", "3",   "--dXc",  "300",
      "--MaxN_UsbS", "1",   "--NaxN_Uzb",    "1", "--MaxN_kroku",     "100", "--seed", "5"};
  int ran_out = 0;
  for (std::uint64_t extra = 2; extra <= 40; extra += 2) {
    const std::string out = "limit-" + std::to_string(extra);
    SCOPED_TRACE(out + " MiB above what the companion holds, " + std::to_string(held) + " MiB");
    const Finished f = run_limited(dir_, RLIMIT_AS, (held + extra) * kMiB,
                                   args + std::vector<std::string>{"--out", out});
    EXPECT_EQ(f.err.find("std::"), std::string::npos) << f.err;
    if (f.exit_code == 0) continue;
    EXPECT_EQ(occurrences(f.err, "Memory ran out"), 1u) << f.err;
    EXPECT_NE(f.err.find("Memory ran out: the address-space limit of the process (ulimit -v) of " +
                         std::to_string(held + extra) + " MiB allows no more."),
              std::string::npos)
        << f.err;
    if (f.exit_code == 2) {
      // Before the run, at a panel: refused, nothing written.
      EXPECT_FALSE(fs::exists(dir_ / out / "Descript.txt"));
      continue;
    }
    ASSERT_EQ(f.exit_code, 3) << f.err;
    ++ran_out;
    const Finished verified = run({"verify", out});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
    const RunSummary s = read_summary(dir_ / out / kSummaryFileName);
    EXPECT_EQ(s.outcome, kOutcomeFailed);
    EXPECT_NE(f.err.find(s.failure), std::string::npos) << s.failure;
    EXPECT_NE(f.out.find("The run failed"), std::string::npos) << f.out;
  }
  EXPECT_GT(ran_out, 0) << "no limit let the run begin and then ran out";
}

// Runs under the streams spread their clusters' walks over threads; what they
// write does not depend on how many.
namespace {

// A file's text, with the values of summary.json that differ from one run of
// the same entries to the next (its id, times and version) left out.
std::string same_in_every_run(const fs::path& file) {
  std::string text = read_file(file);
  if (file.filename() != kSummaryFileName) return text;
  std::string kept;
  for (const std::string& line : split(text, "\n"))
    if (line.find("\"run_id\"") == std::string::npos && line.find("_utc\"") == std::string::npos &&
        line.find("\"version\"") == std::string::npos)
      kept += line + '\n';
  return kept;
}

const std::vector<std::string> kStreamsRun = {"--generator",
                                              "streams",
                                              "--seed",
                                              "20261218",
                                              "--L0",
                                              "60",
                                              "--MaxN_Matrix",
                                              "2",
                                              "--kol_clustS_zad",
                                              "3",
                                              "--MaxN_UsbS",
                                              "3",
                                              "--NaxN_Uzb",
                                              "20",
                                              "--MaxN_kroku",
                                              "2000",
                                              "--local-time",
                                              "2020-01-01T00:00:00"};

}  // namespace

// Keeping only the final images, its attempts are made ahead of their turn
// on several threads; two attempts a cluster in a narrow window of active
// elements give source lattices up.
const std::vector<std::string> kStreamsRunGivingUp = {"--generator",
                                                      "streams",
                                                      "--seed",
                                                      "20261218",
                                                      "--L0",
                                                      "60",
                                                      "--MaxN_Matrix",
                                                      "3",
                                                      "--kol_clustS_zad",
                                                      "3",
                                                      "--max_try_pKlast_build",
                                                      "2",
                                                      "--Xc",
                                                      "600",
                                                      "--dXc",
                                                      "15",
                                                      "--MaxN_UsbS",
                                                      "2",
                                                      "--NaxN_Uzb",
                                                      "10",
                                                      "--MaxN_kroku",
                                                      "500",
                                                      "--images",
                                                      "final",
                                                      "--local-time",
                                                      "2020-01-01T00:00:00"};

TEST_F(Batch, AStreamsRunWritesTheSameBytesOnAnyNumberOfThreads) {
  const struct {
    std::string name;
    std::vector<std::string> entries;
    std::size_t least_files;
    std::uint64_t least_lattices;  // built, those given up included
  } runs[] = {{"every attempt's images", kStreamsRun, 9, 2},
              {"lattices given up", kStreamsRunGivingUp, 8, 4}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    std::map<std::string, std::string> first;
    for (const std::string threads : {"1", "2", "3", "8"}) {
      SCOPED_TRACE("--threads " + threads);
      const std::string out = "threads-" + std::to_string(r.least_files) + "-" + threads;
      const Finished f = run(r.entries + std::vector<std::string>{"--threads", threads, "--out",
                                                                  out, "--attempts", out + ".csv"});
      ASSERT_EQ(f.exit_code, 0) << f.err;
      EXPECT_EQ(f.err, "");
      EXPECT_GE(read_summary(dir_ / out / kSummaryFileName).counts.source_lattices,
                r.least_lattices);
      std::map<std::string, std::string> files{{"standard output", f.out},
                                               {"attempts", read_file(dir_ / (out + ".csv"))}};
      for (const auto& entry : fs::directory_iterator(dir_ / out))
        files[entry.path().filename().string()] = same_in_every_run(entry.path());
      ASSERT_GE(files.size(), r.least_files);
      if (first.empty()) {
        first = files;
        continue;
      }
      EXPECT_EQ(files.size(), first.size());
      for (const auto& [name, text] : first) EXPECT_TRUE(files[name] == text) << name;
    }
  }
}

TEST_F(Batch, TheSpecifiedGeneratorSaysItTakesOneThread) {
  const Finished f =
      run(kShortWalks + std::vector<std::string>{"--generator", "specified", "--seed", "5",
                                                 "--threads", "2", "--out", "one"});
  ASSERT_EQ(f.exit_code, 0) << f.err;
  EXPECT_EQ(split(f.err, "\n").size(), 1u) << f.err;
  EXPECT_NE(f.err.find("takes one thread"), std::string::npos) << f.err;
}

TEST_F(Batch, AStopOnTwoThreadsKeepsWholeClustersCountedAlikeInEveryFile) {
  Background companion({"--generator",
                        "streams",
                        "--seed",
                        "5",
                        "--L0",
                        "100",
                        "--MaxN_Matrix",
                        "100",
                        "--kol_clustS_zad",
                        "100",
                        "--MaxN_UsbS",
                        "2",
                        "--NaxN_Uzb",
                        "50",
                        "--MaxN_kroku",
                        "20000",
                        "--images",
                        "none",
                        "--threads",
                        "2",
                        "--out",
                        "stopped",
                        "--attempts",
                        "stopped.csv"},
                       dir_);
  // Stopped once a cluster is whole (its attempt is written only then), while
  // others are walked on both threads.
  const auto a_cluster_is_whole = [&] {
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("stopped.csv.part-", 0) == 0)
        for (const std::string& line : split(read_file(entry.path()), "\n"))
          if (const std::vector<std::string> fields = split(line, ",");
              fields.size() > 8 && fields[8] == "1")
            return true;
    return false;
  };
  for (int k = 0; k < 1200 && !a_cluster_is_whole(); ++k)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(companion.wait(std::chrono::milliseconds(0)), Background::kRunning)
      << companion.errors();
  companion.signal(SIGINT);
  ASSERT_EQ(companion.wait(std::chrono::seconds(30)), 4) << companion.errors();
  EXPECT_EQ(companion.errors(), "");

  const Finished verified = run({"verify", "stopped"});
  EXPECT_EQ(verified.exit_code, 0) << verified.err;
  const RunSummary s = read_summary(dir_ / "stopped" / kSummaryFileName);
  EXPECT_EQ(s.outcome, kOutcomeStopped);
  const std::uint64_t clusters = s.counts.counted_clusters;
  EXPECT_GT(clusters, 0u);
  // Every cluster kept has all its walks; the attempts file and the run
  // description end with the attempt of the last of them, or after it.
  EXPECT_EQ(s.counts.walks, clusters * 2 * 50);
  ASSERT_TRUE(s.cluster_digests.has_value());
  EXPECT_EQ(s.cluster_digests->size(), clusters);
  // The clusters file, written as the clusters were combined, holds the kept
  // ones alone, and nothing is left beside it.
  const fs::path clusters_file = dir_ / "stopped" / kClustersFileName;
  const ClusterWalkStats kept = read_clusters_csv(clusters_file, fs::file_size(clusters_file));
  EXPECT_EQ(kept.clusters.size(), clusters);
  EXPECT_EQ(kept.walks(), s.counts.walks);
  EXPECT_EQ(twins_in(dir_ / "stopped"), std::vector<std::string>{});
  const std::vector<std::string> attempts = split(read_file(dir_ / "stopped.csv"), "\n");
  ASSERT_EQ(attempts.size(), s.counts.attempts + 1) << "a header and a line an attempt";
  std::uint64_t counted = 0;
  for (std::size_t k = 1; k < attempts.size(); ++k) counted += split(attempts[k], ",").at(8) == "1";
  EXPECT_EQ(counted, clusters);
  EXPECT_NE(read_file(dir_ / "stopped" / "Descript.txt")
                .find(utf8_to_cp1251(descript_text::kAttemptsBefore +
                                     std::to_string(s.counts.attempts) + "_")),
            std::string::npos);
}
