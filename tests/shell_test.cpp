// The five parameter panels: what each confirmation reads, derives and shows,
// the order of the enable chain, and how a rejected entry stops a panel.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "ShellFixture.h"
#include "shell/RunMemory.h"

namespace {

using Panels = ShellFixture;

struct LatticeCase {
  const char* name;
  const char* L0;
  const char* h_l;
  bool min_size;
  int L0_field, L, h_l_field, side, positions, Scale, centre;
  const char* to_line;
  const char* of_line;
};

class LatticeSize : public ShellFixture {
 protected:
  void check(const LatticeCase& c) {
    SCOPED_TRACE(c.name);
    make_form();
    set(Control::L0_Edit, c.L0);
    set(Control::h_l_Edit, c.h_l);
    w.checks[Control::dl_min_pameryCheckBox] = c.min_size;
    form->L_ButtonClick();
    EXPECT_TRUE(w.errors.empty());
    const TSimParams& p = form->p;
    EXPECT_EQ(p.L0, c.L0_field);
    EXPECT_EQ(p.L, c.L);
    EXPECT_EQ(p.h_l, c.h_l_field);
    EXPECT_EQ(p.kol_hole_side, c.side);
    EXPECT_EQ(p.kol_hole_pos, c.positions);
    EXPECT_EQ(p.Scale, c.Scale);
    EXPECT_EQ(p.Centr_hole_i, c.centre);
    EXPECT_EQ(p.Centr_hole_j, c.centre);
    EXPECT_EQ(w.text(Control::L0_Edit), std::to_string(c.L));
    EXPECT_EQ(w.text(Control::L_to_ChLineEdit), c.to_line);
    EXPECT_EQ(w.text(Control::L_of_chLineEdit), c.of_line);
    // The lattice square is blanked and the picture holds it whole.
    EXPECT_GE(form->picture().width(), c.L * c.Scale + 1);
    EXPECT_EQ(form->picture().pixel(c.L * c.Scale / 2, c.L * c.Scale / 2), colours::kBlack);
    // The tables over the hole positions and the lattice hold them whole.
    EXPECT_GE(form->BhM.side(), c.side);
    EXPECT_GE(form->BhM_reach.side(), c.side);
    EXPECT_GE(form->pKlast_map.side(), c.L);
  }
};

TEST_F(LatticeSize, TheWindowDerivesTheGeometryWithinItsLimits) {
  const LatticeCase cases[] = {
      {"defaults", "200", "0", true, 200, 200, 1, 200, 0, 1, 100, "75", "50"},
      {"Round(12.5) is 12", "200", "16", true, 200, 192, 16, 12, 144, 1, 6, "72", "48"},
      {"centre position rounds up", "150", "14", true, 150, 154, 14, 11, 121, 1, 6, "58", "38"},
      {"cut at 300", "450", "0", true, 300, 300, 1, 300, 0, 1, 150, "112", "75"},
      {"350 cut to 300", "350", "0", true, 300, 300, 1, 300, 0, 1, 150, "112", "75"},
      {"a side beyond any lattice cut to 300", "5000", "0", true, 300, 300, 1, 300, 0, 1, 150,
       "112", "75"},
      // Rounded to whole hole positions the lattice may pass L0, up to 400.
      {"rounded up to 400", "300", "200", true, 300, 400, 200, 2, 4, 1, 1, "150", "100"},
      {"small lattice accepted", "5", "0", true, 5, 5, 1, 5, 0, 1, 2, "2", "1"},
      {"box cleared: 301 div 30", "30", "0", false, 30, 30, 1, 30, 0, 10, 15, "11", "8"},
      {"box cleared: 301 div 100", "100", "0", false, 100, 100, 1, 100, 0, 3, 50, "38", "25"},
      {"wider than the picture, box ticked", "300", "160", true, 300, 320, 160, 2, 4, 1, 1, "120",
       "80"},
      // A lattice wider than the picture never gets 0 pixels an element.
      {"wider than the picture, box cleared", "300", "160", false, 300, 320, 160, 2, 4, 1, 1, "120",
       "80"},
  };
  for (const auto& c : cases) check(c);
}

// The companion's limits: L0 as given up to 4096; within the window's limits
// (L0 up to 300) exactly the window's geometry, beyond them a lattice that
// rounds to whole hole positions within 4096.
TEST_F(LatticeSize, TheCompanionTakesL0AsGivenUpTo4096) {
  lattice_limits = kResearchLatticeLimits;
  const LatticeCase cases[] = {
      {"300 as in the window", "300", "0", true, 300, 300, 1, 300, 0, 1, 150, "112", "75"},
      {"rounded up to 400 as in the window", "300", "200", true, 300, 400, 200, 2, 4, 1, 1, "150",
       "100"},
      {"350 taken as given", "350", "0", true, 350, 350, 1, 350, 0, 1, 175, "131", "88"},
      {"1000", "1000", "0", true, 1000, 1000, 1, 1000, 0, 1, 500, "375", "250"},
      {"1000 rounded up to whole holes", "1000", "6", true, 1000, 1002, 6, 167, 27889, 1, 84, "376",
       "250"},
      {"4096", "4096", "0", true, 4096, 4096, 1, 4096, 0, 1, 2048, "1536", "1024"},
      {"one hole position less beyond 4096", "4096", "6", true, 4096, 4092, 6, 682, 465124, 1, 341,
       "1534", "1023"},
  };
  for (const auto& c : cases) check(c);

  for (const char* beyond : {"4097", "100000"}) {
    SCOPED_TRACE(beyond);
    make_form();
    w.errors.clear();
    set(Control::L0_Edit, beyond);
    set(Control::h_l_Edit, "0");
    EXPECT_EQ(form->L_ButtonClick().how, Ended::refused);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("4096"), std::string::npos) << w.errors[0];
    EXPECT_EQ(form->p.L, 0);
  }
}

