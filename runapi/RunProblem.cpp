/*
 * Turns the problems that stop or refuse a run into the Belarusian sentences the window shows, and
 * reads numbers from the window's edits, throwing such a problem when an entry cannot be taken. A
 * reader puts the edit and its raw text into the problem it throws; problem_window_text later
 * picks the writer for the kind of problem held, and the writer quotes captions, typed texts and
 * computed numbers. Nothing here decides whether a run is possible: apart from the two readers,
 * the code trusts the numbers in the problem. The sentences depend on which fields were filled for
 * each reason, so a check and its sentence have to be changed together.
 */
#include "runapi/RunProblem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "base/NumberText.h"
#include "runapi/CheckLines.h"
#include "runapi/EditParameters.h"
#include "runapi/Window.h"

namespace {

// «caption» = typed
std::string field(const TypedEdits& typed, Control edit) {
  // An edit missing from typed gives nothing after the equals sign, not an error, so whoever
  // builds a problem has to list every edit its sentence quotes.
  return "«" + edit_caption(edit) + "» = " + typed_text(typed, edit);
}

// Every sentence names the count reached and the edits that would avoid it. The counts come from
// c.most, so a changed limit needs no change here, but the advice is tied to the counter by the
// switch.
std::string counter_text(const CounterFull& c) {
  const std::string most = std::to_string(c.most);
  const std::string bhm = "«" + edit_caption(Control::max_try_BhM_buildEdit) + "»";
  const std::string pklast = "«" + edit_caption(Control::max_try_pKlast_buildEdit) + "»";
  const std::string matrices = "«" + edit_caption(Control::MaxN_Matrix_Edit) + "»";
  const std::string clusters = "«" + edit_caption(Control::kol_clustS_zad_Edit) + "»";
  const std::string dXc = "«" + edit_caption(Control::dXc_Edit) + "»";
  switch (c.which) {
    // The advised limit has to be smaller than c.most: only then does the run reach the user's
    // limit before the counter is full.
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
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler that
  // warns of unhandled enumerators points out a new counter without a sentence.
  return {};
}

// «Хс» = 650, «dХс» = 80
std::string window_fields(const EntryRefused& e) {
  return field(e.typed, Control::Xc_Edit) + ", " + field(e.typed, Control::dXc_Edit);
}

// The fields of EntryRefused mean different things for different reasons: count is the side of the
// central square in one case and a number of clusters in another, and least is a bound of the
// entry or the smallest concentration to type. Check the code that fills them before using one in
// another case.
std::string entry_text(const EntryRefused& e) {
  // The reasons about a single entry speak of the first typed edit, so the order in typed matters
  // to them. The fallback to L0_Edit only keeps front() from being called on an empty list.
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
    // A cluster joined through side neighbours that touches all four edges covers every row and
    // every column, which takes at least L + L - 1 elements. With L = 300 that is 599, so a window
    // allowing at most 500 active elements can never give such a cluster.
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
    case Doomed::holes_beyond_positions:
      // Two limits hold at once: the central position is never a hole, and a placement counts no
      // more than e.most holes. With e.most = 65535, 400 positions allow 399 holes, while 90000
      // positions allow 65535. The explicit 64-bit type lets std::min take operands of different
      // types.
      return field(e.typed, Control::H_c0_Edit) + " патрабуе " + std::to_string(e.holes) +
             " выразаў, а выразамі могуць быць не больш за " +
             std::to_string(std::min<std::int64_t>(e.hole_positions - 1, e.most)) + " з " +
             std::to_string(e.hole_positions) +
             " пазіцый выразаў (цэнтральная пазіцыя выразам не бывае). Зменшыце «" +
             edit_caption(Control::H_c0_Edit) + "».";
    // The span argument again, counted in hole positions instead of elements: with 20 x 20
    // positions, at least 39 of the 400 have to stay free of holes. Fewer than that leave no way
    // across, whatever the placement.
    case Doomed::holes_leave_no_span:
      return field(e.typed, Control::H_c0_Edit) + " пакідае без выразаў " +
             std::to_string(e.hole_positions - e.holes) + " з " + std::to_string(e.hole_positions) +
             " пазіцый выразаў (" + std::to_string(e.hole_side) + " x " +
             std::to_string(e.hole_side) + " пры " + field(e.typed, Control::h_l_Edit) +
             "), а кластар, які дакранаецца ўсіх чатырох краёў сеткі, займае не менш за 2 x " +
             std::to_string(e.hole_side) + " - 1 = " + std::to_string(2 * e.hole_side - 1) +
             " з іх: ніводная крынічная сетка не дасць перкаляцыі. Зменшыце «" +
             edit_caption(Control::H_c0_Edit) + "».";
    case Doomed::centre_square_outside:
      return "Цэнтральны зверачны квадрат з бокам " + std::to_string(e.count) +
             " (бок выразу + 2, без выразаў 3) не змяшчаецца ў сетцы з бокам " +
             std::to_string(e.L) + " (" + field(e.typed, Control::L0_Edit) + ", " +
             field(e.typed, Control::h_l_Edit) + "). Павялічце «" + edit_caption(Control::L0_Edit) +
             "» або зменшыце «" + edit_caption(Control::h_l_Edit) + "».";
    // The panel's own proposals are computed here for the lattice side of the refused run, so the
    // advice fits the L0 just typed even if the edits still hold values for another lattice.
    case Doomed::check_lines_outside:
      return "Лініі праверкі (" + field(e.typed, Control::L_to_ChLineEdit) + ", " +
             field(e.typed, Control::L_of_chLineEdit) + ") выходзяць за сетку з бокам " +
             std::to_string(e.L) +
             ". Зменшыце адлегласць ці даўжыню; панэль \"лянейныя памеры\" прапануе для гэтай "
             "сеткі " +
             std::to_string(proposed_L_to_ChLine(e.L)) + " і " +
             std::to_string(proposed_L_of_chL(e.L)) + ".";
    // The product is shown in full although it is past the 32-bit limit quoted beside it: 50000 x
    // 50000 gives 2500000000. It therefore has to be multiplied in a wider type before it gets
    // here.
    case Doomed::too_many_clusters:
      return field(e.typed, Control::MaxN_Matrix_Edit) + " x " +
             field(e.typed, Control::kol_clustS_zad_Edit) + " = " + std::to_string(e.count) +
             " кластараў, а праграма лічыць не больш за 2147483647. Зменшыце адно з іх.";
    case Doomed::too_few_attempts:
      return field(e.typed, Control::max_try_pKlast_buildEdit) +
             ": з 0 спроб кластар не знойдзецца, а пасля 1 спробы кожная крынічная сетка "
             "адкідаецца, хоць кластары патрэбныя (" +
             field(e.typed, Control::kol_clustS_zad_Edit) +
             "). Увядзіце не менш за 2 (або 0 кластараў).";
    // Xc and dXc are typed in thousandths, while the bounds shown are fractions of 1. With Xc =
    // 650 and dXc = -80 the lower bound Xc - dXc is 0.73 and the upper bound Xc + dXc is 0.57, so
    // no concentration lies between them.
    case Doomed::window_reversed:
      return "Акно канцэнтрацый " + window_fields(e) + " пустое: ніжняя мяжа " +
             window_bound_text(e.lower, e, e.decimal_separator) + " вышэй за верхнюю " +
             window_bound_text(e.upper, e, e.decimal_separator) + ", бо «" +
             edit_caption(Control::dXc_Edit) + "» адмоўнае. Увядзіце «" +
             edit_caption(Control::dXc_Edit) + "» не меншае за 0.";
    // For example, Xc = 50 with dXc = 80 starts the window at -0.03.
    case Doomed::window_below_zero:
      return "Акно канцэнтрацый " + window_fields(e) + " пачынаецца з " +
             window_bound_text(e.lower, e, e.decimal_separator) + ", ніжэй за 0. Увядзіце «" +
             edit_caption(Control::Xc_Edit) + "» не меншае за «" + edit_caption(Control::dXc_Edit) +
             "».";
    // For example, Xc = 950 with dXc = 80 ends the window at 1.03; the advice is given in the
    // typed unit, hence 1000 and not 1.
    case Doomed::window_above_one:
      return "Акно канцэнтрацый " + window_fields(e) + " сягае да " +
             window_bound_text(e.upper, e, e.decimal_separator) + ", вышэй за 1. Увядзіце «" +
             edit_caption(Control::Xc_Edit) + "» + «" + edit_caption(Control::dXc_Edit) +
             "» не больш за 1000.";
  }
  return {};
}

// This problem carries whole numbers of elements and no typed texts, so its sentences name the two
// edits by caption alone. The common beginning and the advice are built once, and each reason
// supplies only the middle.
std::string bounds_text(const BoundsUnmet& b) {
  const std::string bounds = "Акно актыўных элементаў ад " + std::to_string(b.ad_kol_act_adz) +
                             " да " + std::to_string(b.da_kol_act_adz) + " крынічнай сеткі з " +
                             std::to_string(b.elements) + " элементаў і бокам " +
                             std::to_string(b.L);
  const std::string change = " Змяніце «" + edit_caption(Control::Xc_Edit) + "» ці «" +
                             edit_caption(Control::dXc_Edit) + "».";
  switch (b.why) {
    case BoundsUnmet::Why::empty:
      return bounds + " пустое: ніжняя мяжа вышэй за верхнюю." + change;
    case BoundsUnmet::Why::above_elements:
      return bounds + ": ніжняя мяжа большая за колькасць элементаў." + change;
    case BoundsUnmet::Why::below_span:
      return bounds + ": верхняя мяжа меншая за 2 x " + std::to_string(b.L) +
             " - 1 = " + std::to_string(2 * b.L - 1) +
             ", а кластар з меншай колькасці элементаў не дакранаецца ўсіх чатырох краёў." + change;
  }
  return {};
}

// The reasons use different fields: i and j are the previous start in the first sentence but the
// element without a neighbour in the second, and the counts of walks, statistics and restarts are
// read only by the third.
std::string walk_text(const WalkImpossible& w) {
  switch (w.why) {
    case WalkImpossible::Why::no_start:
      return "Ніводзін элемент кластара не можа пачаць узбуджэнне: ніводзін не ляжыць у радках і "
             "слупках 2.." +
             std::to_string(w.L - 2) + " далей за «" + edit_caption(Control::d_krok_iEdit) +
             "» = " + std::to_string(w.d_krok_i) + " і «" + edit_caption(Control::d_krok_jEdit) +
             "» = " + std::to_string(w.d_krok_j) + " ад папярэдняга пачатку (" +
             std::to_string(w.i) + ", " + std::to_string(w.j) + "). Зменшыце іх.";
    case WalkImpossible::Why::no_neighbour:
      return "Элемент (" + std::to_string(w.i) + ", " + std::to_string(w.j) +
             ") не мае суседа ў сваім кластары: узбуджэнне не можа з яго рушыць.";
    case WalkImpossible::Why::edge_too_soon:
      return "Узбуджэнне не можа зрабіць «" + edit_caption(Control::MaxN_krokuEdit) +
             "» = " + std::to_string(w.MaxN_kroku) + " крокаў, не дакрануўшыся краю сеткі " +
             std::to_string(w.L) + " x " + std::to_string(w.L) + ": блуканне " +
             std::to_string(w.walk) + " статыстыкі " + std::to_string(w.statistic) +
             " пачыналася нанова " + std::to_string(w.restarts) +
             " разоў. Зменшыце колькасць крокаў або павялічце сетку.";
  }
  return {};
}

// The limit that leaves the memory available, after "даступна N МіБ".
std::string room_text(MemoryBound bound, double limit_bytes) {
  // The machine case leaves the switch for the last return, since free memory of the computer has
  // no limit to quote; limit_bytes is not read then. The other cases give the limit itself, which
  // is a different number from the memory still available under it.
  switch (bound) {
    case MemoryBound::machine:
      break;
    case MemoryBound::control_group:
      return " (столькі пакідае ліміт памяці кантрольнай групы працэсу, ліміт задання, у " +
             mebibytes(limit_bytes) + " МіБ)";
    case MemoryBound::address_space:
      return " (столькі пакідае ліміт адраснай прасторы працэсу, ulimit -v, у " +
             mebibytes(limit_bytes) + " МіБ)";
    case MemoryBound::data_segment:
      return " (столькі пакідае ліміт сегмента даных працэсу, ulimit -d, у " +
             mebibytes(limit_bytes) + " МіБ)";
  }
  return " (столькі вольнай памяці мае камп’ютар)";
}

// The way to more memory when a limit of the process holds it back.
std::string raise_text(MemoryBound bound) {
  // Each text begins with a space and "or", because the callers append it straight after their own
  // advice and then add the full stop. It is empty for the machine, where there is no limit to
  // raise.
  switch (bound) {
    case MemoryBound::address_space:
      return " або павялічце ulimit -v";
    case MemoryBound::data_segment:
      return " або павялічце ulimit -d";
    case MemoryBound::control_group:
      return " або папрасіце ў сістэмы заданняў больш памяці";
    case MemoryBound::machine:
      break;
  }
  return "";
}

// The product of the typed values shows the user where the estimate comes from, but the total is
// taken from needed_bytes and not recomputed. For 10 x 5 clusters x 100 statistics x 1000 steps,
// 16 bytes a step make 80000000 bytes, shown as 77 MiB; what the end of the run needs comes on
// top. The lattice is mentioned only when its bytes were given.
std::string memory_text(const MemoryShort& m) {
  return "Вынікі блуканняў гэтага разліку зоймуць каля " + mebibytes(m.needed_bytes) +
         " МіБ памяці, а даступна " + mebibytes(m.available_bytes) + " МіБ" +
         room_text(m.bound, m.limit_bytes) + ": " + field(m.typed, Control::MaxN_Matrix_Edit) +
         " x " + field(m.typed, Control::kol_clustS_zad_Edit) + " кластараў x " +
         field(m.typed, Control::MaxN_UsbSEdit) + " статыстык x " +
         field(m.typed, Control::MaxN_krokuEdit) +
         " крокаў па 16 байт і тое, што патрэбна ў канцы разліку" +
         (m.lattice_bytes > 0 ? ", з сеткай " + field(m.typed, Control::L0_Edit) + " (" +
                                    mebibytes(m.lattice_bytes) + " МіБ)"
                              : std::string()) +
         ". Зменшыце адно з іх" + raise_text(m.bound) + ".";
}

// What ran out, when it could be read.
std::string ran_out_text(const OutOfMemory& m) {
  // The reading of the memory may be absent, and every later use of m.room relies on this return.
  // The bare sentence then names no cause.
  if (!m.room) return "Не хапіла памяці";
  const std::string limit = mebibytes(static_cast<double>(m.room->limit));
  switch (m.room->bound) {
    case MemoryBound::machine:
      break;
    case MemoryBound::control_group:
      return "Не хапіла памяці: вычарпаны ліміт памяці кантрольнай групы працэсу (ліміт задання) "
             "у " +
             limit + " МіБ";
    case MemoryBound::address_space:
      return "Не хапіла памяці: вычарпаны ліміт адраснай прасторы працэсу (ulimit -v) у " + limit +
             " МіБ";
    case MemoryBound::data_segment:
      return "Не хапіла памяці: вычарпаны ліміт сегмента даных працэсу (ulimit -d) у " + limit +
             " МіБ";
  }
  return "Не хапіла памяці: у камп’ютара не засталося вольнай памяці";
}

// The advice to raise a limit is added only when a reading tells which limit ran out; without one,
// only the smaller lattice or fewer walks are suggested.
std::string out_of_memory_text(const OutOfMemory& m) {
  return ran_out_text(m) + ". Дзеянне спынена. Зменшыце памеры сеткі ці колькасць блуканняў" +
         (m.room ? raise_text(m.room->bound) : std::string()) + ".";
}

// The errno a reason carries: the program keeps it in the generic category,
// the file system library in the system's (on POSIX the same numbers).
int errno_of(const std::error_code& reason) {
  if (reason.category() == std::generic_category() || reason.category() == std::system_category())
    return reason.value();
  // A code of another category is translated through its own default condition. If that does not
  // lead to the generic category, as with the iostream category, its value is no errno and must
  // not be compared with one, so 0 is returned, which matches no reason below.
  const std::error_condition condition = reason.default_error_condition();
  return condition.category() == std::generic_category() ? condition.value() : 0;
}

// The reasons a researcher meets, in the window's words; none for the rest.
std::string reason_text(const std::error_code& reason) {
  switch (errno_of(reason)) {
    case ENOSPC:
      return "на дыску няма месца";
    case EDQUOT:
      return "вычарпана квота на дыску";
    case EACCES:
    case EPERM:
      return "няма дазволу на доступ";
    case EROFS:
      return "дыск даступны толькі для чытання";
    case EIO:
      return "памылка ўводу-вываду на дыску";
    case ENOENT:
      return "няма такога файла або каталога";
    case EFBIG:
      return "файл завялікі для гэтага дыска";
    // The empty text is a signal to file_failure_window_text to quote the system's own message
    // instead.
    default:
      return {};
  }
}

}  // namespace

