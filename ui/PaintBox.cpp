#include "ui/PaintBox.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

#include "display/Surface.h"

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  // Every pixel of the box comes from the picture: nothing to erase first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(Surface::kPaintBoxSide, Surface::kPaintBoxSide);
}

void PaintBox::set_picture(const Surface* picture) {
  picture_ = picture;
  frame_ = QImage();
  update();
}

void PaintBox::show_frame(QImage frame) {
  frame_ = std::move(frame);
  update();
}

void PaintBox::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!frame_.isNull()) {
    painter.drawImage(event->rect().topLeft(), frame_, event->rect());
    return;
  }
  if (picture_ == nullptr) {
    painter.fillRect(event->rect(), palette().window());
    return;
  }
  // A view over the picture's own pixels; nothing is copied here.
  const QImage image(picture_->rgb_data(), picture_->width(), picture_->height(),
                     picture_->bytes_per_line(), QImage::Format_RGB888);
  const QRect area = event->rect() & QRect(0, 0, Surface::kPaintBoxSide, Surface::kPaintBoxSide);
  painter.drawImage(area.topLeft(), image, area);
}
