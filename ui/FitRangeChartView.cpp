/*
 * Turns a drag with the left button into two x values of the chart. The press stores both the
 * value and the pixel, each move draws the band from that pixel, and the release hides the band
 * and passes the values to on_range_dragged. The handlers end in the base class, so the view's own
 * mouse handling goes on.
 */
#include "ui/FitRangeChartView.h"

#include <QAbstractSeries>
#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>
#include <cmath>

FitRangeChartView::FitRangeChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRenderHint(QPainter::Antialiasing);
  setCursor(Qt::CrossCursor);
  band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
  band_->setObjectName(QStringLiteral("FitRangeDragBand"));
  band_->hide();
}

void FitRangeChartView::show_band_to(int x) {
  const QRect plot = mapFromScene(chart()->mapToScene(chart()->plotArea())).boundingRect();
  // Holds the band inside the plot when the mouse leaves it; the values reported on release are
  // not clamped.
  const int left = std::clamp(std::min(pressed_x_, x), plot.left(), plot.right());
  const int right = std::clamp(std::max(pressed_x_, x), plot.left(), plot.right());
  band_->setGeometry(QRect(QPoint(left, plot.top()), QPoint(right, plot.bottom())));
  band_->show();
}

double FitRangeChartView::step_at(const QPoint& pos) const {
  const auto series = chart()->series();
  if (series.isEmpty()) return 0;
  const QPointF in_chart = chart()->mapFromScene(mapToScene(pos));
  return chart()->mapToValue(in_chart, series.front()).x();
}

void FitRangeChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    pressed_at_ = step_at(event->pos());
    pressed_x_ = event->pos().x();
  }
  QChartView::mousePressEvent(event);
}

void FitRangeChartView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_ && (event->buttons() & Qt::LeftButton)) show_band_to(event->pos().x());
  QChartView::mouseMoveEvent(event);
}

void FitRangeChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pressed_) {
    pressed_ = false;
    band_->hide();
    const double released_at = step_at(event->pos());
    // A drag shorter than one step, such as 10.2 to 10.9, counts as a click and changes nothing.
    if (on_range_dragged && std::isfinite(pressed_at_) && std::isfinite(released_at) &&
        std::abs(released_at - pressed_at_) >= 1)
      on_range_dragged(pressed_at_, released_at);
  }
  QChartView::mouseReleaseEvent(event);
}
