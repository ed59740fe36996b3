/*
 * Places the controls of the main window at fixed pixel positions and returns pointers to them.
 * build_form1 makes a Form1Builder, whose build() sets the font and size, then runs the three
 * columns and the status bar, all of them filling the shared w_. Along a row, x mostly follows
 * from the widths of the widgets before it, while y is a constant. right_column disables buttons
 * that left_column has made, so the columns must run in that order.
 */
#include "ui/Form1Layout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <algorithm>
#include <string>
#include <string_view>

#include "runapi/EditParameters.h"
#include "runapi/Panels.h"
#include "ui/Captions.h"
#include "ui/ColourBar.h"
#include "ui/PaintBox.h"
#include "ui/WidgetKit.h"

using namespace captions;
using namespace widget_kit;

namespace {

// The sizes give every caption and value room in 11-pixel DejaVu Sans.
constexpr int kClientWidth = 940;
constexpr int kClientHeight = 575;
constexpr int kLeftX = 2;
constexpr int kLeftWidth = 404;
// The columns follow from one another: the middle one starts at 2 + 404 + 6 = 412 and the right
// one at 412 + 330 + 8 = 750, which leaves 190 pixels of the window's 940. Widening one column
// moves those after it but not the window's edge.
constexpr int kMiddleX = kLeftX + kLeftWidth + 6;
constexpr int kMiddleWidth = 330;
constexpr int kRightX = kMiddleX + kMiddleWidth + 8;
// The bar takes the last 20 pixels, 555 to 575. The lowest group of the left column ends at 487 +
// 66 = 553, just above it.
constexpr int kStatusBarTop = 555;
constexpr int kStopButtonWidth = 90;

// Meant for one build: a second call on the same window would add a second set of widgets over the
// first. The builder can go once build() has returned, because the widgets belong to the window
// and w_ holds only pointers.
class Form1Builder {
 public:
  explicit Form1Builder(QWidget* window) : window_(window) {}

  Form1Widgets build() {
    // The font comes before any widget is made, since children inherit it and the columns place
    // widgets by the measured width of their texts. Set later, it would change the texts but not
    // the positions already worked out from them.
    window_->setFont(window_font());
    // Nothing here is in a Qt layout, so a window of another size would not rearrange its widgets.
    window_->setFixedSize(kClientWidth, kClientHeight);
    left_column();
    middle_column();
    right_column();
    status_bar();
    // Runs after the columns have been built, when each edit should have been entered in w_. A row
    // added to the parameter table without a place in a column ends the program here at startup,
    // with the name of the edit, rather than later at a null pointer.
    for (const EditParameter& e : kEditParameters)
      if (w_.control(e.edit) == nullptr)
        qFatal("the edit %s of the parameter table has no place in the window",
               std::string(e.name).c_str());
    return w_;
  }

 private:
  // The group of panel `k` in the left column, at `y`, and its button.
  QGroupBox* panel_group(std::size_t k, int y, int height) {
    // The texts of the table are copied into std::string to get terminated C strings. The copies
    // live only until the call to group() ends.
    const Panel& panel = kPanels[k];
    QGroupBox* box = group(window_, std::string(panel.group).c_str(),
                           std::string(panel.title).c_str(), kLeftX, y, kLeftWidth, height);
    w_.panels[k] = box;
    return box;
  }
  QPushButton* name_panel_button(std::size_t k, QGroupBox* box, int y) {
    QPushButton* confirm = panel_button(box, y);
    // The button is entered under the control that the panel table names for panel k; right_column
    // later finds it by the same entry.
    name_control(kPanels[k].button, confirm);
    return confirm;
  }

