#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>
#include <algorithm>
#include <string>

#include "base/Errors.h"
#include "runapi/InitialTexts.h"
#include "shell/Unit1.h"
#include "ui/Captions.h"
#include "ui/ColourBar.h"
#include "ui/PaintBox.h"
#include "ui/ResultsWindow.h"

using namespace captions;

namespace {

// Eats the clicks and keys the user gave while a run was in progress: they
// were held back by the window system, and must not act once the run is over
// (a view button pressed in the middle of a run would paint over its final
// picture).
class HeldInputDiscarder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }
};

// Sizes of the window's parts: three columns, the panels on the left, the
// picture and the run's verdicts in the middle, the views and legends on the
// right. The sizes give every caption and value room in 11-pixel DejaVu Sans.
constexpr int kClientWidth = 940;
constexpr int kClientHeight = 575;
constexpr int kLeftX = 2;
constexpr int kLeftWidth = 404;
constexpr int kMiddleX = kLeftX + kLeftWidth + 6;
constexpr int kMiddleWidth = 330;
constexpr int kRightX = kMiddleX + kMiddleWidth + 8;
constexpr int kStatusBarTop = 555;

constexpr int kEditHeight = 19;
constexpr int kPanelButtonWidth = 60;
constexpr int kPanelButtonHeight = 21;
constexpr int kCaptionHeight = 13;
constexpr int kLinePitch = 13;  // lines of a caption that takes two or three
constexpr int kValueHeight = 15;

// How often a run lets the window show what changed.
constexpr qint64 kShowIntervalMs = 40;

const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);

QString qs(const char* text) {
  return QString::fromUtf8(text);
}

QFont window_font(int pixels = 11) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

// Colours the text of a control in its enabled states; a disabled control
// keeps the style's grey.
void set_text_colour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Active, role, colour);
  palette.setColor(QPalette::Inactive, role, colour);
  widget->setPalette(palette);
}

int right_of(const QWidget* widget, int gap) {
  return widget->x() + widget->width() + gap;
}

// A fixed caption as wide as its text.
QLabel* caption(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(x, y, label->sizeHint().width(), kCaptionHeight);
  return label;
}

QLabel* caption(QWidget* parent, const char* text, int x, int y) {
  return caption(parent, qs(text), x, y);
}

// A caption whose right edge is at x.
QLabel* caption_ending_at(QWidget* parent, const char* text, int x, int y) {
  QLabel* label = caption(parent, text, 0, y);
  label->move(x - label->width(), y);
  return label;
}

QLabel* styled_caption(QWidget* parent, const char* text, int x, int y, bool bold, bool underline) {
  QLabel* label = caption(parent, text, 0, 0);
  QFont font = window_font();
  font.setBold(bold);
  font.setUnderline(underline);
  label->setFont(font);
  label->setGeometry(x, y, label->sizeHint().width(), kCaptionHeight);
  return label;
}

// A label that shows a value: 13-pixel navy text, or maroon for a limit.
QLabel* value_label(QWidget* parent, const char* text, int x, int y, int width,
                    const QColor& colour = kNavy, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* label = new QLabel(qs(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(window_font(13));
  label->setAlignment(alignment | Qt::AlignVCenter);
  set_text_colour(label, QPalette::WindowText, colour);
  label->setGeometry(x, y, width, kValueHeight);
  return label;
}

QLineEdit* edit(QWidget* parent, std::string_view text, int x, int y, int width) {
  auto* line_edit =
      new QLineEdit(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), parent);
  set_text_colour(line_edit, QPalette::Text, kOlive);
  line_edit->setGeometry(x, y, width, kEditHeight);
  return line_edit;
}

QPushButton* button(QWidget* parent, const char* text, int x, int y, int width, int height) {
  auto* push_button = new QPushButton(qs(text), parent);
  push_button->setAutoDefault(false);
  push_button->setGeometry(x, y, width, height);
  return push_button;
}

// The "Згода" button of a panel, at the right edge of its group.
QPushButton* panel_button(QGroupBox* group, int y) {
  return button(group, kZgoda, group->width() - 6 - kPanelButtonWidth, y, kPanelButtonWidth,
                kPanelButtonHeight);
}

// A group box whose frame runs through the middle of its title, so that its
// controls can start right under the title.
QGroupBox* group(QWidget* parent, const char* name, const char* title, int x, int y, int width,
                 int height) {
  // One style for every group box, living as long as the application.
  static QStyle* const framed_title_style = [] {
    QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
    if (style != nullptr) style->setParent(QCoreApplication::instance());
    return style;
  }();
  auto* box = new QGroupBox(qs(title), parent);
  if (framed_title_style != nullptr) box->setStyle(framed_title_style);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(x, y, width, height);
  return box;
}

}  // namespace

