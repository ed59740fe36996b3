#pragma once
// The controls of the main window that the program reads or writes, named as
// in the window. control_name gives the name as text (the window uses it as the
// object name of the widget).

#include <array>
#include <string_view>

// clang-format off
#define PERCSIM_CONTROLS(X)                                                                     \
  /* lattice-size panel */                                                                     \
  X(L0_Edit) X(h_l_Edit) X(L_Button)                                                           \
  /* hole panel */                                                                             \
  X(H_c0_Edit) X(H_c_maxEdit) X(hc1_Label) X(kol_hole_Label) X(H_Button)                      \
  /* percolation-conditions panel */                                                           \
  X(Xc_Edit) X(dXc_Edit) X(ad_kol_act_adzLabel) X(da_kol_act_adzLabel) X(ad_Conc_critLabel)   \
  X(da_Conc_critLabel) X(L_to_ChLineEdit) X(L_of_chLineEdit) X(Button5)                       \
  /* run-limits panel */                                                                       \
  X(MaxN_Matrix_Edit) X(kol_clustS_zad_Edit) X(max_try_BhM_buildEdit)                          \
  X(max_try_pKlast_buildEdit) X(Ruh_Button)                                                    \
  /* excitation panel */                                                                       \
  X(MaxN_UsbSEdit) X(NaxN_UzbEdit) X(MaxN_krokuEdit) X(d_krok_iEdit) X(d_krok_jEdit)          \
  X(Uzb_Button)                                                                                \
  /* check boxes and the start button */                                                       \
  X(BHM_CheckBox) X(dl_min_pameryCheckBox) X(Main_Processes_Batton)                           \
  /* run state */                                                                              \
  X(N_MatrixLabel) X(N_ClustSLabel) X(try_pKlast_build_Label) X(max_try_pKlast_buildLabel)    \
  X(agul_kol_sprob_BclustLabel)                                                                \
  /* source lattice */                                                                         \
  X(try_BhM_build_Label) X(max_try_BhM_buildLabel) X(kol_hole1_Label) X(hole_c2_Label)        \
  /* verdicts of the last attempt */                                                           \
  X(Stan_Pran_Label) X(Stan_by_Zver_El_Label) X(try_Ccr_Label) X(Stan_CCr_Label)              \
  /* excitation counters */                                                                    \
  X(N_UzbSLabel) X(N_UzbLabel)                                                                 \
  /* view buttons and the rest */                                                              \
  X(Button1) X(Button2) X(Button3) X(Button4) X(Button6) X(Button7)
// clang-format on

enum class Control {
#define PERCSIM_ENUMERATOR(name) name,
  PERCSIM_CONTROLS(PERCSIM_ENUMERATOR)
#undef PERCSIM_ENUMERATOR
};

inline constexpr std::array kControlNames = {
#define PERCSIM_NAME(name) std::string_view(#name),
    PERCSIM_CONTROLS(PERCSIM_NAME)
#undef PERCSIM_NAME
};

inline constexpr std::size_t kControlCount = kControlNames.size();

constexpr std::string_view control_name(Control c) {
  return kControlNames[static_cast<std::size_t>(c)];
}