// The sentence ends in one of three ways: with a full stop when no reason is known, with a reason
// in the window's words, or with the message of the system for a reason that has no such words.
std::string file_failure_window_text(const FileFailure& failure) {
  const char* verb = "запісаць";
  switch (failure.action) {
    case FileFailure::Action::write:
      break;
    case FileFailure::Action::read:
      verb = "прачытаць";
      break;
    case FileFailure::Action::remove:
      verb = "выдаліць";
      break;
  }
  const std::string sentence =
      std::string("Не ўдалося ") + verb + " файл «" + failure.file.string() + "»";
  // An error code converts to false when its value is 0, so a failure without a reason stops here
  // and does not quote a message of success.
  if (!failure.reason) return sentence + ".";
  const std::string why = reason_text(failure.reason);
  if (!why.empty()) return sentence + ": " + why + ".";
  return sentence + ". Сістэма паведамляе: " + failure.reason.message() + ".";
}

// The problem holds one alternative at a time, so the order of the tests does not matter. An
// alternative without a test here would give an empty message; a new kind of problem needs its own
// line.
std::string problem_window_text(const RunProblem& problem) {
  if (const auto* c = std::get_if<CounterFull>(&problem)) return counter_text(*c);
  if (const auto* e = std::get_if<EntryRefused>(&problem)) return entry_text(*e);
  if (const auto* m = std::get_if<MemoryShort>(&problem)) return memory_text(*m);
  if (const auto* b = std::get_if<BoundsUnmet>(&problem)) return bounds_text(*b);
  if (const auto* w = std::get_if<WalkImpossible>(&problem)) return walk_text(*w);
  if (const auto* f = std::get_if<FileFailed>(&problem))
    return file_failure_window_text(f->failure);
  if (const auto* o = std::get_if<OutOfMemory>(&problem)) return out_of_memory_text(*o);
  return {};
}

