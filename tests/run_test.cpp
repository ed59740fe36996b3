// Whole runs through the start button: the files a run writes, byte for byte
// where their format is fixed, the images it leaves, and the counters and
// labels of its edge cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ShellFixture.h"
#include "base/Cp1251.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "display/Colour.h"
#include "results/StepStatistics.h"
#include "shell/DescriptTexts.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t k; (k = text.find("\r\n", start)) != std::string::npos; start = k + 2)
    lines.push_back(text.substr(start, k - start));
  EXPECT_EQ(start, text.size()) << "the file does not end with CR LF";
  return lines;
}

// The red pixels of an image, as (x, y) from the top left.
std::vector<std::pair<int, int>> red_pixels(const Bmp& b) {
  std::vector<std::pair<int, int>> red;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) == colours::kRed) red.emplace_back(x, y);
  return red;
}

class Runs : public ShellFixture {
 protected:
  // A small run that finishes quickly.
  void small_run_parameters() {
    set(Control::NaxN_UzbEdit, "10");
    set(Control::MaxN_UsbSEdit, "2");
    set(Control::MaxN_krokuEdit, "40");
    set(Control::d_krok_iEdit, "2");
    set(Control::d_krok_jEdit, "2");
  }
  HandlerOutcome start() { return form->Main_Processes_BattonClick(); }
};

TEST_F(Runs, DescriptionOfARunWithHoles) {
  small_run_parameters();
  set(Control::h_l_Edit, "10");
  confirm_all();
  start();
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();
  const TSimParams& p = form->p;
  ASSERT_EQ(p.L, 200);
  EXPECT_GE(p.H_c_last, 0.35 - 1e-9);
  EXPECT_LE(p.H_c_last, p.H_c_max);

  const std::string sep = ".";
  const std::vector<std::string> expected = {
      " Пачатак працы у\" = 14:05:09",
      "",
      "  *******************************--------------------------------------",
      "  дау\"жыня сеткi у\" элементах   = 200",
      "  дау\"жыня выразау\" у\" элементых = 10",
      "",
      "  першапачатковая канцэнтрацыя выразау\" =          0.349999999999909",
      "  максiмальна дазвoлeная канцэнтрацыя выразау\" =   " + general_real_text(p.H_c_max, '.'),
      "  атрыманая апошняя канцэнтрацыя выразау\" =        " + general_real_text(p.H_c_last, '.'),
      "  зроблена   _" + std::to_string(form->try_BhM_build - 1) +
          "_  няу\"далых спроб пабудовы крынiчнай матрыцы",
      "  з якiх для _" + std::to_string(form->kol_pKlast_limit_hit) +
          "_ перавышана макс. колькасць няу\"далых рэалізацый",
      "            агульная колькасць спроб -- _" + std::to_string(form->agul_kol_sprob_Bclust) +
          "_",
      "   кожнай удалай матрыцэ адпаядае па _1_ удалых кластэрау\" ",
      "",
      " --накладаемыя на кластар умовы ",
      "     МiНiмальная канцэнтрацыя iнiцыяваных адзiнак  __ " +
          long_real_text(static_cast<double>(p.ad_kol_act_adz) / p.kol_adz_full),
      "     МАКСiмальная канцэнтрацыя iнiцыяваных адзiнак __ " +
          long_real_text(static_cast<double>(p.da_kol_act_adz) / p.kol_adz_full),
      "",
      " --адметы зверачных элементау\" :",
      " ЛIНII : адлегласць ад цэнтра_75_   дау\"жыня_ 50_   мiн. колькасць актыу\"ных "
      "адзiнaк(L_of_chL/3)_ 17",
      " КВАДРАТ :  лiнейныя памеры(h_l+2)_12_           мiн. колькасць актыу\"ных адзiнaк(h_l*4)_ "
      "40",
      "",
      "  -----------------------------****************************************",
      "",
      "  Час завeршання працы  = 14:05:09",
      "  Дата 15.12.2026",
  };
  std::string bytes;
  for (const auto& line : expected) bytes += utf8_to_cp1251(line) + "\r\n";
  EXPECT_EQ(read_file(out("Descript.txt")), bytes);
  EXPECT_EQ(p.H_c_max, to_real48(0.388));
  // The bounds belong to the accepted source lattice.
  EXPECT_EQ(p.kol_adz_full, 40000 - p.kol_hole * 100);
  EXPECT_EQ(p.ad_kol_act_adz, Round((to_real48(0.65) - to_real48(0.08)) * p.kol_adz_full));
}

