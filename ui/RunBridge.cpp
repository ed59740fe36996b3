/*
 * Lets a worker thread drive Qt widgets without touching them: the setters leave values under
 * mutex_, and show_changes moves them into the widgets on the window's thread. start launches the
 * worker and a timer; each tick shows what has gathered and asks for a picture copy, which
 * picture_changed then makes on the painting thread for a later tick. Questions and boxes cross
 * over as queued calls, and an asking worker sleeps on a condition variable until give or end_now
 * wakes it. attach has to come before start, which reads the picture at once.
 */
#include "ui/RunBridge.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "display/Surface.h"
#include "runapi/StopRequest.h"
#include "shell/ProgressTexts.h"
#include "ui/BoxQueue.h"
#include "ui/PaintBox.h"

namespace {

// Reads an edit or a label; a widget of another kind, such as a check box, gives an empty string.
QString shown_text(const QWidget* widget) {
  if (const auto* line_edit = qobject_cast<const QLineEdit*>(widget)) return line_edit->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  return {};
}

void show_text(QWidget* widget, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (auto* line_edit = qobject_cast<QLineEdit*>(widget)) {
    line_edit->setText(shown);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(shown);
    // A value longer than the room kept for it is shown whole all the same.
    const int needed = label->sizeHint().width();
    // Widens the label but never narrows it, so a shorter text later keeps the wider room.
    if (needed > label->width()) label->resize(needed, label->height());
  }
}

}  // namespace

RunBridge::RunBridge(const Form1Widgets& widgets, BoxQueue& boxes)
    : widgets_(widgets), boxes_(boxes) {
  // Takes the starting state of each control before connecting its signal, so text() and checked()
  // have an answer before the user has changed anything.
  for (std::size_t k = 0; k < kControlCount; ++k) {
    const auto c = static_cast<Control>(k);
    QWidget* widget = widgets_.control(c);
    texts_[k] = shown_text(widget).toStdString();
    if (auto* line_edit = qobject_cast<QLineEdit*>(widget)) {
      // textChanged also fires for setText, so a text shown by the program passes through
      // keep_text just as typed text does.
      connect(line_edit, &QLineEdit::textChanged, this,
              [this, c](const QString& text) { keep_text(c, text); });
    } else if (auto* check_box = qobject_cast<QCheckBox*>(widget)) {
      checks_[k] = check_box->isChecked();
      connect(check_box, &QCheckBox::toggled, this, [this, c](bool on) { keep_check(c, on); });
    }
  }
  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, [this] {
    show_changes();
    // Asked for only after showing, so the copy made in answer is seen at a later tick, not this
    // one.
    frame_wanted_ = true;
    if (on_shown) on_shown();
  });
}

RunBridge::~RunBridge() {
  // A std::thread destroyed while still joinable terminates the process, so the worker is joined
  // before the members go.
  end_now();
}

void RunBridge::attach(const Surface& picture, StopRequest& stop) {
  // Only the addresses are kept: the picture and the stop request must outlive their use here.
  picture_ = &picture;
  stop_ = &stop;
  widgets_.paint_box->set_picture(picture_);
}

void RunBridge::keep_text(Control c, const QString& text) {
  const std::lock_guard lock(mutex_);
  texts_[static_cast<std::size_t>(c)] = text.toStdString();
}

void RunBridge::keep_check(Control c, bool checked) {
  const std::lock_guard lock(mutex_);
  checks_[static_cast<std::size_t>(c)] = checked;
}

// ---- Window ----

std::string RunBridge::text(Control c) const {
  const std::lock_guard lock(mutex_);
  return texts_[static_cast<std::size_t>(c)];
}

void RunBridge::set_text(Control c, const std::string& text) {
  const auto k = static_cast<std::size_t>(c);
  const std::lock_guard lock(mutex_);
  // Stored twice: texts_ lets text() return the new value before the window has shown it,
  // new_texts_ is what show_changes will put on screen. Several calls between two showings leave
  // just the last one to show.
  texts_[k] = text;
  new_texts_[k] = text;
}

void RunBridge::set_enabled(Control c, bool enabled) {
  const std::lock_guard lock(mutex_);
  new_enabled_[static_cast<std::size_t>(c)] = enabled;
}

bool RunBridge::checked(Control c) const {
  const std::lock_guard lock(mutex_);
  return checks_[static_cast<std::size_t>(c)];
}

