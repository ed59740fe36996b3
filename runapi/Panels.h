#pragma once
// The one table of the five panels of the main window, in their order: a
// panel is known by its index here (0 for the lattice size ... 4 for the
// excitation). Its edits are the rows of the parameter table that name it
// (runapi/EditParameters.h).

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "runapi/Controls.h"
#include "runapi/RecordedValue.h"

inline constexpr std::size_t kLatticePanel = 0;
inline constexpr std::size_t kHolePanel = 1;
inline constexpr std::size_t kConditionsPanel = 2;
inline constexpr std::size_t kLimitsPanel = 3;
inline constexpr std::size_t kExcitationPanel = 4;

struct Panel {
  // The title of its group, spelt as the window shows it, quirks included,
  // and the group's object name.
  std::string_view title;
  std::string_view group;
  // Its "Згода" button.
  Control button;
  // The panel in English, for the companion's help.
  std::string_view name;
  // A check box the panel reads besides its edits.
  std::optional<Control> check_box;
  // What the panel derives from its edits, recorded in summary.json after
  // the values of its edits.
  std::span<const RecordedValue> derived;
};

inline constexpr RecordedValue kLatticeDerived[] = {{"Scale", &TSimParams::Scale},
                                                    {"kol_hole_pos", &TSimParams::kol_hole_pos}};
inline constexpr RecordedValue kHoleDerived[] = {{"kol_hole", &TSimParams::kol_hole},
                                                 {"kol_adz_full", &TSimParams::kol_adz_full}};

// clang-format off
inline constexpr std::array<Panel, 5> kPanels = {{
    // The lattice-size panel sets Scale from the check box.
    {"лянейныя памеры", "GroupBox2", Control::L_Button, "Lattice size",
     Control::dl_min_pameryCheckBox, kLatticeDerived},
    {"уласцівасці падсістэм з пасіўных адзінак", "GroupBox5", Control::H_Button, "Holes",
     std::nullopt, kHoleDerived},
    {"накладаемыя на  перкаляцыю у\"мовы", "GroupBox8", Control::Button5,
     "Percolation conditions", std::nullopt, {}},
    {"уласцівасці  руху праграмы", "RuhS_GroupBox", Control::Ruh_Button, "Run limits",
     std::nullopt, {}},
    {"уласцівасці эксітонных прасэсаў", "GroupBox9", Control::Uzb_Button, "Excitation",
     std::nullopt, {}},
}};
// clang-format on
