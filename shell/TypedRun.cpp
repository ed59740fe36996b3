/*
 * Drives the form's handlers as one scripted sequence, splitting the typed texts into two passes
 * because L_ButtonClick overwrites the edits it proposes.
 */
#include "shell/TypedRun.h"

#include "runapi/EditParameters.h"

HandlerOutcome type_confirm_and_start(TForm1& form, Window& window,
                                      const std::vector<TypedText>& typed,
                                      const std::function<void()>& before_start) {
  const auto type = [&](bool proposed) {
    for (const TypedText& t : typed)
      if (proposed_by_lattice_panel(t.edit) == proposed) window.set_text(t.edit, t.text);
  };
  type(false);
  HandlerOutcome outcome = form.L_ButtonClick();
  if (outcome.how != Ended::done) return outcome;
  type(true);
  // This order is required: confirming a panel unconfirms all later ones, and Button5Click uses
  // the kol_adz_full that H_ButtonClick computed.
  for (auto handler : {&TForm1::H_ButtonClick, &TForm1::Button5Click, &TForm1::Ruh_ButtonClick,
                       &TForm1::Uzb_ButtonClick}) {
    outcome = (form.*handler)();
    if (outcome.how != Ended::done) return outcome;
  }
  if (before_start) before_start();
  return form.Main_Processes_BattonClick();
}
