#pragma once
// The paint box PoleScreen: shows the top-left 301 x 301 pixels of the kept
// lattice picture. The picture lives in the program (a Surface), so the box
// can repaint itself whenever the window system asks, for example after being
// covered, even in the middle of a run.

#include <QWidget>

class Surface;

class PaintBox : public QWidget {
 public:
  explicit PaintBox(QWidget* parent = nullptr);

  // The picture to show; it must outlive the box or be replaced before it goes.
  void set_picture(const Surface* picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Surface* picture_ = nullptr;
};
