// The real main window on Qt's offscreen platform: its controls as the user
// first sees them, the panel chain, a small run started by a click, a bad
// entry, and the window's own side of the dialogs, the gauge and the picture.

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "base/RandomId.h"
#include "display/Surface.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/StatsFile.h"
#include "results/SummaryFile.h"
#include "runapi/Controls.h"
#include "shell/Unit1.h"
#include "ui/ColourBar.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"

namespace {

// Every control that shows a text, with the text it shows at start.
const struct {
  const char* name;
  const char* text;
} kInitialTexts[] = {
    {"GroupBox2", "лянейныя памеры"},
    {"L0_Edit", "200"},
    {"h_l_Edit", "0"},
    {"GroupBox5", "уласцівасці падсістэм з пасіўных адзінак"},
    {"H_c0_Edit", "350"},
    {"H_c_maxEdit", "388"},
    {"GroupBox8", "накладаемыя на  перкаляцыю у\"мовы"},
    {"Xc_Edit", "650"},
    {"dXc_Edit", "80"},
    {"L_to_ChLineEdit", "50"},
    {"L_of_chLineEdit", "10"},
    {"RuhS_GroupBox", "уласцівасці  руху праграмы"},
    {"MaxN_Matrix_Edit", "1"},
    {"kol_clustS_zad_Edit", "1"},
    {"max_try_BhM_buildEdit", "10000"},
    {"max_try_pKlast_buildEdit", "500"},
    {"GroupBox9", "уласцівасці эксітонных прасэсаў"},
    {"MaxN_UsbSEdit", "5"},
    {"NaxN_UzbEdit", "500"},
    {"MaxN_krokuEdit", "1000"},
    {"d_krok_iEdit", "5"},
    {"d_krok_jEdit", "5"},
    {"BHM_CheckBox", "пытаць аб годнасцi матрыцы"},
    {"dl_min_pameryCheckBox", "мін. памеры малюнка"},
    {"Main_Processes_Batton", "Пачаць разлік "},
    {"GroupBox6", "стан руху разліка"},
    {"GroupBox3", "Крынiчная сетка"},
    {"GroupBox1", "Экран адлюстравання"},
    {"GroupBox7", "Уласцівасці прапануемага перкаляцыйнага кластэра"},
    {"Stan_Pran_Label", "не адбылося"},
    {"Stan_by_Zver_El_Label", "не адпавядае"},
    {"try_Ccr_Label", "---"},
    {"Stan_CCr_Label", "замалая"},
    {"GroupBox10", "Уласцівасці  ўзбуджэння Найбольшага кластэра"},
    {"Label12", "бягуч. месца разлiку"},
    {"Label37", "пасіўны элемент"},
    {"Label38", "актыўны элемент"},
    {"Label39", "ізаляваны элемент"},
    {"Button1", "крын. будова матрыцы"},
    {"Button2", "апошнi кл. пранікнення"},
    {"Button3", "Усё схаваць"},
    {"Button4", "зверачныя элементы"},
    {"Label42", "N пункта захавання"},
    {"Num_zah_Label", "----"},
    {"Button6", "Кроч"},
    {"Button7", "Аднавіць мажлівасць разліку"},
    {"GroupBox4", "GroupBox4"},
    {"kol_adz_full_Label", "---"},
    {"kol_klastSp_Label", "---"},
    {"N_MatrixLabel", "--"},
    {"N_ClustSLabel", "---"},
    {"try_pKlast_build_Label", "---"},
    {"max_try_pKlast_buildLabel", "---"},
    {"agul_kol_sprob_BclustLabel", "(  )"},
    {"Label86", "---"},
    {"try_BhM_build_Label", "---"},
    {"max_try_BhM_buildLabel", "max_try_BhM"},
    {"kol_hole1_Label", "---"},
    {"hole_c2_Label", "---"},
    {"L_Button", "Згода"},
    {"H_Button", "Згода"},
    {"Button5", "Згода"},
    {"Ruh_Button", "Згода"},
    {"Uzb_Button", "Згода"},
    {"hc1_Label", "no_value"},
    {"kol_hole_Label", "no_value"},
    {"ad_kol_act_adzLabel", "no_value"},
    {"da_kol_act_adzLabel", "no_value"},
    {"ad_Conc_critLabel", "no_value"},
    {"da_Conc_critLabel", "no_value"},
    {"N_UzbSLabel", "--"},
    {"N_UzbLabel", "--"},
};

// Fixed captions, by the group that holds them.
const struct {
  const char* group;
  const char* text;
} kCaptions[] = {
    {"GroupBox2", "Сеткі (L)"},
    {"GroupBox2", "29<"},
    {"GroupBox2", "<401"},
    {"GroupBox2", "Пасіўных сістэм"},
    {"GroupBox5", "канцэнтрацыя "},
    {"GroupBox5", "*1000 "},
    {"GroupBox5", "ад"},
    {"GroupBox5", "да"},
    {"GroupBox5", "=>"},
    {"GroupBox5", "магчымыя"},
    {"GroupBox5", "канцэнтрацыя"},
    {"GroupBox5", "кол. выразаў"},
    {"GroupBox8", "Хс"},
    {"GroupBox8", "dХс"},
    {"GroupBox8", "*1000"},
    {"GroupBox8", "="},
    {"GroupBox8", "ад"},
    {"GroupBox8", "да"},
    {"GroupBox8", "kol_act_adz"},
    {"GroupBox8", "Conc_crit"},
    {"GroupBox8", "адлегласць ад центра"},
    {"GroupBox8", "да ліній праверкі"},
    {"GroupBox8", "даўжыня ліній"},
    {"GroupBox8", "праверкі"},
    {"RuhS_GroupBox", "кол. пабудоў адрозных"},
    {"RuhS_GroupBox", "Базавых Матрыц"},
    {"RuhS_GroupBox", "коль. адпавяд. умовам"},
    {"RuhS_GroupBox", "перкаляц. кластэраў"},
    {"RuhS_GroupBox", "мах. N пошуку"},
    {"RuhS_GroupBox", "Баз. Матр."},
    {"RuhS_GroupBox", " п. кластера"},
    {"GroupBox9", "Статыстык  ="},
    {"GroupBox9", "Узбуджэнняў ="},
    {"GroupBox9", "MaxN крока ўзб."},
    {"GroupBox9", "( час жыцця  )"},
    {"GroupBox9", "="},
    {"GroupBox9", "найменьшая "},
    {"GroupBox9", "адлегласць"},
    {"GroupBox9", "між двух узбудж-няў"},
    {"GroupBox9", "па Х"},
    {"GroupBox9", "па У"},
    {"GroupBox6", "N_Matrix:"},
    {"GroupBox6", "num_fdim_ud_ruh :"},
    {"GroupBox6", "нумар спробы "},
    {"GroupBox6", "пабудовы "},
    {"GroupBox6", "<="},
    {"GroupBox6", "(усяго)"},
    {"GroupBox6", "N_UzbS :"},
    {"GroupBox6", "<-  0.. "},
    {"GroupBox6", "MaxN_Matrix* MaxN_clustS* Час_жыцця"},
    {"GroupBox3", "нумар спробы "},
    {"GroupBox3", "пабудовы матрыцы"},
    {"GroupBox3", "<="},
    {"GroupBox3", "прапануемыя адметы выразаў"},
    {"GroupBox3", "колькасць"},
    {"GroupBox3", "канцэнтрацыя"},
    {"GroupBox7", "бягучыя адметы пранікнення"},
    {"GroupBox7", "пранікненне"},
    {"GroupBox7", "зверачным элементам"},
    {"GroupBox7", "канцэнтрацыя"},
    {"GroupBox10", "нумар"},
    {"GroupBox10", "зроблена крокаў"},
    {"GroupBox10", "кол. слядоў"},
    {"GroupBox10", "< Matrix >"},
    {"GroupBox10", "< Max_Clust  >:"},
    {"GroupBox10", "< Uzb I >:"},
    {"GroupBox10", "< Uzb >:"},
    {"GroupBox10", "< Krok >:"},
    {"GroupBox4", "kol_adz_full"},
    {"GroupBox4", "kol_klastSp"},
};

// The cluster-size legend, top to bottom, with the colour of its two bars.
const struct {
  const char* range;
  QRgb colour;
} kSizeLegend[] = {
    {"1", qRgb(255, 255, 255)},       {"2..7", qRgb(0, 0, 255)},
    {"8..18", qRgb(255, 0, 0)},       {"19..49", qRgb(255, 255, 0)},
    {"50..99", qRgb(0, 255, 64)},     {"100..299", qRgb(255, 128, 0)},
    {"300..999", qRgb(128, 0, 255)},  {"1000..5000", qRgb(255, 128, 255)},
    {"5001..50000", qRgb(64, 0, 64)}, {">50000", qRgb(0, 64, 0)},
};

// What a modal message box showed, and how it was answered.
struct BoxSeen {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  int buttons = 0;
};

// Watches for modal message boxes while a handler runs and answers each one:
// by default with Yes where there is a Yes, else with OK.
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

// The run writes its files into the working directory.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const QString& path) : previous_(QDir::currentPath()) {
    QDir::setCurrent(path);
  }
  ~WorkingDirectory() { QDir::setCurrent(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  QString previous_;
};

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

QString shown_text(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* line_edit = qobject_cast<const QLineEdit*>(widget)) return line_edit->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  return QStringLiteral("<no text>");
}

