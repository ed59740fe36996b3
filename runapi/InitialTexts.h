#pragma once
// The texts the edits of the five panels show when the program starts, as the
// parameter table (runapi/EditParameters.h) gives them.

#include <string_view>

#include "runapi/EditParameters.h"

// The initial text of an edit of the panels ("" for any other control).
constexpr std::string_view initial_edit_text(Control edit) {
  const EditParameter* e = edit_parameter(edit);
  return e ? e->initial_text : std::string_view();
}
