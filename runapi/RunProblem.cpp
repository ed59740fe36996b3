#include "runapi/RunProblem.h"

#include <cmath>

#include "base/NumberText.h"
#include "runapi/EditParameters.h"
#include "runapi/Window.h"

namespace {

// «caption» = typed
std::string field(const TypedEdits& typed, Control edit) {
  return "«" + edit_caption(edit) + "» = " + typed_text(typed, edit);
}

std::string counter_text(const CounterFull& c) {
  const std::string most = std::to_string(c.most);
  const std::string bhm = "«" + edit_caption(Control::max_try_BhM_buildEdit) + "»";
  const std::string pklast = "«" + edit_caption(Control::max_try_pKlast_buildEdit) + "»";
  const std::string matrices = "«" + edit_caption(Control::MaxN_Matrix_Edit) + "»";
  const std::string clusters = "«" + edit_caption(Control::kol_clustS_zad_Edit) + "»";
  const std::string dXc = "«" + edit_caption(Control::dXc_Edit) + "»";
  switch (c.which) {
    case Counter::placements_of_lattice:
      return "Ніводная крынічная сетка не прайшла праверак за " + most +
             " спроб размяшчэння выразаў, а больш спроб для адной сеткі праграма палічыць не "
             "можа. Увядзіце ў " +
             bhm + " мяжу, меншую за " + most +
             ", каб такі разлік спыняўся на ёй, або змяніце тое, праз што кожнае размяшчэнне "
             "адкідаецца: канцэнтрацыі выразаў «" +
             edit_caption(Control::H_c0_Edit) + "» і «" + edit_caption(Control::H_c_maxEdit) +
             "», памер выразаў «" + edit_caption(Control::h_l_Edit) + "» ці лініі праверкі.";
    case Counter::attempts_of_lattice:
      return "За " + most +
             " спроб перкаляцыі на адной крынічнай сетцы не знойдзена ніводнага прыдатнага "
             "кластара, а больш спроб праграма палічыць не можа. Увядзіце ў " +
             pklast + " мяжу, меншую за " + most +
             ", каб такая сетка адкідалася, або пашырце акно " + dXc + ".";
    case Counter::attempts_of_run:
      return "Разлік зрабіў " + most + " спроб перкаляцыі, а больш ён палічыць не можа. Зменшыце " +
             matrices + " або " + clusters +
             " і зрабіце некалькі разлікаў, вынікі якіх можна аб'яднаць.";
    case Counter::lattices_given_up:
      return "Адкінута " + most + " крынічных сетак, а больш разлік палічыць не можа. Павялічце " +
             pklast + " або пашырце акно " + dXc + ".";
    case Counter::clusters_of_lattice:
      return "На адной крынічнай сетцы палічана " + most +
             " кластараў, а больш праграма палічыць не можа, таму " + clusters + " больш за " +
             most + " недасяжнае. Зменшыце яго і павялічце " + matrices + ".";
    case Counter::walks_of_run:
      return "Разлік зрабіў " + most +
             " блуканняў, а больш ён палічыць не можа. Зменшыце колькасць блуканняў і зрабіце "
             "некалькі разлікаў, вынікі якіх можна аб'яднаць.";
  }
  return {};
}

std::string entry_text(const EntryRefused& e) {
  const Control edit = e.typed.empty() ? Control::L0_Edit : e.typed.front().first;
  switch (e.why) {
    case Doomed::not_a_whole_number:
      return field(e.typed, edit) + ": гэта не цэлы лік.";
    case Doomed::not_a_number:
      return field(e.typed, edit) + ": гэта не лік.";
    case Doomed::outside_range:
      return field(e.typed, edit) + ": па-за межамі " + std::to_string(e.least) + ".." +
             std::to_string(e.most) + ".";
    case Doomed::walks_without_steps:
      return field(e.typed, Control::MaxN_krokuEdit) +
             ": блуканні не зробяць ніводнага кроку, а запытана " +
             field(e.typed, Control::MaxN_UsbSEdit) + " статыстык па " +
             field(e.typed, Control::NaxN_UzbEdit) +
             " блуканняў. Увядзіце не менш за 1 крок (або 0 узбуджэнняў для разліку без "
             "блуканняў).";
    case Doomed::no_source_lattice:
      return field(e.typed, Control::MaxN_Matrix_Edit) +
             ": ніводная крынічная сетка не будзе пабудавана, а без выразаў (" +
             field(e.typed, Control::h_l_Edit) +
             ") сетка вядомая толькі пасля першай пабудовы, таму разліку не будзе пра што "
             "паведаміць. Увядзіце не менш за 1.";
    case Doomed::window_cannot_span:
      return "Акно актыўных элементаў " + field(e.typed, Control::Xc_Edit) + ", " +
             field(e.typed, Control::dXc_Edit) + " дазваляе не больш за " +
             std::to_string(e.most_active) + " актыўных элементаў з " + std::to_string(e.elements) +
             ", а кластар, які дакранаецца ўсіх чатырох краёў сеткі " + std::to_string(e.L) +
             " x " + std::to_string(e.L) + ", мае іх не менш за 2 x " + std::to_string(e.L) +
             " - 1 = " + std::to_string(2 * e.L - 1) + ". Павялічце «" +
             edit_caption(Control::Xc_Edit) + "» або «" + edit_caption(Control::dXc_Edit) + "».";
    case Doomed::hole_beyond_lattice:
      return "Выраз з бокам " + field(e.typed, Control::h_l_Edit) + " большы за сетку з бокам " +
             std::to_string(e.L) + " (" + field(e.typed, Control::L0_Edit) +
             "): у ёй не змяшчаецца ніводны выраз. Увядзіце меншы бок выразу або 0 для сеткі "
             "без выразаў.";
    case Doomed::holes_beyond_limit:
      return field(e.typed, Control::H_c_maxEdit) + " меншае за канцэнтрацыю, якую ставіць " +
             field(e.typed, Control::H_c0_Edit) + ": " + std::to_string(e.holes) + " выразаў з " +
             std::to_string(e.hole_positions) +
             " пазіцый. Кожнае размяшчэнне мае не менш выразаў, таму ніводная крынічная сетка "
             "не пройдзе праверкі. Увядзіце ў «" +
             edit_caption(Control::H_c_maxEdit) + "» не менш за " + std::to_string(e.least) +
             " або зменшыце «" + edit_caption(Control::H_c0_Edit) + "».";
  }
  return {};
}

std::string memory_text(const MemoryShort& m) {
  return "Вынікі блуканняў гэтага разліку зоймуць каля " + mebibytes(m.needed_bytes) +
         " МіБ памяці, а даступна " + mebibytes(m.available_bytes) +
         " МіБ: " + field(m.typed, Control::MaxN_Matrix_Edit) + " x " +
         field(m.typed, Control::kol_clustS_zad_Edit) + " кластараў x " +
         field(m.typed, Control::MaxN_UsbSEdit) + " статыстык x " +
         field(m.typed, Control::MaxN_krokuEdit) +
         " крокаў па 16 байт і тое, што патрэбна ў канцы разліку. Зменшыце адно з іх.";
}

}  // namespace