TEST_F(Runs, AveragesFileAndImages) {
  small_run_parameters();
  set(Control::L0_Edit, "60");
  confirm_all();
  start();
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();
  const std::vector<std::string> lines = crlf_lines(read_file(out("Sdim_av.dat")));
  ASSERT_EQ(lines.size(), 40u);
  const std::regex format(R"((\d+)    ( *\d+\.\d{3})    ( *\d+\.\d{3}))");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[k], m, format)) << lines[k];
    EXPECT_EQ(m[1], std::to_string(k + 1));
    EXPECT_EQ(m[2].length(), 8);
    EXPECT_EQ(m[3].length(), 8);
  }
  // One step always enters exactly one new cell, and lands one cell away.
  EXPECT_EQ(lines[0], "1       1.000       1.000");
  // The mean number of distinct cells never falls from one step to the next.
  for (std::size_t k = 1; k < lines.size(); ++k)
    EXPECT_LE(std::stod(lines[k - 1].substr(lines[k - 1].size() - 20, 8)),
              std::stod(lines[k].substr(lines[k].size() - 20, 8)));
  EXPECT_EQ(form->excitation.agul_kol_uzb, 20);  // 1 cluster x 2 statistics x 10 walks

  for (const char* name : {"kanc0.bmp", "kanc1.bmp", "Matrix.bmp", "MaxClust.bmp", "All.bmp"}) {
    SCOPED_TRACE(name);
    const Bmp b = read_bmp(out(name));
    ASSERT_TRUE(b.loaded());
    EXPECT_EQ(b.width(), 61);
    EXPECT_EQ(b.height(), 61);
  }
  bool pkanc = false;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string n = entry.path().filename().string();
    if (n.rfind("Pkanc", 0) == 0) {
      pkanc = true;
      EXPECT_LE(n.size(), 12u) << n;  // the stem is cut to 8 characters
    }
  }
  EXPECT_TRUE(pkanc);
  // The red pixels of MaxClust are exactly the marked cells.
  std::vector<std::pair<int, int>> marked;
  for (int i = 1; i <= 60; ++i)
    for (int j = 1; j <= 60; ++j)
      if (form->pKlast_map.at(i, j) == 1) marked.emplace_back(i, j);
  EXPECT_FALSE(marked.empty());
  auto red = red_pixels(read_bmp(out("MaxClust.bmp")));
  std::sort(red.begin(), red.end());
  EXPECT_EQ(red, marked);
  EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
  EXPECT_FALSE(form->excitation.S_av);  // the series are released at the end
}

TEST_F(Runs, NoSourceLatticeInTheFirstRun) {
  set(Control::h_l_Edit, "10");
  set(Control::MaxN_Matrix_Edit, "0");
  set(Control::MaxN_krokuEdit, "3");
  confirm_all();
  start();
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();
  const std::vector<std::string> lines = crlf_lines(read_file(out("Sdim_av.dat")));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"1       0.000       0.000", "2       0.000       0.000",
                                      "3       0.000       0.000"}));
  const std::string descript = read_file(out("Descript.txt"));
  EXPECT_NE(descript.find(utf8_to_cp1251("  зроблена   _-1_  ")), std::string::npos);
  for (const char* name : {"Matrix.bmp", "MaxClust.bmp", "All.bmp"})
    EXPECT_TRUE(fs::exists(out(name))) << name;
  EXPECT_FALSE(fs::exists(out("kanc0.bmp")));
}

