#pragma once
// The one table of the parameters typed into the edits of the five panels, in
// the order of the panels. A row holds everything about one edit; everything
// else is formed from it: the key under which summary.json records the text
// typed (the name), the companion's option, the caption messages name the
// field by, the text the edit shows when the program starts, the panel that
// reads it (whose change unconfirms that panel), the value summary.json
// records of it and the companion's help. Adding an edit is a row here, its
// Control, its field in TSimParams, the panel's conversion in shell/Unit1.cpp
// and its place in the window's layout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runapi/Controls.h"
#include "runapi/LatticeLimits.h"
#include "runapi/Panels.h"
#include "runapi/RecordedValue.h"
#include "runapi/SimParams.h"
#include "runapi/WalkLimits.h"

// The numbers an edit takes: whole numbers, or reals (typed with the
// user's decimal separator), from least to most. L0 and MaxN_kroku as the
// companion takes them: the window cuts a side above 300 to 300 and takes
// walks of at most 65535 steps.
struct EditRange {
  bool real = false;
  std::int64_t least = 0;
  std::int64_t most = 0;
};

inline constexpr EditRange kU16{false, 0, 65535};
inline constexpr std::int64_t kI32Least = -2147483648LL;
inline constexpr std::int64_t kI32Most = 2147483647;
// Xc and dXc, per mille: beyond a million their window lies far outside 0..1.
inline constexpr EditRange kPerMille{true, -1000000, 1000000};

struct EditParameter {
  Control edit;
  // The name of the parameter (the field of TSimParams it sets, or its
  // source): the key of the edit in summary.json and in the sweep table.
  std::string_view name;
  // The companion's option, without its leading "--".
  std::string_view option;
  // The lines of the caption beside the edit, spelt and laid out as the
  // window shows them, quirks included; a message joins them (edit_caption).
  std::array<std::string_view, 4> caption;
  // The text the edit shows when the program starts.
  std::string_view initial_text;
  // The panel that reads it, an index into kPanels.
  std::size_t panel;
  // What the run used of it, under "values" in summary.json: the field it
  // sets, or what its panel makes of it (the side as the holes fit for L0,
  // the bounds on active elements for Xc and dXc).
  RecordedValue value;
  // What the parameter means, for the companion's help.
  std::string_view description;
  // What the panel takes in the companion, for its help: the text must be a
  // number of this kind within this range, or the panel refuses it.
  EditRange range;
};