MainWindow::MainWindow(RunEnvironment env, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(window_caption());
  setFont(window_font());
  setFixedSize(kClientWidth, kClientHeight);
  move(116, 105);

  build_left_column();
  build_middle_column();
  build_right_column();

  auto* status_bar = new QStatusBar(this);
  status_bar->setObjectName(QStringLiteral("StatusBar1"));
  status_bar->setSizeGripEnabled(false);
  status_bar->setGeometry(0, kStatusBarTop, kClientWidth, kClientHeight - kStatusBarTop);

  set_application_title(initial_application_title().toStdString());

  form_ = std::make_unique<TForm1>(*this, std::move(env));
  paint_box_->set_picture(&form_->picture());
  connect_buttons();
}

MainWindow::~MainWindow() = default;

QString MainWindow::window_caption() {
  return QStringLiteral("Перкаляцыя і блуканне ўзбуджэнняў на кластары");
}

QString MainWindow::initial_application_title() {
  return QStringLiteral("percsim: апісанне і адрас праграмы ў README.md");
}

void MainWindow::name_control(Control c, QWidget* widget) {
  widget->setObjectName(QLatin1String(control_name(c)));
  controls_[static_cast<std::size_t>(c)] = widget;
}

void MainWindow::build_left_column() {
  // Lattice size.
  {
    QGroupBox* box = group(this, "GroupBox2", kGroupBox2, kLeftX, 0, kLeftWidth, 42);
    const int y = 16;
    QLabel* side = caption(box, kSetkiL, 6, y + 3);
    QLabel* least = caption(box, kMin29, right_of(side, 3), y + 3);
    QLineEdit* l0 = edit(box, initial_edit_text(Control::L0_Edit), right_of(least, 2), y, 40);
    QLabel* most = caption(box, kMax401, right_of(l0, 2), y + 3);
    QLabel* holes = caption(box, kPasiunyhSistem, right_of(most, 12), y + 3);
    name_control(Control::L0_Edit, l0);
    name_control(Control::h_l_Edit,
                 edit(box, initial_edit_text(Control::h_l_Edit), right_of(holes, 3), y, 36));
    name_control(Control::L_Button, panel_button(box, y - 1));
  }
  // Holes.
  {
    QGroupBox* box = group(this, "GroupBox5", kGroupBox5, kLeftX, 42, kLeftWidth, 66);
    const int y1 = 16;
    const int y2 = 41;
    QLabel* conc = caption(box, kKancentracyjaSpaced, 6, y1 + 3);
    QLabel* per_mille = caption(box, kTimes1000Spaced, right_of(conc, 0), y1 + 3);
    QLabel* from = caption(box, kAd, right_of(per_mille, 4), y1 + 3);
    QLineEdit* h_c0 = edit(box, initial_edit_text(Control::H_c0_Edit), right_of(from, 2), y1, 34);
    QLabel* to = caption(box, kDa, right_of(h_c0, 6), y1 + 3);
    QLineEdit* h_c_max =
        edit(box, initial_edit_text(Control::H_c_maxEdit), right_of(to, 2), y1, 34);
    QLabel* count = caption(box, kKolVyrazau, right_of(h_c_max, 10), y1 + 3);
    name_control(Control::H_c0_Edit, h_c0);
    name_control(Control::H_c_maxEdit, h_c_max);
    name_control(Control::kol_hole_Label, value_label(box, kNoValue, right_of(count, 4), y1 + 2,
                                                      box->width() - 6 - right_of(count, 4)));

    QPushButton* confirm = panel_button(box, y2 - 1);
    QLabel* arrow = caption(box, kArrow, 14, y2 + 3);
    QLabel* possible = caption(box, kMagchymyja, right_of(arrow, 6), y2 + 3);
    QLabel* conc2 = caption(box, kKancentracyja, right_of(possible, 4), y2 + 3);
    const int x = right_of(conc2, 4);
    name_control(Control::hc1_Label, value_label(box, kNoValue, x, y2 + 2, confirm->x() - 6 - x));
    name_control(Control::H_Button, confirm);
  }
  // Percolation conditions.
  {
    QGroupBox* box = group(this, "GroupBox8", kGroupBox8, kLeftX, 108, kLeftWidth, 100);
    const int y1 = 28;
    const int y2 = 50;
    const int head = 15;
    // Xc and dXc with their edits, one above the other.
    const int name_width =
        std::max(caption(box, kXc, 6, y1 + 3)->width(), caption(box, kdXc, 6, y2 + 3)->width());
    int edit_x = 0;
    for (const int y : {y1, y2}) {
      QLabel* per_mille = caption(box, kTimes1000, 6 + name_width + 4, y + 3);
      QLabel* equals = caption(box, kEquals, right_of(per_mille, 4), y + 3);
      edit_x = right_of(equals, 4);
    }
    name_control(Control::Xc_Edit, edit(box, initial_edit_text(Control::Xc_Edit), edit_x, y1, 40));
    name_control(Control::dXc_Edit,
                 edit(box, initial_edit_text(Control::dXc_Edit), edit_x, y2, 40));

    // The two columns of bounds, each with its own "ад" and "да".
    const int counts_x = edit_x + 40 + 29;
    const int concs_x = counts_x + 88;
    for (const int x : {counts_x, concs_x}) {
      caption_ending_at(box, kAd, x - 4, y1 + 3);
      caption_ending_at(box, kDa, x - 4, y2 + 3);
    }
    caption(box, kKolActAdz, counts_x, head);
    caption(box, kConcCrit, concs_x, head);
    const int count_width = concs_x - counts_x - 24;
    const int conc_width = box->width() - 6 - concs_x;
    name_control(Control::ad_kol_act_adzLabel,
                 value_label(box, kNoValue, counts_x, y1 + 2, count_width));
    name_control(Control::da_kol_act_adzLabel,
                 value_label(box, kNoValue, counts_x, y2 + 2, count_width));
    name_control(Control::ad_Conc_critLabel,
                 value_label(box, kNoValue, concs_x, y1 + 2, conc_width));
    name_control(Control::da_Conc_critLabel,
                 value_label(box, kNoValue, concs_x, y2 + 2, conc_width));

    // The check lines: distance from the centre and length.
    const int y3 = 72;
    QLabel* distance = caption(box, kAdlehlascAdCentra, 6, y3);
    caption(box, kDaLinijPraverki, 6, y3 + kLinePitch);
    QLineEdit* to_line =
        edit(box, initial_edit_text(Control::L_to_ChLineEdit), right_of(distance, 4), y3 + 4, 34);
    QLabel* length = caption(box, kDauzhynjaLinij, right_of(to_line, 12), y3);
    caption(box, kPraverki, length->x(), y3 + kLinePitch);
    name_control(Control::L_to_ChLineEdit, to_line);
    name_control(Control::L_of_chLineEdit, edit(box, initial_edit_text(Control::L_of_chLineEdit),
                                                right_of(length, 4), y3 + 4, 34));
    name_control(Control::Button5, panel_button(box, y3 + 3));
  }
  // Run limits.
  {
    QGroupBox* box = group(this, "RuhS_GroupBox", kRuhS_GroupBox, kLeftX, 208, kLeftWidth, 74);
    const int y1 = 15;
    const int y2 = 44;
    QLabel* matrices = caption(box, kKolPabudouAdroznyh, 6, y1);
    caption(box, kBazavyhMatryc, 6, y1 + kLinePitch);
    QLabel* clusters = caption(box, kKolAdpavjadUmovam, 6, y2);
    caption(box, kPerkaljacKlasterau, 6, y2 + kLinePitch);
    const int edit1_x = std::max(right_of(matrices, 4), right_of(clusters, 4));
    name_control(Control::MaxN_Matrix_Edit,
                 edit(box, initial_edit_text(Control::MaxN_Matrix_Edit), edit1_x, y1 + 4, 40));
    name_control(Control::kol_clustS_zad_Edit,
                 edit(box, initial_edit_text(Control::kol_clustS_zad_Edit), edit1_x, y2 + 4, 40));

    const int column2_x = edit1_x + 40 + 12;
    QLabel* search1 = caption(box, kMahNPoshuku, column2_x, y1);
    caption(box, kBazMatr, column2_x, y1 + kLinePitch);
    caption(box, kMahNPoshuku, column2_x, y2);
    caption(box, kPKlastera, column2_x, y2 + kLinePitch);
    const int edit2_x = right_of(search1, 4);
    name_control(Control::max_try_BhM_buildEdit,
                 edit(box, initial_edit_text(Control::max_try_BhM_buildEdit), edit2_x, y1 + 4, 46));
    name_control(
        Control::max_try_pKlast_buildEdit,
        edit(box, initial_edit_text(Control::max_try_pKlast_buildEdit), edit2_x, y2 + 4, 46));
    name_control(Control::Ruh_Button, panel_button(box, 31));
  }
  // Excitations.
  {
    QGroupBox* box = group(this, "GroupBox9", kGroupBox9, kLeftX, 282, kLeftWidth, 90);
    const int y1 = 15;
    const int y2 = 37;
    const int y3 = 60;
    QLabel* statistics = caption(box, kStatystyk, 6, y1 + 3);
    QLabel* excitations = caption(box, kUzbudzhennjau, 6, y2 + 3);
    QLabel* lifetime = caption(box, kMaxNKroka, 6, y3);
    caption(box, kChasZhyccja, 6, y3 + kLinePitch);
    QLabel* equals = caption(box, kEquals, right_of(lifetime, 3), y3 + 7);
    const int edit_x =
        std::max({right_of(statistics, 4), right_of(excitations, 4), right_of(equals, 4)});
    name_control(Control::MaxN_UsbSEdit,
                 edit(box, initial_edit_text(Control::MaxN_UsbSEdit), edit_x, y1, 40));
    name_control(Control::NaxN_UzbEdit,
                 edit(box, initial_edit_text(Control::NaxN_UzbEdit), edit_x, y2, 40));
    name_control(Control::MaxN_krokuEdit,
                 edit(box, initial_edit_text(Control::MaxN_krokuEdit), edit_x, y3 + 4, 40));

    // The least distance between two excitations, along each axis.
    const int x = edit_x + 40 + 20;
    caption(box, kNajmenshaja, x, 15);
    caption(box, kAdlehlasc, x, 15 + kLinePitch);
    caption(box, kMizhDvuhUzbudzh, x, 15 + 2 * kLinePitch);
    const int y4 = 15 + 3 * kLinePitch + 3;
    QLabel* along_x = caption(box, kPaX, x, y4 + 3);
    QLineEdit* d_i =
        edit(box, initial_edit_text(Control::d_krok_iEdit), right_of(along_x, 3), y4, 36);
    QLabel* along_y = caption(box, kPaU, right_of(d_i, 10), y4 + 3);
    name_control(Control::d_krok_iEdit, d_i);
    name_control(Control::d_krok_jEdit,
                 edit(box, initial_edit_text(Control::d_krok_jEdit), right_of(along_y, 3), y4, 36));
    name_control(Control::Uzb_Button, panel_button(box, y3 + 3));
  }

  // The two check boxes and the start button.
  auto* ask = new QCheckBox(qs(kBHM_CheckBox), this);
  ask->setChecked(true);
  ask->setGeometry(8, 374, ask->sizeHint().width(), 17);
  name_control(Control::BHM_CheckBox, ask);
  auto* least_size = new QCheckBox(qs(kdl_min_pameryCheckBox), this);
  least_size->setChecked(true);
  least_size->setGeometry(std::max(208, right_of(ask, 12)), 374, least_size->sizeHint().width(),
                          17);
  name_control(Control::dl_min_pameryCheckBox, least_size);

  QPushButton* start = button(this, kMain_Processes_Batton, 4, 393, kLeftWidth - 4, 24);
  QFont start_font = window_font(12);
  start_font.setBold(true);
  start->setFont(start_font);
  set_text_colour(start, QPalette::ButtonText, kNavy);
  start->setEnabled(false);
  name_control(Control::Main_Processes_Batton, start);

  // Run state.
  {
    QGroupBox* box = group(this, "GroupBox6", kGroupBox6, 4, 419, kLeftWidth - 4, 66);
    const int y1 = 15;
    const int y2 = 31;
    const int y3 = 47;
    QLabel* matrix = styled_caption(box, kNMatrixCaption, 6, y1 + 1, true, false);
    QLabel* n_matrix = value_label(box, kN_MatrixLabel, right_of(matrix, 4), y1, 46);
    QLabel* clusters =
        styled_caption(box, kNumFdimCaption, right_of(n_matrix, 14), y1 + 1, true, false);
    name_control(Control::N_MatrixLabel, n_matrix);
    name_control(Control::N_ClustSLabel,
                 value_label(box, kN_ClustSLabel, right_of(clusters, 4), y1, 46));

    QLabel* uzbs = styled_caption(box, kNUzbSCaption, 6, y2 + 1, true, false);
    QLabel* label86 = value_label(box, kLabel86, right_of(uzbs, 4), y2, 26);
    label86->setObjectName(QStringLiteral("Label86"));
    QLabel* range_from = caption(box, kArrowZero, right_of(label86, 8), y2 + 1);
    caption(box, kUzbSRange, right_of(range_from, 0), y2 + 1);

    QLabel* attempt = styled_caption(box, kNumarSproby, 6, y3 + 1, false, true);
    QLabel* building = styled_caption(box, kPabudovy, right_of(attempt, 0), y3 + 1, false, true);
    QLabel* tries = value_label(box, ktry_pKlast_build_Label, right_of(building, 4), y3, 46);
    QLabel* at_most = caption(box, kLessEqual, right_of(tries, 4), y3 + 1);
    QLabel* limit =
        value_label(box, kmax_try_pKlast_buildLabel, right_of(at_most, 4), y3, 46, kMaroon);
    QLabel* in_all = caption(box, kUsjaho, right_of(limit, 12), y3 + 1);
    name_control(Control::try_pKlast_build_Label, tries);
    name_control(Control::max_try_pKlast_buildLabel, limit);
    name_control(Control::agul_kol_sprob_BclustLabel,
                 value_label(box, kagul_kol_sprob_BclustLabel, right_of(in_all, 4), y3,
                             box->width() - 6 - right_of(in_all, 4)));
  }
  // Source lattice being built.
  {
    QGroupBox* box = group(this, "GroupBox3", kGroupBox3, 4, 487, kLeftWidth - 4, 66);
    const int y1 = 15;
    const int y2 = 31;
    const int y3 = 47;
    QLabel* attempt = styled_caption(box, kNumarSproby, 6, y1 + 1, false, true);
    QLabel* building =
        styled_caption(box, kPabudovyMatrycy, right_of(attempt, 0), y1 + 1, false, true);
    QLabel* tries = value_label(box, ktry_BhM_build_Label, right_of(building, 4), y1, 46);
    QLabel* at_most = caption(box, kLessEqual, right_of(tries, 4), y1 + 1);
    name_control(Control::try_BhM_build_Label, tries);
    name_control(Control::max_try_BhM_buildLabel,
                 value_label(box, kmax_try_BhM_buildLabel, right_of(at_most, 4), y1, 96, kMaroon));

    // What the analysis proposes for the placement: the number of holes and
    // their concentration.
    caption(box, kPrapanujemyjaAdmety, 6, y2 + 1);
    QLabel* count = caption(box, kKolkasc, 16, y3 + 1);
    QLabel* holes = value_label(box, kkol_hole1_Label, right_of(count, 4), y3, 60);
    QLabel* conc = caption(box, kKancentracyja, right_of(holes, 8), y3 + 1);
    name_control(Control::kol_hole1_Label, holes);
    name_control(Control::hole_c2_Label, value_label(box, khole_c2_Label, right_of(conc, 4), y3,
                                                     box->width() - 6 - right_of(conc, 4)));
  }
}