TEST_F(Panels, ALatticeOfNoSideIsRefused) {
  for (const auto& [L0, h_l] :
       {std::pair{"300", "401"}, std::pair{"100", "200"}, std::pair{"0", "0"}}) {
    SCOPED_TRACE(std::string(L0) + " / " + h_l);
    w.errors.clear();
    set(Control::L0_Edit, L0);
    set(Control::h_l_Edit, h_l);
    form->L_ButtonClick();
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(form->p.L, 0);
    EXPECT_TRUE(w.is_enabled(Control::H_Button));
  }
}

TEST_F(Panels, ARejectedEntryStopsThePanelWhereItStands) {
  form->L_ButtonClick();  // h_l becomes 1
  w.texts[Control::L0_Edit] = "150";
  set(Control::h_l_Edit, "12a");
  form->Button7Click();
  form->L_ButtonClick();
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("«Пасіўных сістэм» = 12a: гэта не цэлы лік."), std::string::npos)
      << w.errors[0];
  EXPECT_TRUE(w.is_enabled(Control::H_Button));
  EXPECT_FALSE(w.is_enabled(Control::L_Button));
  EXPECT_EQ(form->p.L0, 150);
  EXPECT_EQ(form->p.h_l, 1);  // the earlier value
  EXPECT_EQ(form->p.L, 200);  // not reached
}

TEST_F(Panels, EachConfirmationOpensTheNextPanel) {
  const struct {
    HandlerOutcome (TForm1::*click)();
    Control own;
    Control next;
  } chain[] = {{&TForm1::L_ButtonClick, Control::L_Button, Control::H_Button},
               {&TForm1::H_ButtonClick, Control::H_Button, Control::Button5},
               {&TForm1::Button5Click, Control::Button5, Control::Ruh_Button},
               {&TForm1::Ruh_ButtonClick, Control::Ruh_Button, Control::Uzb_Button},
               {&TForm1::Uzb_ButtonClick, Control::Uzb_Button, Control::Main_Processes_Batton}};
  for (const auto& step : chain) {
    SCOPED_TRACE(std::string(control_name(step.own)));
    EXPECT_EQ((form.get()->*step.click)().how, Ended::done);
    EXPECT_FALSE(w.is_enabled(step.own));
    EXPECT_TRUE(w.is_enabled(step.next));
  }
  EXPECT_TRUE(w.errors.empty());
  form->Button7Click();
  EXPECT_TRUE(w.is_enabled(Control::L_Button));
  EXPECT_TRUE(w.is_enabled(Control::Main_Processes_Batton));  // Button7 disables nothing
}

TEST_F(Panels, DefaultsGiveNoHolesAndNoBoundsUntilTheAnalysis) {
  confirm_all();
  const TSimParams& p = form->p;
  EXPECT_EQ(p.kol_hole, 0);
  EXPECT_EQ(p.kol_adz_full, 0);
  EXPECT_EQ(p.H_c0, 0);
  EXPECT_EQ(w.text(Control::kol_hole_Label), "0");
  EXPECT_EQ(w.text(Control::hc1_Label), "0");
  EXPECT_EQ(p.ad_kol_act_adz, 0);
  EXPECT_EQ(p.da_kol_act_adz, 0);
  EXPECT_EQ(p.L_to_ChLine, 75);
  EXPECT_EQ(p.L_of_chL, 50);
  EXPECT_EQ(p.MaxN_kroku, 1000);
  ASSERT_TRUE(form->chEl.has_value());
  EXPECT_EQ(form->chEl->chEl_Square.len, 3);
  EXPECT_EQ(form->chEl->chEl_Right.min_act, 17);
  ASSERT_TRUE(form->excitation.S_av);
  EXPECT_EQ(form->excitation.S_av->count(), 1000);
}

