#pragma once
// The controls of the main window Form1 (the program's one form) and where they
// stand: three columns, the panels on the left, the picture and the run's
// verdicts in the middle, the views and legends on the right, and the status
// bar. Every control the program reads or writes is named as in the program
// (its object name is the control's name); nothing here acts when a control is
// used.

#include <array>
#include <cstddef>

#include "runapi/Controls.h"

class PaintBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QWidget;

struct Form1Widgets {
  std::array<QWidget*, kControlCount> controls{};
  PaintBox* paint_box = nullptr;
  QWidget* picture_group = nullptr;  // the group that holds the paint box
  QProgressBar* gauge = nullptr;
  QPushButton* stop_button = nullptr;
  QPushButton* results_button = nullptr;
  QStatusBar* status_bar = nullptr;
  // At the right of the status bar: where the run's files go and how the
  // generator is seeded.
  QLabel* run_place = nullptr;
  // The five panels' groups, in their order.
  std::array<QWidget*, 5> panels{};

  QWidget* control(Control c) const { return controls[static_cast<std::size_t>(c)]; }
};

// Builds the controls into `window`, sizes it and sets its font. At start only
// the first panel's button, the view buttons, Button7 and the results button
// are enabled.
Form1Widgets build_form1(QWidget* window);
