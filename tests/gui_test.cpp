// The real main window on Qt's offscreen platform as the user first sees it:
// its controls, captions, colours and legends, the panel chain, a bad entry, an
// entry changed after its panel was confirmed, and the window's side of the
// gauge, the title and the picture.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <set>
#include <string>

#include "GuiDriver.h"
#include "display/Surface.h"
#include "results/SummaryFile.h"
#include "runapi/Controls.h"
#include "shell/Unit1.h"
#include "ui/ColourBar.h"
#include "ui/MainWindow.h"
#include "ui/RunBridge.h"

namespace {

// Every control that shows a text, with the text it shows at start.
const struct {
  // The widget's Qt object name. It is the key for findChild and also names the data row, so a
  // failure report shows which control is wrong.
  const char* name;
  // UTF-8 text compared whole, so spaces count: "Пачаць разлік " must keep its trailing space.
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
  // Object name of the group box. The search below it is recursive, so the label may sit inside a
  // nested widget.
  const char* group;
  // Must equal a label's whole text, spaces included. GroupBox5 therefore has one row for
  // "канцэнтрацыя " with a trailing space and another for "канцэнтрацыя" without it.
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
  // The label's exact text, by which the legend row is found before its bars are looked for beside
  // it.
  const char* range;
  // The fill, sampled at a bar's centre. The outline is checked separately as black.
  QRgb colour;
} kSizeLegend[] = {
    {"1", qRgb(255, 255, 255)},       {"2..7", qRgb(0, 0, 255)},
    {"8..18", qRgb(255, 0, 0)},       {"19..49", qRgb(255, 255, 0)},
    {"50..99", qRgb(0, 255, 64)},     {"100..299", qRgb(255, 128, 0)},
    {"300..999", qRgb(128, 0, 255)},  {"1000..5000", qRgb(255, 128, 255)},
    {"5001..50000", qRgb(64, 0, 64)}, {">50000", qRgb(0, 64, 0)},
};

}  // namespace

// Qt Test runs the private slots as tests, calling init and cleanup around each one and around
// each data row, so a row never sees entries typed in an earlier row. A slot whose name ends in
// _data is not a test itself: it builds the table for the slot of the same name without that
// ending.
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
  void a_bad_entry_shows_an_error_and_the_program_stays_usable();
  void an_entry_changed_after_its_panel_was_confirmed_keeps_the_start_disabled();
  void a_refusal_names_the_fields_by_their_captions_at_its_panel_data();
  void a_refusal_names_the_fields_by_their_captions_at_its_panel();

  void gauge_shows_its_percentage();
  void application_title_follows_the_caption_in_the_window_title_only();
  void paint_box_shows_the_kept_picture();

 private:
  // The driver that owns the window under test. The tests reach widgets through it, so it must be
  // open before any find, type or click.
  WindowDriver d_;
};

void GuiTest::init() {
  d_.open();
}

void GuiTest::cleanup() {
  d_.close();
}

void GuiTest::every_control_shows_its_initial_text_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  // One data row per control, so one wrong text fails alone and the remaining controls are still
  // checked.
  for (const auto& row : kInitialTexts) {
    QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromUtf8(row.text);
  }
}

void GuiTest::every_control_shows_its_initial_text() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  // Looking for a plain QWidget lets one test cover labels, edits, buttons, check boxes and group
  // boxes. The null check must come before shown_text, and a failed QVERIFY2 returns from the test
  // there.
  const QWidget* widget = d_.window->findChild<QWidget*>(name);
  QVERIFY2(widget != nullptr, qPrintable(name));
  QCOMPARE(shown_text(widget), text);
}

