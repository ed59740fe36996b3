/*
 * Paints the widget as one filled rectangle, a pixel smaller so that its outline stays inside.
 */
#include "ui/ColourBar.h"

#include <QPainter>

ColourBar::ColourBar(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {}

void ColourBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setBrush(colour_);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
