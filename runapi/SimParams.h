#pragma once
// TSimParams, the simulation's parameters: the one record of every parameter
// the panels set and the values derived from them. It starts with every field 0
// and keeps its values from one run to the next; a field changes only when its
// panel is confirmed again or when the source lattice analysis rewrites it.
//
// The concentrations are 6-byte reals: they are always stored through
// to_real48 (base/Real48.h) and held here widened to double.

#include <cstdint>

struct TSimParams {
  // Lattice-size panel.
  std::uint16_t L0 = 0;
  std::uint16_t h_l = 0;
  std::uint16_t kol_hole_side = 0;
  std::int32_t kol_hole_pos = 0;
  std::uint16_t L = 0;
  std::uint16_t Scale = 0;
  std::uint16_t Centr_hole_i = 0;
  std::uint16_t Centr_hole_j = 0;
  // Hole panel.
  double H_c0 = 0;
  double H_c_max = 0;
  std::int32_t kol_hole = 0;
  std::int32_t kol_adz_full = 0;
  double H_c = 0;
  // Written by the source lattice analysis.
  double H_c_last = 0;
  // Percolation-conditions panel (and the analysis).
  std::int32_t ad_kol_act_adz = 0;
  std::int32_t da_kol_act_adz = 0;
  std::uint16_t L_of_chL = 0;
  std::uint16_t L_to_ChLine = 0;
  // Run-limits panel.
  std::uint16_t MaxN_Matrix = 0;
  std::int32_t kol_clustS_zad = 0;
  std::uint16_t max_try_BhM_build = 0;
  std::uint16_t max_try_pKlast_build = 0;
  // Excitation panel.
  std::uint16_t MaxN_UsbS = 0;
  std::uint16_t NaxN_Uzb = 0;
  // Steps of a walk: 0..65535 in the window, up to 10^7 in the companion
  // (runapi/WalkLimits.h).
  std::uint32_t MaxN_kroku = 0;
  std::uint16_t d_krok_i = 0;
  std::uint16_t d_krok_j = 0;
};