QString name_of(const QWidget* widget) {
  return widget->objectName().isEmpty() ? shown_text(widget) : widget->objectName();
}

}  // namespace

class GuiTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void every_control_shows_its_initial_text_data();
  void every_control_shows_its_initial_text();
  void every_program_control_is_in_the_window();
  void every_fixed_caption_is_in_its_group();
  void at_start_only_the_first_panel_the_view_and_results_buttons_are_enabled();
  void colours_and_fonts();
  void legends_show_their_colours_with_black_outlines();
  void nothing_is_cut_off_or_covered();

  void confirming_the_panels_in_order_enables_the_start_button();
  void a_small_run_writes_its_files_and_leaves_the_start_button_disabled();
  void a_bad_entry_shows_an_error_and_the_program_stays_usable();
  void a_long_run_keeps_the_window_alive_until_the_stop_button();
  void escape_stops_the_run();
  void closing_during_a_run_asks_then_stops_and_closes();

  void question_counts_only_yes();
  void information_and_error_have_one_ok_button();
  void gauge_shows_its_percentage();
  void application_title_changes_but_the_caption_stays();
  void paint_box_shows_the_kept_picture();

  void results_window_follows_a_run_and_shows_it_after();
  void results_window_shows_an_earlier_run_directory();

 private:
  template <class T = QWidget>
  T* find(const char* name) const {
    T* widget = window_->findChild<T*>(QLatin1String(name));
    if (widget == nullptr) qFatal("no control %s", name);
    return widget;
  }
  QWidget* find(Control c) const { return find(std::string(control_name(c)).c_str()); }
  void click(Control c) {
    QTest::mouseClick(find<QPushButton>(std::string(control_name(c)).c_str()), Qt::LeftButton);
  }
  void type(Control c, const char* text) {
    auto* line_edit = qobject_cast<QLineEdit*>(find(c));
    line_edit->selectAll();
    QTest::keyClicks(line_edit, QString::fromUtf8(text));
  }
  void confirm_all_panels() {
    for (const Control c : {Control::L_Button, Control::H_Button, Control::Button5,
                            Control::Ruh_Button, Control::Uzb_Button}) {
      click(c);
    }
  }
  void check_nothing_cut_off_or_covered() const;

  // A run of 20 x 20 clusters of 5 walks each, long enough to be watched and
  // stopped, without the question.
  void start_a_long_run() {
    type(Control::L0_Edit, "100");
    type(Control::MaxN_Matrix_Edit, "20");
    type(Control::kol_clustS_zad_Edit, "20");
    type(Control::MaxN_UsbSEdit, "1");
    type(Control::NaxN_UzbEdit, "5");
    type(Control::MaxN_krokuEdit, "200");
    find<QCheckBox>("BHM_CheckBox")->setChecked(false);
    confirm_all_panels();
    click(Control::Main_Processes_Batton);
    QVERIFY(window_->run_in_progress());
  }
  void wait_for_the_run_to_end() { QTRY_VERIFY_WITH_TIMEOUT(!window_->run_in_progress(), 60000); }
  // The files of a run that ended as a finished one does, with walks of
  // `steps` steps.
  void check_complete_files(int steps) {
    for (const char* file :
         {"Descript.txt", "Sdim_av.dat", "Matrix.bmp", "MaxClust.bmp", "All.bmp"}) {
      QVERIFY2(QFile(QString::fromLatin1(file)).size() > 0, file);
    }
    QFile averages(QStringLiteral("Sdim_av.dat"));
    QVERIFY(averages.open(QIODevice::ReadOnly));
    QCOMPARE(averages.readAll().count("\r\n"), steps);  // one line a step
    QFile description(QStringLiteral("Descript.txt"));
    QVERIFY(description.open(QIODevice::ReadOnly));
    QVERIFY(description.readAll().count("\r\n") >= 20);  // the report was written
  }
  QString status_text() const { return find<QStatusBar>("StatusBar1")->currentMessage(); }

  std::unique_ptr<MainWindow> window_;
};