TEST_F(Panels, HolesAndConcentrationWindowOnTwoHundredByTen) {
  separator = ',';
  make_form();
  set(Control::h_l_Edit, "10");
  form->L_ButtonClick();
  form->H_ButtonClick();
  form->Button5Click();
  const TSimParams& p = form->p;
  EXPECT_EQ(p.kol_hole_pos, 400);
  EXPECT_EQ(p.kol_hole, 140);
  EXPECT_EQ(p.kol_adz_full, 26000);
  EXPECT_EQ(w.text(Control::hc1_Label), "0,349999999999909");
  EXPECT_EQ(p.ad_kol_act_adz, 14820);
  EXPECT_EQ(p.da_kol_act_adz, 18980);
  EXPECT_EQ(w.text(Control::ad_kol_act_adzLabel), "14820");
  EXPECT_EQ(w.text(Control::da_kol_act_adzLabel), "18980");
  EXPECT_EQ(w.text(Control::ad_Conc_critLabel), "0,569999999999595");
  EXPECT_EQ(w.text(Control::da_Conc_critLabel), "0,729999999999677");
}

TEST_F(Panels, TheHolePanelRefusesMoreHolesThanCanBePlaced) {
  set(Control::h_l_Edit, "10");
  set(Control::H_c_maxEdit, "1000");
  form->L_ButtonClick();
  set(Control::H_c0_Edit, "999");  // 399.6 -> 400 holes on 400 positions, the centre among them
  form->H_ButtonClick();
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("399"), std::string::npos);
  EXPECT_EQ(form->p.H_c0, 0);  // not stored
  w.errors.clear();
  form->Button7Click();
  form->L_ButtonClick();
  set(Control::H_c0_Edit, "998");  // 399 holes: all but the centre, placed but never spanned
  form->H_ButtonClick();
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_NE(w.errors[0].find("2 x 20 - 1 = 39"), std::string::npos) << w.errors[0];
}

// A cluster that touches all four edges crosses at least a row and a column of
// the 20 x 20 hole positions, 39 of them: with fewer left free of holes every
// source lattice would be given up.
TEST_F(Panels, TheHolePanelRefusesHolesThatLeaveNoRoomToSpan) {
  set(Control::h_l_Edit, "10");
  set(Control::H_c_maxEdit, "1000");
  form->L_ButtonClick();
  for (const auto& [H_c0, refused] : {std::pair{"903", false}, std::pair{"904", true}}) {
    SCOPED_TRACE(H_c0);
    w.errors.clear();
    set(Control::H_c0_Edit, H_c0);  // 361 holes leave 39 positions free, 362 leave 38
    EXPECT_EQ(form->H_ButtonClick().how, refused ? Ended::refused : Ended::done);
    EXPECT_EQ(w.errors.size(), refused ? 1u : 0u);
  }
}