TEST_F(Runs, NoClusterWantedBuildsEverySourceLattice) {
  set(Control::L0_Edit, "40");
  set(Control::MaxN_Matrix_Edit, "2");
  set(Control::kol_clustS_zad_Edit, "0");
  confirm_all();
  start();
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();
  EXPECT_EQ(form->N_Matrix, 2);
  EXPECT_EQ(form->agul_kol_sprob_Bclust, 0);
  EXPECT_EQ(w.questions.size(), 2u);
  EXPECT_EQ(w.history[Control::N_MatrixLabel], (std::vector<std::string>{".....", "0", "1"}));
}

TEST_F(Runs, AnsweringNoRejectsThePlacement) {
  set(Control::L0_Edit, "40");
  set(Control::kol_clustS_zad_Edit, "0");
  w.answers = {false, false, true};
  confirm_all();
  start();
  EXPECT_EQ(w.questions, std::vector<std::string>(3, "матрыца адпавядае патрабаванням ?"));
  EXPECT_EQ(form->try_BhM_build, 3);
  EXPECT_EQ(w.text(Control::try_BhM_build_Label), "3");
}

TEST_F(Runs, AcceptedOnTheFirstAttemptCompletesTheSourceLattice) {
  // A window from 0 to 1000 per mille and a check line of one cell: every
  // percolating attempt is accepted and counted.
  set(Control::L0_Edit, "40");
  set(Control::max_try_pKlast_buildEdit, "2");
  set(Control::Xc_Edit, "500");
  set(Control::dXc_Edit, "500");
  set(Control::L_of_chLineEdit, "1");
  set(Control::MaxN_krokuEdit, "5");
  set(Control::NaxN_UzbEdit, "2");
  set(Control::MaxN_UsbSEdit, "1");
  set(Control::d_krok_iEdit, "0");
  set(Control::d_krok_jEdit, "0");
  confirm_all();
  start();
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();
  EXPECT_EQ(form->agul_kol_sprob_Bclust, 1);
  EXPECT_EQ(w.text(Control::try_pKlast_build_Label), "2");
  EXPECT_EQ(w.text(Control::agul_kol_sprob_BclustLabel), "(1)");
  EXPECT_FALSE(form->pKlast_limit_hit);
  EXPECT_EQ(form->kol_pKlast_limit_hit, 0);
  EXPECT_EQ(form->N_Matrix, 1);
  EXPECT_EQ(w.gauge.position, 1);
  EXPECT_EQ(w.titles.back(), " зроблена 100 % ");
  EXPECT_EQ(w.text(Control::N_ClustSLabel), "1");
}

