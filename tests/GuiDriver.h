#pragma once
// What the GUI suites share: a driver of the real main window (find a control,
// click, type, confirm the panels, start a run and wait for its end), a
// watcher that answers the modal message boxes, and the run environment that
// sends the run's files into a test's own directory.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runapi/Controls.h"
#include "runapi/RunEnvironment.h"
#include "ui/MainWindow.h"

// What a modal message box showed.
struct BoxSeen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  int buttons = 0;
};

// Watches for modal message boxes and answers each one: by default with Yes
// where there is a Yes, else with OK.
class BoxAnswerer {
 public:
  using Answer = std::function<void(QMessageBox*)>;

  explicit BoxAnswerer(Answer answer = {}) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(20);
  }

  std::vector<BoxSeen> seen;

 private:
  void look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    seen.push_back({box->icon(), box->text(), static_cast<int>(box->buttons().size())});
    if (answer_) {
      answer_(box);
    } else if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
      yes->click();
    } else {
      box->button(QMessageBox::Ok)->click();
    }
  }

  Answer answer_;
  QTimer timer_;
};

// The message boxes shown now.
inline std::vector<QMessageBox*> visible_boxes() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible())
      boxes.push_back(box);
  return boxes;
}

// A run environment without the pause between pictures whose runs write into
// `dir` (none: the working directory, for a window that makes no run).
inline RunEnvironment without_pause(const QString& dir = {}) {
  RunEnvironment env;
  env.pause.pause_of_40000 = std::chrono::nanoseconds(0);
  env.output_dir = dir.toStdString();
  return env;
}

class WindowDriver {
 public:
  void open(RunEnvironment env = without_pause()) {
    window = std::make_unique<MainWindow>(std::move(env));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void close() { window.reset(); }

  template <class T = QWidget>
  T* find(const char* name) const {
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }
  QWidget* find(Control c) const { return find(std::string(control_name(c)).c_str()); }
  bool enabled(Control c) const { return find(c)->isEnabled(); }
  void click(Control c) const {
    QTest::mouseClick(find<QPushButton>(std::string(control_name(c)).c_str()), Qt::LeftButton);
  }
  // Types into an edit as the user does, over what it shows.
  void type(Control c, const char* text) const {
    auto* line_edit = qobject_cast<QLineEdit*>(find(c));
    line_edit->selectAll();
    QTest::keyClicks(line_edit, QString::fromUtf8(text));
  }
  void confirm_all_panels() const {
    for (const Control c : {Control::L_Button, Control::H_Button, Control::Button5,
                            Control::Ruh_Button, Control::Uzb_Button})
      click(c);
  }
  void ask_about_source_lattices(bool ask) const {
    find<QCheckBox>("BHM_CheckBox")->setChecked(ask);
  }

  // A run of 20 x 20 clusters of 5 walks each, long enough to be watched and
  // stopped, without the question; waits until its attempts are counted.
  void start_a_long_run() const {
    type(Control::L0_Edit, "100");
    type(Control::MaxN_Matrix_Edit, "20");
    type(Control::kol_clustS_zad_Edit, "20");
    type(Control::MaxN_UsbSEdit, "1");
    type(Control::NaxN_UzbEdit, "5");
    type(Control::MaxN_krokuEdit, "200");
    ask_about_source_lattices(false);
    confirm_all_panels();
    click(Control::Main_Processes_Batton);
    QVERIFY(window->run_in_progress());
    QTRY_VERIFY_WITH_TIMEOUT(find<QLabel>("agul_kol_sprob_BclustLabel")->text() != "(  )", 20000);
  }
  // A run of one cluster on a 30 x 30 lattice, over in a moment.
  void set_a_small_run() const {
    type(Control::L0_Edit, "30");
    type(Control::MaxN_krokuEdit, "20");
    type(Control::NaxN_UzbEdit, "5");
    type(Control::MaxN_UsbSEdit, "1");
    type(Control::d_krok_iEdit, "0");
    type(Control::d_krok_jEdit, "0");
  }
  void wait_for_the_run_to_end() const {
    QTRY_VERIFY_WITH_TIMEOUT(!window->run_in_progress(), 60000);
  }

  QString status_text() const { return find<QStatusBar>("StatusBar1")->currentMessage(); }

  std::unique_ptr<MainWindow> window;
};

// The files of a run in `dir` that ended as a finished one does, with walks
// of `steps` steps.
inline void check_complete_files(const QDir& dir, int steps) {
  for (const char* file : {"Descript.txt", "Sdim_av.dat", "Matrix.bmp", "MaxClust.bmp", "All.bmp",
                           "Sdim_clusters.csv", "summary.json"}) {
    QVERIFY2(QFile(dir.filePath(QString::fromLatin1(file))).size() > 0, file);
  }
  QFile averages(dir.filePath(QStringLiteral("Sdim_av.dat")));
  QVERIFY(averages.open(QIODevice::ReadOnly));
  QCOMPARE(averages.readAll().count("\r\n"), steps);  // one line a step
  QFile description(dir.filePath(QStringLiteral("Descript.txt")));
  QVERIFY(description.open(QIODevice::ReadOnly));
  QVERIFY(description.readAll().count("\r\n") >= 20);  // the report was written
}

inline QString shown_text(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* line_edit = qobject_cast<const QLineEdit*>(widget)) return line_edit->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  return QStringLiteral("<no text>");
}

