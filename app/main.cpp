// The window program: one main window; closing it ends the program.
//
//   percsim [--seed N] [--out DIR] [--help] [--version]
//
// Exit codes: 0 when the window is closed; 2 when the arguments are refused;
// 3 when the help or version cannot be written.

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <cstdio>

#include "ui/MainWindow.h"
#include "ui/ProgramOptions.h"

namespace {

void name_program() {
  QCoreApplication::setApplicationName(QStringLiteral("percsim"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PERCSIM_VERSION));
}

// Prints the help or version asked for, or the refusal; the exit code, or -1
// when the window is to be opened.
int answer(const ParsedOptions& parsed) {
  if (!parsed.answer.isEmpty()) {
    std::fputs(parsed.answer.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 3;
  }
  if (!parsed.error.isEmpty()) {
    std::fprintf(stderr, "percsim: %s\n", parsed.error.toLocal8Bit().constData());
    return 2;
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --help and --version are answered before the window system is opened,
  // so that they work on a machine without a display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (asks_help_or_version(arguments)) {
    const QCoreApplication application(argc, argv);
    name_program();
    return answer(parse_program_options(QCoreApplication::arguments()));
  }
  QApplication application(argc, argv);
  name_program();
  // Ties the window to the menu entry and its icon: by name on desktops that
  // match them so, and by the installed icon on the others (none in a build tree).
  QGuiApplication::setDesktopFileName(QStringLiteral("percsim"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("percsim")));
  const ParsedOptions parsed = parse_program_options(QApplication::arguments());
  if (const int code = answer(parsed); code >= 0) return code;
  RunEnvironment env;
  env.output_dir = parsed.options.out;
  env.seed = parsed.options.seed;
  MainWindow window(env);
  window.show();
  return QApplication::exec();
}
