#pragma once
// The one table of the parameters typed into the edits of the five panels, in
// the order of the panels. A row holds everything about one edit; everything
// else is formed from it: the key under which summary.json records the text
// typed (the name), the companion's option, the caption messages name the
// field by, the text the edit shows when the program starts and the
// companion's help. Adding an edit is a row here, its Control, its field in
// TSimParams, the panel's conversion in shell/Unit1.cpp and its place in the
// window's layout.

#include <array>
#include <optional>
#include <string_view>

#include "runapi/Controls.h"
#include "runapi/EditCaptions.h"

struct EditParameter {
  Control edit;
  // The name of the parameter (the field of TSimParams it sets, or its
  // source): the key of the edit in summary.json and in the sweep table.
  std::string_view name;
  // The companion's option, without its leading "--".
  std::string_view option;
  // The lines of the caption beside the edit, as the window lays them out
  // (runapi/EditCaptions.h); a message joins them (edit_caption).
  std::array<std::string_view, 4> caption;
  // The text the edit shows when the program starts.
  std::string_view initial_text;
  // The panel in English, and what the parameter means, for the companion's
  // help.
  std::string_view panel;
  std::string_view description;
};

// clang-format off
inline constexpr std::array<EditParameter, 17> kEditParameters = {{
    {Control::L0_Edit, "L0", "L0", {captions::kSetkiL}, "200", "Lattice size",
     "lattice side in elements (above 300 counts as 300)"},
    {Control::h_l_Edit, "h_l", "h_l", {captions::kPasiunyhSistem}, "0", "Lattice size",
     "side of one hole in elements; 0: no holes"},
    {Control::H_c0_Edit, "H_c0", "H_c0",
     {captions::kKancentracyjaSpaced, captions::kTimes1000Spaced, captions::kAd}, "350", "Holes",
     "hole concentration of a placement, x 1000"},
    {Control::H_c_maxEdit, "H_c_max", "H_c_max",
     {captions::kKancentracyjaSpaced, captions::kTimes1000Spaced, captions::kDa}, "388", "Holes",
     "largest hole concentration a source lattice may end with, x 1000"},
    {Control::Xc_Edit, "Xc", "Xc", {captions::kXc}, "650", "Percolation conditions",
     "critical concentration of active elements, x 1000"},
    {Control::dXc_Edit, "dXc", "dXc", {captions::kdXc}, "80", "Percolation conditions",
     "half-width of the window around Xc, x 1000"},
    {Control::L_to_ChLineEdit, "L_to_ChLine", "L_to_ChLine",
     {captions::kAdlehlascAdCentra, captions::kDaLinijPraverki}, "50", "Percolation conditions",
     "distance of the check lines from the centre (default: 0.375 L, as the lattice-size panel "
     "proposes)"},
    {Control::L_of_chLineEdit, "L_of_chL", "L_of_chL",
     {captions::kDauzhynjaLinij, captions::kPraverki}, "10", "Percolation conditions",
     "length of the check lines (default: 0.25 L, as the lattice-size panel proposes)"},
    {Control::MaxN_Matrix_Edit, "MaxN_Matrix", "MaxN_Matrix",
     {captions::kKolPabudouAdroznyh, captions::kBazavyhMatryc}, "1", "Run limits",
     "number of source lattices"},
    {Control::kol_clustS_zad_Edit, "kol_clustS_zad", "kol_clustS_zad",
     {captions::kKolAdpavjadUmovam, captions::kPerkaljacKlasterau}, "1", "Run limits",
     "accepted percolation clusters wanted from each source lattice"},
    {Control::max_try_BhM_buildEdit, "max_try_BhM_build", "max_try_BhM_build",
     {captions::kMahNPoshuku, captions::kBazMatr}, "10000", "Run limits",
     "hole placements allowed for one source lattice before the run halts"},
    {Control::max_try_pKlast_buildEdit, "max_try_pKlast_build", "max_try_pKlast_build",
     {captions::kMahNPoshuku, captions::kPKlastera}, "500", "Run limits",
     "percolation attempts allowed for one wanted cluster"},
    {Control::MaxN_UsbSEdit, "MaxN_UsbS", "MaxN_UsbS", {captions::kStatystyk}, "5", "Excitation",
     "statistics gathered on each accepted cluster"},
    {Control::NaxN_UzbEdit, "NaxN_Uzb", "NaxN_Uzb", {captions::kUzbudzhennjau}, "500",
     "Excitation", "excitation walks of one statistic"},
    {Control::MaxN_krokuEdit, "MaxN_kroku", "MaxN_kroku",
     {captions::kMaxNKroka, captions::kChasZhyccja}, "1000", "Excitation",
     "steps of one walk (its lifetime)"},
    {Control::d_krok_iEdit, "d_krok_i", "d_krok_i",
     {captions::kNajmenshaja, captions::kAdlehlasc, captions::kMizhDvuhUzbudzh, captions::kPaX},
     "5", "Excitation", "least distance between two walks along x"},
    {Control::d_krok_jEdit, "d_krok_j", "d_krok_j",
     {captions::kNajmenshaja, captions::kAdlehlasc, captions::kMizhDvuhUzbudzh, captions::kPaU},
     "5", "Excitation", "least distance between two walks along y"},
}};
// clang-format on

// The row of an edit of the panels; none for any other control.
constexpr const EditParameter* edit_parameter(Control edit) {
  for (const EditParameter& e : kEditParameters)
    if (e.edit == edit) return &e;
  return nullptr;
}

// The row of the companion's option `option` (without "--"); none for an
// option that is no edit.
constexpr const EditParameter* edit_parameter_of_option(std::string_view option) {
  for (const EditParameter& e : kEditParameters)
    if (e.option == option) return &e;
  return nullptr;
}

// Whether the lattice-size panel proposes the edit's text when it is
// confirmed, as it does for the two check-line edits: what the user types
// there counts only when typed after that panel.
constexpr bool proposed_by_lattice_panel(Control edit) {
  return edit == Control::L_to_ChLineEdit || edit == Control::L_of_chLineEdit;
}

// Every edit in one row, every row an edit, every name and option once.
constexpr bool edit_parameters_are_whole() {
  for (std::size_t a = 0; a < kEditParameters.size(); ++a)
    for (std::size_t b = a + 1; b < kEditParameters.size(); ++b)
      if (kEditParameters[a].edit == kEditParameters[b].edit ||
          kEditParameters[a].name == kEditParameters[b].name ||
          kEditParameters[a].option == kEditParameters[b].option)
        return false;
  return true;
}
static_assert(edit_parameters_are_whole());