void GuiTest::init() {
  RunEnvironment env;
  env.pause.pause_of_40000 = std::chrono::nanoseconds(0);
  window_ = std::make_unique<MainWindow>(env);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void GuiTest::cleanup() {
  window_.reset();
}

void GuiTest::every_control_shows_its_initial_text_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  for (const auto& row : kInitialTexts) {
    QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromUtf8(row.text);
  }
}

void GuiTest::every_control_shows_its_initial_text() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  const QWidget* widget = window_->findChild<QWidget*>(name);
  QVERIFY2(widget != nullptr, qPrintable(name));
  QCOMPARE(shown_text(widget), text);
}

void GuiTest::every_program_control_is_in_the_window() {
  for (const std::string_view name : kControlNames) {
    const QString object_name =
        QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    QVERIFY2(window_->findChild<QWidget*>(object_name) != nullptr, qPrintable(object_name));
  }
  QCOMPARE(window_->objectName(), QStringLiteral("Form1"));
  QCOMPARE(find<QWidget>("PoleScreen")->size(), QSize(301, 301));
  QCOMPARE(find<QProgressBar>("Razlik_Gauge")->value(), 0);
  QVERIFY(find<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
  QVERIFY(!find<QGroupBox>("GroupBox4")->isVisibleTo(window_.get()));
  const auto* steps = find<QSpinBox>("SpinEdit_Kolkasc_Krokau");
  QCOMPARE(steps->value(), 0);
  QCOMPARE(steps->minimum(), 0);
  QCOMPARE(steps->maximum(), 0);
  for (const char* shape : {"Shape1", "Shape2", "Shape3"}) QVERIFY(find(shape)->isVisible());
}

void GuiTest::every_fixed_caption_is_in_its_group() {
  for (const auto& row : kCaptions) {
    const QString text = QString::fromUtf8(row.text);
    bool found = false;
    for (const QLabel* label : find(row.group)->findChildren<QLabel*>())
      found |= label->text() == text;
    QVERIFY2(found, qPrintable(QStringLiteral("%1: '%2'").arg(QLatin1String(row.group), text)));
  }
  for (const auto& row : kSizeLegend) {
    bool found = false;
    for (const QLabel* label : window_->findChildren<QLabel*>())
      found |= label->text() == QLatin1String(row.range);
    QVERIFY2(found, row.range);
  }
}

void GuiTest::at_start_only_the_first_panel_the_view_and_results_buttons_are_enabled() {
  std::set<QString> enabled;
  for (const QPushButton* button : window_->findChildren<QPushButton*>()) {
    if (button->isEnabled()) enabled.insert(button->objectName());
  }
  const std::set<QString> expected = {"L_Button", "Button1", "Button2", "Button3",
                                      "Button4",  "Button6", "Button7", "Results_Button"};
  QCOMPARE(enabled, expected);
  QVERIFY(find<QCheckBox>("BHM_CheckBox")->isChecked());
  QVERIFY(find<QCheckBox>("dl_min_pameryCheckBox")->isChecked());
  QVERIFY(!find("Label42")->isEnabled());
  QVERIFY(!find("Num_zah_Label")->isEnabled());
}

void GuiTest::colours_and_fonts() {
  const QColor olive(128, 128, 0);
  const QColor navy(0, 0, 128);
  const QColor maroon(128, 0, 0);
  for (const QLineEdit* line_edit : window_->findChildren<QLineEdit*>()) {
    if (qobject_cast<const QSpinBox*>(line_edit->parentWidget()) != nullptr) continue;
    QCOMPARE(line_edit->palette().color(QPalette::Active, QPalette::Text), olive);
  }
  const struct {
    const char* name;
    QColor colour;
  } values[] = {{"hc1_Label", navy},
                {"kol_hole_Label", navy},
                {"ad_Conc_critLabel", navy},
                {"N_MatrixLabel", navy},
                {"agul_kol_sprob_BclustLabel", navy},
                {"try_BhM_build_Label", navy},
                {"Stan_CCr_Label", navy},
                {"N_UzbLabel", navy},
                {"max_try_pKlast_buildLabel", maroon},
                {"max_try_BhM_buildLabel", maroon}};
  for (const auto& v : values) {
    const QLabel* label = find<QLabel>(v.name);
    QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), v.colour);
    QCOMPARE(label->font().pixelSize(), 13);
  }
  const auto* start = find<QPushButton>("Main_Processes_Batton");
  QVERIFY(start->font().bold());
  QCOMPARE(start->font().pixelSize(), 12);
  QCOMPARE(start->palette().color(QPalette::Active, QPalette::ButtonText), navy);
  const QLabel* gauge_caption = find<QLabel>("Label12");
  QVERIFY(gauge_caption->font().bold());
  QVERIFY(gauge_caption->font().underline());
  QCOMPARE(gauge_caption->palette().color(QPalette::Active, QPalette::WindowText), navy);
  QCOMPARE(window_->font().pixelSize(), 11);
}

