#pragma once
// The local exponents d_s(k) and d_w(k) on a log k axis, each with its error
// band and on a value axis of its own (d_s on the left, d_w on the right), so
// that how far either still moves with k shows at its own scale. Over them:
// the fit range, shaded; the exponents fitted over the range and over its
// upper half in log k, each as a level over the steps it was fitted on and
// joined at the range's end, where the step between the two levels is the
// drift; and the extrapolated limit d_inf as a dashed level, with the fitted
// correction d_inf + a k^(-omega) dotted over the window centres it was
// fitted to. A drag across it chooses a fit range, as on the walk charts.

#include <functional>

#include "ui/ResultCharts.h"

class QValueAxis;

class LocalSlopeChart : public ResultChart {
 public:
  explicit LocalSlopeChart(QWidget* parent);
  void draw(const ChartInput& input) override;

  // Called with the two steps (in either order) of a drag across the chart.
  std::function<void(double, double)> on_range_dragged;

 private:
  QLogValueAxis* x_;
  QValueAxis* d_s_axis_;
  QValueAxis* d_w_axis_;
};
