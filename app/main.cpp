// The window program: one main window; closing it ends the program.

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QIcon>
#include <cstring>

#include "ui/MainWindow.h"

namespace {

void describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "The window of the percolation and excitation-walk simulator: site percolation on a square "
      "lattice from which square holes are cut, then random excitation walks on the percolating "
      "cluster. The parameters are typed into the five panels of the window, each confirmed with "
      "its \"Згода\" button, and \"Пачаць разлік \" starts the run. The run's files "
      "(Descript.txt, Sdim_av.dat, Sdim_clusters.csv, Sdim_stats.csv, summary.json and the BMP "
      "images) go to the directory the program was started in, replacing those of an earlier "
      "run. percsim-batch makes the same run from the command line.\n\n"
      "Qt's own options, such as -platform offscreen or -style NAME, are accepted as well "
      "(--help-all lists them; it opens the window system to do so)."));
  parser.addHelpOption();
  parser.addVersionOption();
}

// --help and --version are answered before the window system is opened, so
// that they work on a machine without a display. --help-all lists Qt's window
// options too, which only an opened window system knows.
bool asks_help_or_version(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i)
    for (const char* option : {"-h", "--help", "-v", "--version"})
      if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

void name_program() {
  QCoreApplication::setApplicationName(QStringLiteral("percsim"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PERCSIM_VERSION));
}

}  // namespace

int main(int argc, char* argv[]) {
  if (asks_help_or_version(argc, argv)) {
    QCoreApplication application(argc, argv);
    name_program();
    QCommandLineParser parser;
    describe(parser);
    parser.process(application);  // prints and exits
    return 0;
  }
  QApplication application(argc, argv);
  name_program();
  // Ties the window to the menu entry and its icon: by name on desktops that
  // match them so, and by the installed icon on the others (none in a build tree).
  QGuiApplication::setDesktopFileName(QStringLiteral("percsim"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("percsim")));
  QCommandLineParser parser;
  describe(parser);
  // Refuses what is neither Qt's option nor ours, rather than ignore it.
  parser.process(application);
  MainWindow window;
  window.show();
  return QApplication::exec();
}
