#pragma once
// A chart view on which the fit range is chosen with the mouse: press at one
// step, release at another, and the steps between them become the range.

#include <QChartView>
#include <functional>

class FitRangeChartView : public QChartView {
 public:
  explicit FitRangeChartView(QChart* chart, QWidget* parent = nullptr);

  // Called with the two steps (in either order) of a drag across the chart.
  std::function<void(double, double)> on_range_dragged;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double step_at(const QPoint& pos) const;

  double pressed_at_ = 0;
  bool pressed_ = false;
};
