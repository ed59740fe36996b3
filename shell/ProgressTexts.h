#pragma once
// The texts of the labels of the run's state ("стан руху разліка"), formed
// from the run's progress: the counters as whole numbers, dots for a counter
// begun anew, the run's attempts in brackets. The window and the companion
// show them from here, so that the texts stay the run's own whichever shows
// them.

#include <array>
#include <optional>
#include <string>

#include "runapi/Controls.h"
#include "runapi/RunProgress.h"
#include "runapi/Window.h"

// The labels, in the order the run changes them.
inline constexpr std::array<Control, 7> kProgressLabels = {Control::N_MatrixLabel,
                                                           Control::try_BhM_build_Label,
                                                           Control::N_ClustSLabel,
                                                           Control::try_pKlast_build_Label,
                                                           Control::agul_kol_sprob_BclustLabel,
                                                           Control::N_UzbSLabel,
                                                           Control::N_UzbLabel};

// The text `label` shows for `progress`; none when the run has not shown that
// counter yet (the label keeps the text it has) or `label` is not one of them.
std::optional<std::string> progress_label_text(const RunProgress& progress, Control label);

// Tells a window that does not read the progress itself what changed in it:
// each label's text when it differs from the text told last, and the gauge.
class ProgressLabels {
 public:
  // Forgets what was told: the next run's first texts are told whatever they are.
  void reset();
  void tell(Window& window, const RunProgress& progress);

 private:
  std::array<std::optional<std::string>, kProgressLabels.size()> told_;
  std::optional<Gauge> gauge_told_;
};
