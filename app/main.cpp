// The window program: one main window; closing it ends the program.
//
//   percsim [--seed N] [--out DIR]
//
// Exit codes: 0 when the window is closed; 2 when the arguments are refused.

#include <QApplication>
#include <cstdio>

#include "ui/MainWindow.h"
#include "ui/ProgramOptions.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("percsim"));
  const ParsedOptions parsed = parse_program_options(QApplication::arguments());
  if (!parsed.help.isEmpty()) {
    std::fputs(parsed.help.toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (!parsed.error.isEmpty()) {
    std::fprintf(stderr, "%s\n", parsed.error.toLocal8Bit().constData());
    return 2;
  }
  RunEnvironment env;
  env.output_dir = parsed.options.out;
  MainWindow window(env, parsed.options.seed);
  window.show();
  return QApplication::exec();
}
