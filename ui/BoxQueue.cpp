/*
 * Lets one message box stand at a time. post() queues a box, show_next() opens the front one, and
 * its finished signal leads to finish(), which reports the answer and opens the next. open_ tells
 * whether a box is showing, and open_box_ keeps its description until the answer comes.
 */
#include "ui/BoxQueue.h"

#include <QAbstractButton>
#include <QTimer>

BoxQueue::BoxQueue(QWidget* parent, QString title)
    : QObject(parent), parent_(parent), title_(std::move(title)) {}

BoxQueue::~BoxQueue() {
  // An open box goes with its parent; nobody is told an answer any more.
  if (open_) open_->disconnect(this);
}

void BoxQueue::post(Box box) {
  waiting_.push_back(std::move(box));
  if (!showing()) show_next();
}

void BoxQueue::drop_run_questions() {
  std::deque<Box> kept;
  std::deque<Box> dropped;
  for (Box& box : waiting_) (box.from_run ? dropped : kept).push_back(std::move(box));
  waiting_ = std::move(kept);
  // The callbacks run once waiting_ is whole again, since one of them may call post().
  for (Box& box : dropped)
    if (box.answered) box.answered(false);
}

void BoxQueue::show_next() {
  if (waiting_.empty()) return;
  open_box_ = std::move(waiting_.front());
  waiting_.pop_front();
  const QMessageBox::StandardButtons buttons =
      open_box_.yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  auto* box = new QMessageBox(open_box_.icon, title_, open_box_.text, buttons, parent_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  if (open_box_.yes_no) {
    box->setDefaultButton(open_box_.yes_by_default ? QMessageBox::Yes : QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
  }
  open_ = box;
  connect(box, &QMessageBox::finished, this, [this, box] {
    if (open_ != box) return;
    const QAbstractButton* clicked = box->clickedButton();
    finish(clicked != nullptr &&
           clicked == box->button(open_box_.yes_no ? QMessageBox::Yes : QMessageBox::Ok));
  });
  box->show();
  if (open_box_.place) {
    open_box_.place(*box);
    // Again once the window system has placed it.
    QTimer::singleShot(0, box, [this, box] {
      if (open_ == box && open_box_.place) open_box_.place(*box);
    });
  }
}

void BoxQueue::finish(bool yes) {
  // The state is cleared before the callback, which may itself call post(): that call then opens
  // the front box, and the test after the callback keeps a second from opening.
  open_ = nullptr;
  const Box answered = std::exchange(open_box_, {});
  if (answered.answered) answered.answered(yes);
  if (!showing()) show_next();
}