void MainWindow::build_middle_column() {
  {
    QGroupBox* box = group(this, "GroupBox1", kGroupBox1, kMiddleX, 0, kMiddleWidth, 321);
    paint_box_ = new PaintBox(box);
    paint_box_->setObjectName(QStringLiteral("PoleScreen"));
    paint_box_->move((box->width() - paint_box_->width()) / 2, 15);
  }
  // Verdicts of the last percolation attempt.
  {
    QGroupBox* box = group(this, "GroupBox7", kGroupBox7, kMiddleX, 323, kMiddleWidth, 94);
    caption(box, kBjahuchyjaAdmety, 8, 15);
    const int value_x = 8 + 130 + 8;
    const int value_width = box->width() - 6 - value_x;
    caption(box, kPraniknenne, 8, 30);
    name_control(Control::Stan_Pran_Label,
                 value_label(box, kStan_Pran_Label, value_x, 29, value_width));
    caption(box, kZverachnymElementam, 8, 45);
    name_control(Control::Stan_by_Zver_El_Label,
                 value_label(box, kStan_by_Zver_El_Label, value_x, 44, value_width));
    caption(box, kKancentracyja, 8, 60);
    name_control(Control::try_Ccr_Label,
                 value_label(box, ktry_Ccr_Label, value_x, 59, value_width));
    name_control(Control::Stan_CCr_Label,
                 value_label(box, kStan_CCr_Label, value_x, 74, value_width));
  }
  // Excitations on the largest cluster: a grid of which only two cells change.
  {
    QGroupBox* box = group(this, "GroupBox10", kGroupBox10, kMiddleX, 419, kMiddleWidth, 110);
    const char* const heads[] = {kNumar, kZroblenaKrokau, kKolSljadou};
    const char* const rows[] = {kRowMatrix, kRowMaxClust, kRowUzbI, kRowUzb, kRowKrok};
    const int head_y = 15;
    const int first_row_y = 30;
    const int row_pitch = 15;
    int row_head_width = 0;
    for (int r = 0; r < 5; ++r) {
      QLabel* head = caption(box, rows[r], 5, first_row_y + r * row_pitch + 1);
      row_head_width = std::max(row_head_width, head->width());
    }
    int x = 5 + row_head_width + 4;
    const int min_width[] = {46, 0, 0};
    for (int c = 0; c < 3; ++c) {
      QLabel* head = caption(box, heads[c], x, head_y);
      const int width = std::max(head->width(), min_width[c]);
      head->setGeometry(x, head_y, width, kCaptionHeight);
      head->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      for (int r = 0; r < 5; ++r) {
        QLabel* cell = value_label(box, kGridCell, x, first_row_y + r * row_pitch, width, kNavy,
                                   Qt::AlignHCenter);
        if (c == 0 && r == 2) name_control(Control::N_UzbSLabel, cell);
        if (c == 0 && r == 3) name_control(Control::N_UzbLabel, cell);
      }
      x += width + 4;
    }
  }
  // The gauge and its caption.
  QLabel* gauge_caption = styled_caption(this, kLabel12, kMiddleX - 3, 536, true, true);
  gauge_caption->setObjectName(QStringLiteral("Label12"));
  set_text_colour(gauge_caption, QPalette::WindowText, kNavy);
  gauge_ = new QProgressBar(this);
  gauge_->setObjectName(QStringLiteral("Razlik_Gauge"));
  gauge_->setTextVisible(true);
  gauge_->setAlignment(Qt::AlignCenter);
  gauge_->setFormat(QStringLiteral("%p%"));
  const int gauge_x = right_of(gauge_caption, 6);
  gauge_->setGeometry(gauge_x, 534, kMiddleX + kMiddleWidth - gauge_x, 16);
  show_gauge(Gauge{});
}