TEST_F(Runs, AcceptOnTheLastAllowedAttemptStillGivesTheSourceLatticeUp) {
  // About half the attempts percolate too early to be accepted; look for a
  // clock whose first source lattice is accepted only on its second attempt.
  set(Control::L0_Edit, "30");
  set(Control::max_try_pKlast_buildEdit, "2");
  set(Control::Xc_Edit, "600");
  set(Control::dXc_Edit, "400");
  set(Control::L_of_chLineEdit, "1");
  set(Control::MaxN_krokuEdit, "3");
  set(Control::NaxN_UzbEdit, "1");
  set(Control::MaxN_UsbSEdit, "1");
  set(Control::d_krok_iEdit, "0");
  set(Control::d_krok_jEdit, "0");
  std::vector<AttemptRecord> records;
  bool found = false;
  for (clock_ms = 1; clock_ms < 400 && !found; ++clock_ms) {
    make_form();
    records.clear();
    form->on_attempt = [&](const AttemptRecord& r) { records.push_back(r); };
    confirm_all();
    start();
    ASSERT_TRUE(w.errors.empty()) << w.errors.front();
    found = records.size() >= 3 && !records[0].accepted && records[1].accepted;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(records[1].try_pKlast_build, 2);
  EXPECT_GE(form->kol_pKlast_limit_hit, 1);
  // The lattice was given up although its cluster was counted, and a new one
  // was built under the same number.
  EXPECT_EQ(records[2].N_Matrix, 0);
  EXPECT_EQ(records[2].try_pKlast_build, 1);
  // Two clusters were counted, but the gauge stops at its maximum of one.
  EXPECT_EQ(w.gauge.position, 1);
  EXPECT_EQ(w.gauge.max, 1);
  EXPECT_EQ(form->N_Matrix, 1);
}

TEST_F(Runs, BuildLimitHalts) {
  const struct {
    const char* limit;
    const char* message;
    const char* placements;
  } cases[] = {{"0", "зроблена 0 няу\"далых спроб пабудовы крынiчнай матрыцы", "1"},
               {"5", "зроблена 5 няу\"далых спроб пабудовы крынiчнай матрыцы", "6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    set(Control::L0_Edit, "40");
    set(Control::max_try_BhM_buildEdit, c.limit);
    w.answers = std::deque<bool>(10, false);  // every placement rejected
    w.questions.clear();
    w.informations.clear();
    confirm_all();
    EXPECT_EQ(start().how, Ended::halted);
    EXPECT_EQ(w.informations, std::vector<std::string>{c.message});
    EXPECT_EQ(w.text(Control::try_BhM_build_Label), c.placements);
    EXPECT_EQ(std::to_string(w.questions.size()), c.placements);
    EXPECT_TRUE(w.errors.empty());
    EXPECT_FALSE(form->running());
    // The opening line is on disk before the halt.
    const std::string descript = read_file(out("Descript.txt"));
    EXPECT_EQ(descript, utf8_to_cp1251(" Пачатак працы у\" = 14:05:09") + "\r\n");
    // So is the summary, with what the run had done.
    const std::string summary = read_file(out("summary.json"));
    EXPECT_NE(summary.find("\"outcome\": \"halted\""), std::string::npos) << summary;
    form->Button7Click();
  }
}

TEST_F(Runs, AnUnwritableDirectoryIsAnErrorMessage) {
  confirm_all();
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  std::FILE* probe = std::fopen(out("probe").c_str(), "w");
  if (probe != nullptr) {  // running as a user that ignores permissions
    std::fclose(probe);
    fs::permissions(dir_, fs::perms::owner_all);
    fs::create_directory(out("Descript.txt"));  // a directory cannot be opened as the file
  }
  start();
  fs::permissions(dir_, fs::perms::owner_all);
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("Descript.txt"), std::string::npos);
  EXPECT_FALSE(form->running());
}

TEST_F(Runs, ASecondRunReplacesTheFilesOfTheFirst) {
  set(Control::h_l_Edit, "10");
  set(Control::MaxN_Matrix_Edit, "0");
  set(Control::MaxN_krokuEdit, "2");
  confirm_all();
  start();
  form->Button7Click();
  set(Control::MaxN_krokuEdit, "1");
  confirm_all();
  start();
  ASSERT_TRUE(w.errors.empty());
  EXPECT_EQ(read_file(out("Sdim_av.dat")), "1       0.000       0.000\r\n");
  EXPECT_EQ(crlf_lines(read_file(out("Descript.txt"))).size(), 26u);
}

}  // namespace

// ---- Stopping a run, and runs that could not end ----