void GuiTest::legends_show_their_colours_with_black_outlines() {
  const QImage shot = window_->grab().toImage();
  // The bars of a legend row are the small filled rectangles level with its text.
  const auto bars_beside = [&](const QLabel* label) {
    std::vector<QRect> bars;
    for (const QWidget* w : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (dynamic_cast<const ColourBar*>(w) == nullptr) continue;
      if (w->geometry().center().y() >= label->y() &&
          w->geometry().center().y() < label->y() + label->height()) {
        bars.push_back(w->geometry());
      }
    }
    return bars;
  };
  const auto check_bars = [&](const QLabel* label, int expected_bars, QRgb colour) {
    const std::vector<QRect> bars = bars_beside(label);
    QCOMPARE(static_cast<int>(bars.size()), expected_bars);
    for (const QRect& bar : bars) {
      QCOMPARE(QColor(shot.pixel(bar.center())), QColor(colour));
      QCOMPARE(QColor(shot.pixel(bar.topLeft())), QColor(Qt::black));
      QCOMPARE(QColor(shot.pixel(bar.bottomRight())), QColor(Qt::black));
    }
  };
  for (const auto& row : kSizeLegend) {
    const QLabel* label = nullptr;
    for (const QLabel* l : window_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (l->text() == QLatin1String(row.range)) label = l;
    }
    QVERIFY2(label != nullptr, row.range);
    check_bars(label, 2, row.colour);
  }
  check_bars(find<QLabel>("Label37"), 1, qRgb(0, 0, 255));
  check_bars(find<QLabel>("Label38"), 1, qRgb(255, 255, 255));
  check_bars(find<QLabel>("Label39"), 1, qRgb(128, 128, 128));
}