  void name_control(Control c, QWidget* widget) {
    // The object name and the slot in w_.controls both come from c, so a lookup by name and one by
    // Control reach the same widget. Naming a second widget with the same c would replace the
    // first in the array.
    widget->setObjectName(QLatin1String(control_name(c)));
    w_.controls[static_cast<std::size_t>(c)] = widget;
  }
  // The edit of a row of the parameter table, showing the row's initial text.
  QLineEdit* edit_of(QWidget* box, Control c, int x, int y, int width) {
    // The control must have a row in the parameter table, because the result of edit_parameter is
    // dereferenced at once. The same holds for caption_line.
    QLineEdit* line_edit = edit(box, edit_parameter(c)->initial_text, x, y, width);
    name_control(c, line_edit);
    return line_edit;
  }
  // Line `k` of the caption of the row of an edit.
  static QLabel* caption_line(QWidget* box, Control c, std::size_t k, int x, int y) {
    const std::string_view line = edit_parameter(c)->caption.at(k);
    // A string_view need not end in a zero byte, so the length is passed along with the pointer.
    return caption(box, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())), x, y);
  }
  void left_column();
  void middle_column();
  void right_column();
  void status_bar();

  QWidget* window_;
  Form1Widgets w_;
};

void Form1Builder::left_column() {
  using C = Control;
  // Lattice size.
  {
    QGroupBox* box = panel_group(kLatticePanel, 0, 42);
    // y is the top of the row's edits. The captions start 3 pixels lower and the button 1 pixel
    // higher, and the rows of the other panels mostly keep to the same offsets.
    const int y = 16;
    QLabel* side = caption_line(box, C::L0_Edit, 0, 6, y + 3);
    // This bound and the one after the edit are only texts. A change of the range accepted
    // elsewhere would not show here by itself.
    QLabel* least = caption(box, kMin29, right_of(side, 3), y + 3);
    QLineEdit* l0 = edit_of(box, C::L0_Edit, right_of(least, 2), y, 40);
    QLabel* most = caption(box, kMax401, right_of(l0, 2), y + 3);
    QLabel* holes = caption_line(box, C::h_l_Edit, 0, right_of(most, 12), y + 3);
    edit_of(box, C::h_l_Edit, right_of(holes, 3), y, 36);
    name_panel_button(kLatticePanel, box, y - 1);
  }
  // Holes: one caption for both edits, each with its own "ад" or "да".
  {
    QGroupBox* box = panel_group(kHolePanel, 42, 66);
    const int y1 = 16;
    const int y2 = 41;
    QLabel* conc = caption_line(box, C::H_c0_Edit, 0, 6, y1 + 3);
    QLabel* per_mille = caption_line(box, C::H_c0_Edit, 1, right_of(conc, 0), y1 + 3);
    QLabel* from = caption_line(box, C::H_c0_Edit, 2, right_of(per_mille, 4), y1 + 3);
    QLineEdit* h_c0 = edit_of(box, C::H_c0_Edit, right_of(from, 2), y1, 34);
    QLabel* to = caption_line(box, C::H_c_maxEdit, 2, right_of(h_c0, 6), y1 + 3);
    QLineEdit* h_c_max = edit_of(box, C::H_c_maxEdit, right_of(to, 2), y1, 34);
    QLabel* count = caption(box, kKolVyrazau, right_of(h_c_max, 10), y1 + 3);
    // The value takes what is left of the row, up to 6 pixels before the right edge of the box. A
    // longer caption before it therefore narrows the value instead of pushing it out.
    name_control(C::kol_hole_Label, value_label(box, kNoValue, right_of(count, 4), y1 + 2,
                                                box->width() - 6 - right_of(count, 4)));

    // The button is made before the rest of its row, because the value label at the end of this
    // block stretches to 6 pixels before the button's left edge.
    QPushButton* confirm = name_panel_button(kHolePanel, box, y2 - 1);
    QLabel* arrow = caption(box, kArrow, 14, y2 + 3);
    QLabel* possible = caption(box, kMagchymyja, right_of(arrow, 6), y2 + 3);
    QLabel* conc2 = caption(box, kKancentracyja, right_of(possible, 4), y2 + 3);
    const int x = right_of(conc2, 4);
    name_control(C::hc1_Label, value_label(box, kNoValue, x, y2 + 2, confirm->x() - 6 - x));
  }
  // Percolation conditions.
  {
    QGroupBox* box = panel_group(kConditionsPanel, 108, 100);
    const int y1 = 28;
    const int y2 = 50;
    const int head = 15;
    // Xc and dXc with their edits, one above the other.
    const int name_width = std::max(caption_line(box, C::Xc_Edit, 0, 6, y1 + 3)->width(),
                                    caption_line(box, C::dXc_Edit, 0, 6, y2 + 3)->width());
    // Both passes of the loop reach the same edit_x, since they place the same two captions from
    // the same start. That start follows the wider of the two names, so the edits stand exactly
    // one above the other.
    int edit_x = 0;
    for (const int y : {y1, y2}) {
      QLabel* per_mille = caption(box, kTimes1000, 6 + name_width + 4, y + 3);
      QLabel* equals = caption(box, kEquals, right_of(per_mille, 4), y + 3);
      edit_x = right_of(equals, 4);
    }
    edit_of(box, C::Xc_Edit, edit_x, y1, 40);
    edit_of(box, C::dXc_Edit, edit_x, y2, 40);

    // The two columns of bounds, each with its own "ад" and "да".
    const int counts_x = edit_x + 40 + 29;
    // The second column starts 88 pixels after the first. The values of the first are 88 - 24 = 64
    // wide, and the 24 pixels left over hold the words "ад" and "да" of the second, which end 4
    // pixels before it.
    const int concs_x = counts_x + 88;
    for (const int x : {counts_x, concs_x}) {
      caption_ending_at(box, kAd, x - 4, y1 + 3);
      caption_ending_at(box, kDa, x - 4, y2 + 3);
    }
    caption(box, kKolActAdz, counts_x, head);
    caption(box, kConcCrit, concs_x, head);
    const int count_width = concs_x - counts_x - 24;
    const int conc_width = box->width() - 6 - concs_x;
    name_control(C::ad_kol_act_adzLabel, value_label(box, kNoValue, counts_x, y1 + 2, count_width));
    name_control(C::da_kol_act_adzLabel, value_label(box, kNoValue, counts_x, y2 + 2, count_width));
    name_control(C::ad_Conc_critLabel, value_label(box, kNoValue, concs_x, y1 + 2, conc_width));
    name_control(C::da_Conc_critLabel, value_label(box, kNoValue, concs_x, y2 + 2, conc_width));

    // The check lines: distance from the centre and length.
    const int y3 = 72;
    // Only the first line of this two-line caption is measured for the place of the edit, so the
    // second must not be wider or it would run under the edit. The same goes for the length
    // caption further on.
    QLabel* distance = caption_line(box, C::L_to_ChLineEdit, 0, 6, y3);
    caption_line(box, C::L_to_ChLineEdit, 1, 6, y3 + kLinePitch);
    QLineEdit* to_line = edit_of(box, C::L_to_ChLineEdit, right_of(distance, 4), y3 + 4, 34);
    QLabel* length = caption_line(box, C::L_of_chLineEdit, 0, right_of(to_line, 12), y3);
    caption_line(box, C::L_of_chLineEdit, 1, length->x(), y3 + kLinePitch);
    edit_of(box, C::L_of_chLineEdit, right_of(length, 4), y3 + 4, 34);
    name_panel_button(kConditionsPanel, box, y3 + 3);
  }
  // Run limits.
  {
    QGroupBox* box = panel_group(kLimitsPanel, 208, 74);
    const int y1 = 15;
    const int y2 = 44;
    QLabel* matrices = caption_line(box, C::MaxN_Matrix_Edit, 0, 6, y1);
    caption_line(box, C::MaxN_Matrix_Edit, 1, 6, y1 + kLinePitch);
    QLabel* clusters = caption_line(box, C::kol_clustS_zad_Edit, 0, 6, y2);
    caption_line(box, C::kol_clustS_zad_Edit, 1, 6, y2 + kLinePitch);
    // Both edits of this column start after the wider of the two captions, measured by their first
    // lines.
    const int edit1_x = std::max(right_of(matrices, 4), right_of(clusters, 4));
    edit_of(box, C::MaxN_Matrix_Edit, edit1_x, y1 + 4, 40);
    edit_of(box, C::kol_clustS_zad_Edit, edit1_x, y2 + 4, 40);

    const int column2_x = edit1_x + 40 + 12;
    QLabel* search1 = caption_line(box, C::max_try_BhM_buildEdit, 0, column2_x, y1);
    caption_line(box, C::max_try_BhM_buildEdit, 1, column2_x, y1 + kLinePitch);
    caption_line(box, C::max_try_pKlast_buildEdit, 0, column2_x, y2);
    caption_line(box, C::max_try_pKlast_buildEdit, 1, column2_x, y2 + kLinePitch);
    // Measured from the first line of the upper caption alone, though four lines stand to the left
    // of these two edits. The other three have to fit in that width.
    const int edit2_x = right_of(search1, 4);
    edit_of(box, C::max_try_BhM_buildEdit, edit2_x, y1 + 4, 46);
    edit_of(box, C::max_try_pKlast_buildEdit, edit2_x, y2 + 4, 46);
    name_panel_button(kLimitsPanel, box, 31);
  }
  // Excitations.
  {
    QGroupBox* box = panel_group(kExcitationPanel, 282, 90);
    const int y1 = 15;
    const int y2 = 37;
    const int y3 = 60;
    QLabel* statistics = caption_line(box, C::MaxN_UsbSEdit, 0, 6, y1 + 3);
    QLabel* excitations = caption_line(box, C::NaxN_UzbEdit, 0, 6, y2 + 3);
    QLabel* lifetime = caption_line(box, C::MaxN_krokuEdit, 0, 6, y3);
    caption_line(box, C::MaxN_krokuEdit, 1, 6, y3 + kLinePitch);
    QLabel* equals = caption(box, kEquals, right_of(lifetime, 3), y3 + 7);
    // One x for all three edits, taken from the longest row. The lifetime row counts with its
    // equals sign, so it is measured from there and not from its caption.
    const int edit_x =
        std::max({right_of(statistics, 4), right_of(excitations, 4), right_of(equals, 4)});
    edit_of(box, C::MaxN_UsbSEdit, edit_x, y1, 40);
    edit_of(box, C::NaxN_UzbEdit, edit_x, y2, 40);
    edit_of(box, C::MaxN_krokuEdit, edit_x, y3 + 4, 40);

    // The least distance between two excitations, along each axis: the first
    // three lines of the caption are the same for both edits.
    const int x = edit_x + 40 + 20;
    for (int k = 0; k < 3; ++k) caption_line(box, C::d_krok_iEdit, k, x, 15 + k * kLinePitch);
    const int y4 = 15 + 3 * kLinePitch + 3;
    QLabel* along_x = caption_line(box, C::d_krok_iEdit, 3, x, y4 + 3);
    QLineEdit* d_i = edit_of(box, C::d_krok_iEdit, right_of(along_x, 3), y4, 36);
    QLabel* along_y = caption_line(box, C::d_krok_jEdit, 3, right_of(d_i, 10), y4 + 3);
    edit_of(box, C::d_krok_jEdit, right_of(along_y, 3), y4, 36);
    name_panel_button(kExcitationPanel, box, y3 + 3);
  }

  // The two check boxes and the start button.
  auto* ask = new QCheckBox(qs(kBHM_CheckBox), window_);
  ask->setChecked(true);
  ask->setGeometry(8, 374, ask->sizeHint().width(), 17);
  name_control(Control::BHM_CheckBox, ask);
  auto* least_size = new QCheckBox(qs(kdl_min_pameryCheckBox), window_);
  least_size->setChecked(true);
  // The second box starts at 208, or further right if the first one's text needs the room, so the
  // two never overlap.
  least_size->setGeometry(std::max(208, right_of(ask, 12)), 374, least_size->sizeHint().width(),
                          17);
  name_control(Control::dl_min_pameryCheckBox, least_size);

  // The width leaves room for the stop button on the same row: 404 - 8 - 90 = 306, and 4 + 306 + 4
  // + 90 = 404, where the groups below end too.
  QPushButton* start =
      button(window_, kMain_Processes_Batton, 4, 393, kLeftWidth - 8 - kStopButtonWidth, 24);
  QFont start_font = window_font(12);
  start_font.setBold(true);
  start->setFont(start_font);
  set_text_colour(start, QPalette::ButtonText, kNavy);
  // Neither this button nor the stop button can be pressed at first. Whoever uses the returned
  // widgets has to enable them.
  start->setEnabled(false);
  name_control(Control::Main_Processes_Batton, start);
  // The stop button is no Control: it is reached through its own field in w_, not through
  // w_.controls.
  w_.stop_button = button(window_, kStopButton, right_of(start, 4), 393, kStopButtonWidth, 24);
  w_.stop_button->setObjectName(QStringLiteral("Stop_Button"));
  w_.stop_button->setEnabled(false);

  // Run state.
  {
    QGroupBox* box = group(window_, "GroupBox6", kGroupBox6, 4, 419, kLeftWidth - 4, 66);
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
    // Gets an object name but no entry in w_, so code that wants to change it has to look it up by
    // that name.
    label86->setObjectName(QStringLiteral("Label86"));
    QLabel* range_from = caption(box, kArrowZero, right_of(label86, 8), y2 + 1);
    caption(box, kUzbSRange, right_of(range_from, 0), y2 + 1);

    QLabel* attempt = styled_caption(box, kNumarSproby, 6, y3 + 1, false, true);
    QLabel* building = styled_caption(box, kPabudovy, right_of(attempt, 0), y3 + 1, false, true);
    QLabel* tries = value_label(box, ktry_pKlast_build_Label, right_of(building, 4), y3, 46);
    QLabel* at_most = caption(box, kLessEqual, right_of(tries, 4), y3 + 1);
    // The limit is shown in maroon, apart from the running count before it. Its text here is only
    // a placeholder until a number is set.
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
    QGroupBox* box = group(window_, "GroupBox3", kGroupBox3, 4, 487, kLeftWidth - 4, 66);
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
    // The values in this row follow one another, so the last one gets the width that remains
    // inside the box.
    QLabel* count = caption(box, kKolkasc, 16, y3 + 1);
    QLabel* holes = value_label(box, kkol_hole1_Label, right_of(count, 4), y3, 60);
    QLabel* conc = caption(box, kKancentracyja, right_of(holes, 8), y3 + 1);
    name_control(Control::kol_hole1_Label, holes);
    name_control(Control::hole_c2_Label, value_label(box, khole_c2_Label, right_of(conc, 4), y3,
                                                     box->width() - 6 - right_of(conc, 4)));
  }
}