void MainWindow::build_right_column() {
  // Legend of element states.
  const struct {
    const char* shape;
    const char* label;
    const char* text;
    QColor colour;
  } states[] = {{"Shape1", "Label37", kLabel37, QColor(0, 0, 255)},
                {"Shape2", "Label38", kLabel38, QColor(255, 255, 255)},
                {"Shape3", "Label39", kLabel39, QColor(128, 128, 128)}};
  for (int i = 0; i < 3; ++i) {
    const int y = 13 + i * 16;
    auto* shape = new ColourBar(states[i].colour, this);
    shape->setObjectName(QLatin1String(states[i].shape));
    shape->setGeometry(kRightX + 18, y, 16, 12);
    QLabel* label = caption(this, states[i].text, kRightX + 42, y);
    label->setObjectName(QLatin1String(states[i].label));
  }

  // The view buttons.
  const int button_width = 182;
  name_control(Control::Button1, button(this, kButton1, kRightX + 2, 75, button_width, 17));
  name_control(Control::Button2, button(this, kButton2, kRightX + 2, 92, button_width, 17));
  name_control(Control::Button4, button(this, kButton4, kRightX + 2, 109, button_width, 17));
  name_control(Control::Button3, button(this, kButton3, kRightX + 2, 126, button_width, 17));

  QLabel* save_point = caption(this, kLabel42, kRightX + 8, 149);
  save_point->setObjectName(QStringLiteral("Label42"));
  save_point->setEnabled(false);
  QLabel* save_number = value_label(this, kNum_zah_Label, right_of(save_point, 10), 147, 36);
  save_number->setObjectName(QStringLiteral("Num_zah_Label"));
  save_number->setEnabled(false);

  // Legend of cluster sizes: a bar, the range of sizes, the same bar again.
  const struct {
    const char* range;
    QColor colour;
  } sizes[] = {{kRange0, QColor(255, 255, 255)}, {kRange1, QColor(0, 0, 255)},
               {kRange2, QColor(255, 0, 0)},     {kRange3, QColor(255, 255, 0)},
               {kRange4, QColor(0, 255, 64)},    {kRange5, QColor(255, 128, 0)},
               {kRange6, QColor(128, 0, 255)},   {kRange7, QColor(255, 128, 255)},
               {kRange8, QColor(64, 0, 64)},     {kRange9, QColor(0, 64, 0)}};
  for (int i = 0; i < 10; ++i) {
    const int y = 172 + i * 22;
    (new ColourBar(sizes[i].colour, this))->setGeometry(kRightX + 10, y + 1, 28, 11);
    QLabel* range = caption(this, sizes[i].range, kRightX + 44, y);
    range->setGeometry(kRightX + 44, y, 100, kCaptionHeight);
    range->setAlignment(Qt::AlignCenter);
    (new ColourBar(sizes[i].colour, this))->setGeometry(kRightX + 148, y + 1, 28, 11);
  }

  // The window of results: exponents, error bars, the threshold.
  auto* results = button(this, "Вынікі разліку…", kRightX + 2, 396, button_width, 22);
  results->setObjectName(QStringLiteral("Results_Button"));
  connect(results, &QPushButton::clicked, this, [this] { open_results(); });

  // A step counter and its button, both without any action.
  auto* steps = new QSpinBox(this);
  steps->setObjectName(QStringLiteral("SpinEdit_Kolkasc_Krokau"));
  steps->setRange(0, 0);
  steps->setValue(0);
  steps->setGeometry(kRightX + 26, 424, 65, 22);
  name_control(Control::Button6, button(this, kButton6, kRightX + 96, 424, 49, 22));

  name_control(Control::Button7, button(this, kButton7, kRightX + 2, 456, button_width, 25));

  // Where to read about the program.
  caption(this, QStringLiteral("Пра праграму:"), kRightX + 8, 488)
      ->setObjectName(QStringLiteral("ContactPrompt"));
  caption(this, QStringLiteral("README.md"), kRightX + 40, 504)
      ->setObjectName(QStringLiteral("ContactAddress"));

  // Never shown.
  QGroupBox* hidden = group(this, "GroupBox4", kGroupBox4, kRightX + 51, 500, 129, 49);
  QLabel* full = caption(hidden, kKolAdzFull, 6, 16);
  QLabel* clusters = caption(hidden, kKolKlastSp, 6, 31);
  const int value_x = std::max(right_of(full, 4), right_of(clusters, 4));
  value_label(hidden, kkol_adz_full_Label, value_x, 15, 30)
      ->setObjectName(QStringLiteral("kol_adz_full_Label"));
  value_label(hidden, kkol_adz_full_Label, value_x, 30, 30)
      ->setObjectName(QStringLiteral("kol_klastSp_Label"));
  hidden->hide();

  // At start only the first panel, the view buttons and Button7 are enabled.
  for (const Control c : {Control::H_Button, Control::Button5, Control::Ruh_Button,
                          Control::Uzb_Button, Control::Main_Processes_Batton}) {
    control(c)->setEnabled(false);
  }
}