void GuiTest::check_nothing_cut_off_or_covered() const {
  const auto text_width = [](const QWidget* w, const QString& text) {
    return w->fontMetrics().horizontalAdvance(text);
  };
  for (const QWidget* w : window_->findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(window_.get())) continue;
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
  std::vector<const QWidget*> parents = {window_.get()};
  for (const QGroupBox* box : window_->findChildren<QGroupBox*>()) parents.push_back(box);
  for (const QWidget* parent : parents) {
    std::vector<const QWidget*> children;
    for (const QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!w->isWindow() && w->isVisibleTo(window_.get())) children.push_back(w);
    }
    for (std::size_t a = 0; a < children.size(); ++a) {
      for (std::size_t b = a + 1; b < children.size(); ++b) {
        QVERIFY2(!children[a]->geometry().intersects(children[b]->geometry()),
                 qPrintable(name_of(children[a]) + " overlaps " + name_of(children[b])));
      }
    }
  }
}

void GuiTest::nothing_is_cut_off_or_covered() {
  check_nothing_cut_off_or_covered();
}

void GuiTest::confirming_the_panels_in_order_enables_the_start_button() {
  const Control chain[] = {Control::L_Button,   Control::H_Button,
                           Control::Button5,    Control::Ruh_Button,
                           Control::Uzb_Button, Control::Main_Processes_Batton};
  BoxAnswerer answerer;
  for (int i = 0; i < 5; ++i) {
    QVERIFY(find(chain[i])->isEnabled());
    QVERIFY(!find(chain[i + 1])->isEnabled());
    click(chain[i]);
    QVERIFY(!find(chain[i])->isEnabled());
    QVERIFY(find(chain[i + 1])->isEnabled());
  }
  QVERIFY(answerer.seen.empty());
  // The panels showed what they derived from the default entries.
  QCOMPARE(find<QLineEdit>("L_to_ChLineEdit")->text(), QStringLiteral("75"));
  QCOMPARE(find<QLabel>("kol_hole_Label")->text(), QStringLiteral("0"));
  QCOMPARE(find<QLabel>("max_try_BhM_buildLabel")->text(), QStringLiteral("10000"));
}

void GuiTest::a_small_run_writes_its_files_and_leaves_the_start_button_disabled() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const WorkingDirectory in_dir(dir.path());

  type(Control::L0_Edit, "30");
  type(Control::MaxN_krokuEdit, "20");
  type(Control::NaxN_UzbEdit, "5");
  type(Control::MaxN_UsbSEdit, "1");
  type(Control::d_krok_iEdit, "0");
  type(Control::d_krok_jEdit, "0");
  confirm_all_panels();
  QVERIFY(find(Control::Main_Processes_Batton)->isEnabled());

  // While the question is open the run is in progress: the start button
  // cannot be pressed again, the panels are disabled, and the question
  // stands beside the picture it asks about.
  bool asked_while_running = false;
  bool start_enabled_while_running = true;
  bool panels_enabled_while_running = true;
  bool question_over_the_picture = true;
  const QWidget* picture = find("GroupBox1");
  BoxAnswerer answerer([&](QMessageBox* box) {
    asked_while_running = window_->run_in_progress() && window_->program().running();
    start_enabled_while_running = find(Control::Main_Processes_Batton)->isEnabled();
    panels_enabled_while_running =
        find("GroupBox2")->isEnabled() || find(Control::Button1)->isEnabled();
    question_over_the_picture =
        box->frameGeometry().intersects(QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size()));
    box->button(QMessageBox::Yes)->click();
  });
  click(Control::Main_Processes_Batton);
  wait_for_the_run_to_end();

  QVERIFY(!answerer.seen.empty());
  for (const BoxSeen& box : answerer.seen) QCOMPARE(box.icon, QMessageBox::Question);
  QVERIFY(asked_while_running);
  QVERIFY(!start_enabled_while_running);
  QVERIFY(!panels_enabled_while_running);
  QVERIFY(!question_over_the_picture);
  QVERIFY(window_->isVisible());

  check_complete_files(20);
  QVERIFY(!find(Control::Main_Processes_Batton)->isEnabled());
  QVERIFY(find(Control::Button1)->isEnabled());
  QCOMPARE(find<QProgressBar>("Razlik_Gauge")->text(), QStringLiteral("100%"));
  QCOMPARE(find<QLabel>("N_ClustSLabel")->text(), QStringLiteral("1"));
  QVERIFY2(status_text().startsWith(QStringLiteral("Разлік скончаны, прайшло ")),
           qPrintable(status_text()));
  QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral(" зроблена 100 % "));
  check_nothing_cut_off_or_covered();  // with the values the run left

  // The next run starts under the fixed caption again.
  click(Control::Button7);
  confirm_all_panels();
  find<QCheckBox>("BHM_CheckBox")->setChecked(false);
  click(Control::Main_Processes_Batton);
  QCOMPARE(QGuiApplication::applicationDisplayName(), MainWindow::initial_application_title());
  wait_for_the_run_to_end();
}

