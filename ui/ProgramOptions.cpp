#include "ui/ProgramOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryFile>
#include <exception>

#include "base/NumberText.h"

namespace {

// The directory of --out, made when missing; why it cannot be used, or "".
QString prepare_out(const QString& out) {
  const QString named = QStringLiteral("--out \"%1\": ").arg(out);
  if (out.isEmpty())
    return named + QStringLiteral(
                       "an empty directory name; leave --out out to write into the "
                       "working directory");
  if (!QDir().mkpath(out)) return named + QStringLiteral("cannot make the directory");
  // Permissions do not tell everything (a read-only file system, or a user
  // whom they do not bind): try.
  QTemporaryFile probe(QDir(out).filePath(QStringLiteral(".percsim-probe-XXXXXX")));
  if (!probe.open()) return named + QStringLiteral("cannot create files in the directory");
  return {};
}

}  // namespace

ParsedOptions parse_program_options(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "The percolation and excitation-walk simulator's window. Without options the generator "
      "follows the real clock and the run's files go to the working directory."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption seed(
      QStringLiteral("seed"),
      QStringLiteral("a reproducible run: the clock of the random generator stands still at N (a "
                     "millisecond of the day, 0..86399999)"),
      QStringLiteral("N"));
  const QCommandLineOption out(QStringLiteral("out"),
                               QStringLiteral("write the run's files into DIR, created if missing"),
                               QStringLiteral("DIR"));
  parser.addOption(seed);
  parser.addOption(out);

  ParsedOptions parsed;
  if (!parser.parse(arguments)) {
    parsed.error = parser.errorText();
    return parsed;
  }
  if (parser.isSet(help)) {
    parsed.help = parser.helpText();
    return parsed;
  }
  if (!parser.positionalArguments().isEmpty()) {
    parsed.error =
        QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().front());
    return parsed;
  }
  if (parser.isSet(seed)) {
    const QString text = parser.value(seed);
    // Read as the edits read their numbers: decimal, spaces around allowed.
    try {
      const std::int64_t n = parse_integer(text.toStdString());
      if (n < 0 || n > 86399999) {
        parsed.error = QStringLiteral("--seed: '%1' is not in 0..86399999").arg(text);
        return parsed;
      }
      parsed.options.seed = static_cast<std::uint32_t>(n);
    } catch (const std::exception& e) {
      parsed.error = QStringLiteral("--seed: %1").arg(QString::fromStdString(e.what()));
      return parsed;
    }
  }
  if (parser.isSet(out)) {
    parsed.error = prepare_out(parser.value(out));
    if (!parsed.error.isEmpty()) return parsed;
    parsed.options.out = parser.value(out).toStdString();
  }
  return parsed;
}
