#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>
#include <string>

#include "runapi/Panels.h"
#include "shell/Unit1.h"
#include "ui/BoxQueue.h"
#include "ui/Captions.h"
#include "ui/PaintBox.h"
#include "ui/ResultsWindow.h"
#include "ui/RunBridge.h"
#include "ui/StandardTexts.h"

using namespace captions;

namespace {

QString qs(const char* text) {
  return QString::fromUtf8(text);
}

// A length of time as h:mm:ss.
QString duration_text(qint64 ms) {
  const qint64 s = ms / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600)
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

// How a run ended, as the status bar says it.
const char* ended_text(Ended how) {
  switch (how) {
    case Ended::finished:
      return kRunFinished;
    case Ended::stopped:
      return kRunStopped;
    case Ended::halted:
      return kRunHalted;
    case Ended::refused:
      return kRunRefused;
    case Ended::done:
    case Ended::failed:
      break;
  }
  return kRunFailed;
}

}  // namespace

MainWindow::MainWindow(RunEnvironment env, QWidget* parent)
    : QWidget(parent), place_{env.output_dir, env.seed} {
  install_standard_texts();
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(window_caption());
  move(116, 105);
  w_ = build_form1(this);

  boxes_ = new BoxQueue(this, window_caption());
  bridge_ = std::make_unique<RunBridge>(w_, *boxes_);
  bridge_->on_title = [this](const QString& title) {
    application_title_ = title;
    show_title();
  };
  bridge_->on_shown = [this] { show_progress(); };
  application_title_ = initial_application_title();

  form_ = std::make_unique<TForm1>(*bridge_, std::move(env));
  bridge_->attach(form_->picture(), form_->stop_request());

  show_run_place();
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { request_stop(); });
  connect_controls();
}

MainWindow::~MainWindow() {
  // A window destroyed in the middle of a run: the run stops, a question it
  // waits for counts as closed, and it ends before the program behind it goes.
  bridge_->end_now();
}

QString MainWindow::window_caption() {
  return QStringLiteral("Перкаляцыя і блуканне ўзбуджэнняў на кластары");
}

QString MainWindow::initial_application_title() {
  return QStringLiteral("percsim: апісанне і адрас праграмы ў README.md");
}

bool MainWindow::run_in_progress() const {
  return bridge_->running();
}

void MainWindow::connect_controls() {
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
    auto* push_button = static_cast<QPushButton*>(w_.control(h.button));
    connect(push_button, &QPushButton::clicked, this,
            [this, handler = h.handler] { press(handler); });
  }
  // What the user types, not what the program writes into an edit.
  for (std::size_t k = 0; k < kControlCount; ++k) {
    const auto c = static_cast<Control>(k);
    if (auto* line_edit = qobject_cast<QLineEdit*>(w_.control(c)))
      connect(line_edit, &QLineEdit::textEdited, this, [this, c] { edit_changed(c); });
    else if (auto* check_box = qobject_cast<QCheckBox*>(w_.control(c)))
      connect(check_box, &QCheckBox::toggled, this, [this, c] { edit_changed(c); });
  }
  auto* start = static_cast<QPushButton*>(w_.control(Control::Main_Processes_Batton));
  connect(start, &QPushButton::clicked, this, [this] { start_run(); });
  connect(w_.stop_button, &QPushButton::clicked, this, [this] { request_stop(); });
  connect(w_.results_button, &QPushButton::clicked, this, [this] { open_results(); });
}

void MainWindow::press(HandlerOutcome (TForm1::*handler)()) {
  if (run_in_progress()) return;
  ((*form_).*handler)();
  bridge_->show_changes();
  if (panel_changed_shown_ && w_.control(Control::Main_Processes_Batton)->isEnabled()) {
    w_.status_bar->clearMessage();
    panel_changed_shown_ = false;
  }
}

void MainWindow::edit_changed(Control c) {
  if (run_in_progress()) return;
  const std::optional<std::size_t> panel = form_->edit_changed(c);
  if (!panel) return;
  bridge_->show_changes();
  const std::string_view title = kPanels[*panel].title;
  w_.status_bar->showMessage(
      qs(kPanelChanged).arg(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()))));
  panel_changed_shown_ = true;
}

ResultsWindow* MainWindow::open_results() {
  if (results_ == nullptr) {
    results_ = new ResultsWindow(form_->recorder, place_, this);
    results_->on_escape = [this] { request_stop(); };
  }
  results_->show();
  results_->raise();
  results_->activateWindow();
  return results_;
}

