/*
 * Forms captions and the list of recorded values from the tables kEditParameters and kPanels.
 */
#include "runapi/EditParameters.h"

std::string edit_caption(Control edit) {
  const EditParameter* e = edit_parameter(edit);
  if (e == nullptr) return {};
  std::string text;
  // The array has four places; those a row leaves out are empty views and are skipped below.
  for (std::string_view part : e->caption) {
    while (!part.empty() && (part.front() == ' ')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '=')) part.remove_suffix(1);
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

std::vector<RecordedValue> recorded_values() {
  std::vector<RecordedValue> values;
  for (std::size_t k = 0; k < kPanels.size(); ++k) {
    // The whole table is scanned for each panel, which keeps its rows' order within the panel.
    for (const EditParameter& e : kEditParameters)
      if (e.panel == k) values.push_back(e.value);
    values.insert(values.end(), kPanels[k].derived.begin(), kPanels[k].derived.end());
  }
  return values;
}