void Form1Builder::middle_column() {
  {
    QGroupBox* box = group(window_, "GroupBox1", kGroupBox1, kMiddleX, 0, kMiddleWidth, 321);
    w_.picture_group = box;
    w_.paint_box = new PaintBox(box);
    w_.paint_box->setObjectName(QStringLiteral("PoleScreen"));
    // Centres the picture by the width it has right after construction. A later change of its size
    // would leave it off centre unless it is moved again.
    w_.paint_box->move((box->width() - w_.paint_box->width()) / 2, 15);
  }
  // Verdicts of the last percolation attempt.
  {
    QGroupBox* box = group(window_, "GroupBox7", kGroupBox7, kMiddleX, 323, kMiddleWidth, 94);
    caption(box, kBjahuchyjaAdmety, 8, 15);
    // The captions get a fixed 130 pixels, so the values start at 8 + 130 + 8 = 146 and are 330 -
    // 6 - 146 = 178 wide. A longer caption would run under them.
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
    // This label has no caption of its own: it stands as a second line under the concentration, at
    // the same x.
    name_control(Control::Stan_CCr_Label,
                 value_label(box, kStan_CCr_Label, value_x, 74, value_width));
  }
  // Excitations on the largest cluster: a grid of which only two cells change.
  {
    QGroupBox* box = group(window_, "GroupBox10", kGroupBox10, kMiddleX, 419, kMiddleWidth, 110);
    // The loops below count 3 columns and 5 rows by hand. Another entry in either array needs new
    // loop bounds, and a row put in before the fourth also shifts the cells that are given names.
    const char* const heads[] = {kNumar, kZroblenaKrokau, kKolSljadou};
    const char* const rows[] = {kRowMatrix, kRowMaxClust, kRowUzbI, kRowUzb, kRowKrok};
    const int head_y = 15;
    const int first_row_y = 30;
    const int row_pitch = 15;
    int row_head_width = 0;
    for (int r = 0; r < 5; ++r) {
      QLabel* head = caption(box, rows[r], 5, first_row_y + r * row_pitch + 1);
      // The widest row head decides where the first column starts, so all the heads are made
      // before any cell.
      row_head_width = std::max(row_head_width, head->width());
    }
    int x = 5 + row_head_width + 4;
    // The first column is at least 46 pixels wide, to hold numbers longer than its short head. The
    // other two are as wide as their heads.
    const int min_width[] = {46, 0, 0};
    for (int c = 0; c < 3; ++c) {
      QLabel* head = caption(box, heads[c], x, head_y);
      const int width = std::max(head->width(), min_width[c]);
      // The head was made at its natural width to be measured. It is now given the full width of
      // the column, since centring has no effect on a label that just fits its text.
      head->setGeometry(x, head_y, width, kCaptionHeight);
      head->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      for (int r = 0; r < 5; ++r) {
        QLabel* cell = value_label(box, kGridCell, x, first_row_y + r * row_pitch, width, kNavy,
                                   Qt::AlignHCenter);
        // Only these two cells, in the first column of the third and fourth rows, can be reached
        // through w_. The others keep their dashes.
        if (c == 0 && r == 2) name_control(Control::N_UzbSLabel, cell);
        if (c == 0 && r == 3) name_control(Control::N_UzbLabel, cell);
      }
      x += width + 4;
    }
  }
  // The gauge and its caption.
  QLabel* gauge_caption = styled_caption(window_, kLabel12, kMiddleX - 3, 536, true, true);
  gauge_caption->setObjectName(QStringLiteral("Label12"));
  set_text_colour(gauge_caption, QPalette::WindowText, kNavy);
  w_.gauge = new QProgressBar(window_);
  w_.gauge->setObjectName(QStringLiteral("Razlik_Gauge"));
  w_.gauge->setTextVisible(true);
  w_.gauge->setAlignment(Qt::AlignCenter);
  w_.gauge->setFormat(QStringLiteral("%p%"));
  const int gauge_x = right_of(gauge_caption, 6);
  // The gauge starts where its caption ends and stops at the right edge of the column, 742, so a
  // longer caption shortens it.
  w_.gauge->setGeometry(gauge_x, 534, kMiddleX + kMiddleWidth - gauge_x, 16);
  // With equal ends QProgressBar would show a moving busy bar; 0 to 1 with the value 0 gives a
  // still 0%.
  w_.gauge->setRange(0, 1);
  w_.gauge->setValue(0);
}