void GuiTest::a_long_run_keeps_the_window_alive_until_the_stop_button() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const WorkingDirectory in_dir(dir.path());
  start_a_long_run();

  // The window repaints the picture and shows the counters as they change.
  PaintCounter paints(find("PoleScreen"));
  std::set<QString> attempts_seen;
  QString text_before = find<QLineEdit>("L0_Edit")->text();
  for (int k = 0; k < 40 && attempts_seen.size() < 3; ++k) {
    QTest::qWait(50);
    attempts_seen.insert(find<QLabel>("agul_kol_sprob_BclustLabel")->text());
  }
  QVERIFY2(attempts_seen.size() >= 3, "the attempt counter did not move");
  QVERIFY(paints.count >= 3);
  QVERIFY(window_->run_in_progress());
  QVERIFY2(status_text().contains(QStringLiteral("блуканняў зроблена ")),
           qPrintable(status_text()));
  QVERIFY(status_text().contains(QStringLiteral(" з 2000")));

  // Nothing typed or clicked in the panels and view buttons acts.
  for (const char* name : {"GroupBox2", "GroupBox5", "GroupBox8", "RuhS_GroupBox", "GroupBox9"})
    QVERIFY2(!find(name)->isEnabled(), name);
  for (const Control c : {Control::L0_Edit, Control::Button1, Control::Button3, Control::Button7,
                          Control::BHM_CheckBox, Control::Main_Processes_Batton})
    QVERIFY2(!find(c)->isEnabled(), control_name(c).data());
  QTest::keyClicks(find(Control::L0_Edit), QStringLiteral("77"));
  QCOMPARE(find<QLineEdit>("L0_Edit")->text(), text_before);
  click(Control::Button7);
  QVERIFY(!find(Control::L_Button)->isEnabled());

  auto* stop = find<QPushButton>("Stop_Button");
  QVERIFY(stop->isEnabled());
  QCOMPARE(stop->text(), QStringLiteral("Спыніць"));
  QTest::mouseClick(stop, Qt::LeftButton);
  wait_for_the_run_to_end();
  QVERIFY2(status_text().startsWith(QStringLiteral("Разлік спынены, прайшло ")),
           qPrintable(status_text()));
  check_complete_files(200);
  QVERIFY(!stop->isEnabled());
  QVERIFY(find(Control::Button7)->isEnabled());
  QVERIFY(find("GroupBox2")->isEnabled());
  QVERIFY(!find(Control::Main_Processes_Batton)->isEnabled());
}

void GuiTest::escape_stops_the_run() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const WorkingDirectory in_dir(dir.path());
  start_a_long_run();
  QTest::qWait(300);
  QVERIFY(window_->run_in_progress());
  QTest::keyClick(window_.get(), Qt::Key_Escape);
  wait_for_the_run_to_end();
  QVERIFY2(status_text().startsWith(QStringLiteral("Разлік спынены")), qPrintable(status_text()));
  check_complete_files(200);
}

void GuiTest::closing_during_a_run_asks_then_stops_and_closes() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const WorkingDirectory in_dir(dir.path());
  start_a_long_run();
  QTest::qWait(300);
  {
    BoxAnswerer no([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QVERIFY(!window_->close());
    QCOMPARE(static_cast<int>(no.seen.size()), 1);
    QVERIFY(no.seen[0].text.contains(QStringLiteral("Спыніць")));
  }
  QTest::qWait(200);
  QVERIFY(window_->run_in_progress());
  QVERIFY(window_->isVisible());
  {
    BoxAnswerer yes;
    QVERIFY(!window_->close());  // closed once the run has ended
    QCOMPARE(static_cast<int>(yes.seen.size()), 1);
  }
  QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 20000);
  QVERIFY(!window_->run_in_progress());
  check_complete_files(200);
}

void GuiTest::a_bad_entry_shows_an_error_and_the_program_stays_usable() {
  BoxAnswerer answerer;
  type(Control::h_l_Edit, "12a");
  click(Control::L_Button);
  QCOMPARE(static_cast<int>(answerer.seen.size()), 1);
  QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
  QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("12a")),
           qPrintable(answerer.seen[0].text));
  QVERIFY(find(Control::H_Button)->isEnabled());
  QVERIFY(!find(Control::L_Button)->isEnabled());

  // Button7 opens the first panel again, and a good entry goes through.
  click(Control::Button7);
  QVERIFY(find(Control::L_Button)->isEnabled());
  type(Control::h_l_Edit, "10");
  type(Control::L0_Edit, "150");
  click(Control::L_Button);
  QCOMPARE(static_cast<int>(answerer.seen.size()), 1);
  QCOMPARE(find<QLineEdit>("L0_Edit")->text(), QStringLiteral("150"));
  QVERIFY(window_->isVisible());
}