namespace {

class Steering : public Runs {
 protected:
  // A small run without holes whose walks can be counted.
  void walks_run(const char* walks) {
    set(Control::L0_Edit, "60");
    set(Control::MaxN_UsbSEdit, "1");
    set(Control::NaxN_UzbEdit, walks);
    set(Control::MaxN_krokuEdit, "40");
    set(Control::d_krok_iEdit, "2");
    set(Control::d_krok_jEdit, "2");
  }
};

TEST_F(Steering, AStopInTheWalksKeepsTheMeansOfTheWholeWalksOnly) {
  // The same clock and the same entries: a run of three walks, and a run of
  // ten stopped while its fourth walk is under way.
  walks_run("3");
  confirm_all();
  ASSERT_EQ(start().how, Ended::finished);
  const std::string three_walks = read_file(out("Sdim_av.dat"));

  make_form();
  walks_run("10");
  w.on_text = [this](Control c, const std::string& t) {
    if (c == Control::N_UzbLabel && t == "3") form->stop_request().request();
  };
  confirm_all();
  EXPECT_EQ(start().how, Ended::stopped);
  w.on_text = nullptr;
  EXPECT_TRUE(w.errors.empty());
  EXPECT_EQ(form->excitation.agul_kol_uzb, 3);
  EXPECT_EQ(read_file(out("Sdim_av.dat")), three_walks);
  // The run ended as a finished one does: the report, the final images.
  EXPECT_GE(crlf_lines(read_file(out("Descript.txt"))).size(), 20u);
  for (const char* name : {"Matrix.bmp", "MaxClust.bmp", "All.bmp"})
    EXPECT_EQ(read_bmp(out(name)).width(), 61) << name;
  EXPECT_FALSE(form->running());
  EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
}

TEST_F(Steering, AStopDuringTheAttemptsOrThePlacementsEndsTheRunWithItsFiles) {
  for (const Control when : {Control::agul_kol_sprob_BclustLabel, Control::try_BhM_build_Label}) {
    SCOPED_TRACE(std::string(control_name(when)));
    make_form();
    walks_run("10");
    set(Control::kol_clustS_zad_Edit, "1000");
    // After the first placement was counted (a run stopped before any source
    // lattice was analysed has no element count to report).
    w.on_text = [this, when](Control c, const std::string& t) {
      if (c == when && t.find('1') != std::string::npos) form->stop_request().request();
    };
    confirm_all();
    EXPECT_EQ(start().how, Ended::stopped);
    w.on_text = nullptr;
    EXPECT_TRUE(w.errors.empty());
    EXPECT_EQ(crlf_lines(read_file(out("Sdim_av.dat"))).size(), 40u);
    EXPECT_GE(crlf_lines(read_file(out("Descript.txt"))).size(), 20u);
    EXPECT_EQ(read_bmp(out("All.bmp")).width(), 61);
  }
}

// The images of the attempts are written when the run is over, however it
// ends, each once: none is in the directory while the run goes on, and every
// one is named in the summary afterwards. A run stopped in the middle of an
// attempt leaves that attempt's images as far as it got.
TEST_F(Steering, TheAttemptsImagesAreWrittenWhenTheRunIsOverHoweverItEnds) {
  const struct {
    const char* name;
    Ended how;
    int stop_at_picture;  // 0: not stopped
    const char* d_krok;
  } cases[] = {
      {"finished", Ended::finished, 0, "2"},
      {"stopped in the first attempt", Ended::stopped, 500, "2"},
      {"failed: no walk can start", Ended::failed, 0, "57"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    make_form();
    walks_run("3");
    set(Control::d_krok_iEdit, c.d_krok);
    set(Control::d_krok_jEdit, c.d_krok);
    int attempts = 0;
    bool images_before_the_end = false;
    form->on_attempt = [&](const AttemptRecord&) {
      ++attempts;
      for (const auto& entry : fs::directory_iterator(dir_))
        if (entry.path().extension() == ".bmp") images_before_the_end = true;
    };
    int pictures = 0;
    w.on_picture = [&] {
      if (++pictures == c.stop_at_picture) form->stop_request().request();
    };
    confirm_all();
    EXPECT_EQ(start().how, c.how);
    w.on_picture = nullptr;
    EXPECT_FALSE(images_before_the_end);
    ASSERT_TRUE(fs::exists(out("kanc0.bmp")));
    std::vector<std::string> images;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().extension() == ".bmp") images.push_back(entry.path().filename().string());
    const std::string summary = read_file(out("summary.json"));
    for (const std::string& image : images)
      EXPECT_NE(summary.find("\"" + image + "\""), std::string::npos) << image;
    if (c.how == Ended::stopped) {
      // About 500 activations of 3600 elements: kanc13 is the last image the
      // attempt saved, and it never ended.
      EXPECT_EQ(attempts, 0);
      EXPECT_EQ(read_bmp(out("kanc13.bmp")).width(), 61);
      EXPECT_FALSE(fs::exists(out("kanc14.bmp")));
      for (const std::string& image : images) EXPECT_NE(image.rfind("Pkanc", 0), 0u) << image;
    }
  }
}

TEST_F(Steering, AStopBeforeTheFirstSourceLatticeLeavesTheBoundsUnreported) {
  // Without holes no element has been counted before the first analysis: the
  // report leaves the two concentrations out instead of dividing by zero.
  walks_run("10");
  confirm_all();
  form->stop_request().request();
  EXPECT_EQ(start().how, Ended::stopped);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
  const std::vector<std::string> lines = crlf_lines(read_file(out("Descript.txt")));
  ASSERT_GE(lines.size(), 26u);
  EXPECT_EQ(lines[15], utf8_to_cp1251(descript_text::kMinConc));
  EXPECT_EQ(lines[16], utf8_to_cp1251(descript_text::kMaxConc));
  EXPECT_EQ(crlf_lines(read_file(out("Sdim_av.dat"))).size(), 40u);
}

TEST_F(Steering, AStopWakesAPauseAtOnce) {
  // Pauses of an hour: the run can only end because the stop wakes them.
  RunEnvironment env;
  env.utc_clock = [this] { return clock_ms; };
  env.pause.pause_of_40000 = std::chrono::hours(1);
  env.output_dir = dir_;
  form = std::make_unique<TForm1>(w, env);
  walks_run("2");
  confirm_all();
  std::thread stopper([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    form->stop_request().request();
  });
  EXPECT_EQ(start().how, Ended::stopped);
  stopper.join();
}

TEST_F(Steering, AWalkThatAlwaysTouchesTheEdgeIsGivenUpWithAMessage) {
  // Twenty thousand steps on a 20 x 20 lattice never stay off the edge.
  set(Control::L0_Edit, "20");
  set(Control::MaxN_UsbSEdit, "1");
  set(Control::NaxN_UzbEdit, "1");
  set(Control::MaxN_krokuEdit, "20000");
  clock_ms = 99;
  make_form();
  confirm_all();
  const HandlerOutcome outcome = start();
  EXPECT_EQ(outcome.how, Ended::failed);
  EXPECT_NE(outcome.message.find("20000"), std::string::npos) << outcome.message;
  EXPECT_NE(outcome.message.find("20 x 20"), std::string::npos) << outcome.message;
  EXPECT_NE(outcome.message.find("блуканне 1"), std::string::npos) << outcome.message;
}

TEST_F(Steering, AWindowTheSourceLatticeCannotMeetEndsTheRunBeforeAnyAttempt) {
  // With holes the panel knows only an upper estimate of the elements; the
  // source lattice's own count, known after the analysis, is smaller.
  set(Control::L0_Edit, "60");
  set(Control::h_l_Edit, "3");
  set(Control::H_c0_Edit, "300");
  set(Control::H_c_maxEdit, "900");
  // Round(0.0471 x 2520) = 119 elements at the panel, just enough to touch
  // the four edges of a lattice of side 60 (2 x 60 - 1); a single pocket of 9
  // elements leaves 118.
  set(Control::Xc_Edit, "47.1");
  set(Control::dXc_Edit, "0");
  int attempts = 0;
  confirm_all();
  EXPECT_EQ(form->p.da_kol_act_adz, 119);
  form->on_attempt = [&](const AttemptRecord&) {
    ++attempts;
    form->stop_request().request();  // should the run go on after all
  };
  ASSERT_TRUE(w.errors.empty()) << w.errors.front();
  const HandlerOutcome outcome = start();
  EXPECT_EQ(outcome.how, Ended::failed);
  EXPECT_EQ(attempts, 0);
  EXPECT_NE(outcome.message.find("да " + std::to_string(form->p.da_kol_act_adz)), std::string::npos)
      << outcome.message;
}

}  // namespace

