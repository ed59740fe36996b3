// The window program: one main window; closing it ends the program.

#include <QApplication>

#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("percsim"));
  MainWindow window;
  window.show();
  return QApplication::exec();
}
