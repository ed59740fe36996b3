#pragma once
// The short names of the panels' edits, in the order of the panels: the names
// under which summary.json records the texts typed into them, and the option
// names of the command-line companion.

#include <array>
#include <string_view>

#include "runapi/Controls.h"

struct EditName {
  std::string_view name;
  Control edit;
};

inline constexpr std::array<EditName, 17> kEditNames = {{
    {"L0", Control::L0_Edit},
    {"h_l", Control::h_l_Edit},
    {"H_c0", Control::H_c0_Edit},
    {"H_c_max", Control::H_c_maxEdit},
    {"Xc", Control::Xc_Edit},
    {"dXc", Control::dXc_Edit},
    {"L_to_ChLine", Control::L_to_ChLineEdit},
    {"L_of_chL", Control::L_of_chLineEdit},
    {"MaxN_Matrix", Control::MaxN_Matrix_Edit},
    {"kol_clustS_zad", Control::kol_clustS_zad_Edit},
    {"max_try_BhM_build", Control::max_try_BhM_buildEdit},
    {"max_try_pKlast_build", Control::max_try_pKlast_buildEdit},
    {"MaxN_UsbS", Control::MaxN_UsbSEdit},
    {"NaxN_Uzb", Control::NaxN_UzbEdit},
    {"MaxN_kroku", Control::MaxN_krokuEdit},
    {"d_krok_i", Control::d_krok_iEdit},
    {"d_krok_j", Control::d_krok_jEdit},
}};