void GuiTest::question_counts_only_yes() {
  const struct {
    const char* name;
    std::function<void(QMessageBox*)> answer;
    bool expected;
  } cases[] = {
      {"yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true},
      {"no", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
      {"escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
      {"closed", [](QMessageBox* box) { box->close(); }, false},
  };
  for (const auto& c : cases) {
    BoxAnswerer answerer(c.answer);
    QCOMPARE(window_->ask_yes_no("матрыца адпавядае патрабаванням ?"), c.expected);
    QVERIFY2(answerer.seen.size() == 1, c.name);
    QCOMPARE(answerer.seen[0].buttons, 2);
    QCOMPARE(answerer.seen[0].text, QStringLiteral("матрыца адпавядае патрабаванням ?"));
  }
}

void GuiTest::information_and_error_have_one_ok_button() {
  BoxAnswerer answerer;
  window_->show_information("зроблена 5 спроб");
  window_->show_error("'12a' is not a valid integer value");
  QCOMPARE(static_cast<int>(answerer.seen.size()), 2);
  QCOMPARE(answerer.seen[0].icon, QMessageBox::Information);
  QCOMPARE(answerer.seen[0].buttons, 1);
  QCOMPARE(answerer.seen[1].icon, QMessageBox::Critical);
  QCOMPARE(answerer.seen[1].buttons, 1);
}

void GuiTest::gauge_shows_its_percentage() {
  const struct {
    int max;
    int advances;
    QString text;
  } cases[] = {{3, 1, "33%"}, {4, 4, "100%"}, {4, 6, "100%"}, {0, 0, "0%"}, {0, 2, "0%"}};
  auto* gauge = find<QProgressBar>("Razlik_Gauge");
  for (const auto& c : cases) {
    Gauge g;
    g.set_max(c.max);
    g.set_position(0);
    for (int i = 0; i < c.advances; ++i) g.advance();
    window_->show_gauge(g);
    QCOMPARE(gauge->text(), c.text);
    QCOMPARE(g.position, std::min(c.advances, c.max));
  }
}

void GuiTest::application_title_changes_but_the_caption_stays() {
  const QString caption = window_->windowTitle();
  QVERIFY(!caption.isEmpty());
  QCOMPARE(QGuiApplication::applicationDisplayName(), MainWindow::initial_application_title());
  window_->set_application_title(" зроблена 40 % ");
  QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral(" зроблена 40 % "));
  QCOMPARE(window_->windowTitle(), caption);
}

void GuiTest::paint_box_shows_the_kept_picture() {
  type(Control::L0_Edit, "30");
  QCheckBox* least = find<QCheckBox>("dl_min_pameryCheckBox");
  least->setChecked(false);  // ten pixels an element
  click(Control::L_Button);
  // Whenever the box is painted it shows the top-left of the kept picture.
  const Surface& picture = window_->program().picture();
  const QImage kept = QImage(picture.rgb_data(), picture.width(), picture.height(),
                             picture.bytes_per_line(), QImage::Format_RGB888)
                          .copy(0, 0, 301, 301)
                          .convertToFormat(QImage::Format_RGB32);
  const QImage shown = find("PoleScreen")->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shown, kept);
  QCOMPARE(QColor(shown.pixel(150, 150)), QColor(Qt::black));  // the blank 30 x 30 lattice
}

void GuiTest::results_window_follows_a_run_and_shows_it_after() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const WorkingDirectory in_dir(dir.path());
  // A run of a few seconds: each attempt is held on screen for two pauses.
  RunEnvironment env;
  env.pause.pause_of_40000 = std::chrono::milliseconds(250);
  window_ = std::make_unique<MainWindow>(env);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  find<QCheckBox>("BHM_CheckBox")->setChecked(false);
  type(Control::L0_Edit, "60");
  type(Control::kol_clustS_zad_Edit, "3");
  type(Control::MaxN_UsbSEdit, "2");
  type(Control::NaxN_UzbEdit, "20");
  type(Control::MaxN_krokuEdit, "40");
  type(Control::d_krok_iEdit, "2");
  type(Control::d_krok_jEdit, "2");
  confirm_all_panels();

  // The results window is opened once the run has begun, and sampled while it
  // goes on.
  std::vector<std::size_t> clusters_seen;
  bool source_said_running = false;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (!window_->program().running()) return;
    ResultsWindow* results = window_->results_window();
    if (results == nullptr) {
      window_->open_results();
      return;
    }
    const auto& rows = results->results().steps.rows;
    clusters_seen.push_back(rows.empty() ? 0 : rows.front().clusters);
    source_said_running |= results->findChild<QLabel*>(QStringLiteral("ResultsSource"))
                               ->text()
                               .contains(QStringLiteral("ідзе"));
  });
  sampler.start(50);
  click(Control::Main_Processes_Batton);
  wait_for_the_run_to_end();
  sampler.stop();

  ResultsWindow* results = window_->results_window();
  QVERIFY(results != nullptr && results->isVisible());
  QVERIFY(!clusters_seen.empty());
  QVERIFY(source_said_running);
  // It showed walked clusters before the run had walked all three.
  QVERIFY(*std::max_element(clusters_seen.begin(), clusters_seen.end()) >= 1);
  QVERIFY(*std::min_element(clusters_seen.begin(), clusters_seen.end()) < 3);

  // After the run it shows what the run's files hold.
  QTRY_VERIFY_WITH_TIMEOUT(results->findChild<QLabel*>(QStringLiteral("ResultsSource"))
                               ->text()
                               .contains(QStringLiteral("Апошні")),
                           3000);
  QCOMPARE(results->results().steps.rows.front().clusters, std::size_t{3});
  const StepStatistics written = read_stats_csv(kStatsFileName);
  QCOMPARE(results->results().steps.rows.size(), written.rows.size());
  for (std::size_t s = 0; s < written.rows.size(); ++s) {
    QCOMPARE(*results->results().steps.rows[s].S_mean, *written.rows[s].S_mean);
    QCOMPARE(*results->results().steps.rows[s].R2_se, *written.rows[s].R2_se);
  }
  const RunSummary summary = read_summary(kSummaryFileName);
  QCOMPARE(results->results().exponents.d_w, summary.exponents.d_w);
  QVERIFY(results->exponents_text().contains(QStringLiteral("d_w = ")));
  QVERIFY(results->exponents_text().contains(QStringLiteral("±")));
  QVERIFY2(results->threshold_text().contains(
               QStringLiteral("спроб %1").arg(summary.threshold.concentration.n)),
           qPrintable(results->threshold_text()));

  // The run's own directory, read back from its files, shows the same.
  const auto d_w_live = results->results().exponents.d_w;
  QVERIFY(results->load_directory(dir.path()));
  QCOMPARE(results->results().exponents.d_w, d_w_live);
  QCOMPARE(results->results().threshold.concentrations, summary.threshold.concentrations);
  results->show_live();

  // The fit range typed into the fields is the one the window's runs use.
  find<QSpinBox>("FitToEdit")->setValue(30);
  auto* from = results->findChild<QSpinBox*>(QStringLiteral("FitFromEdit"));
  from->setValue(10);
  QCOMPARE(results->fit_range(), (FitRange{10, 30}));
  QCOMPARE(results->results().exponents.range, (FitRange{10, 30}));
  QCOMPARE(window_->program().recorder.fit_range(), std::optional<FitRange>(FitRange{10, 30}));
}

