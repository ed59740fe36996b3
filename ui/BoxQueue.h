#pragma once
// The window's modal message boxes, one at a time. A box asked for while
// another is open waits until that one is answered, so that two questions
// never stand together and answering the one in front always lets the program
// go on. Boxes are shown without a nested event loop: whoever asks gets the
// answer through a callback, on the window's thread.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <deque>
#include <functional>

class BoxQueue : public QObject {
 public:
  struct Box {
    QMessageBox::Icon icon = QMessageBox::Information;
    QString text;
    bool yes_no = false;          // Yes and No; otherwise one OK button
    bool yes_by_default = false;  // which of Yes and No Enter presses
    // A question of the run: answered No without being shown once the run was
    // asked to stop.
    bool from_run = false;
    // Moves the box where it belongs, once it is shown.
    std::function<void(QMessageBox&)> place;
    // The answer: Yes (or OK) is true; No, Esc and closing the box are false.
    std::function<void(bool)> answered;
  };

  // The boxes are modal over `parent` and carry `title`. Boxes still waiting
  // when the queue goes are never answered: whoever waits must be released by
  // other means.
  BoxQueue(QWidget* parent, QString title);
  ~BoxQueue() override;

  // Shows the box now, or after the boxes before it have been answered.
  void post(Box box);
  // The run was asked to stop: its questions still waiting are answered No.
  void drop_run_questions();

  bool showing() const { return !open_.isNull(); }
  std::size_t waiting() const { return waiting_.size(); }

 private:
  void show_next();
  void finish(bool yes);

  QWidget* parent_;
  QString title_;
  std::deque<Box> waiting_;
  QPointer<QMessageBox> open_;
  Box open_box_;
};