// Runs under the streams generator on lattices within the window's limits,
// where the generator is chosen explicitly.
class Streams : public Runs {
 protected:
  // Every percolating attempt accepted and counted on a 40 x 40 lattice
  // without holes, short walks: `clusters` clusters on each of `lattices`.
  void every_cluster_counted(int lattices, int clusters, int walks, int steps) {
    set(Control::L0_Edit, "40");
    set(Control::Xc_Edit, "500");
    set(Control::dXc_Edit, "500");
    set(Control::L_of_chLineEdit, "1");
    set(Control::MaxN_Matrix_Edit, std::to_string(lattices));
    set(Control::kol_clustS_zad_Edit, std::to_string(clusters));
    set(Control::MaxN_UsbSEdit, "1");
    set(Control::NaxN_UzbEdit, std::to_string(walks));
    set(Control::MaxN_krokuEdit, std::to_string(steps));
    set(Control::d_krok_iEdit, "0");
    set(Control::d_krok_jEdit, "0");
  }

  RunSummary run_with(std::optional<GeneratorKind> g,
                      std::optional<std::uint64_t> seed_of_streams) {
    generator = g;
    stream_seed = seed_of_streams;
    make_form();
    confirm_all();
    start();
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
    const auto s = form->recorder.last_summary();
    EXPECT_TRUE(s.has_value());
    return s.value_or(RunSummary{});
  }
};