void GuiTest::results_window_shows_an_earlier_run_directory() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const std::filesystem::path run = dir.path().toStdString();
  // Two clusters whose walks follow exact power laws: S ~ k^0.65, R2 ~ k.
  ClusterWalkStats walks;
  walks.steps = 100;
  for (const double scale : {1.0, 1.5}) {
    StatisticMeans m{50, std::vector<double>(100), std::vector<double>(100)};
    for (std::size_t k = 1; k <= 100; ++k) {
      m.S_mean[k - 1] = scale * std::pow(double(k), 0.65);
      m.R2_mean[k - 1] = double(k) / scale;
    }
    walks.clusters.push_back({{m}});
  }
  write_clusters_csv(run / kClustersFileName, walks);
  RunSummary summary;
  summary.threshold = estimate_threshold({0.59, 0.6, 0.61, 0.6});
  summary.exponents.range = {20, 100};
  summary.values = {{"MaxN_UsbS", std::int64_t{1}},
                    {"NaxN_Uzb", std::int64_t{50}},
                    {"MaxN_kroku", std::int64_t{100}}};
  summary.counts.counted_clusters = 2;
  summary.counts.walks = 100;
  summary.counts.steps = 100 * 100;
  summary.run_id = random_hex_id();
  write_completion_record(run, summary, {kClustersFileName});

  ResultsWindow* results = window_->open_results();
  QVERIFY(results->load_directory(dir.path()));
  QVERIFY(!results->showing_live());
  QCOMPARE(results->fit_range(), (FitRange{20, 100}));
  QVERIFY(std::abs(*results->results().exponents.d_s - 1.3) < 1e-9);
  QVERIFY(std::abs(*results->results().exponents.d_w - 2.0) < 1e-9);
  QCOMPARE(results->results().threshold.concentration.n, std::size_t{4});
  QVERIFY(results->threshold_text().contains(QStringLiteral("0.6000 ± 0.0041")));

  // A drag across the S chart from k = 10 to k = 100 sets the fit range.
  auto* view = results->findChild<QChartView*>(QStringLiteral("S_ChartView"));
  QVERIFY(view != nullptr);
  QTRY_VERIFY(view->isVisible());
  QChart* chart = view->chart();
  QAbstractSeries* mean = chart->series().at(1);
  const auto at_step = [&](double k) {
    const QPointF in_chart = chart->mapToPosition(QPointF(k, 10.0), mean);
    return view->mapFromScene(chart->mapToScene(in_chart));
  };
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at_step(10));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at_step(100));
  QVERIFY2(results->fit_range().from >= 9 && results->fit_range().from <= 11,
           qPrintable(QString::number(results->fit_range().from)));
  QVERIFY2(results->fit_range().to >= 95 && results->fit_range().to <= 100,
           qPrintable(QString::number(results->fit_range().to)));
  QVERIFY(std::abs(*results->results().exponents.d_w - 2.0) < 1e-9);
  // Following an earlier run never touches the range of the window's runs.
  QCOMPARE(window_->program().recorder.fit_range(), std::nullopt);

  // Every chart as PNG and SVG.
  QTemporaryDir charts;
  const QStringList written = results->save_charts(charts.path());
  QCOMPARE(written.size(), 6);
  for (const QString& file : written) QVERIFY2(QFile(file).size() > 1000, qPrintable(file));
  QFile svg(QDir(charts.path()).filePath(QStringLiteral("results_R2.svg")));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  QVERIFY(svg.readAll().contains("<svg"));

  // A directory that holds no run says so and keeps what was shown.
  QTemporaryDir empty;
  QVERIFY(!results->load_directory(empty.path()));
  QVERIFY(results->status_text().contains(QStringLiteral("summary.json")));
  QCOMPARE(results->results().threshold.concentration.n, std::size_t{4});
}

QTEST_MAIN(GuiTest)
#include "gui_test.moc"