TEST_F(Panels, RunLimitsSetTheGaugeAndRefuseEndlessLimits) {
  confirm_all();
  form->Button7Click();
  form->L_ButtonClick();
  form->H_ButtonClick();
  form->Button5Click();
  set(Control::MaxN_Matrix_Edit, "3");
  set(Control::kol_clustS_zad_Edit, "2");
  form->gauge.set_position(4);
  form->Ruh_ButtonClick();
  EXPECT_EQ(w.gauge.max, 6);
  EXPECT_EQ(w.gauge.position, 0);
  EXPECT_EQ(w.text(Control::max_try_BhM_buildLabel), "10000");
  EXPECT_EQ(w.text(Control::max_try_pKlast_buildLabel), "500");
  EXPECT_EQ(form->agul_kol_sprob_Bclust, 0);

  const struct {
    const char* name;
    const char* clusters;
    const char* attempts;
    bool refused;
  } cases[] = {{"no attempt at all", "1", "0", true},
               {"one attempt gives every lattice up", "1", "1", true},
               {"two attempts", "1", "2", false},
               {"no cluster wanted", "0", "0", false},
               {"negative gauge maximum", "-1", "500", true},
               {"16-bit field", "1", "65536", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.errors.clear();
    set(Control::kol_clustS_zad_Edit, c.clusters);
    set(Control::max_try_pKlast_buildEdit, c.attempts);
    form->Ruh_ButtonClick();
    EXPECT_EQ(w.errors.size(), c.refused ? 1u : 0u);
  }
}

TEST_F(Panels, CheckingElementsOutsideTheLatticeAreRefused) {
  set(Control::L0_Edit, "50");
  form->L_ButtonClick();
  form->H_ButtonClick();
  set(Control::L_to_ChLineEdit, "30");  // 25 + 30 > 50
  form->Button5Click();
  ASSERT_EQ(w.errors.size(), 1u);
  EXPECT_FALSE(form->chEl.has_value());
  form->Ruh_ButtonClick();
  form->Uzb_ButtonClick();
  form->Main_Processes_BattonClick();  // refused: nothing is written
  EXPECT_EQ(w.errors.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(out("Descript.txt")));
  // As after a run, the panels are to be confirmed again.
  EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
}

TEST_F(Panels, ViewButtonsBeforeAnythingWasBuilt) {
  form->Button1Click();  // L = 0: only pixel (0, 0)
  form->Button2Click();  // the map is empty: nothing
  form->Button4Click();  // no checking elements: nothing
  EXPECT_TRUE(w.errors.empty());
  EXPECT_EQ(form->picture().pixel(1, 1), colours::kButtonFace);
  // Button6 has no action: the picture, the texts and the buttons stay as they were.
  const auto pixels = [&] {
    const Surface& s = form->picture();
    return std::vector<std::uint8_t>(s.rgb_data(), s.rgb_data() + s.bytes_per_line() * s.height());
  };
  const std::vector<std::uint8_t> before = pixels();
  const auto texts = w.texts;
  const auto enabled = w.enabled;
  const int picture_changes = w.picture_changes;
  EXPECT_EQ(form->Button6Click().how, Ended::done);
  EXPECT_TRUE(pixels() == before);
  EXPECT_EQ(w.texts, texts);
  EXPECT_EQ(w.enabled, enabled);
  EXPECT_EQ(w.picture_changes, picture_changes);
  EXPECT_TRUE(w.errors.empty());
}

TEST_F(Panels, AConcentrationWindowNoClusterCanMeetIsRefusedAtItsPanel) {
  const struct {
    const char* name;
    const char* Xc;
    const char* dXc;
    const char* h_l;
    const char* cause;  // a word of the message
  } cases[] = {
      {"650 typed as 0.65", "0.65", "80", "0", "пачынаецца з -0.07935, ніжэй за 0"},
      {"Xc 0", "0", "80", "0", "«Хс» = 0, «dХс» = 80 пачынаецца з -0.08, ніжэй за 0"},
      {"Xc 1000", "1000", "80", "0", "сягае да 1.08, вышэй за 1"},
      {"dXc below 0", "650", "-1", "0", "ніжняя мяжа 0.651 вышэй за верхнюю 0.649"},
      {"too few elements to span", "2", "2", "0",
       "«Хс» = 2, «dХс» = 2 дазваляе не больш за 160 актыўных элементаў з 40000"},
      {"too few elements with holes", "3", "0", "10", "не менш за 2 x 200 - 1 = 399"},
      {"one element too few to span", "9.95", "0", "0", "не больш за 398 актыўных"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make_form();
    w.errors.clear();
    set(Control::h_l_Edit, c.h_l);
    set(Control::Xc_Edit, c.Xc);
    set(Control::dXc_Edit, c.dXc);
    form->L_ButtonClick();
    form->H_ButtonClick();
    const HandlerOutcome outcome = form->Button5Click();
    EXPECT_EQ(outcome.how, Ended::refused);
    EXPECT_NE(outcome.message.find(c.cause), std::string::npos) << outcome.message;
    form->Ruh_ButtonClick();
    form->Uzb_ButtonClick();
    EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
    EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::refused);
    EXPECT_FALSE(std::filesystem::exists(out("Descript.txt")));
  }
  // The edges of the window are allowed: 0 .. 1, and just enough elements to
  // touch all four edges.
  for (const auto& [Xc, dXc] : {std::pair{"500", "500"}, std::pair{"9.975", "0"}}) {
    SCOPED_TRACE(Xc);
    make_form();
    set(Control::h_l_Edit, "0");
    set(Control::Xc_Edit, Xc);
    set(Control::dXc_Edit, dXc);
    form->L_ButtonClick();
    form->H_ButtonClick();
    EXPECT_EQ(form->Button5Click().how, Ended::done);
  }
}

// Entries a panel cannot take, or that would make a run meaningless, are
// refused at their panel, naming the field by the caption beside it, with the
// value typed.
TEST_F(Panels, EntriesThatMakeARunMeaninglessAreRefusedAtTheirPanel) {
  const struct {
    const char* name;
    std::vector<std::pair<Control, const char*>> typed;
    HandlerOutcome (TForm1::*panel)();
    const char* message;  // empty: accepted
  } cases[] = {
      {"walks of no step",
       {{Control::MaxN_krokuEdit, " 0"}},
       &TForm1::Uzb_ButtonClick,
       "«MaxN крока ўзб. ( час жыцця  )» = 0: блуканні не зробяць ніводнага кроку, а запытана "
       "«Статыстык» = 5 статыстык па «Узбуджэнняў» = 500 блуканняў"},
      {"no step and no walk",
       {{Control::MaxN_krokuEdit, "0"}, {Control::NaxN_UzbEdit, "0"}},
       &TForm1::Uzb_ButtonClick,
       ""},
      {"no source lattice and no holes",
       {{Control::MaxN_Matrix_Edit, "0"}},
       &TForm1::Ruh_ButtonClick,
       "«кол. пабудоў адрозных Базавых Матрыц» = 0: ніводная крынічная сетка не будзе "
       "пабудавана, а без выразаў («Пасіўных сістэм» = 0)"},
      {"no source lattice, with holes",
       {{Control::MaxN_Matrix_Edit, "0"}, {Control::h_l_Edit, "10"}},
       &TForm1::Ruh_ButtonClick,
       ""},
      {"a hole side beyond its field",
       {{Control::h_l_Edit, "70000"}},
       &TForm1::L_ButtonClick,
       "«Пасіўных сістэм» = 70000: па-за межамі 0..65535."},
      // The companion takes walks of up to 10^7 steps; the window as ever 65535.
      {"a walk longer than the window takes",
       {{Control::MaxN_krokuEdit, "65536"}},
       &TForm1::Uzb_ButtonClick,
       "«MaxN крока ўзб. ( час жыцця  )» = 65536: па-за межамі 0..65535."},
      {"a hole larger than the lattice",
       {{Control::h_l_Edit, "500"}},
       &TForm1::L_ButtonClick,
       "Выраз з бокам «Пасіўных сістэм» = 500 большы за сетку з бокам 200 («Сеткі (L)» = "
       "200): у ёй не змяшчаецца ніводны выраз."},
      // One hole position of 401 would cross the picture's 400 and is taken back.
      {"a hole beyond the picture",
       {{Control::L0_Edit, "300"}, {Control::h_l_Edit, "401"}},
       &TForm1::L_ButtonClick,
       "«Пасіўных сістэм» = 401 большы за сетку з бокам 300 («Сеткі (L)» = 300)"},
      {"a hole larger than the lattice cut to 300",
       {{Control::L0_Edit, "900"}, {Control::h_l_Edit, "700"}},
       &TForm1::L_ButtonClick,
       "«Пасіўных сістэм» = 700 большы за сетку з бокам 300 («Сеткі (L)» = 900)"},
      {"a hole limit below the holes placed",
       {{Control::h_l_Edit, "10"}, {Control::H_c_maxEdit, "349"}},
       &TForm1::H_ButtonClick,
       "» = 349 меншае за канцэнтрацыю, якую ставіць «"},
      {"a hole limit at the holes placed",
       {{Control::h_l_Edit, "10"}, {Control::H_c_maxEdit, "350"}},
       &TForm1::H_ButtonClick,
       ""},
      {"a lattice too small for the centre square",
       {{Control::L0_Edit, "2"}, {Control::h_l_Edit, "0"}},
       &TForm1::L_ButtonClick,
       "Цэнтральны зверачны квадрат з бокам 3"},
      {"more clusters than a count holds",
       {{Control::MaxN_Matrix_Edit, "65535"}, {Control::kol_clustS_zad_Edit, "40000"}},
       &TForm1::Ruh_ButtonClick,
       "«кол. пабудоў адрозных Базавых Матрыц» = 65535 x «коль. адпавяд. умовам перкаляц. "
       "кластэраў» = 40000 = 2621400000 кластараў"},
      {"statistics that are no number",
       {{Control::MaxN_UsbSEdit, "5a"}},
       &TForm1::Uzb_ButtonClick,
       "«Статыстык» = 5a: гэта не цэлы лік."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.load_defaults();
    w.errors.clear();
    make_form();
    for (const auto& [edit, text] : c.typed) set(edit, text);
    confirm_all();
    const std::string message = c.message;
    EXPECT_EQ(w.is_enabled(Control::Main_Processes_Batton), message.empty());
    if (message.empty()) {
      EXPECT_TRUE(w.errors.empty()) << w.errors.front();
      continue;
    }
    // The panel's message first (later panels may refuse for want of it).
    ASSERT_FALSE(w.errors.empty());
    EXPECT_NE(w.errors[0].find(message), std::string::npos) << w.errors[0];
    EXPECT_EQ((form.get()->*c.panel)().how, Ended::refused);
  }
}

// The memory the walks will keep is checked against the memory available, at
// the excitation panel and again at the start.
TEST_F(Panels, WalksThatWouldNotFitInMemoryAreRefused) {
  std::uint64_t available = 2'000'000'000;
  RunEnvironment env;
  env.utc_clock = [this] { return clock_ms; };
  env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
  env.memory_available = [&available] {
    return std::optional<MemoryRoom>(MemoryRoom{available, MemoryBound::machine, 0});
  };
  env.output_dir = dir_;
  form = std::make_unique<TForm1>(w, env);
  // 10 x 20 clusters x 1000 statistics x 1000 steps x 16 bytes: 3.2 GB (3062
  // MiB), a little more for the statistics' records, and a fifth more for the
  // end of the run.
  set(Control::MaxN_Matrix_Edit, "10");
  set(Control::kol_clustS_zad_Edit, "20");
  set(Control::MaxN_UsbSEdit, "1000");
  confirm_all();
  ASSERT_EQ(w.errors.size(), 1u);
  for (const char* part :
       {"каля 3675 МіБ", "даступна 1908 МіБ", "«кол. пабудоў адрозных Базавых Матрыц» = 10",
        "«коль. адпавяд. умовам перкаляц. кластэраў» = 20", "«Статыстык» = 1000",
        "«MaxN крока ўзб. ( час жыцця  )» = 1000"})
    EXPECT_NE(w.errors[0].find(part), std::string::npos) << part << " in " << w.errors[0];
  EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));

  // With the memory there the panel is confirmed; gone again by the start,
  // the run is refused before it writes anything.
  available = 8'000'000'000;
  w.errors.clear();
  EXPECT_EQ(form->Uzb_ButtonClick().how, Ended::done);
  EXPECT_TRUE(w.is_enabled(Control::Main_Processes_Batton));
  available = 1'000'000;
  EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::refused);
  EXPECT_EQ(w.errors.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(out("Descript.txt")));

  // Without a reading nothing is refused.
  env.memory_available = [] { return std::optional<MemoryRoom>(); };
  form = std::make_unique<TForm1>(w, env);
  w.errors.clear();
  confirm_all();
  EXPECT_TRUE(w.errors.empty());
}