void GuiTest::every_program_control_is_in_the_window() {
  for (const std::string_view name : kControlNames) {
    // A string_view need not end in a zero byte, so its length is passed along with its data.
    const QString object_name =
        QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    QVERIFY2(d_.window->findChild<QWidget*>(object_name) != nullptr, qPrintable(object_name));
  }
  QCOMPARE(d_.window->objectName(), QStringLiteral("Form1"));
  QCOMPARE(d_.find<QWidget>("PoleScreen")->size(), QSize(301, 301));
  QCOMPARE(d_.find<QProgressBar>("Razlik_Gauge")->value(), 0);
  QVERIFY(d_.find<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
  // isVisibleTo asks whether the group would show once the window does, so the answer depends on
  // the group's own hidden state and not on whether the window is on screen.
  QVERIFY(!d_.find<QGroupBox>("GroupBox4")->isVisibleTo(d_.window.get()));
  const auto* steps = d_.find<QSpinBox>("SpinEdit_Kolkasc_Krokau");
  // Value, minimum and maximum are all 0, so at start the spin box has no other value to step to.
  QCOMPARE(steps->value(), 0);
  QCOMPARE(steps->minimum(), 0);
  QCOMPARE(steps->maximum(), 0);
  for (const char* shape : {"Shape1", "Shape2", "Shape3"}) QVERIFY(d_.find(shape)->isVisible());
}

void GuiTest::every_fixed_caption_is_in_its_group() {
  for (const auto& row : kCaptions) {
    const QString text = QString::fromUtf8(row.text);
    // A row passes when at least one label in the group has the text. Captions that occur twice in
    // a group are not counted.
    bool found = false;
    for (const QLabel* label : d_.find(row.group)->findChildren<QLabel*>())
      found |= label->text() == text;
    QVERIFY2(found, qPrintable(QStringLiteral("%1: '%2'").arg(QLatin1String(row.group), text)));
  }
  // These rows record no group, so the whole window is searched.
  for (const auto& row : kSizeLegend) {
    bool found = false;
    for (const QLabel* label : d_.window->findChildren<QLabel*>())
      found |= label->text() == QLatin1String(row.range);
    QVERIFY2(found, row.range);
  }
}

void GuiTest::at_start_only_the_first_panel_the_view_and_results_buttons_are_enabled() {
  // Collecting names into a set and comparing it whole catches both a missing button and an extra
  // enabled one. Of the five confirming buttons and the start button, L_Button alone may appear.
  std::set<QString> enabled;
  for (const QPushButton* button : d_.window->findChildren<QPushButton*>()) {
    if (button->isEnabled()) enabled.insert(button->objectName());
  }
  const std::set<QString> expected = {"L_Button", "Button1", "Button2", "Button3",
                                      "Button4",  "Button6", "Button7", "Results_Button"};
  QCOMPARE(enabled, expected);
  QVERIFY(d_.find<QCheckBox>("BHM_CheckBox")->isChecked());
  QVERIFY(d_.find<QCheckBox>("dl_min_pameryCheckBox")->isChecked());
  QVERIFY(!d_.find("Label42")->isEnabled());
  QVERIFY(!d_.find("Num_zah_Label")->isEnabled());
}

void GuiTest::colours_and_fonts() {
  const QColor olive(128, 128, 0);
  const QColor navy(0, 0, 128);
  const QColor maroon(128, 0, 0);
  for (const QLineEdit* line_edit : d_.window->findChildren<QLineEdit*>()) {
    // A QSpinBox holds an internal QLineEdit that findChildren also returns. It is not one of the
    // program's entry fields, so its colour is not checked.
    if (qobject_cast<const QSpinBox*>(line_edit->parentWidget()) != nullptr) continue;
    // The Active group is named explicitly because the palette's current group depends on whether
    // the window has focus, which would make the result vary between runs.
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
    const QLabel* label = d_.find<QLabel>(v.name);
    QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), v.colour);
    // pixelSize() gives -1 for a font sized in points, so this also proves that the size was set
    // in pixels and does not follow the screen's resolution.
    QCOMPARE(label->font().pixelSize(), 13);
  }
  const auto* start = d_.find<QPushButton>("Main_Processes_Batton");
  QVERIFY(start->font().bold());
  QCOMPARE(start->font().pixelSize(), 12);
  QCOMPARE(start->palette().color(QPalette::Active, QPalette::ButtonText), navy);
  const QLabel* gauge_caption = d_.find<QLabel>("Label12");
  QVERIFY(gauge_caption->font().bold());
  QVERIFY(gauge_caption->font().underline());
  QCOMPARE(gauge_caption->palette().color(QPalette::Active, QPalette::WindowText), navy);
  QCOMPARE(d_.window->font().pixelSize(), 11);
}

