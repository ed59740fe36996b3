#pragma once
// A recording stand-in for the main window: texts in a map, enabled states,
// check boxes, the gauge, scripted answers to the yes/no question, and every
// message shown.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runapi/EditParameters.h"
#include "runapi/Window.h"

class FakeWindow : public Window {
 public:
  std::string text(Control c) const override {
    const auto it = texts.find(c);
    return it == texts.end() ? std::string() : it->second;
  }
  void set_text(Control c, const std::string& t) override {
    texts[c] = t;
    history[c].push_back(t);
    if (on_text) on_text(c, t);
  }
  void set_enabled(Control c, bool e) override { enabled[c] = e; }
  bool checked(Control c) const override {
    const auto it = checks.find(c);
    return it != checks.end() && it->second;
  }
  void show_gauge(const Gauge& g) override { gauge = g; }
  void set_application_title(const std::string& t) override { titles.push_back(t); }
  bool ask_yes_no(const std::string& q) override {
    questions.push_back(q);
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void show_information(const std::string& m) override {
    informations.push_back(m);
    if (on_information) on_information(m);
  }
  void show_error(const std::string& m) override { errors.push_back(m); }
  void picture_changed() override {
    ++picture_changes;
    if (on_picture) on_picture();
  }

  bool is_enabled(Control c) const {
    const auto it = enabled.find(c);
    return it != enabled.end() && it->second;
  }

  // The window's initial texts and states.
  void load_defaults() {
    for (const EditParameter& e : kEditParameters) texts[e.edit] = std::string(e.initial_text);
    checks[Control::BHM_CheckBox] = true;
    checks[Control::dl_min_pameryCheckBox] = true;
  }

  std::map<Control, std::string> texts;
  std::map<Control, std::vector<std::string>> history;
  std::map<Control, bool> enabled;
  std::map<Control, bool> checks;
  std::deque<bool> answers;  // scripted answers; Yes when none is left
  std::vector<std::string> questions;
  std::vector<std::string> informations;
  std::vector<std::string> errors;
  std::vector<std::string> titles;
  int picture_changes = 0;
  Gauge gauge{0, 0};  // as last shown
  // Called with every information message (a halting run ends right after it).
  std::function<void(const std::string&)> on_information;
  // Called with every text set (a test may stop the run from here).
  std::function<void(Control, const std::string&)> on_text;
  // Called whenever the picture changed (at every activation of an attempt).
  std::function<void()> on_picture;
};