// clang-format off
inline constexpr std::array<EditParameter, 17> kEditParameters = {{
    {Control::L0_Edit, "L0", "L0", {"Сеткі (L)"}, "200",
     kLatticePanel, {"L", &TSimParams::L},
     "lattice side in elements. A side beyond 300 is taken as given, up to 4096, where the "
     "window cuts it to 300; it goes beyond the window: a larger lattice, hole counts beyond "
     "65535, and images only when --images asks for them",
     {false, 1, kResearchLatticeLimits.most_L0}},
    {Control::h_l_Edit, "h_l", "h_l", {"Пасіўных сістэм"}, "0",
     kLatticePanel, {"h_l", &TSimParams::h_l},
     "side of one hole in elements; 0: no holes",
     kU16},
    {Control::H_c0_Edit, "H_c0", "H_c0", {"канцэнтрацыя ", "*1000 ", "ад"}, "350",
     kHolePanel, {"H_c0", &TSimParams::H_c0},
     "hole concentration of a placement, x 1000",
     {false, 0, kI32Most}},
    {Control::H_c_maxEdit, "H_c_max", "H_c_max", {"канцэнтрацыя ", "*1000 ", "да"}, "388",
     kHolePanel, {"H_c_max", &TSimParams::H_c_max},
     "largest hole concentration a source lattice may end with, x 1000",
     {false, kI32Least, kI32Most}},
    {Control::Xc_Edit, "Xc", "Xc", {"Хс"}, "650",
     kConditionsPanel, {"ad_kol_act_adz", &TSimParams::ad_kol_act_adz},
     "critical concentration of active elements, x 1000",
     kPerMille},
    {Control::dXc_Edit, "dXc", "dXc", {"dХс"}, "80",
     kConditionsPanel, {"da_kol_act_adz", &TSimParams::da_kol_act_adz},
     "half-width of the window around Xc, x 1000",
     kPerMille},
    {Control::L_to_ChLineEdit, "L_to_ChLine", "L_to_ChLine",
     {"адлегласць ад центра", "да ліній праверкі"}, "50",
     kConditionsPanel, {"L_to_ChLine", &TSimParams::L_to_ChLine},
     "distance of the check lines from the centre (default: 0.375 L, as the lattice-size panel "
     "proposes)",
     kU16},
    {Control::L_of_chLineEdit, "L_of_chL", "L_of_chL", {"даўжыня ліній", "праверкі"}, "10",
     kConditionsPanel, {"L_of_chL", &TSimParams::L_of_chL},
     "length of the check lines (default: 0.25 L, as the lattice-size panel proposes)",
     {false, 1, 65535}},
    {Control::MaxN_Matrix_Edit, "MaxN_Matrix", "MaxN_Matrix",
     {"кол. пабудоў адрозных", "Базавых Матрыц"}, "1",
     kLimitsPanel, {"MaxN_Matrix", &TSimParams::MaxN_Matrix},
     "number of source lattices",
     kU16},
    {Control::kol_clustS_zad_Edit, "kol_clustS_zad", "kol_clustS_zad",
     {"коль. адпавяд. умовам", "перкаляц. кластэраў"}, "1",
     kLimitsPanel, {"kol_clustS_zad", &TSimParams::kol_clustS_zad},
     "accepted percolation clusters wanted from each source lattice",
     {false, 0, kI32Most}},
    {Control::max_try_BhM_buildEdit, "max_try_BhM_build", "max_try_BhM_build",
     {"мах. N пошуку", "Баз. Матр."}, "10000",
     kLimitsPanel, {"max_try_BhM_build", &TSimParams::max_try_BhM_build},
     "hole placements allowed for one source lattice before the run halts",
     kU16},
    {Control::max_try_pKlast_buildEdit, "max_try_pKlast_build", "max_try_pKlast_build",
     {"мах. N пошуку", " п. кластера"}, "500",
     kLimitsPanel, {"max_try_pKlast_build", &TSimParams::max_try_pKlast_build},
     "percolation attempts allowed for one wanted cluster",
     kU16},
    {Control::MaxN_UsbSEdit, "MaxN_UsbS", "MaxN_UsbS", {"Статыстык  ="}, "5",
     kExcitationPanel, {"MaxN_UsbS", &TSimParams::MaxN_UsbS},
     "statistics gathered on each accepted cluster",
     kU16},
    {Control::NaxN_UzbEdit, "NaxN_Uzb", "NaxN_Uzb", {"Узбуджэнняў ="}, "500",
     kExcitationPanel, {"NaxN_Uzb", &TSimParams::NaxN_Uzb},
     "excitation walks of one statistic",
     kU16},
    {Control::MaxN_krokuEdit, "MaxN_kroku", "MaxN_kroku",
     {"MaxN крока ўзб.", "( час жыцця  )"}, "1000",
     kExcitationPanel, {"MaxN_kroku", &TSimParams::MaxN_kroku},
     "steps of one walk (its lifetime). The window takes at most 65535; a longer "
     "walk goes beyond it and is recorded at every step up to 1000, then at 100 log-spaced "
     "steps a decade and its last step: Sdim_av.dat and the result files have a row for each "
     "recorded step, named by its k",
     {false, 0, kResearchWalkLimits.most_steps}},
    {Control::d_krok_iEdit, "d_krok_i", "d_krok_i",
     {"найменьшая ", "адлегласць", "між двух узбудж-няў", "па Х"}, "5",
     kExcitationPanel, {"d_krok_i", &TSimParams::d_krok_i},
     "least distance between two walks along x",
     kU16},
    {Control::d_krok_jEdit, "d_krok_j", "d_krok_j",
     {"найменьшая ", "адлегласць", "між двух узбудж-няў", "па У"}, "5",
     kExcitationPanel, {"d_krok_j", &TSimParams::d_krok_j},
     "least distance between two walks along y",
     kU16},
}};
// clang-format on

// The row of an edit of the panels; none for any other control.
constexpr const EditParameter* edit_parameter(Control edit) {
  for (const EditParameter& e : kEditParameters)
    if (e.edit == edit) return &e;
  return nullptr;
}

// The caption beside an edit of the panels, its lines joined and without the
// trailing "=" ("MaxN крока ўзб. ( час жыцця  )"), for messages that name the
// field as the user sees it; "" for any other control.
std::string edit_caption(Control edit);

// The row of the companion's option `option` (without "--"); none for an
// option that is no edit.
constexpr const EditParameter* edit_parameter_of_option(std::string_view option) {
  for (const EditParameter& e : kEditParameters)
    if (e.option == option) return &e;
  return nullptr;
}

// The panel that reads a control, an index into kPanels: an edit's or a
// check box's; none for any other control.
constexpr std::optional<std::size_t> panel_reading(Control c) {
  if (const EditParameter* e = edit_parameter(c)) return e->panel;
  for (std::size_t k = 0; k < kPanels.size(); ++k)
    if (kPanels[k].check_box == c) return k;
  return std::nullopt;
}

// The values a run used, in the order summary.json records them: each edit's,
// and after the last edit of a panel what that panel derives.
std::vector<RecordedValue> recorded_values();

// Whether the lattice-size panel proposes the edit's text when it is
// confirmed, as it does for the two check-line edits: what the user types
// there counts only when typed after that panel.
constexpr bool proposed_by_lattice_panel(Control edit) {
  return edit == Control::L_to_ChLineEdit || edit == Control::L_of_chLineEdit;
}

// Every edit in one row, every row an edit, every name and option once, the
// rows in the order of the panels.
constexpr bool edit_parameters_are_whole() {
  for (std::size_t a = 0; a < kEditParameters.size(); ++a)
    for (std::size_t b = a + 1; b < kEditParameters.size(); ++b)
      if (kEditParameters[a].edit == kEditParameters[b].edit ||
          kEditParameters[a].name == kEditParameters[b].name ||
          kEditParameters[a].option == kEditParameters[b].option ||
          kEditParameters[a].panel > kEditParameters[b].panel)
        return false;
  for (const EditParameter& e : kEditParameters)
    if (e.panel >= kPanels.size()) return false;
  return true;
}
static_assert(edit_parameters_are_whole());
