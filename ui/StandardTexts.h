#pragma once
// The texts Qt itself puts into the window's boxes and dialogs (Yes, No, OK,
// the directory dialog, the edits' context menus) in Belarusian. Qt ships no
// Belarusian translation, so the program carries these few itself.

#include <QString>

class QWidget;

// Installs the texts into the application, and makes Belarusian the locale
// Qt formats its own dates with; once, later calls do nothing.
void install_standard_texts();

// Asks for a directory in the program's own dialog (not the desktop's, whose
// texts follow the desktop's language); empty when none was chosen.
QString choose_directory(QWidget* parent, const QString& title);