void RunBridge::show_gauge(const Gauge& gauge) {
  const std::lock_guard lock(mutex_);
  new_gauge_ = gauge;
}

bool RunBridge::follows_progress(const ProgressBoard& progress) {
  progress_ = &progress;
  return true;
}

void RunBridge::set_application_title(const std::string& title) {
  const std::lock_guard lock(mutex_);
  new_title_ = title;
}

bool RunBridge::ask_yes_no(const std::string& question) {
  // On the window's thread the wait below would block the event loop that has to deliver the
  // queued call, and the question would never appear.
  Q_ASSERT(QThread::currentThread() != thread());
  publish_frame();  // the question is about the picture as it is now
  // Shared between this call and the box's callback: the wait can end through released_ while the
  // callback still holds the answer.
  auto answer = std::make_shared<Answer>();
  QMetaObject::invokeMethod(
      this,
      [this, question, answer] {
        show_changes();
        // Nobody is asked about a run that was stopped.
        if (stop_ != nullptr && stop_->requested()) {
          give(answer, false);
          return;
        }
        const QWidget* picture = widgets_.picture_group;
        boxes_.post({.icon = QMessageBox::Question,
                     .text = QString::fromStdString(question),
                     .yes_no = true,
                     .yes_by_default = true,
                     .from_run = true,
                     // Beside the lattice it asks about, not over it.
                     .place =
                         [picture](QMessageBox& box) {
                           box.move(picture->mapToGlobal(QPoint(picture->width() + 4, 0)));
                         },
                     .answered = [this, answer](bool yes) { give(answer, yes); }});
      },
      Qt::QueuedConnection);
  std::unique_lock lock(answer_mutex_);
  // The condition is tested before sleeping, so an answer given before this line is not missed. A
  // wait ended by released_ with no answer given returns false, as a No does.
  answer_given_.wait(lock, [&] { return answer->given || released_; });
  return answer->given && answer->yes;
}

void RunBridge::give(const std::shared_ptr<Answer>& answer, bool yes) {
  {
    // The flags change under the mutex the waiter tests them with; otherwise the notification
    // could fall between its test and its sleep and be lost.
    const std::lock_guard lock(answer_mutex_);
    answer->given = true;
    answer->yes = yes;
  }
  answer_given_.notify_all();
}

void RunBridge::show_information(const std::string& message) {
  post_box(false, message);
}

void RunBridge::show_error(const std::string& message) {
  post_box(true, message);
}

void RunBridge::post_box(bool error, const std::string& message) {
  // Queued even when called on the window's thread, so the caller goes on before the box is
  // posted. The changes told before the message are shown ahead of it.
  QMetaObject::invokeMethod(
      this,
      [this, error, message] {
        show_changes();
        boxes_.post({.icon = error ? QMessageBox::Critical : QMessageBox::Information,
                     .text = QString::fromStdString(message),
                     .yes_no = false,
                     .yes_by_default = false,
                     .from_run = false,
                     .place = {},
                     .answered = {}});
      },
      Qt::QueuedConnection);
}

void RunBridge::picture_changed() {
  picture_dirty_.store(true, std::memory_order_relaxed);
  // Called at every activation: a copy only when the window is due to show one.
  if (frame_wanted_.load(std::memory_order_relaxed) && frame_wanted_.exchange(false))
    publish_frame();
}

// Reads the picture without a lock of its own, hence only from the thread that paints it, or
// before the worker starts. The picture must be at least `side` pixels in both directions.
void RunBridge::publish_frame() {
  const int side = Surface::kPaintBoxSide;
  const std::size_t row = static_cast<std::size_t>(side) * 3;
  const std::lock_guard lock(mutex_);
  frame_.resize(row * side);
  // Copied row by row because the picture's lines may be longer than the part shown; frame_ holds
  // its rows with no gap between them.
  for (int y = 0; y < side; ++y)
    std::memcpy(frame_.data() + row * y,
                picture_->rgb_data() + static_cast<std::size_t>(picture_->bytes_per_line()) * y,
                row);
  new_frame_ = true;
}

// ---- On the window's thread ----