TEST_F(Panels, ANegativeHoleConcentrationIsRefused) {
  set(Control::h_l_Edit, "10");
  set(Control::H_c0_Edit, "-2");
  form->L_ButtonClick();
  const HandlerOutcome outcome = form->H_ButtonClick();
  EXPECT_EQ(outcome.how, Ended::refused);
  EXPECT_NE(outcome.message.find("«канцэнтрацыя *1000 ад» = -2: па-за межамі 0.."),
            std::string::npos)
      << outcome.message;
  EXPECT_EQ(form->p.kol_adz_full, 0);  // not set: the panel stopped first
}

TEST_F(Panels, HolesTooLargeForTheLatticeAreNamedAsTheCause) {
  set(Control::L0_Edit, "300");
  set(Control::h_l_Edit, "201");
  set(Control::H_c0_Edit, "0");
  // One hole position of 201 makes the lattice 201 wide, too narrow for the
  // square of 203 at its centre: refused where the sizes are entered.
  const HandlerOutcome outcome = form->L_ButtonClick();
  EXPECT_EQ(outcome.how, Ended::refused);
  EXPECT_NE(outcome.message.find("квадрат з бокам 203 (бок выразу + 2, без выразаў 3) не "
                                 "змяшчаецца ў сетцы з бокам 201 («Сеткі (L)» = 300, «Пасіўных "
                                 "сістэм» = 201)"),
            std::string::npos)
      << outcome.message;
}

