#include "runapi/ActiveBounds.h"

#include "base/Checked.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "base/Round.h"

void set_active_bounds(TSimParams& p, Window& window, char decimal_separator) {
  const double Xc = to_real48(parse_real(window.text(Control::Xc_Edit), decimal_separator) * 0.001);
  const double dXc =
      to_real48(parse_real(window.text(Control::dXc_Edit), decimal_separator) * 0.001);
  p.ad_kol_act_adz = to_i32(Round((Xc - dXc) * p.kol_adz_full), "ad_kol_act_adz");
  p.da_kol_act_adz = to_i32(Round((Xc + dXc) * p.kol_adz_full), "da_kol_act_adz");
  window.set_text(Control::ad_kol_act_adzLabel, int_text(p.ad_kol_act_adz));
  window.set_text(Control::da_kol_act_adzLabel, int_text(p.da_kol_act_adz));
  window.set_text(Control::ad_Conc_critLabel, general_real_text(Xc - dXc, decimal_separator));
  window.set_text(Control::da_Conc_critLabel, general_real_text(Xc + dXc, decimal_separator));
}