void GuiTest::legends_show_their_colours_with_black_outlines() {
  // One picture of the whole window serves all the legend rows. The geometry of its direct
  // children is in window coordinates, so it can index this image without conversion, as long as
  // the image has one pixel per logical pixel.
  const QImage shot = d_.window->grab().toImage();
  // The bars of a legend row are the small filled rectangles level with its text.
  const auto bars_beside = [&](const QLabel* label) {
    std::vector<QRect> bars;
    // Direct children only: a nested widget's geometry is relative to its own parent and would
    // point at the wrong pixels of the picture.
    for (const QWidget* w : d_.window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (dynamic_cast<const ColourBar*>(w) == nullptr) continue;
      // A bar belongs to the row if its vertical centre lies from the label's top up to, but not
      // including, its bottom. For a label at y = 100 and 16 high that is 100 to 115, so a bar
      // centred at 116 falls to a row starting there. The horizontal position is not tested, which
      // lets bars on both sides count.
      if (w->geometry().center().y() >= label->y() &&
          w->geometry().center().y() < label->y() + label->height()) {
        bars.push_back(w->geometry());
      }
    }
    return bars;
  };
  // A failed QCOMPARE in here returns from the lambda and not from the test, so the failure is
  // recorded and the following rows are still checked.
  const auto check_bars = [&](const QLabel* label, int expected_bars, QRgb colour) {
    const std::vector<QRect> bars = bars_beside(label);
    QCOMPARE(static_cast<int>(bars.size()), expected_bars);
    for (const QRect& bar : bars) {
      QCOMPARE(QColor(shot.pixel(bar.center())), QColor(colour));
      QCOMPARE(QColor(shot.pixel(bar.topLeft())), QColor(Qt::black));
      // QRect::bottomRight() is the last pixel inside the rectangle, left + width - 1 and top +
      // height - 1, so this samples the outline and not the background beyond it.
      QCOMPARE(QColor(shot.pixel(bar.bottomRight())), QColor(Qt::black));
    }
  };
  for (const auto& row : kSizeLegend) {
    const QLabel* label = nullptr;
    // Labels inside group boxes are left out: a short text such as "1" could occur there too, and
    // their positions could not be compared with those of the bars.
    for (const QLabel* l : d_.window->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      if (l->text() == QLatin1String(row.range)) label = l;
    }
    QVERIFY2(label != nullptr, row.range);
    check_bars(label, 2, row.colour);
  }
  // These three rows explain element states and not cluster sizes, and have one bar each instead
  // of two.
  check_bars(d_.find<QLabel>("Label37"), 1, qRgb(0, 0, 255));
  check_bars(d_.find<QLabel>("Label38"), 1, qRgb(255, 255, 255));
  check_bars(d_.find<QLabel>("Label39"), 1, qRgb(128, 128, 128));
}

void GuiTest::nothing_is_cut_off_or_covered() {
  check_nothing_cut_off_or_covered(d_.window.get());
}

