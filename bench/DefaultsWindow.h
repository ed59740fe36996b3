#pragma once
// A window that shows nothing and holds the edits' initial texts, so that the
// panels can be confirmed with the defaults; every question is answered Yes.

#include <map>
#include <string>

#include "runapi/EditParameters.h"
#include "runapi/Window.h"

class DefaultsWindow : public Window {
 public:
  DefaultsWindow() {
    for (const EditParameter& e : kEditParameters) texts_[e.edit] = std::string(e.initial_text);
  }
  std::string text(Control c) const override {
    const auto it = texts_.find(c);
    return it == texts_.end() ? std::string() : it->second;
  }
  void set_text(Control c, const std::string& t) override {
    if (texts_.count(c) != 0) texts_[c] = t;  // edits only; labels are not kept
  }
  void set_enabled(Control, bool) override {}
  bool checked(Control c) const override { return c == Control::dl_min_pameryCheckBox; }
  void show_gauge(const Gauge&) override {}
  void set_application_title(const std::string&) override {}
  bool ask_yes_no(const std::string&) override { return true; }
  void show_information(const std::string&) override {}
  void show_error(const std::string& m) override { last_error = m; }
  void picture_changed() override {}

  std::string last_error;

 private:
  std::map<Control, std::string> texts_;
};