std::string problem_window_text(const RunProblem& problem) {
  if (const auto* c = std::get_if<CounterFull>(&problem)) return counter_text(*c);
  if (const auto* e = std::get_if<EntryRefused>(&problem)) return entry_text(*e);
  return memory_text(std::get<MemoryShort>(problem));
}

std::string typed_text(const TypedEdits& typed, Control edit) {
  for (const auto& [control, text] : typed) {
    if (control != edit) continue;
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  return {};
}

std::int64_t read_whole(const Window& window, Control edit, std::int64_t least, std::int64_t most) {
  const std::string text = window.text(edit);
  std::int64_t v = 0;
  bool read = true;
  try {
    v = parse_integer(text);
  } catch (const ConversionError&) {
    // Digits alone make a whole number, only one too large to be read.
    const std::string t = typed_text({{edit, text}}, edit);
    const std::size_t sign = !t.empty() && (t.front() == '+' || t.front() == '-') ? 1 : 0;
    if (t.size() == sign || t.find_first_not_of("0123456789", sign) != std::string::npos)
      throw ProblemError(EntryRefused{Doomed::not_a_whole_number, {{edit, text}}});
    read = false;
  }
  if (!read || v < least || v > most)
    throw ProblemError(EntryRefused{
        .why = Doomed::outside_range, .typed = {{edit, text}}, .least = least, .most = most});
  return v;
}

double read_real(const Window& window, Control edit, char decimal_separator) {
  const std::string text = window.text(edit);
  try {
    return parse_real(text, decimal_separator);
  } catch (const ConversionError&) {
    throw ProblemError(EntryRefused{Doomed::not_a_number, {{edit, text}}});
  }
}

std::string mebibytes(double bytes) {
  const double mib = std::ceil(bytes / (1024.0 * 1024.0));
  // Beyond any memory there is; said as such rather than converted.
  if (!(mib < 1e15)) return "> 10^15";
  return std::to_string(static_cast<long long>(mib));
}
