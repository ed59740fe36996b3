/*
 * Turns the argument list into exactly one of three results: options to run with, an error
 * sentence, or a help or version text to print. The checks run in a fixed order and the first that
 * applies returns, so the caller should look at the error and the answer before it uses the
 * options. The output directory is handled last, because that is the step that touches the disk: a
 * refused seed or a stray argument leaves no new directory behind. A separate quick scan
 * recognises help and version requests by plain comparison, without a parser.
 */
#include "ui/ProgramOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>
#include <exception>

#include "base/ClockSeed.h"
#include "base/NumberText.h"

namespace {

// The directory of --out, made when missing; why it cannot be used, or "".
QString prepare_out(const QString& out) {
  // Each refusal below starts with this prefix, so the message quotes the directory as it was
  // typed.
  const QString named = QStringLiteral("--out \"%1\": ").arg(out);
  if (out.isEmpty())
    return named + QStringLiteral(
                       "an empty directory name; leave --out out to write into the "
                       "working directory");
  // mkpath makes missing parents too and also succeeds when the directory already exists, so a
  // second run into the same place passes.
  if (!QDir().mkpath(out)) return named + QStringLiteral("cannot make the directory");
  // Permissions do not tell everything (a read-only file system, or a user
  // whom they do not bind): try.
  QTemporaryFile probe(QDir(out).filePath(QStringLiteral(".percsim-probe-XXXXXX")));
  // Opening creates a uniquely named file, the X's being replaced; the probe object removes it
  // again when it goes out of scope, on success as well.
  if (!probe.open()) return named + QStringLiteral("cannot create files in the directory");
  // The empty string means the directory can be used; the caller tests it with isEmpty.
  return {};
}

}  // namespace

ParsedOptions parse_program_options(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "The window of the percolation and excitation-walk simulator: site percolation on a square "
      "lattice from which square holes are cut, then random excitation walks on the percolating "
      "cluster. The parameters are typed into the five panels of the window, each confirmed with "
      "its \"Згода\" button, and \"Пачаць разлік \" starts the run. The run's files "
      "(Descript.txt, Sdim_av.dat, Sdim_clusters.csv, Sdim_stats.csv, Sdim_slopes.csv, "
      "summary.json and the BMP images) go to the directory the program was started in, or to "
      "--out, replacing those of "
      "an earlier run. Without --seed the random generator follows the real clock. "
      "percsim-batch makes the same run from the command line.\n\n"
      "Qt's own options, such as -platform offscreen or -style NAME, are accepted as well "
      "(--help-all lists them; it opens the window system to do so).\n\n"
      "Exit codes: 0 when the window is closed; 2 when the arguments are refused; 3 when the "
      "help or version cannot be written."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption seed(
      QStringLiteral("seed"),
      QStringLiteral("a reproducible run: the clock of the random generator stands still at N (a "
                     "millisecond of the day, 0..%1)")
          .arg(kLastClockSeed),
      QStringLiteral("N"));
  const QCommandLineOption out(QStringLiteral("out"),
                               QStringLiteral("write the run's files into DIR, created if missing"),
                               QStringLiteral("DIR"));
  parser.addOption(seed);
  parser.addOption(out);

  ParsedOptions parsed;
  // parse only reports a failure, whereas process would print it and end the program; this way the
  // caller decides how the error is shown.
  if (!parser.parse(arguments)) {
    parsed.error = parser.errorText();
    return parsed;
  }
  // Qt's options only an opened window system knows: Qt's own printing, which
  // ends the program.
  if (parser.isSet(QStringLiteral("help-all"))) parser.process(arguments);
  if (parser.isSet(help)) {
    parsed.answer = parser.helpText();
    return parsed;
  }
  if (parser.isSet(version)) {
    // Name and version are read from the application's static properties, so they must be set
    // before this function is called.
    parsed.answer = QCoreApplication::applicationName() + QLatin1Char(' ') +
                    QCoreApplication::applicationVersion() + QLatin1Char('\n');
    return parsed;
  }
  if (!parser.positionalArguments().isEmpty()) {
    parsed.error =
        QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().front());
    return parsed;
  }
  // When the option is repeated, value gives the last one: --seed 1 --seed 2 runs with 2.
  if (parser.isSet(seed)) {
    const QString text = parser.value(seed);
    // Read as the edits read their numbers: decimal, spaces around allowed.
    try {
      // Two kinds of refusal meet here: text that is not an integer throws and is caught below,
      // while an integer outside the day gives an empty optional. So 86400000 is read without
      // trouble and then refused, since the last millisecond is 86399999.
      parsed.options.seed = clock_seed(parse_integer(text.toStdString()));
      if (!parsed.options.seed) {
        parsed.error = QStringLiteral("--seed: '%1' is not in 0..%2").arg(text).arg(kLastClockSeed);
        return parsed;
      }
    } catch (const std::exception& e) {
      parsed.error = QStringLiteral("--seed: %1").arg(QString::fromStdString(e.what()));
      return parsed;
    }
  }
  if (parser.isSet(out)) {
    parsed.error = prepare_out(parser.value(out));
    if (!parsed.error.isEmpty()) return parsed;
    // Set only after the directory has passed its check; without --out the path stays empty, which
    // stands for the working directory.
    parsed.options.out = parser.value(out).toStdString();
  }
  return parsed;
}

bool asks_help_or_version(const QStringList& arguments) {
  // The program's own name is skipped, and only whole arguments match: a joined short form such as
  // -hv is not recognised here.
  for (const QString& argument : arguments.mid(1))
    for (const char* option : {"-h", "--help", "-v", "--version"})
      if (argument == QLatin1String(option)) return true;
  return false;
}