// Both generators draw the same distributions: the activation order a uniform
// permutation (the specified one by rejection of active positions), a step a
// uniform choice among the allowed directions (the specified one by rejection
// of the others). The spanning concentration and S(k), R2(k) of 300 clusters
// agree within four standard errors.
TEST_F(Streams, BothGeneratorsGiveTheSameDistributions) {
  every_cluster_counted(1, 300, 4, 60);
  const RunSummary specified = run_with(GeneratorKind::specified, std::nullopt);
  const StepStatistics specified_steps = step_statistics(form->recorder.live().walks);
  const RunSummary streams = run_with(GeneratorKind::streams, 20261218);
  const StepStatistics streams_steps = step_statistics(form->recorder.live().walks);

  const auto agree = [](double a, double a_se, double b, double b_se) {
    return std::abs(a - b) <= 4 * std::sqrt(a_se * a_se + b_se * b_se);
  };
  const SampleSummary& t0 = specified.threshold.concentration;
  const SampleSummary& t1 = streams.threshold.concentration;
  // Every percolating attempt gives a concentration, accepted or not.
  ASSERT_GE(t0.n, 300u);
  ASSERT_GE(t1.n, 300u);
  EXPECT_TRUE(agree(*t0.mean, *t0.se, *t1.mean, *t1.se))
      << *t0.mean << " +- " << *t0.se << " and " << *t1.mean << " +- " << *t1.se;
  ASSERT_EQ(specified_steps.rows.size(), 60u);
  ASSERT_EQ(streams_steps.rows.size(), 60u);
  for (const std::size_t k : {1, 5, 20, 60}) {
    SCOPED_TRACE("k = " + std::to_string(k));
    const StepRow& a = specified_steps.rows[k - 1];
    const StepRow& b = streams_steps.rows[k - 1];
    EXPECT_TRUE(agree(*a.S_mean, *a.S_se, *b.S_mean, *b.S_se))
        << *a.S_mean << " +- " << *a.S_se << " and " << *b.S_mean << " +- " << *b.S_se;
    EXPECT_TRUE(agree(*a.R2_mean, *a.R2_se, *b.R2_mean, *b.R2_se))
        << *a.R2_mean << " +- " << *a.R2_se << " and " << *b.R2_mean << " +- " << *b.R2_se;
  }
  // The errors are those of a few hundred samples, not zero.
  EXPECT_GT(*t1.se, 0.0);
  EXPECT_GT(*streams_steps.rows[59].R2_se, 0.0);
}