TEST(FileFailureText, CommonReasonsInTheWindowsWordsAnyOtherInTheSystems) {
  using A = FileFailure::Action;
  const auto generic = [](int e) { return std::error_code(e, std::generic_category()); };
  const std::string run = "/дадзеныя/run 1; \"x\"/";
  const struct {
    A action;
    std::error_code reason;
    std::string text;
  } cases[] = {
      {A::write, generic(ENOSPC),
       "Не ўдалося запісаць файл «" + run + "Descript.txt»: на дыску няма месца."},
      // As the file system library reports it, too.
      {A::write, std::error_code(EDQUOT, std::system_category()),
       "Не ўдалося запісаць файл «" + run + "Descript.txt»: вычарпана квота на дыску."},
      {A::write, generic(EACCES),
       "Не ўдалося запісаць файл «" + run + "Descript.txt»: няма дазволу на доступ."},
      {A::write, generic(EPERM),
       "Не ўдалося запісаць файл «" + run + "Descript.txt»: няма дазволу на доступ."},
      {A::write, generic(EROFS),
       "Не ўдалося запісаць файл «" + run + "Descript.txt»: дыск даступны толькі для чытання."},
      {A::write, generic(EIO),
       "Не ўдалося запісаць файл «" + run + "Descript.txt»: памылка ўводу-вываду на дыску."},
      {A::write, generic(EFBIG),
       "Не ўдалося запісаць файл «" + run + "Descript.txt»: файл завялікі для гэтага дыска."},
      {A::read, generic(ENOENT),
       "Не ўдалося прачытаць файл «" + run + "Descript.txt»: няма такога файла або каталога."},
      {A::read, {}, "Не ўдалося прачытаць файл «" + run + "Descript.txt»."},
      {A::remove, generic(EISDIR),
       "Не ўдалося выдаліць файл «" + run + "Descript.txt». Сістэма паведамляе: Is a directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FileFailure failure{c.action, run + "Descript.txt", c.reason};
    EXPECT_EQ(file_failure_window_text(failure), c.text);
    // The window words it; the companion says the program's own sentence.
    const RunProblem problem = FileFailed{failure, "Cannot write it"};
    EXPECT_EQ(problem_window_text(problem), c.text);
  }
}

// A run starts only from what the panels show: after a refused entry the start
// button stays disabled until that panel is confirmed with a valid value.
TEST_F(Panels, ARefusedEntryKeepsTheStartDisabledUntilItsPanelIsConfirmed) {
  const struct {
    const char* name;
    Control edit;
    const char* bad;
    const char* good;
    int panel;  // 1 holes, 3 run limits
  } cases[] = {
      {"H_c0 asking for every position", Control::H_c0_Edit, "1000", "100", 1},
      {"H_c0 negative", Control::H_c0_Edit, "-1000", "100", 1},
      {"H_c0 text", Control::H_c0_Edit, "1000x", "100", 1},
      {"max_try_pKlast_build", Control::max_try_pKlast_buildEdit, "1", "5", 3},
  };
  HandlerOutcome (TForm1::*const chain[])() = {&TForm1::L_ButtonClick, &TForm1::H_ButtonClick,
                                               &TForm1::Button5Click, &TForm1::Ruh_ButtonClick,
                                               &TForm1::Uzb_ButtonClick};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make_form();
    set(Control::h_l_Edit, "10");
    set(Control::H_c0_Edit, "0");
    set(c.edit, c.good);
    for (auto click : chain) ASSERT_EQ((form.get()->*click)().how, Ended::done);
    ASSERT_TRUE(w.is_enabled(Control::Main_Processes_Batton));

    // Button7, then the chain again with a refused entry on the way.
    form->Button7Click();
    set(c.edit, c.bad);
    for (int k = 0; k < 5; ++k) {
      const HandlerOutcome outcome = (form.get()->*chain[k])();
      EXPECT_EQ(outcome.how, k == c.panel ? Ended::refused : Ended::done) << k;
    }
    EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
    EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::refused);
    EXPECT_FALSE(std::filesystem::exists(out("Descript.txt")));

    // Confirmed again with a valid value, the chain opens the start.
    set(c.edit, c.good);
    form->Button7Click();
    for (auto click : chain) ASSERT_EQ((form.get()->*click)().how, Ended::done);
    EXPECT_TRUE(w.is_enabled(Control::Main_Processes_Batton));
  }
}