void MainWindow::connect_buttons() {
  const struct {
    Control button;
    HandlerOutcome (TForm1::*handler)();
  } handlers[] = {{Control::L_Button, &TForm1::L_ButtonClick},
                  {Control::H_Button, &TForm1::H_ButtonClick},
                  {Control::Button5, &TForm1::Button5Click},
                  {Control::Ruh_Button, &TForm1::Ruh_ButtonClick},
                  {Control::Uzb_Button, &TForm1::Uzb_ButtonClick},
                  {Control::Button7, &TForm1::Button7Click},
                  {Control::Button1, &TForm1::Button1Click},
                  {Control::Button2, &TForm1::Button2Click},
                  {Control::Button3, &TForm1::Button3Click},
                  {Control::Button4, &TForm1::Button4Click},
                  {Control::Button6, &TForm1::Button6Click}};
  for (const auto& h : handlers) {
    auto* push_button = static_cast<QPushButton*>(control(h.button));
    connect(push_button, &QPushButton::clicked, this, [this, handler = h.handler] {
      if (form_->running()) return;
      end_program_after(((*form_).*handler)());
    });
  }
  auto* start = static_cast<QPushButton*>(control(Control::Main_Processes_Batton));
  connect(start, &QPushButton::clicked, this, [this] {
    if (form_->running()) return;
    since_shown_.invalidate();
    const HandlerOutcome outcome = form_->Main_Processes_BattonClick();
    HeldInputDiscarder discarder;
    qApp->installEventFilter(&discarder);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&discarder);
    // Show the picture the run ended with.
    picture_stale_ = false;
    paint_box_->update();
    end_program_after(outcome);
  });
}

