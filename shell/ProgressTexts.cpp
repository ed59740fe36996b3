/*
 * Turns the run's progress counters into label texts and passes a window only what changed.
 * progress_label_text picks the counter for a label, counter_text formats most of them, and
 * ProgressLabels::tell compares each text with the one it sent last; reset clears that memory.
 */
#include "shell/ProgressTexts.h"

#include "base/NumberText.h"
#include "shell/RunTexts.h"

namespace {

std::optional<std::string> counter_text(std::int64_t n, const char* dots) {
  if (n == RunProgress::kUnshown) return std::nullopt;
  if (n == RunProgress::kBegun) return std::string(dots);
  return int_text(n);
}

}  // namespace

std::optional<std::string> progress_label_text(const RunProgress& progress, Control label) {
  using namespace run_text;
  switch (label) {
    case Control::N_MatrixLabel:
      return counter_text(progress.N_Matrix, kDots5);
    case Control::try_BhM_build_Label:
      return counter_text(progress.try_BhM_build, kDots5);
    case Control::N_ClustSLabel:
      return counter_text(progress.N_ClustS, kDots5);
    case Control::try_pKlast_build_Label:
      return counter_text(progress.try_pKlast_build, kDots10);
    case Control::agul_kol_sprob_BclustLabel:
      // Any negative count leaves the label as it is; 12 shows as (12).
      if (progress.agul_kol_sprob_Bclust < 0) return std::nullopt;
      return "(" + int_text(progress.agul_kol_sprob_Bclust) + ")";
    case Control::N_UzbSLabel:
      return counter_text(progress.N_UzbS, kDots5);
    case Control::N_UzbLabel:
      return counter_text(progress.N_Uzb, kDots8);
    default:
      return std::nullopt;
  }
}

void ProgressLabels::reset() {
  told_.fill(std::nullopt);
  gauge_told_.reset();
}

void ProgressLabels::tell(Window& window, const RunProgress& progress) {
  for (std::size_t k = 0; k < kProgressLabels.size(); ++k) {
    std::optional<std::string> text = progress_label_text(progress, kProgressLabels[k]);
    // An absent text leaves told_ alone too, so a later text is still compared with the one the
    // label was last given.
    if (!text || text == told_[k]) continue;
    window.set_text(kProgressLabels[k], *text);
    told_[k] = std::move(text);
  }
  const bool gauge_changed = !gauge_told_ || gauge_told_->position != progress.gauge.position ||
                             gauge_told_->max != progress.gauge.max;
  // gauge_told_ is set only when the gauge is shown, so a change made while it is hidden is still
  // told later.
  if (progress.gauge_shown && gauge_changed) {
    window.show_gauge(progress.gauge);
    gauge_told_ = progress.gauge;
  }
}