void MainWindow::show_run_place() {
  // A long directory is cut in its middle; the whole of it is in the tool tip.
  constexpr int kDirectoryWidth = 360;
  const QString dir = w_.run_place->fontMetrics().elidedText(run_directory_text(place_.dir),
                                                             Qt::ElideMiddle, kDirectoryWidth);
  w_.run_place->setText(qs(kRunPlace).arg(dir, seed_text(place_.seed)));
  w_.run_place->setToolTip(run_place_text(place_));
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  show_title();
}

void MainWindow::show_title() {
  // The desktop shows the program by this window's title: the fixed caption,
  // then the application title. Left out of the application's display name,
  // which every window's title would carry, so that no dialog ever shows a
  // percentage gone stale.
  if (QWindow* handle = windowHandle())
    handle->setTitle(window_caption() + QStringLiteral(" — ") + application_title_);
}

// ---- The run ----

void MainWindow::start_run() {
  if (run_in_progress()) return;
  // Each run starts under the fixed caption, not the percentage of the last.
  application_title_ = initial_application_title();
  show_title();
  form_->stop_request().clear();
  // The status bar follows this run from its start, not the last run's end.
  form_->progress.begin(form_->walks_planned());
  close_after_run_ = false;
  panel_changed_shown_ = false;
  w_.control(Control::Main_Processes_Batton)->setEnabled(false);
  show_run_place();
  set_run_controls(true);
  run_clock_.start();
  bridge_->start([this] { return form_->Main_Processes_BattonClick(); },
                 [this](const HandlerOutcome& outcome) { run_ended(outcome); });
  show_progress();
}

void MainWindow::run_ended(const HandlerOutcome& outcome) {
  set_run_controls(false);
  w_.status_bar->showMessage(qs(ended_text(outcome.how)) + QStringLiteral(", ") +
                             qs(kElapsed).arg(duration_text(run_clock_.elapsed())));
  if (close_after_run_) close();
}

void MainWindow::request_stop() {
  if (!run_in_progress()) return;
  bridge_->request_stop();
  w_.stop_button->setEnabled(false);
}

void MainWindow::set_run_controls(bool running) {
  for (QWidget* panel : w_.panels) panel->setEnabled(!running);
  for (const Control c :
       {Control::BHM_CheckBox, Control::dl_min_pameryCheckBox, Control::Button1, Control::Button2,
        Control::Button3, Control::Button4, Control::Button6, Control::Button7})
    w_.control(c)->setEnabled(!running);
  findChild<QWidget*>(QStringLiteral("SpinEdit_Kolkasc_Krokau"))->setEnabled(!running);
  w_.stop_button->setEnabled(running);
}

void MainWindow::show_progress() {
  if (!run_in_progress()) return;
  const qint64 elapsed = run_clock_.elapsed();
  const RunProgress now = form_->progress.snapshot();
  const auto walks = static_cast<double>(now.walks_done);
  const double planned = now.walks_planned;
  QString text = qs(kWalksDone).arg(now.walks_done).arg(planned, 0, 'f', 0) + QStringLiteral(", ") +
                 qs(kElapsed).arg(duration_text(elapsed)) + QStringLiteral(", ");
  if (walks > 0 && planned >= walks) {
    const double left = static_cast<double>(elapsed) * (planned - walks) / walks;
    text += qs(kTimeLeft).arg(duration_text(static_cast<qint64>(left)));
  } else {
    text += qs(kTimeLeftUnknown);
  }
  w_.status_bar->showMessage(text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!run_in_progress()) {
    event->accept();
    return;
  }
  // Closing in the middle of a run would lose its files: stop it first. The
  // question waits its turn behind a question the run has asked.
  event->ignore();
  if (close_asked_ || close_after_run_) return;
  close_asked_ = true;
  boxes_->post({.icon = QMessageBox::Question,
                .text = qs(kStopAndClose),
                .yes_no = true,
                .yes_by_default = false,
                .from_run = false,
                .place = {},
                .answered = [this](bool yes) {
                  close_asked_ = false;
                  if (!yes) return;
                  if (!run_in_progress()) {  // the run ended while the question was open
                    close();
                    return;
                  }
                  close_after_run_ = true;
                  request_stop();
                }});
}