TEST_F(Panels, ARefusedStartDisablesTheStartButton) {
  confirm_all();
  form->Button7Click();
  set(Control::L0_Edit, "0");
  form->L_ButtonClick();  // refused: the lattice side is 0
  form->H_ButtonClick();
  form->Button5Click();
  form->Ruh_ButtonClick();
  form->Uzb_ButtonClick();
  EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
  EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::refused);
  EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
}

// What the window shows is what runs: an entry changed after its panel was
// confirmed keeps the start disabled until that panel is confirmed again.
TEST_F(Panels, AnEditChangedAfterItsPanelWasConfirmedUnconfirmsThatPanel) {
  const struct {
    Control edit;
    std::size_t panel;
    Control button;
  } cases[] = {
      {Control::h_l_Edit, 0, Control::L_Button},
      {Control::dl_min_pameryCheckBox, 0, Control::L_Button},
      {Control::H_c_maxEdit, 1, Control::H_Button},
      {Control::L_of_chLineEdit, 2, Control::Button5},
      {Control::max_try_BhM_buildEdit, 3, Control::Ruh_Button},
      {Control::MaxN_krokuEdit, 4, Control::Uzb_Button},
  };
  HandlerOutcome (TForm1::*const chain[])() = {&TForm1::L_ButtonClick, &TForm1::H_ButtonClick,
                                               &TForm1::Button5Click, &TForm1::Ruh_ButtonClick,
                                               &TForm1::Uzb_ButtonClick};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(control_name(c.edit)));
    make_form();
    confirm_all();
    ASSERT_TRUE(w.is_enabled(Control::Main_Processes_Batton));
    ASSERT_FALSE(w.is_enabled(c.button));

    EXPECT_EQ(form->edit_changed(c.edit), std::optional<std::size_t>(c.panel));
    EXPECT_FALSE(w.is_enabled(Control::Main_Processes_Batton));
    EXPECT_TRUE(w.is_enabled(c.button));
    // Once unconfirmed, further changes have nothing left to unconfirm.
    EXPECT_EQ(form->edit_changed(c.edit), std::nullopt);

    // That panel and the ones after it, confirmed again, open the start.
    for (std::size_t k = c.panel; k < 5; ++k) ASSERT_EQ((form.get()->*chain[k])().how, Ended::done);
    EXPECT_TRUE(w.is_enabled(Control::Main_Processes_Batton));
  }

  // The start itself refuses a panel left unconfirmed.
  form->edit_changed(Control::NaxN_UzbEdit);
  EXPECT_EQ(form->Main_Processes_BattonClick().how, Ended::refused);
  EXPECT_FALSE(std::filesystem::exists(out("Descript.txt")));

  // An edit of a panel not confirmed yet, or a control no panel reads, changes nothing.
  make_form();
  form->L_ButtonClick();
  EXPECT_EQ(form->edit_changed(Control::MaxN_krokuEdit), std::nullopt);
  EXPECT_EQ(form->edit_changed(Control::BHM_CheckBox), std::nullopt);
  EXPECT_FALSE(w.is_enabled(Control::L_Button));
  EXPECT_TRUE(w.is_enabled(Control::H_Button));
}

}  // namespace