inline QString name_of(const QWidget* widget) {
  return widget->objectName().isEmpty() ? shown_text(widget) : widget->objectName();
}

// Every control lies within its group, shows its whole text, and shares no
// pixel with another control of its group.
inline void check_nothing_cut_off_or_covered(const QWidget* window) {
  const auto text_width = [](const QWidget* w, const QString& text) {
    return w->fontMetrics().horizontalAdvance(text);
  };
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(window)) continue;
    const QString name = name_of(w);
    QVERIFY2(w->parentWidget()->rect().contains(w->geometry()),
             qPrintable(name + " leaves its group"));
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name + " is cut off"));
      QVERIFY2(label->fontMetrics().height() <= label->height(), qPrintable(name + " is cut off"));
    } else if (const auto* check_box = qobject_cast<const QCheckBox*>(w)) {
      QVERIFY2(check_box->sizeHint().width() <= check_box->width(),
               qPrintable(name + " is cut off"));
    } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
      QVERIFY2(text_width(button, button->text()) + 8 <= button->width(),
               qPrintable(name + " is cut off"));
    } else if (const auto* line_edit = qobject_cast<const QLineEdit*>(w)) {
      if (qobject_cast<const QSpinBox*>(line_edit->parentWidget()) != nullptr) continue;
      QVERIFY2(text_width(line_edit, line_edit->text()) + 8 <= line_edit->width(),
               qPrintable(name + " is cut off"));
    } else if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
      QStyleOptionGroupBox option;
      option.initFrom(box);
      option.text = box->title();
      option.textAlignment = box->alignment();
      option.lineWidth = 1;
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      const QRect title =
          box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
      QVERIFY2(title.width() >= text_width(box, box->title()) && box->rect().contains(title),
               qPrintable(name + " is cut off"));
    }
  }
  // No two controls of one group, or of the window itself, share pixels.
  std::vector<const QWidget*> parents = {window};
  for (const QGroupBox* box : window->findChildren<QGroupBox*>()) parents.push_back(box);
  for (const QWidget* parent : parents) {
    std::vector<const QWidget*> children;
    for (const QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!w->isWindow() && w->isVisibleTo(window)) children.push_back(w);
    }
    for (std::size_t a = 0; a < children.size(); ++a) {
      for (std::size_t b = a + 1; b < children.size(); ++b) {
        QVERIFY2(!children[a]->geometry().intersects(children[b]->geometry()),
                 qPrintable(name_of(children[a]) + " overlaps " + name_of(children[b])));
      }
    }
  }
}