void GuiTest::confirming_the_panels_in_order_enables_the_start_button() {
  // Six controls for five steps: the loop looks one ahead, so at i = 4 it confirms Uzb_Button and
  // sees the start button open. The start button itself is not clicked.
  const Control chain[] = {Control::L_Button,   Control::H_Button,
                           Control::Button5,    Control::Ruh_Button,
                           Control::Uzb_Button, Control::Main_Processes_Batton};
  // Created before the first click so that a message box raised by any panel is recorded. The
  // chain is accepted only if none was seen.
  BoxAnswerer answerer;
  for (int i = 0; i < 5; ++i) {
    QVERIFY(d_.find(chain[i])->isEnabled());
    QVERIFY(!d_.find(chain[i + 1])->isEnabled());
    d_.click(chain[i]);
    // A confirmed panel closes its own button as it opens the next, so the chain can be walked in
    // one direction only until Button7 or a changed entry reopens a panel.
    QVERIFY(!d_.find(chain[i])->isEnabled());
    QVERIFY(d_.find(chain[i + 1])->isEnabled());
  }
  QVERIFY(answerer.seen.empty());
  // The panels showed what they derived from the default entries.
  QCOMPARE(d_.find<QLineEdit>("L_to_ChLineEdit")->text(), QStringLiteral("75"));
  QCOMPARE(d_.find<QLabel>("kol_hole_Label")->text(), QStringLiteral("0"));
  QCOMPARE(d_.find<QLabel>("max_try_BhM_buildLabel")->text(), QStringLiteral("10000"));
}

void GuiTest::a_bad_entry_shows_an_error_and_the_program_stays_usable() {
  BoxAnswerer answerer;
  d_.type(Control::h_l_Edit, "12a");
  d_.click(Control::L_Button);
  // The box does not have to be up when click returns, so the count is polled while events are
  // processed.
  QTRY_COMPARE(static_cast<int>(answerer.seen.size()), 1);
  QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
  QVERIFY2(answerer.seen[0].text.contains(QStringLiteral("12a")),
           qPrintable(answerer.seen[0].text));
  // Even after the error the chain moves on: the next panel is open and the faulty one is closed.
  // That is why the entry cannot simply be confirmed again and Button7 is needed.
  QVERIFY(d_.enabled(Control::H_Button));
  QVERIFY(!d_.enabled(Control::L_Button));

  // Button7 opens the first panel again, and a good entry goes through.
  d_.click(Control::Button7);
  QVERIFY(d_.enabled(Control::L_Button));
  d_.type(Control::h_l_Edit, "10");
  d_.type(Control::L0_Edit, "150");
  d_.click(Control::L_Button);
  QCoreApplication::processEvents();  // a box would have been posted by now
  QVERIFY(visible_boxes().empty());
  // Still the one box from the bad entry, so the good entries raised none.
  QCOMPARE(static_cast<int>(answerer.seen.size()), 1);
  QCOMPARE(d_.find<QLineEdit>("L0_Edit")->text(), QStringLiteral("150"));
  QVERIFY(d_.window->isVisible());
}

