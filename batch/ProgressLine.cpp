#include "batch/ProgressLine.h"

bool ProgressLine::due() const {
  return enabled_ && (!shown_ || Clock::now() - last_ >= kInterval);
}

void ProgressLine::show(const std::string& text) {
  if (!enabled_) return;
  // Back to the start of the line, the text, then erase what an earlier,
  // longer line left behind.
  out_ << '\r' << text << "\x1b[K" << std::flush;
  shown_ = true;
  last_ = Clock::now();
}

void ProgressLine::clear() {
  if (!enabled_ || !shown_) return;
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}