ResultsWindow* MainWindow::open_results() {
  if (results_ == nullptr) results_ = new ResultsWindow(form_->recorder, this);
  results_->show();
  results_->raise();
  results_->activateWindow();
  return results_;
}

void MainWindow::end_program_after(const HandlerOutcome& outcome) {
  if (outcome.how == Ended::halted) QCoreApplication::exit(1);
}

std::string MainWindow::text(Control c) const {
  const QWidget* widget = control(c);
  if (const auto* line_edit = qobject_cast<const QLineEdit*>(widget)) {
    return line_edit->text().toStdString();
  }
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text().toStdString();
  return {};
}

void MainWindow::set_text(Control c, const std::string& text) {
  QWidget* widget = control(c);
  const QString shown = QString::fromStdString(text);
  if (auto* line_edit = qobject_cast<QLineEdit*>(widget)) {
    line_edit->setText(shown);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(shown);
    // A value longer than the room kept for it is shown whole all the same.
    const int needed = label->sizeHint().width();
    if (needed > label->width()) label->resize(needed, label->height());
  }
  keep_showing();
}

void MainWindow::set_enabled(Control c, bool enabled) {
  control(c)->setEnabled(enabled);
}

bool MainWindow::checked(Control c) const {
  const auto* check_box = qobject_cast<const QCheckBox*>(control(c));
  return check_box != nullptr && check_box->isChecked();
}