// What the window shows is what runs: an entry typed, or a check box changed,
// after its panel was confirmed keeps the start disabled until that panel is
// confirmed again, and the status bar names the panel.
void GuiTest::an_entry_changed_after_its_panel_was_confirmed_keeps_the_start_disabled() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // Opens the window again with the temporary directory passed in, so that the files of the run
  // started below can be read back from it.
  d_.open(without_pause(dir.path()));
  // The run's entries are set before the panels are confirmed. Typed afterwards, they would
  // themselves disable the start button and spoil the check that follows.
  d_.set_a_small_run();
  // No BoxAnswerer exists in this test, so the run is set up to ask nothing.
  d_.ask_about_source_lattices(false);
  d_.confirm_all_panels();
  QVERIFY(d_.enabled(Control::Main_Processes_Batton));

  d_.type(Control::MaxN_krokuEdit, "30");
  QVERIFY(!d_.enabled(Control::Main_Processes_Batton));
  QVERIFY(d_.enabled(Control::Uzb_Button));
  // The status bar quotes the panel's own caption, the same text that the table at the top lists
  // for GroupBox9.
  QVERIFY2(d_.status_text().contains(QStringLiteral("«уласцівасці эксітонных прасэсаў»")),
           qPrintable(d_.status_text()));

  // Confirmed again, the panel opens the start, and the run uses the lifetime
  // the edit shows.
  d_.click(Control::Uzb_Button);
  QVERIFY(d_.enabled(Control::Main_Processes_Batton));
  QVERIFY(d_.status_text().isEmpty());
  d_.click(Control::Main_Processes_Batton);
  d_.wait_for_the_run_to_end();
  check_complete_files(QDir(dir.path()), 30);
  const RunSummary summary =
      read_summary(QDir(dir.path()).filePath(QString::fromLatin1(kSummaryFileName)).toStdString());
  // The summary holds name and text pairs, and the name here is "MaxN_kroku", without the ending
  // Edit of the control. The check for end() has to come before the iterator is used.
  const auto edit = std::find_if(summary.edits.begin(), summary.edits.end(),
                                 [](const auto& e) { return e.first == "MaxN_kroku"; });
  QVERIFY(edit != summary.edits.end());
  QCOMPARE(edit->second, std::string("30"));

  // A check box that a panel reads counts as its entry.
  d_.click(Control::Button7);
  d_.confirm_all_panels();
  QVERIFY(d_.enabled(Control::Main_Processes_Batton));
  // click() acts as a user would and also emits clicked, which setChecked() does not, so the
  // window's reaction is seen whichever signal it listens to.
  d_.find<QCheckBox>("dl_min_pameryCheckBox")->click();
  QVERIFY(!d_.enabled(Control::Main_Processes_Batton));
  QVERIFY(d_.enabled(Control::L_Button));
  QVERIFY2(d_.status_text().contains(QStringLiteral("«лянейныя памеры»")),
           qPrintable(d_.status_text()));
  // The question about source lattices is read by the run itself: no panel to confirm.
  d_.click(Control::L_Button);
  // A change in the first panel is followed by confirming the rest of the chain in order, while
  // the change in the last panel above took a single click.
  for (const Control c :
       {Control::H_Button, Control::Button5, Control::Ruh_Button, Control::Uzb_Button})
    d_.click(c);
  QVERIFY(d_.enabled(Control::Main_Processes_Batton));
  // The box was turned off before the run, so this click is a real change, and the start must stay
  // enabled through it.
  d_.find<QCheckBox>("BHM_CheckBox")->click();
  QVERIFY(d_.enabled(Control::Main_Processes_Batton));
}

void GuiTest::a_refusal_names_the_fields_by_their_captions_at_its_panel_data() {
  QTest::addColumn<QStringList>("typed");  // "edit=text"
  QTest::addColumn<int>("panel");          // the panel that refuses, from 0
  QTest::addColumn<QString>("says");       // a regular expression
  // The values are streamed in the order in which the columns were declared: typed, panel, says.
  // Qt Test checks the types as they arrive, so the pattern is converted to QString here.
  const auto row = [](const char* name, QStringList typed, int panel, const char* says) {
    QTest::newRow(name) << typed << panel << QString::fromUtf8(says);
  };
  // The patterns are escaped twice, once for C++ and once for the expression, so \\( matches a
  // literal bracket.
  row("a lattice too small for the centre square", {"L0_Edit=1", "h_l_Edit=0"}, 0,
      "квадрат з бокам 3 .* не змяшчаецца ў сетцы з бокам 1 \\(«Сеткі \\(L\\)» = 1");
  // A lattice of 200 with holes of side 10 has 20 x 20 = 400 positions. 999 thousandths of that is
  // 399.6, which the message gives as 400.
  row("more holes than positions", {"h_l_Edit=10", "H_c0_Edit=999"}, 1,
      "«канцэнтрацыя \\*1000 ад» = 999 патрабуе 400 выразаў");
  // 905 thousandths of 400 positions are 362 holes, leaving 38 free. A full row and a full column
  // of 20 share one position and need 2 x 20 - 1 = 39, so 38 is one too few.
  row("too few free hole positions to span", {"h_l_Edit=10", "H_c0_Edit=905", "H_c_maxEdit=999"}, 1,
      "2 x 20 - 1 = 39");
  // The window runs from Xc - dXc to Xc + dXc in thousandths: 30 - 80 = -50 gives -0.05. The [.,]
  // in the pattern accepts either decimal separator.
  row("a window below 0", {"Xc_Edit=30", "dXc_Edit=80"}, 2, "пачынаецца з -0[.,]05, ніжэй");
  // A negative half-width swaps the bounds: 650 + 80 = 730 becomes the lower one, 0.73, and 650 -
  // 80 = 570 the upper one, 0.57.
  row("a reversed window", {"dXc_Edit=-80"}, 2, "ніжняя мяжа 0[.,]73 вышэй за верхнюю 0[.,]57,");
  row("check lines outside the lattice", {"L0_Edit=40", "L_to_ChLineEdit=300"}, 2,
      "«адлегласць ад центра да ліній праверкі» = 300, «даўжыня ліній праверкі» = 10\\) "
      "выходзяць за сетку з бокам 40");
  row("one attempt for a wanted cluster", {"max_try_pKlast_buildEdit=1"}, 3,
      "^«мах. N пошуку п. кластера» = 1: .*«коль. адпавяд. умовам перкаляц. кластэраў» = 1");
  // 65535 x 40000 = 2,621,400,000, which is above 2,147,483,647, the largest signed 32-bit value.
  // The message must show the true product and not a wrapped one.
  row("more clusters than a count holds", {"MaxN_Matrix_Edit=65535", "kol_clustS_zad_Edit=40000"},
      3, "= 2621400000 кластараў");
}