void Form1Builder::right_column() {
  // Legend of element states.
  const struct {
    // shape and label are the object names of the square and of its caption; text is what the
    // window shows.
    const char* shape;
    const char* label;
    const char* text;
    QColor colour;
  } states[] = {{"Shape1", "Label37", kLabel37, QColor(0, 0, 255)},
                {"Shape2", "Label38", kLabel38, QColor(255, 255, 255)},
                {"Shape3", "Label39", kLabel39, QColor(128, 128, 128)}};
  for (int i = 0; i < 3; ++i) {
    // The rows stand at 13, 29 and 45, and a square 12 high leaves 4 pixels free before the next.
    const int y = 13 + i * 16;
    auto* shape = new ColourBar(states[i].colour, window_);
    shape->setObjectName(QLatin1String(states[i].shape));
    shape->setGeometry(kRightX + 18, y, 16, 12);
    QLabel* label = caption(window_, states[i].text, kRightX + 42, y);
    label->setObjectName(QLatin1String(states[i].label));
  }

  // The view buttons.
  const int button_width = 182;
  // These four are 17 high and 17 apart, so they touch. They stand in the order Button1, Button2,
  // Button4, Button3, which is not that of their numbers.
  name_control(Control::Button1, button(window_, kButton1, kRightX + 2, 75, button_width, 17));
  name_control(Control::Button2, button(window_, kButton2, kRightX + 2, 92, button_width, 17));
  name_control(Control::Button4, button(window_, kButton4, kRightX + 2, 109, button_width, 17));
  name_control(Control::Button3, button(window_, kButton3, kRightX + 2, 126, button_width, 17));

  QLabel* save_point = caption(window_, kLabel42, kRightX + 8, 149);
  save_point->setObjectName(QStringLiteral("Label42"));
  save_point->setEnabled(false);
  QLabel* save_number = value_label(window_, kNum_zah_Label, right_of(save_point, 10), 147, 36);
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
    // The ten rows run from 172 to 172 + 9 * 22 = 370, which leaves room for the results button at
    // 396. An eleventh row would start at 392 and run into it.
    const int y = 172 + i * 22;
    (new ColourBar(sizes[i].colour, window_))->setGeometry(kRightX + 10, y + 1, 28, 11);
    QLabel* range = caption(window_, sizes[i].range, kRightX + 44, y);
    // The label gets a fixed width of 100, so that ranges of any length are centred between the
    // two bars and the right-hand bars line up.
    range->setGeometry(kRightX + 44, y, 100, kCaptionHeight);
    range->setAlignment(Qt::AlignCenter);
    (new ColourBar(sizes[i].colour, window_))->setGeometry(kRightX + 148, y + 1, 28, 11);
  }

  // The window of results: exponents, error bars, the threshold.
  auto* results = button(window_, "Вынікі разліку…", kRightX + 2, 396, button_width, 22);
  results->setObjectName(QStringLiteral("Results_Button"));
  // Like the stop button, this one has a field of its own and no Control.
  w_.results_button = results;

  // A step counter and its button, both without any action.
  auto* steps = new QSpinBox(window_);
  steps->setObjectName(QStringLiteral("SpinEdit_Kolkasc_Krokau"));
  // With both ends at 0 the counter can hold no other value.
  steps->setRange(0, 0);
  steps->setValue(0);
  steps->setGeometry(kRightX + 26, 424, 65, 22);
  name_control(Control::Button6, button(window_, kButton6, kRightX + 96, 424, 49, 22));

  name_control(Control::Button7, button(window_, kButton7, kRightX + 2, 456, button_width, 25));

  // Where to read about the program.
  caption(window_, QStringLiteral("Пра праграму:"), kRightX + 8, 488)
      ->setObjectName(QStringLiteral("ContactPrompt"));
  caption(window_, QStringLiteral("README.md"), kRightX + 40, 504)
      ->setObjectName(QStringLiteral("ContactAddress"));

  // Never shown.
  QGroupBox* hidden = group(window_, "GroupBox4", kGroupBox4, kRightX + 51, 500, 129, 49);
  QLabel* full = caption(hidden, kKolAdzFull, 6, 16);
  QLabel* clusters = caption(hidden, kKolKlastSp, 6, 31);
  // Both values start after the longer of the two captions. They also share one initial text,
  // though they have different object names.
  const int value_x = std::max(right_of(full, 4), right_of(clusters, 4));
  value_label(hidden, kkol_adz_full_Label, value_x, 15, 30)
      ->setObjectName(QStringLiteral("kol_adz_full_Label"));
  value_label(hidden, kkol_adz_full_Label, value_x, 30, 30)
      ->setObjectName(QStringLiteral("kol_klastSp_Label"));
  // A child hidden explicitly stays hidden when its window is shown, so the group does not appear
  // over the captions it overlaps.
  hidden->hide();

  // At start only the first panel, the view buttons and Button7 are enabled.
  for (std::size_t k = 1; k < kPanels.size(); ++k) w_.control(kPanels[k].button)->setEnabled(false);
  // The loop before this starts at panel 1, so the first panel's button stays enabled as the way
  // in. It uses the entries made in left_column without testing them for null.
  w_.control(Control::Main_Processes_Batton)->setEnabled(false);
}

void Form1Builder::status_bar() {
  w_.status_bar = new QStatusBar(window_);
  w_.status_bar->setObjectName(QStringLiteral("StatusBar1"));
  // The window has a fixed size, so a grip for resizing would have no use.
  w_.status_bar->setSizeGripEnabled(false);
  w_.status_bar->setGeometry(0, kStatusBarTop, kClientWidth, kClientHeight - kStatusBarTop);
  w_.run_place = new QLabel(window_);
  w_.run_place->setObjectName(QStringLiteral("RunPlaceLabel"));
  // Plain text keeps Qt from reading characters such as < in the text as markup.
  w_.run_place->setTextFormat(Qt::PlainText);
  // A permanent widget stands at the right end and is not covered by the bar's temporary messages.
  // Adding it also makes the bar its parent in place of the window.
  w_.status_bar->addPermanentWidget(w_.run_place);
}

}  // namespace

Form1Widgets build_form1(QWidget* window) {
  // The builder is a temporary. The struct it returns stays valid only as long as the window,
  // which owns the widgets.
  return Form1Builder(window).build();
}