void RunBridge::show_changes() {
  // Takes everything out under the lock first and touches the widgets after releasing it, so a run
  // is held up only for the swap.
  decltype(new_texts_) texts;
  decltype(new_enabled_) enabled;
  std::optional<Gauge> gauge;
  std::optional<std::string> title;
  std::vector<unsigned char> frame;
  {
    const std::lock_guard lock(mutex_);
    texts = std::exchange(new_texts_, {});
    enabled = std::exchange(new_enabled_, {});
    gauge = std::exchange(new_gauge_, std::nullopt);
    title = std::exchange(new_title_, std::nullopt);
    // The flag is cleared even when no run is on, which drops a leftover frame; outside a run the
    // paint box draws the kept picture itself.
    if (std::exchange(new_frame_, false) && running_) frame = frame_;
  }
  // Showing an edit's text tells keep_text, which takes the lock again.
  for (std::size_t k = 0; k < kControlCount; ++k) {
    QWidget* widget = widgets_.control(static_cast<Control>(k));
    if (texts[k]) show_text(widget, *texts[k]);
    if (enabled[k]) widget->setEnabled(*enabled[k]);
  }
  if (gauge) show_gauge_now(*gauge);
  show_progress();
  if (title && on_title) on_title(QString::fromStdString(*title));
  if (!frame.empty()) {
    const int side = Surface::kPaintBoxSide;
    // The line length is given because QImage otherwise assumes lines padded to 4 bytes: 3 pixels
    // take 9 bytes here, not 12. copy() gives the image its own pixels, as `frame` ends with this
    // call.
    widgets_.paint_box->show_frame(
        QImage(frame.data(), side, side, side * 3, QImage::Format_RGB888).copy());
  }
  // During a run the test stops at running_ and leaves the dirty mark set, so the first showing
  // afterwards still repaints.
  if (!running_ && picture_dirty_.exchange(false)) widgets_.paint_box->update();
}

void RunBridge::show_gauge_now(const Gauge& gauge) {
  // A gauge without a maximum shows 0 % (a progress bar would show "busy").
  widgets_.gauge->setRange(0, std::max(gauge.max, 1));
  widgets_.gauge->setValue(gauge.max > 0 ? gauge.position : 0);
}

void RunBridge::show_progress() {
  if (progress_ == nullptr) return;
  const RunProgress now = progress_->snapshot();
  // An unchanged version means nothing to redraw. The count shown starts at 0, so a board still at
  // version 0 is not shown either.
  if (now.version == progress_shown_) return;
  progress_shown_ = now.version;
  for (const Control label : kProgressLabels) {
    const std::optional<std::string> text = progress_label_text(now, label);
    if (text && shown_text(widgets_.control(label)).toStdString() != *text)
      show_text(widgets_.control(label), *text);
  }
  if (now.gauge_shown) show_gauge_now(now.gauge);
}

void RunBridge::start(std::function<HandlerOutcome()> run,
                      std::function<void(const HandlerOutcome&)> ended) {
  // A second start while a run is on is ignored, and its `ended` is not called.
  if (running_ || worker_.joinable()) return;
  {
    const std::lock_guard lock(answer_mutex_);
    released_ = false;
  }
  // Set before show_changes below, which would otherwise throw the first frame away.
  running_ = true;
  // From now on the box shows copies of the picture, which the run paints on
  // its own thread; the first is taken before the run begins.
  publish_frame();
  show_changes();
  timer_->start(kShowIntervalMs);
  // `run` must not let an exception out, as that terminates the process when it leaves a
  // std::thread.
  worker_ = std::thread([this, run = std::move(run), ended = std::move(ended)] {
    const HandlerOutcome outcome = run();
    QMetaObject::invokeMethod(
        this,
        [this, outcome, ended] {
          // The worker's last act is to queue this call, so the join is short. running_ stays true
          // through show_changes so that a last frame is still shown, and is cleared before
          // `ended`, which may therefore start another run.
          worker_.join();
          timer_->stop();
          show_changes();
          running_ = false;
          frame_wanted_ = false;
          // The run is over: the box shows the kept picture itself again.
          widgets_.paint_box->set_picture(picture_);
          ended(outcome);
        },
        Qt::QueuedConnection);
  });
}

void RunBridge::request_stop() {
  if (!running_) return;
  // Requested before the questions are dropped, so a run woken by a No already finds the stop set.
  stop_->request();
  boxes_.drop_run_questions();
}

void RunBridge::end_now() {
  if (!worker_.joinable()) return;
  stop_->request();
  {
    const std::lock_guard lock(answer_mutex_);
    // The join below blocks the window's thread, so no box could be answered any more. The flag
    // stays set until the next start, which lets further questions through without waiting too.
    released_ = true;
  }
  answer_given_.notify_all();
  worker_.join();
}