// A refusal comes at the panel whose entries no run can use, in Belarusian,
// names each field by the caption beside it with the text typed, and shows
// numbers as a person writes them: no field of the program, no control, no
// digits of a 6-byte real's error.
void GuiTest::a_refusal_names_the_fields_by_their_captions_at_its_panel() {
  QFETCH(QStringList, typed);
  QFETCH(int, panel);
  QFETCH(QString, says);
  BoxAnswerer answerer;
  // Types the entries in two passes. Names starting with "L_", the two check-line fields, wait for
  // the pass with proposed = true, and the others go in the first. "L0_Edit" does not start with
  // "L_", so the lattice size is typed before its panel is confirmed.
  const auto type = [&](bool proposed) {
    for (const QString& entry : typed) {
      const QString name = entry.section(QLatin1Char('='), 0, 0);
      if (name.startsWith(QLatin1String("L_")) != proposed) continue;
      auto* edit = d_.find<QLineEdit>(name.toLatin1().constData());
      // Selecting the old text first makes the typed keys replace it instead of adding to it.
      edit->selectAll();
      // Takes all that follows the first '=', so a text such as "-80" arrives whole.
      QTest::keyClicks(edit, entry.section(QLatin1Char('='), 1));
    }
  };
  type(false);
  const Control panels[] = {Control::L_Button, Control::H_Button, Control::Button5,
                            Control::Ruh_Button, Control::Uzb_Button};
  int refused_at = -1;
  // Clicks the panels in order and stops at the first one that raises a box. If none does,
  // refused_at stays -1 and the comparison with the expected panel fails.
  for (int k = 0; k < 5 && refused_at < 0; ++k) {
    d_.click(panels[k]);
    if (k == 0) type(true);  // after the lattice-size panel has proposed the check lines
    // Lets a posted box appear. The next line then waits until it has been answered, since looking
    // at seen too early could blame the refusal on a later panel.
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(visible_boxes().empty(), 5000);
    if (!answerer.seen.empty()) refused_at = k;
  }
  QCOMPARE(refused_at, panel);
  QCOMPARE(static_cast<int>(answerer.seen.size()), 1);
  const BoxSeen& box = answerer.seen.front();
  QCOMPARE(box.icon, QMessageBox::Critical);
  QVERIFY2(QRegularExpression(says).match(box.text).hasMatch(), qPrintable(box.text));
  // The underscore alone catches most control names. The runs of digits catch a decimal printed
  // with its rounding error, for example 0.73 shown as 0.7299999999.
  for (const char* never : {"_", "Edit", "L0", "0000000", "9999999"})
    QVERIFY2(!box.text.contains(QLatin1String(never)), qPrintable(box.text));
  QVERIFY(!d_.enabled(Control::Main_Processes_Batton));
}

