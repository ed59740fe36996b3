#pragma once
// The edits of the five panels as command-line options: each option is named
// after its edit, holds the edit's text as typed and starts with the text the
// window shows at start, so the panels convert and refuse it exactly as they
// would in the window.

#include <array>
#include <string_view>

#include "runapi/Controls.h"
#include "runapi/EditNames.h"

struct EditOption {
  std::string_view name;  // the option without its leading "--"
  Control edit;
  std::string_view panel;
  std::string_view description;
};

// In the order of the panels; the lattice-size panel proposes the texts of the
// two check-line edits, so their initial texts are never used (see main).
inline constexpr std::array<EditOption, 17> kEditOptions = {{
    {"L0", Control::L0_Edit, "Lattice size", "lattice side in elements (above 300 counts as 300)"},
    {"h_l", Control::h_l_Edit, "Lattice size", "side of one hole in elements; 0: no holes"},
    {"H_c0", Control::H_c0_Edit, "Holes", "hole concentration of a placement, x 1000"},
    {"H_c_max", Control::H_c_maxEdit, "Holes",
     "largest hole concentration a source lattice may end with, x 1000"},
    {"Xc", Control::Xc_Edit, "Percolation conditions",
     "critical concentration of active elements, x 1000"},
    {"dXc", Control::dXc_Edit, "Percolation conditions",
     "half-width of the window around Xc, x 1000"},
    {"L_to_ChLine", Control::L_to_ChLineEdit, "Percolation conditions",
     "distance of the check lines from the centre (default: 0.375 L, as the lattice-size panel "
     "proposes)"},
    {"L_of_chL", Control::L_of_chLineEdit, "Percolation conditions",
     "length of the check lines (default: 0.25 L, as the lattice-size panel proposes)"},
    {"MaxN_Matrix", Control::MaxN_Matrix_Edit, "Run limits", "number of source lattices"},
    {"kol_clustS_zad", Control::kol_clustS_zad_Edit, "Run limits",
     "accepted percolation clusters wanted from each source lattice"},
    {"max_try_BhM_build", Control::max_try_BhM_buildEdit, "Run limits",
     "hole placements allowed for one source lattice before the run halts"},
    {"max_try_pKlast_build", Control::max_try_pKlast_buildEdit, "Run limits",
     "percolation attempts allowed for one wanted cluster"},
    {"MaxN_UsbS", Control::MaxN_UsbSEdit, "Excitation",
     "statistics gathered on each accepted cluster"},
    {"NaxN_Uzb", Control::NaxN_UzbEdit, "Excitation", "excitation walks of one statistic"},
    {"MaxN_kroku", Control::MaxN_krokuEdit, "Excitation", "steps of one walk (its lifetime)"},
    {"d_krok_i", Control::d_krok_iEdit, "Excitation", "least distance between two walks along x"},
    {"d_krok_j", Control::d_krok_jEdit, "Excitation", "least distance between two walks along y"},
}};

// The options are the edits under the names the run summary gives them.
constexpr bool options_follow_edit_names() {
  for (std::size_t k = 0; k < kEditOptions.size(); ++k)
    if (kEditOptions[k].name != kEditNames[k].name || kEditOptions[k].edit != kEditNames[k].edit)
      return false;
  return kEditOptions.size() == kEditNames.size();
}
static_assert(options_follow_edit_names());
