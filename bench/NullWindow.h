/*
 * Drops what it is told to show and answers queries with constants: empty text, unchecked, Yes;
 * only the gauge's maximum and position are stored, to be read back.
 */
#pragma once
// A window that shows nothing, for benchmarks.

#include "shell/Window.h"

class NullWindow : public Window {
 public:
  std::string text(Control) const override { return {}; }
  void set_text(Control, const std::string&) override {}
  void set_enabled(Control, bool) override {}
  bool checked(Control) const override { return false; }
  void set_gauge_max(int m) override { max_ = m; }
  void set_gauge_position(int p) override { position_ = p; }
  // Not limited by max_: from the initial 0 of 1, two calls leave the position at 2.
  void advance_gauge() override { ++position_; }
  int gauge_position() const override { return position_; }
  int gauge_max() const override { return max_; }
  void set_application_title(const std::string&) override {}
  bool ask_yes_no(const std::string&) override { return true; }
  void show_information(const std::string&) override {}
  void show_error(const std::string&) override {}
  void picture_changed() override {}

 private:
  int max_ = 1;
  int position_ = 0;
};
