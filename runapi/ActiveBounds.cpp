#include "runapi/ActiveBounds.h"

#include "base/Checked.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "runapi/RunProblem.h"

ConcentrationWindow set_active_bounds(TSimParams& p, Window& window, char decimal_separator) {
  const double Xc = to_real48(read_real(window, Control::Xc_Edit, decimal_separator) * 0.001);
  const double dXc = to_real48(read_real(window, Control::dXc_Edit, decimal_separator) * 0.001);
  p.ad_kol_act_adz = to_i32(Round((Xc - dXc) * p.kol_adz_full), "ad_kol_act_adz");
  p.da_kol_act_adz = to_i32(Round((Xc + dXc) * p.kol_adz_full), "da_kol_act_adz");
  window.set_text(Control::ad_kol_act_adzLabel, int_text(p.ad_kol_act_adz));
  window.set_text(Control::da_kol_act_adzLabel, int_text(p.da_kol_act_adz));
  window.set_text(Control::ad_Conc_critLabel, general_real_text(Xc - dXc, decimal_separator));
  window.set_text(Control::da_Conc_critLabel, general_real_text(Xc + dXc, decimal_separator));
  return {Xc - dXc, Xc + dXc};
}

std::string unmeetable_window(const ConcentrationWindow& w, std::int32_t elements,
                              char decimal_separator) {
  const auto text = [&](double v) { return general_real_text(v, decimal_separator); };
  if (w.lower > w.upper)
    return "Ніжняя мяжа канцэнтрацыі Xc - dXc = " + text(w.lower) +
           " вышэй за верхнюю Xc + dXc = " + text(w.upper) +
           " (dXc адмоўнае): ніводзін кластар не трапіць у такое акно.";
  if (elements <= 0) return {};
  // Compared in elements, as the run counts them: the 6-byte reals of a window
  // that ends at exactly 0 or 1 may miss it by a hair.
  const std::int64_t least = Round(w.lower * elements);
  const std::int64_t most = Round(w.upper * elements);
  if (least < 0)
    return "Ніжняя мяжа канцэнтрацыі Xc - dXc = " + text(w.lower) +
           " меншая за 0: увядзіце Xc не меншае за dXc (абодва *1000).";
  if (most > elements)
    return "Верхняя мяжа канцэнтрацыі Xc + dXc = " + text(w.upper) +
           " большая за 1: увядзіце Xc + dXc не большае за 1000.";
  return {};
}

std::string unmeetable_bounds(const TSimParams& p) {
  const std::string bounds = "Акно актыўных элементаў ад " + int_text(p.ad_kol_act_adz) + " да " +
                             int_text(p.da_kol_act_adz) + " крынічнай сеткі з " +
                             int_text(p.kol_adz_full) + " элементаў і бокам " + int_text(p.L);
  if (p.ad_kol_act_adz > p.da_kol_act_adz) return bounds + " пустое: ніжняя мяжа вышэй за верхнюю.";
  if (p.ad_kol_act_adz > p.kol_adz_full)
    return bounds + ": ніжняя мяжа большая за колькасць элементаў.";
  if (p.da_kol_act_adz < least_spanning_cluster(p.L))
    return bounds + ": верхняя мяжа меншая за 2 x " + int_text(p.L) +
           " - 1 = " + int_text(least_spanning_cluster(p.L)) +
           ", а кластар з меншай колькасці элементаў не дакранаецца ўсіх чатырох краёў.";
  return {};
}