void GuiTest::gauge_shows_its_percentage() {
  // One step of three is 33.3 and shows as 33%. Six steps of four stop at 100%, and a maximum of 0
  // shows 0% whatever the number of steps, so no division by zero may happen.
  const struct {
    int max;
    int advances;
    QString text;
  } cases[] = {{3, 1, "33%"}, {4, 4, "100%"}, {4, 6, "100%"}, {0, 0, "0%"}, {0, 2, "0%"}};
  auto* gauge = d_.find<QProgressBar>("Razlik_Gauge");
  for (const auto& c : cases) {
    // A new gauge for each case, so no position is carried over from the one before.
    Gauge g;
    g.set_max(c.max);
    g.set_position(0);
    for (int i = 0; i < c.advances; ++i) g.advance();
    d_.window->bridge().show_gauge(g);
    // show_gauge hands over the new state and show_changes brings it to the widgets, so the text
    // is read after both calls.
    d_.window->bridge().show_changes();
    QCOMPARE(gauge->text(), c.text);
    // The position itself is held at the maximum, not just the percentage: 6 steps of 4 leave 4,
    // and 2 steps of 0 leave 0.
    QCOMPARE(g.position, std::min(c.advances, c.max));
  }
}

// The desktop shows the application title after the window's caption. No
// other window carries it (Qt would add the application's display name to
// every window's title, dialogs included, where a percentage goes stale).
void GuiTest::application_title_follows_the_caption_in_the_window_title_only() {
  const QString caption = d_.window->windowTitle();
  QCOMPARE(caption, MainWindow::window_caption());
  QCOMPARE(d_.window->application_title(), MainWindow::initial_application_title());
  // windowHandle() is the underlying QWindow, whose title the desktop receives. The widget's
  // windowTitle() keeps the bare caption, so the two are compared separately.
  QCOMPARE(d_.window->windowHandle()->title(),
           caption + QStringLiteral(" — ") + MainWindow::initial_application_title());
  d_.window->bridge().set_application_title(" зроблена 40 % ");
  d_.window->bridge().show_changes();
  QCOMPARE(d_.window->application_title(), QStringLiteral(" зроблена 40 % "));
  // The title is used untrimmed: its leading space follows the one after the dash, which makes two
  // spaces here.
  QCOMPARE(d_.window->windowHandle()->title(), caption + QStringLiteral(" —  зроблена 40 % "));
  QCOMPARE(d_.window->windowTitle(), caption);
  QVERIFY(QGuiApplication::applicationDisplayName().isEmpty() ||
          !QGuiApplication::applicationDisplayName().contains(QLatin1Char('%')));
}

void GuiTest::paint_box_shows_the_kept_picture() {
  // At ten pixels an element, 30 elements make 300 pixels, so the lattice nearly fills the box of
  // 301 x 301.
  d_.type(Control::L0_Edit, "30");
  QCheckBox* least = d_.find<QCheckBox>("dl_min_pameryCheckBox");
  least->setChecked(false);  // ten pixels an element
  d_.click(Control::L_Button);
  // Whenever the box is painted it shows the top-left of the kept picture.
  const Surface& picture = d_.window->program().picture();
  // This QImage only wraps the surface's memory, and copy() then takes pixels of its own. The line
  // length is passed because QImage would otherwise assume lines padded to four bytes. Both images
  // end up as RGB32, since a difference in format alone would fail the comparison.
  const QImage kept = QImage(picture.rgb_data(), picture.width(), picture.height(),
                             picture.bytes_per_line(), QImage::Format_RGB888)
                          .copy(0, 0, 301, 301)
                          .convertToFormat(QImage::Format_RGB32);
  const QImage shown =
      d_.find("PoleScreen")->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(shown, kept);
  // Pixel (150, 150) lies in the middle of the 300 drawn pixels. The check keeps two equally wrong
  // pictures from passing as equal.
  QCOMPARE(QColor(shown.pixel(150, 150)), QColor(Qt::black));  // the blank 30 x 30 lattice
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included after the
// class because a Q_OBJECT class declared in a .cpp file has its generated code compiled along
// with it.
QTEST_MAIN(GuiTest)
#include "gui_test.moc"
