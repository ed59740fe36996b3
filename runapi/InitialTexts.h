#pragma once
// The texts the edits of the five panels show when the program starts: the
// window shows them, and the command-line companion and the tests start from
// them.

#include <array>
#include <string_view>

#include "runapi/Controls.h"

struct InitialEditText {
  Control edit;
  std::string_view text;
};

inline constexpr std::array<InitialEditText, 17> kInitialEditTexts = {{
    {Control::L0_Edit, "200"},
    {Control::h_l_Edit, "0"},
    {Control::H_c0_Edit, "350"},
    {Control::H_c_maxEdit, "388"},
    {Control::Xc_Edit, "650"},
    {Control::dXc_Edit, "80"},
    {Control::L_to_ChLineEdit, "50"},
    {Control::L_of_chLineEdit, "10"},
    {Control::MaxN_Matrix_Edit, "1"},
    {Control::kol_clustS_zad_Edit, "1"},
    {Control::max_try_BhM_buildEdit, "10000"},
    {Control::max_try_pKlast_buildEdit, "500"},
    {Control::MaxN_UsbSEdit, "5"},
    {Control::NaxN_UzbEdit, "500"},
    {Control::MaxN_krokuEdit, "1000"},
    {Control::d_krok_iEdit, "5"},
    {Control::d_krok_jEdit, "5"},
}};

// The initial text of an edit of the panels ("" for any other control).
constexpr std::string_view initial_edit_text(Control edit) {
  for (const InitialEditText& e : kInitialEditTexts)
    if (e.edit == edit) return e.text;
  return {};
}
