/*
 * Supplies Belarusian wording for Qt's own buttons, dialogs and edit menus from a table compiled
 * into the program. A translator installed in the application answers Qt's lookups from that
 * table, and the default locale is switched along with it. The directory dialog is built from Qt's
 * widgets so that its texts pass through the same lookup. install_standard_texts needs an
 * application object to exist, and has to run before the dialog is opened for the dialog to appear
 * translated.
 */
#include "ui/StandardTexts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace {

// One translation: Qt looks a text up by the class that asks (`context`) and its English wording
// (`source`). The same source may stand under several contexts, as "&Copy" does for QLineEdit and
// QWidgetTextControl.
struct StandardText {
  const char* context;
  const char* source;
  const char* text;
};

// Key names ("Alt+Left", "Esc") are left alone: Qt reads shortcuts back from
// them.
constexpr StandardText kTexts[] = {
    {"QPlatformTheme", "OK", "Добра"},
    {"QPlatformTheme", "&Yes", "&Так"},
    {"QPlatformTheme", "&No", "&Не"},
    {"QPlatformTheme", "Cancel", "Скасаваць"},
    {"QPlatformTheme", "Open", "Адкрыць"},
    {"QPlatformTheme", "Save", "Захаваць"},
    {"QPlatformTheme", "Close", "Закрыць"},
    {"QMessageBox", "Show Details...", "Падрабязнасці…"},
    {"QMessageBox", "Hide Details...", "Схаваць падрабязнасці"},

    {"QFileDialog", "&Choose", "&Выбраць"},
    {"QFileDialog", "&Open", "&Адкрыць"},
    {"QFileDialog", "&Delete", "&Выдаліць"},
    {"QFileDialog", "&Rename", "&Перайменаваць"},
    {"QFileDialog", "&New Folder", "&Новы каталог"},
    {"QFileDialog", "New Folder", "Новы каталог"},
    {"QFileDialog", "Create New Folder", "Стварыць каталог"},
    {"QFileDialog", "Create a New Folder", "Стварыць каталог"},
    {"QFileDialog", "Show &hidden files", "Паказваць &схаваныя файлы"},
    {"QFileDialog", "Show ", "Паказваць "},
    {"QFileDialog", "All Files (*)", "Усе файлы (*)"},
    {"QFileDialog", "Directories", "Каталогі"},
    {"QFileDialog", "Directory:", "Каталог:"},
    {"QFileDialog", "File &name:", "&Назва файла:"},
    {"QFileDialog", "Files of type:", "Тып файлаў:"},
    {"QFileDialog", "Files", "Файлы"},
    {"QFileDialog", "Look in:", "Глядзець у:"},
    {"QFileDialog", "Back", "Назад"},
    {"QFileDialog", "Forward", "Наперад"},
    {"QFileDialog", "Parent Directory", "Каталог вышэй"},
    {"QFileDialog", "Go back", "Вярнуцца назад"},
    {"QFileDialog", "Go forward", "Пайсці наперад"},
    {"QFileDialog", "Go to the parent directory", "Перайсці ў каталог вышэй"},
    {"QFileDialog", "List View", "Спіс"},
    {"QFileDialog", "Detail View", "Падрабязна"},
    {"QFileDialog", "Change to list view mode", "Паказваць спісам"},
    {"QFileDialog", "Change to detail view mode", "Паказваць падрабязна"},
    {"QFileDialog", "List of places and bookmarks", "Месцы і закладкі"},
    {"QFileDialog", "Sidebar", "Бакавая панэль"},
    {"QFileDialog", "Recent Places", "Нядаўнія месцы"},
    {"QFileDialog", "Could not delete directory.", "Не атрымалася выдаліць каталог."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Сапраўды выдаліць «%1»?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "«%1» абаронены ад запісу.\nУсё адно выдаліць?"},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nКаталог не знойдзены.\nПраверце назву каталога."},
    {"QFileSystemModel", "Name", "Назва"},
    {"QFileSystemModel", "Size", "Памер"},
    {"QFileSystemModel", "Type", "Тып"},
    {"QFileSystemModel", "Date Modified", "Зменены"},
    {"QFileSystemModel", "Computer", "Камп'ютар"},
    {"QAbstractFileIconProvider", "Folder", "Каталог"},
    {"QAbstractFileIconProvider", "Drive", "Дыск"},
    {"QAbstractFileIconProvider", "File", "Файл"},

    {"QLineEdit", "&Undo", "&Адрабіць"},
    {"QLineEdit", "&Redo", "&Узнавіць"},
    {"QLineEdit", "Cu&t", "&Выразаць"},
    {"QLineEdit", "&Copy", "&Капіяваць"},
    {"QLineEdit", "&Paste", "&Уставіць"},
    {"QLineEdit", "Delete", "Выдаліць"},
    {"QLineEdit", "Select All", "Вылучыць усё"},
    {"QWidgetTextControl", "&Copy", "&Капіяваць"},
    {"QWidgetTextControl", "Copy &Link Location", "Капіяваць &адрас спасылкі"},
    {"QWidgetTextControl", "Select All", "Вылучыць усё"},
    {"QAbstractSpinBox", "&Select All", "&Вылучыць усё"},
    {"QAbstractSpinBox", "&Step up", "&Павялічыць"},
    {"QAbstractSpinBox", "Step &down", "&Паменшыць"},
};

class StandardTexts : public QTranslator {
 public:
  using QTranslator::QTranslator;

  // Both keys must match to the byte, ampersands and dots included: "&Copy" in QLineEdit is found,
  // "Copy" is not. The disambiguation and the plural count are ignored, so an entry serves every
  // use of its text. The table is searched from the top, and the first match wins.
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (context == nullptr || source == nullptr) return {};
    for (const StandardText& t : kTexts)
      if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, source) == 0)
        return QString::fromUtf8(t.text);
    // A null string tells Qt that this translator has no such text; it then asks the other
    // translators and at last falls back to the English source.
    return {};
  }
  // The base class answers from loaded translation data, which this class has none of, so without
  // the override Qt would take it for an empty translator.
  bool isEmpty() const override { return false; }
};

}  // namespace

void install_standard_texts() {
  QCoreApplication* application = QCoreApplication::instance();
  const QString name = QStringLiteral("percsim_standard_texts");
  // The translator itself marks that the work is done: it is looked for among the application's
  // children by name. Without an application nothing is installed, and a later call can still do
  // it.
  if (application == nullptr || application->findChild<QTranslator*>(name) != nullptr) return;
  // Being a child of the application makes it findable by the test above and has it deleted with
  // the application, so the parent and the name must both stay.
  auto* texts = new StandardTexts(application);
  texts->setObjectName(name);
  QCoreApplication::installTranslator(texts);
  // Dates in the directory dialog, and whatever else Qt formats itself. The
  // program's own numbers and dates follow the user's formats, not this.
  QLocale::setDefault(QLocale(QLocale::Belarusian, QLocale::Belarus));
}

QString choose_directory(QWidget* parent, const QString& title) {
  // Runs the dialog to its end before returning. Without DontUseNativeDialog the platform's dialog
  // could open, whose texts do not come from the translator above.
  return QFileDialog::getExistingDirectory(
      parent, title, QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}
