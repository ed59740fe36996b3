/*
 * Turns the reasons and values that the reading and fitting code reports into Belarusian text for
 * the results window. Refusals, missing fits and row states arrive as structured data, and each
 * reason picks its own sentence and the fields that belong to it. Exceptions go through one
 * function, which prefers such structured reasons and otherwise puts the exception's own message
 * in brackets after a general sentence. The functions keep no state and touch no files, so they
 * can be called in any order.
 */
#include "ui/ResultsTexts.h"

#include <QDir>

#include "base/Errors.h"
#include "base/ReadFile.h"
#include "results/CompletionRecord.h"
#include "results/SummaryText.h"
#include "results/SweepTableFile.h"
#include "runapi/RunProblem.h"

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// Shows the path with the separators of the platform, backslashes on Windows.
QString file_text(const std::filesystem::path& file) {
  return QDir::toNativeSeparators(QString::fromStdString(file.string()));
}

// What a file is instead of a regular file.
QString kind_text(ReadRefusal::Kind kind) {
  // There is no default branch, so a compiler that checks enum switches can point out a kind added
  // later; unknown leaves the switch for the general wording below.
  switch (kind) {
    case ReadRefusal::Kind::link:
      return QStringLiteral("сімвалічная спасылка");
    case ReadRefusal::Kind::directory:
      return QStringLiteral("каталог");
    case ReadRefusal::Kind::fifo:
      return QStringLiteral("канал FIFO");
    case ReadRefusal::Kind::device:
      return QStringLiteral("прылада");
    case ReadRefusal::Kind::socket:
      return QStringLiteral("сокет");
    case ReadRefusal::Kind::unknown:
      break;
  }
  return QStringLiteral("файл невядомага віду");
}

QString bytes_text(std::uint64_t bytes) {
  return QStringLiteral("%1 байт").arg(bytes);
}

}  // namespace

QString refusal_text(const ReadRefusal& r) {
  // The window's sentence names the directory or the table already: the file
  // by its name alone.
  const QString file = file_text(r.file.filename());
  using Why = ReadRefusal::Why;
  // Which fields of r mean something depends on the reason, so a new reason needs both its own
  // case and the fields its sentence reads.
  switch (r.why) {
    case Why::not_regular:
      // The form of arg with several strings fills all places in one pass, so a file name that
      // itself contains "%2" is shown as it is. Chained calls would take that for a place to fill.
      return QStringLiteral("%1 — не звычайны файл, а %2").arg(file, kind_text(r.kind));
    // Here expected carries the largest size allowed, not a recorded one; found is the size met.
    case Why::too_large:
      return QStringLiteral("%1 мае %2, больш, чым такі файл можа мець (%3)")
          .arg(file, bytes_text(r.found), bytes_text(r.expected));
    case Why::no_record:
      return QStringLiteral(
                 "няма запісу разліку %1: разлік яшчэ ідзе або скончыўся, не "
                 "запісаўшы ўсіх файлаў")
          .arg(file);
    case Why::not_a_directory:
      return QStringLiteral("%1 — не каталог").arg(file);
    case Why::earlier_record:
      return QStringLiteral(
                 "%1 запісаны ранейшай версіяй праграмы, без кантрольных сум, і не "
                 "можа ручацца за файлы каталога")
          .arg(file);
    case Why::missing:
      return QStringLiteral("няма файла %1, які пералічаны ў запісе разліку").arg(file);
    case Why::not_listed:
      return QStringLiteral("запіс разліку не пералічвае файла %1").arg(file);
    // The recorded size comes first and the present one second, the reverse of the order used for
    // a file that is too large.
    case Why::size_changed:
      return QStringLiteral("%1 зменены ці абрэзаны пасля разліку (запісана %2, ёсць %3)")
          .arg(file, bytes_text(r.expected), bytes_text(r.found));
    case Why::digest_changed:
      return QStringLiteral("%1 зменены пасля разліку (яго SHA-256 не той, што запісаны)")
          .arg(file);
    case Why::empty_table:
      return QStringLiteral("табліца пустая, у ёй няма нават радка загалоўка");
    case Why::not_table_header:
      return QStringLiteral("радок %1 — не загаловак табліцы серыі (percsim-batch table)")
          .arg(r.line);
    // These places take numbers, which cannot contain a percent sign, so chained calls do no harm;
    // each call fills the lowest place still open, and their order must follow the numbering.
    case Why::field_count:
      return QStringLiteral("у радку %1 палёў %2, а ў загалоўку %3")
          .arg(r.line)
          .arg(r.found)
          .arg(r.expected);
    // As with the size limit, expected is the greatest number of rows allowed, and line is where
    // the count went past it.
    case Why::too_many_rows:
      return QStringLiteral("у радку %1: больш за %2 радкоў, больш, чым бывае ў табліцы серыі")
          .arg(r.line)
          .arg(r.expected);
    case Why::no_rows:
      return QStringLiteral("у табліцы няма ніводнага радка");
    case Why::rows_alike:
      return QStringLiteral(
          "радкі табліцы не адрозніваюцца ніводным полем: няма супраць чаго "
          "будаваць графікі");
    case Why::edits_not_numbers:
      return QStringLiteral("радкі адрозніваюцца толькі палямі, якія не лікі (%1)")
          .arg(qs(r.names));
  }
  // Each case returns, so this is reached only by a value outside those listed; the caller then
  // gets an empty string.
  return {};
}