// Every source lattice, attempt and cluster's walks draws from its own stream:
// what comes before it does not change it. A run of two lattices with two
// clusters each and one with one cluster each share the first cluster of each
// lattice, though the second run draws nothing for the clusters it skips.
TEST_F(Streams, WhatARunSkipsChangesNothingAfterIt) {
  every_cluster_counted(2, 2, 3, 30);
  const RunSummary two = run_with(GeneratorKind::streams, 99);
  set(Control::kol_clustS_zad_Edit, "1");
  const RunSummary one = run_with(GeneratorKind::streams, 99);
  ASSERT_TRUE(two.cluster_digests && one.cluster_digests);
  ASSERT_EQ(two.cluster_digests->size(), 4u);
  ASSERT_EQ(one.cluster_digests->size(), 2u);
  EXPECT_EQ((*one.cluster_digests)[0], (*two.cluster_digests)[0]);
  EXPECT_EQ((*one.cluster_digests)[1], (*two.cluster_digests)[2]);
  // The clusters differ from each other: each stream is a stream of its own.
  EXPECT_NE((*two.cluster_digests)[0], (*two.cluster_digests)[1]);
  EXPECT_NE((*two.cluster_digests)[0], (*two.cluster_digests)[2]);
  EXPECT_EQ(two.generator, "streams");
  EXPECT_EQ(two.stream_seed, 99u);
  EXPECT_EQ(two.seed, std::nullopt);
  EXPECT_EQ(two.clock, "none");
  // Another seed, other clusters.
  const RunSummary other = run_with(GeneratorKind::streams, 100);
  EXPECT_NE((*other.cluster_digests)[0], (*one.cluster_digests)[0]);
}

// The generator follows the run's parameters unless one is asked for, and the
// summary names it whenever the run is not the window's run.
TEST_F(Streams, TheGeneratorFollowsTheLatticeAndIsRecordedBeyondTheWindow) {
  every_cluster_counted(1, 1, 1, 5);
  struct Case {
    int L0;
    std::optional<GeneratorKind> asked;
    GeneratorKind ran;
    std::string recorded;
  };
  lattice_limits = kResearchLatticeLimits;
  for (const Case& c :
       {Case{40, std::nullopt, GeneratorKind::specified, ""},
        Case{40, GeneratorKind::streams, GeneratorKind::streams, "streams"},
        Case{301, std::nullopt, GeneratorKind::streams, "streams"},
        Case{301, GeneratorKind::specified, GeneratorKind::specified, "specified"}}) {
    SCOPED_TRACE("L0 " + std::to_string(c.L0));
    set(Control::L0_Edit, std::to_string(c.L0));
    const RunSummary s = run_with(c.asked, std::nullopt);
    EXPECT_EQ(form->generator(), c.ran);
    EXPECT_EQ(s.generator, c.recorded);
    // Without a seed the streams take one from the kernel and record it.
    EXPECT_EQ(s.stream_seed.has_value(), c.ran == GeneratorKind::streams);
    if (s.stream_seed) {
      EXPECT_EQ(*s.stream_seed, form->stream_seed());
    }
    EXPECT_EQ(s.generator_warning, "");
  }
}

// The specified generator's period is 2^32 draws: a run that draws more than
// half of it says so in its summary, naming the generator that does not come
// round; at half the period and below it says nothing.
TEST_F(Streams, ARunPastHalfTheSpecifiedPeriodSaysSo) {
  RunRecorder& recorder = form->recorder;
  for (const auto& [draws, warned] :
       {std::pair{kSpecifiedDrawsWarned, false}, std::pair{kSpecifiedDrawsWarned + 1, true}}) {
    SCOPED_TRACE(draws);
    recorder.run_started(dir_, {}, {}, 0);
    recorder.set_generator(GeneratorKind::specified, true, 0);
    recorder.set_specified_draws(draws);
    const RunSummary s = recorder.write_files(dir_, "finished", "", form->p);
    EXPECT_EQ(s.generator, "");
    EXPECT_EQ(s.generator_warning.empty(), !warned);
    if (warned) {
      EXPECT_NE(s.generator_warning.find(std::to_string(draws)), std::string::npos);
      EXPECT_NE(s.generator_warning.find("--generator streams"), std::string::npos)
          << s.generator_warning;
    }
  }
}
