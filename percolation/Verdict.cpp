/*
 * Judges an attempt by early returns, leaving fields not reached at their defaults: without
 * percolation the concentration stays exceeded, and an unasked check stays empty, not false.
 */
#include "percolation/Verdict.h"

AttemptVerdict judge_attempt(bool percolated, std::int32_t kol_act_adz, std::int32_t ad_kol_act_adz,
                             const std::function<bool()>& reaches_checking_elements) {
  AttemptVerdict v;
  v.percolated = percolated;
  if (!percolated) return v;
  if (kol_act_adz < ad_kol_act_adz) {
    v.concentration = Concentration::too_small;
    return v;
  }
  v.concentration = Concentration::within;
  v.reaches_checking_elements = reaches_checking_elements();
  v.accepted = *v.reaches_checking_elements;
  return v;
}
