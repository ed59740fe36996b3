#pragma once
// A chart view on which the fit range is chosen with the mouse: press at one
// step, release at another, and the steps between them become the range.
// While the mouse moves with the button down, a band over the plot's height
// shows the steps it would take.

#include <QChartView>
#include <functional>

class QRubberBand;

class FitRangeChartView : public QChartView {
 public:
  explicit FitRangeChartView(QChart* chart, QWidget* parent = nullptr);

  // Called with the two steps (in either order) of a drag across the chart.
  std::function<void(double, double)> on_range_dragged;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double step_at(const QPoint& pos) const;
  // The band from where the button was pressed to `x`, over the plot's height.
  void show_band_to(int x);

  double pressed_at_ = 0;
  int pressed_x_ = 0;
  bool pressed_ = false;
  QRubberBand* band_ = nullptr;
};