// ---- The run's progress as its labels show it ----

TEST(ProgressTexts, EachCounterShowsItsNumberItsDotsOrNothing) {
  RunProgress progress;
  for (const Control label : kProgressLabels)
    EXPECT_EQ(progress_label_text(progress, label), std::nullopt) << control_name(label);
  EXPECT_EQ(progress_label_text(progress, Control::try_Ccr_Label), std::nullopt);

  progress.N_Matrix = RunProgress::kBegun;
  progress.try_BhM_build = RunProgress::kBegun;
  progress.N_ClustS = RunProgress::kBegun;
  progress.try_pKlast_build = RunProgress::kBegun;
  progress.N_UzbS = RunProgress::kBegun;
  progress.N_Uzb = RunProgress::kBegun;
  progress.agul_kol_sprob_Bclust = 0;
  const std::vector<std::pair<Control, std::string>> begun = {
      {Control::N_MatrixLabel, "....."},
      {Control::try_BhM_build_Label, "....."},
      {Control::N_ClustSLabel, "....."},
      {Control::try_pKlast_build_Label, ".........."},
      {Control::agul_kol_sprob_BclustLabel, "(0)"},
      {Control::N_UzbSLabel, "....."},
      {Control::N_UzbLabel, "........"}};
  for (const auto& [label, text] : begun)
    EXPECT_EQ(progress_label_text(progress, label), text) << control_name(label);

  progress.N_Uzb = 65535;
  progress.agul_kol_sprob_Bclust = 12;
  EXPECT_EQ(progress_label_text(progress, Control::N_UzbLabel), "65535");
  EXPECT_EQ(progress_label_text(progress, Control::agul_kol_sprob_BclustLabel), "(12)");
}

TEST(ProgressTexts, AWindowIsToldWhatChangedAndTheGaugeOnceShown) {
  FakeWindow window;
  ProgressLabels labels;
  ProgressBoard board;
  board.follow([&](const RunProgress& now) { labels.tell(window, now); });
  board.begin(6);
  board.change([](RunProgress& p) { p.N_Uzb = RunProgress::kBegun; });
  board.add_walk();  // no label changes
  board.change([](RunProgress& p) { p.N_Uzb = 1; });
  board.change([](RunProgress& p) {
    p.gauge = Gauge{3, 1};
    p.gauge_shown = true;
  });
  EXPECT_EQ(window.history[Control::N_UzbLabel], (std::vector<std::string>{"........", "1"}));
  EXPECT_TRUE(window.history[Control::N_MatrixLabel].empty());
  EXPECT_EQ(window.gauge.max, 3);
  EXPECT_EQ(window.gauge.position, 1);
  const RunProgress now = board.snapshot();
  EXPECT_EQ(now.walks_done, 1);
  EXPECT_EQ(now.walks_planned, 6.0);

  // A new run tells its first texts even when they equal the last run's.
  board.begin(6);
  labels.reset();
  board.change([](RunProgress& p) { p.N_Uzb = 1; });
  EXPECT_EQ(window.history[Control::N_UzbLabel], (std::vector<std::string>{"........", "1", "1"}));
}

// The threads that make attempts ahead of their turn are as many as the
// memory left holds, or none when fewer than two fit.
TEST(RunMemory, AttemptsAheadTakeTheThreadsWhoseLatticesFit) {
  const int L = 1000;
  const double one = attempt_pool_bytes(1, L);
  const struct {
    unsigned threads;
    double room;
    unsigned fitting;
  } cases[] = {
      {8, 8 * one, 8},     {8, 100 * one, 8},   {8, 3 * one, 3},
      {8, 3 * one - 1, 2}, {8, 2 * one - 1, 0}, {8, 0, 0},
      {2, 2 * one, 2},     {1, 100 * one, 0},   {4096, 64 * one, 64},
  };
  for (const auto& c : cases)
    EXPECT_EQ(attempt_threads_fitting(c.threads, c.room, L), c.fitting)
        << c.threads << " threads in " << c.room / one << " lattices' room";
}
