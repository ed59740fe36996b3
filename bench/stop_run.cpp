// A seeded run of the window's program that is stopped at a fixed point, for
// comparing the files that two builds leave after a stop (bench/compare-builds).
//
//   stop_run AT N [EDIT=TEXT ...]
//
// The edits start at the panel defaults; EDIT is an edit's control name
// (L0_Edit, h_l_Edit, ...). The clock stands at 43210000 and the local time at
// 2026-12-15 14:05:09, there is no pause, and every image is saved. The run is
// stopped when the window has been told for the N-th time that the picture
// changed (AT = picture: that is at an activation of an attempt) or that the
// walk counter changed (AT = walk: at the first step of the next walk); it
// writes its files into the working directory. The exit code is 0 for a run
// that was stopped, 1 for any other end.
//
// The program uses only what every build of the window's program has (the
// main window's handlers, the run environment and the stop request), so that
// the same source builds against an earlier tree too.

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

#include "DefaultsWindow.h"
#include "runapi/Controls.h"
#include "runapi/EditParameters.h"
#include "shell/Unit1.h"

namespace {

// The controls an edit may be named by on the command line.
bool control_named(const std::string& name, Control& out) {
  for (const EditParameter& e : kEditParameters) {
    if (control_name(e.edit) == name) {
      out = e.edit;
      return true;
    }
  }
  return false;
}

class StoppingWindow : public DefaultsWindow {
 public:
  StoppingWindow(bool at_picture, long n) : at_picture_(at_picture), n_(n) {}
  StopRequest* stop = nullptr;

  void set_text(Control c, const std::string& t) override {
    DefaultsWindow::set_text(c, t);
    if (!at_picture_ && c == Control::N_UzbLabel && t != "........") count();
  }
  void picture_changed() override {
    if (at_picture_) count();
  }

 private:
  void count() {
    if (++seen_ == n_ && stop != nullptr) stop->request();
  }
  bool at_picture_;
  long n_;
  long seen_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::strcmp(argv[1], "picture") != 0 && std::strcmp(argv[1], "walk") != 0)) {
    std::cerr << "usage: stop_run picture|walk N [EDIT=TEXT ...]\n";
    return 2;
  }
  StoppingWindow window(std::strcmp(argv[1], "picture") == 0, std::atol(argv[2]));
  for (int k = 3; k < argc; ++k) {
    const std::string arg = argv[k];
    const auto eq = arg.find('=');
    Control c{};
    if (eq == std::string::npos || !control_named(arg.substr(0, eq), c)) {
      std::cerr << "not an edit: " << arg << "\n";
      return 2;
    }
    window.set_text(c, arg.substr(eq + 1));
  }
  RunEnvironment env;
  env.seed = 43210000u;
  env.local_clock = [] {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
  };
  env.formats = UserFormats{};
  env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
  TForm1 form(window, env);
  window.stop = &form.stop_request();
  for (auto handler : {&TForm1::L_ButtonClick, &TForm1::H_ButtonClick, &TForm1::Button5Click,
                       &TForm1::Ruh_ButtonClick, &TForm1::Uzb_ButtonClick})
    if ((form.*handler)().how != Ended::done) {
      std::cerr << "refused: " << window.last_error << "\n";
      return 2;
    }
  return form.Main_Processes_BattonClick().how == Ended::stopped ? 0 : 1;
}