// Tries the most telling source first: a file failure, then a structured refusal, then the
// exception's type, and at last its bare message. If one of these types derives from another, the
// derived one has to be tested first, or its own sentence is never reached.
QString read_failure_text(const std::exception& e) {
  // The cast gives null for any other type, and the condition tests that before it asks for the
  // failure. An IoError without a recorded failure goes on to the tests below.
  if (const auto* io = dynamic_cast<const IoError*>(&e); io && io->failure())
    return qs(file_failure_window_text(*io->failure()));
  if (const auto* sim = dynamic_cast<const SimError*>(&e); sim && sim->refusal())
    return refusal_text(*sim->refusal());
  // From here on the exception's own message is the only detail there is, so each sentence carries
  // it.
  const QString detail = qs(e.what());
  if (dynamic_cast<const RecordRefused*>(&e) != nullptr)
    return QStringLiteral("файлы каталога не адпавядаюць запісу разліку (%1)").arg(detail);
  if (dynamic_cast<const ConversionError*>(&e) != nullptr ||
      dynamic_cast<const RangeError*>(&e) != nullptr)
    return QStringLiteral("у файле значэнне, якога там быць не можа (%1)").arg(detail);
  if (dynamic_cast<const FileRefused*>(&e) != nullptr)
    return QStringLiteral("файл не прачытаны (%1)").arg(detail);
  return QStringLiteral("памылка: %1").arg(detail);
}

QString no_fit_text(const FssNoFit& r) {
  // Up to ten significant digits and no trailing zeros: a side held as 64.0 reads "64".
  const QString side = QString::number(r.side, 'g', 10);
  switch (r.why) {
    case FssNoFit::Why::too_few_sides:
      // The count needed is given with the reason rather than written here, so the sentence
      // follows the fit's own requirement.
      return QStringLiteral("патрэбны парогі з хібнасцю хаця б на %1 памерах сеткі, ёсць на %2")
          .arg(r.needed)
          .arg(r.given);
    case FssNoFit::Why::side_not_positive:
      return QStringLiteral("памер сеткі L = %1 не большы за нуль").arg(side);
    case FssNoFit::Why::no_error:
      return QStringLiteral("у парога пры L = %1 няма стандартнай хібнасці больш за нуль")
          .arg(side);
    case FssNoFit::Why::side_twice:
      return QStringLiteral("памер сеткі L = %1 сустракаецца двойчы").arg(side);
    case FssNoFit::Why::not_finite:
      return QStringLiteral(
          "падгонка не дае канечнага значэння: памеры сеткі занадта блізкія ці хібнасці занадта "
          "малыя або вялікія");
  }
  return {};
}

QString sweep_row_status_text(const std::string& status) {
  if (status == kSweepRowMerged) return QStringLiteral("зведзены вынік");
  if (status == kSweepRowRun) return QStringLiteral("асобны разлік");
  if (status == kSweepRowUnfinished) return QStringLiteral("разлікі не скончаны");
  if (status == kSweepRowMissing) return QStringLiteral("разлікаў няма");
  if (status == kSweepRowMergeFailed) return QStringLiteral("зводка не ўдалася");
  // A status that is none of the known ones is quoted as it stands, so the row still shows what
  // its table says.
  return QStringLiteral("стан «%1»").arg(qs(status));
}

QString value_text(const std::optional<double>& value, const std::optional<double>& error) {
  // A missing value gives the word for "none", whatever the error holds; a missing error is left
  // to value_with_error.
  if (!value) return QStringLiteral("няма");
  return qs(value_with_error(value, error));
}

QString fit_range_header_text(FitRange asked, const std::optional<FitRange>& used,
                              std::size_t walk_end) {
  // The short form appears only when the range used is exactly the range asked for, such as k =
  // 100..10000.
  if (used && *used == asked) return QStringLiteral("k = %1..%2").arg(asked.from).arg(asked.to);
  // The range was changed: asked for 100..10000 on a walk of 5000 steps, the text gives 100..5000
  // first and then the range asked for.
  if (used)
    return QStringLiteral("k = %1..%2, абрэзана па канцы блукання (зададзена %3..%4)")
        .arg(used->from)
        .arg(used->to)
        .arg(asked.from)
        .arg(asked.to);
  // Reached only when no range was used, so it names the walk's last step instead: asked for
  // 1000..5000, a walk ending at k = 500 leaves nothing to fit.
  return QStringLiteral("зададзена k = %1..%2, а блуканне канчаецца на k = %3: падганяць няма чаго")
      .arg(asked.from)
      .arg(asked.to)
      .arg(walk_end);
}
