#pragma once
// The paint box PoleScreen: shows the top-left 301 x 301 pixels of the kept
// lattice picture. The picture lives in the program (a Surface), so the box
// can repaint itself whenever the window system asks, for example after being
// covered. During a run, which paints the picture on another thread, the box
// shows copies of it that the window hands over instead.

#include <QImage>
#include <QWidget>

class Surface;

class PaintBox : public QWidget {
 public:
  explicit PaintBox(QWidget* parent = nullptr);

  // The picture to show; it must outlive the box or be replaced before it goes.
  // Shows the kept picture itself from now on.
  void set_picture(const Surface* picture);
  // Shows this copy of the top-left of the picture until the next copy or
  // set_picture.
  void show_frame(QImage frame);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Surface* picture_ = nullptr;
  QImage frame_;
};
