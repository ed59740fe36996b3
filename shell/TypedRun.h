#pragma once
// A run as a user makes it in the window: the texts typed into the edits, the
// five panels confirmed in their order with their own handlers, the start
// button pressed. The command-line companion makes its runs so, and the tests
// and benchmarks that make a whole run use the same call, so that what they
// check is what the companion does.

#include <functional>
#include <string>
#include <vector>

#include "runapi/Controls.h"
#include "runapi/Outcome.h"
#include "runapi/Window.h"
#include "shell/Unit1.h"

// A text typed into an edit of the panels.
struct TypedText {
  Control edit;
  std::string text;
};

// Types `typed` into `window` (the window of `form`), confirms the five panels
// in their order and, once all five are confirmed, calls `before_start` (when
// given) and presses the start button; returns how the start ended. An edit
// whose text the lattice-size panel proposes is typed right after that panel
// has proposed it, so that the typed text is the one used. The first panel
// that refuses ends the sequence with its outcome and nothing is started:
// nobody is there to correct the entry and confirm again.
HandlerOutcome type_confirm_and_start(TForm1& form, Window& window,
                                      const std::vector<TypedText>& typed,
                                      const std::function<void()>& before_start = {});