// Both bounds share the tolerance of the larger one, because a subtraction can leave a small lower
// bound with the error of much larger operands. With bounds 0.57 and 0.73 it is 7.3e-12 for
// either, so the digits below that are noise of the 6-byte reals and not something the user typed.
std::string window_bound_text(double bound, const EntryRefused& e, char decimal_separator) {
  // Each bound is Xc -/+ dXc, two 6-byte reals of about 12 significant
  // digits: its error is below 1e-11 of the larger bound.
  const double tolerance = std::max(std::abs(e.lower), std::abs(e.upper)) * 1e-11;
  return rounded_real_text(bound, tolerance, decimal_separator);
}

// Takes the first entry for the edit and strips spaces only, not tabs or other white space. An
// edit that is not listed and one left blank both give an empty text, so callers cannot tell them
// apart.
std::string typed_text(const TypedEdits& typed, Control edit) {
  for (const auto& [control, text] : typed) {
    if (control != edit) continue;
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // Some character is known not to be a space here, so the search from the end always succeeds.
    // For "  650 " the first is at 2 and the last at 4, which gives a length of 3.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  }
  return {};
}

// Returns a value within least..most, both included, or throws a ProblemError with the text as it
// stood in the edit. The window is only read, so the entry stays as the user left it.
std::int64_t read_whole(const Window& window, Control edit, std::int64_t least, std::int64_t most) {
  const std::string text = window.text(edit);
  std::int64_t v = 0;
  // Needed because v is still 0 after a failed reading, and 0 may well lie within the range.
  bool read = true;
  try {
    v = parse_integer(text);
  } catch (const ConversionError&) {
    // Digits alone make a whole number, only one too large to be read.
    const std::string t = typed_text({{edit, text}}, edit);
    // One leading sign is allowed for. A sign alone or a blank entry leaves no digits, so the size
    // equals this count and the entry is refused as not a whole number; "-99999999999999999999"
    // passes on to the range refusal.
    const std::size_t sign = !t.empty() && (t.front() == '+' || t.front() == '-') ? 1 : 0;
    if (t.size() == sign || t.find_first_not_of("0123456789", sign) != std::string::npos)
      throw ProblemError(EntryRefused{Doomed::not_a_whole_number, {{edit, text}}});
    read = false;
  }
  // A number too large to be read is reported like any other outside the range, so the user sees
  // the limits and is not told that a row of digits is no number.
  if (!read || v < least || v > most)
    throw ProblemError(EntryRefused{
        .why = Doomed::outside_range, .typed = {{edit, text}}, .least = least, .most = most});
  return v;
}

// Only the form of the entry is judged, with the user's decimal separator; no range is checked, so
// a caller that needs one has to check the result itself.
double read_real(const Window& window, Control edit, char decimal_separator) {
  const std::string text = window.text(edit);
  try {
    return parse_real(text, decimal_separator);
  } catch (const ConversionError&) {
    throw ProblemError(EntryRefused{Doomed::not_a_number, {{edit, text}}});
  }
}

// Rounds up to whole MiB, so that any amount above zero shows as at least 1: a single byte gives
// "1", and 1.5 MiB gives "2".
std::string mebibytes(double bytes) {
  const double mib = std::ceil(bytes / (1024.0 * 1024.0));
  // Beyond any memory there is; said as such rather than converted.
  if (!(mib < 1e15)) return "> 10^15";
  // Below 1e15 the value fits a long long, so the conversion is defined. The test above is written
  // as a negated "less than" so that a NaN, which fails every comparison, is turned away together
  // with infinity.
  return std::to_string(static_cast<long long>(mib));
}
