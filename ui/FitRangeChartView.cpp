#include "ui/FitRangeChartView.h"

#include <QAbstractSeries>
#include <QMouseEvent>
#include <cmath>

FitRangeChartView::FitRangeChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRenderHint(QPainter::Antialiasing);
  setCursor(Qt::CrossCursor);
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
  }
  QChartView::mousePressEvent(event);
}

void FitRangeChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && pressed_) {
    pressed_ = false;
    const double released_at = step_at(event->pos());
    if (on_range_dragged && std::isfinite(pressed_at_) && std::isfinite(released_at) &&
        std::abs(released_at - pressed_at_) >= 1)
      on_range_dragged(pressed_at_, released_at);
  }
  QChartView::mouseReleaseEvent(event);
}