void MainWindow::show_gauge(const Gauge& gauge) {
  // A gauge without a maximum shows 0 % (a progress bar would show "busy").
  gauge_->setRange(0, std::max(gauge.max, 1));
  gauge_->setValue(gauge.max > 0 ? gauge.position : 0);
  keep_showing();
}

void MainWindow::set_application_title(const std::string& title) {
  // The desktop shows the application's name after the window caption; the
  // caption of an open window is only put together again when it is set.
  QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
  if (QWindow* handle = windowHandle()) handle->setTitle(handle->title());
  keep_showing();
}

bool MainWindow::ask_yes_no(const std::string& question) {
  QMessageBox box(QMessageBox::Question, window_caption(), QString::fromStdString(question),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void MainWindow::show_information(const std::string& message) {
  QMessageBox box(QMessageBox::Information, window_caption(), QString::fromStdString(message),
                  QMessageBox::Ok, this);
  box.exec();
}

void MainWindow::show_error(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, window_caption(), QString::fromStdString(message),
                  QMessageBox::Ok, this);
  box.exec();
}

void MainWindow::picture_changed() {
  // Called after every activation of a run: only note the change here and
  // let keep_showing repaint the box when it next lets the window paint.
  picture_stale_ = true;
  if (!form_ || !form_->running()) {
    picture_stale_ = false;
    paint_box_->update();
    return;
  }
  keep_showing();
}

void MainWindow::keep_showing() {
  if (!form_ || !form_->running()) return;  // the event loop shows everything then
  if (since_shown_.isValid() && since_shown_.elapsed() < kShowIntervalMs) return;
  since_shown_.start();
  if (picture_stale_) {
    picture_stale_ = false;
    paint_box_->update();
  }
  // Paint what changed and serve the window system (exposures, a refused
  // close), but leave the user's clicks and keys until the run has ended.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing in the middle of a run would lose its files.
  if (form_ && form_->running()) {
    event->ignore();
    return;
  }
  event->accept();
}
