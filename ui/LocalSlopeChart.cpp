/*
 * Draws two exponents against k on one chart, with a shared log axis for k and a separate value
 * axis for each. The constructor makes the axes once and passes drags on to the owner's callback;
 * each draw then discards the old series and rebuilds them from its input. One loop handles both
 * exponents through a small table of member pointers, collecting series and the values their axis
 * must cover. Nothing is added to the chart until both value axes have their final ranges, because
 * the shaded fit range takes its height from one of them.
 */
#include "ui/LocalSlopeChart.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "results/SummaryText.h"
#include "results/SweepTableFile.h"
#include "ui/ChartParts.h"
#include "ui/FitRangeChartView.h"

using namespace chart_parts;

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

QString signed_text(double v) {
  return (v >= 0 ? QStringLiteral("+") : QString()) + QString::number(v, 'g', 2);
}

// One of the two exponents: what is drawn of it and where.
struct Exponent {
  QString name;  // also the stem of its series' object names
  // Pointers to members, so the same loop can read either exponent's value and error from a row.
  std::optional<double> LocalSlopeRow::*value;
  std::optional<double> LocalSlopeRow::*se;
  std::optional<double> fitted;
  std::optional<double> upper;  // fitted over the upper half of the range
  std::optional<double> drift;
  // Points into the input given to draw, so it is valid only during that call; null when there is
  // no extrapolation.
  const Extrapolation* extrapolation;
  QColor colour;
  QColor band_colour;
  QValueAxis* axis;
};

}  // namespace

// The chart takes ownership of the axes added here, and removing its series leaves them in place,
// so draw can reuse the stored pointers.
LocalSlopeChart::LocalSlopeChart(QWidget* parent)
    : ResultChart(new FitRangeChartView(new QChart, parent), QStringLiteral("results_slopes")) {
  view()->setObjectName(QStringLiteral("SlopesChartView"));
  view()->setMinimumSize(640, 330);
  chart()->setTitle(QStringLiteral(
      "Лакальныя паказчыкі d_s(k) і d_w(k): нахілы па паўдзесяцігоддзю вакол кожнага k"));
  chart()->legend()->setAlignment(Qt::AlignBottom);
  x_ = log_axis(QStringLiteral("k (крокі)"));
  d_s_axis_ = new QValueAxis;
  d_s_axis_->setObjectName(QStringLiteral("D_s_Axis"));
  d_s_axis_->setTitleText(QStringLiteral("d_s"));
  d_s_axis_->setLabelsColor(kMeanColour);
  d_s_axis_->setTitleBrush(kMeanColour);
  d_w_axis_ = new QValueAxis;
  d_w_axis_->setObjectName(QStringLiteral("D_w_Axis"));
  d_w_axis_->setTitleText(QStringLiteral("d_w"));
  d_w_axis_->setLabelsColor(kSecondColour);
  d_w_axis_->setTitleBrush(kSecondColour);
  chart()->addAxis(x_, Qt::AlignBottom);
  chart()->addAxis(d_s_axis_, Qt::AlignLeft);
  chart()->addAxis(d_w_axis_, Qt::AlignRight);
  // The cast holds because the constructor hands the base a FitRangeChartView. The callback is
  // looked up at each drag, so it may be set after construction, and a drag with none set does
  // nothing.
  static_cast<FitRangeChartView*>(view())->on_range_dragged = [this](double a, double b) {
    if (on_range_dragged) on_range_dragged(a, b);
  };
}

void LocalSlopeChart::draw(const ChartInput& input) {
  chart()->removeAllSeries();
  const std::vector<LocalSlopeRow>& rows = input.slopes.rows;
  const Exponents& e = input.results.exponents;
  const ExponentSystematics& sys = input.systematics;
  const std::optional<ExponentDrift>& drift = sys.drift;
  const ExponentExtrapolation* ex = sys.extrapolation ? &*sys.extrapolation : nullptr;
  const std::vector<Exponent> exponents = {
      {QStringLiteral("d_s"), &LocalSlopeRow::d_s, &LocalSlopeRow::d_s_se, e.d_s,
       drift ? drift->d_s_upper : std::nullopt, drift ? drift->d_s : std::nullopt,
       ex ? &ex->d_s : nullptr, kMeanColour, kBandColour, d_s_axis_},
      {QStringLiteral("d_w"), &LocalSlopeRow::d_w, &LocalSlopeRow::d_w_se, e.d_w,
       drift ? drift->d_w_upper : std::nullopt, drift ? drift->d_w : std::nullopt,
       ex ? &ex->d_w : nullptr, kSecondColour, kSecondBandColour, d_w_axis_}};

  // The upper end is kept at 2 or more, so that the range starting at 1 has some width even when
  // the last recorded step is 0 or 1.
  const auto [x_low, x_high] =
      decades(1, std::max<double>(2, double(input.walks.recorded().last())));
  x_->setRange(x_low, x_high);
  std::vector<std::vector<QAbstractSeries*>> on_axis(exponents.size());
  std::vector<QAbstractSeries*> unlisted;  // left out of the legend
  for (std::size_t q = 0; q < exponents.size(); ++q) {
    const Exponent& x = exponents[q];
    std::vector<double> extent;  // every value the axis must show
    auto* local = new QLineSeries;
    local->setObjectName(x.name + QStringLiteral("_local"));
    local->setName(QStringLiteral("%1(k)").arg(x.name));
    local->setPen(QPen(x.colour, 2));
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    for (const LocalSlopeRow& r : rows) {
      const std::optional<double> d = r.*x.value;
      // A row without a finite value adds no point, so the line runs straight between its
      // neighbours. A missing error counts as 0 and the band narrows to the line there.
      if (!d || !std::isfinite(*d)) continue;
      const double se = (r.*x.se).value_or(0);
      local->append(double(r.k), *d);
      upper->append(double(r.k), *d + se);
      lower->append(double(r.k), *d - se);
      extent.insert(extent.end(), {*d - se, *d + se});
    }
    QAreaSeries* error = band(upper, lower);
    error->setObjectName(x.name + QStringLiteral("_band"));
    error->setBrush(x.band_colour);
    error->setPen(Qt::NoPen);
    // The order is the drawing order: the band goes first so that the line lies over it.
    on_axis[q] = {error, local};
    unlisted.push_back(error);

    // The fitted level over the range, and the upper half's level, joined at
    // the range's end: the step between them is the drift.
    if (x.fitted && e.used) {
      auto* fit = new QLineSeries;
      fit->setObjectName(x.name + QStringLiteral("_drift"));
      fit->append(double(e.used->from), *x.fitted);
      fit->append(double(e.used->to), *x.fitted);
      extent.push_back(*x.fitted);
      // With a fit of 1.30 over 10..1000 and 1.33 over 100..1000, the points are (10, 1.30),
      // (1000, 1.30), (1000, 1.33), (100, 1.33): one line out, up and back.
      if (x.upper && drift) {
        fit->append(double(drift->upper.to), *x.upper);
        fit->append(double(drift->upper.from), *x.upper);
        extent.push_back(*x.upper);
        fit->setName(QStringLiteral("%1: дрэйф %2")
                         .arg(x.name, x.drift ? signed_text(*x.drift) : QStringLiteral("?")));
      } else {
        fit->setName(QStringLiteral("%1 = %2").arg(x.name).arg(*x.fitted, 0, 'f', 4));
      }
      fit->setPen(QPen(x.colour.darker(130), 3));
      on_axis[q].push_back(fit);
    }

    // The extrapolated limit across the chart, the correction over its points.
    if (x.extrapolation && x.extrapolation->d_inf && x.extrapolation->a &&
        std::isfinite(*x.extrapolation->d_inf)) {
      const Extrapolation& xp = *x.extrapolation;
      auto* limit = new QLineSeries;
      limit->setObjectName(x.name + QStringLiteral("_inf"));
      limit->append(x_low, *xp.d_inf);
      limit->append(x_high, *xp.d_inf);
      limit->setName(
          QStringLiteral("%1∞ = %2").arg(x.name, qs(value_with_error(xp.d_inf, xp.d_inf_se))));
      limit->setPen(QPen(x.colour, 1.5, Qt::DashLine));
      extent.insert(extent.end(),
                    {*xp.d_inf - xp.d_inf_se.value_or(0), *xp.d_inf + xp.d_inf_se.value_or(0)});
      auto* correction = new QLineSeries;
      correction->setObjectName(x.name + QStringLiteral("_correction"));
      constexpr int kPoints = 40;
      // Spaces 41 points by equal ratios, which look even on the log axis: from 10 to 1000, i = 20
      // falls at 100. When k_to is not above k_from the series stays empty.
      for (int i = 0; i <= kPoints && xp.k_to > xp.k_from; ++i) {
        const double k =
            double(xp.k_from) * std::pow(double(xp.k_to) / double(xp.k_from), double(i) / kPoints);
        correction->append(k, *xp.d_inf + *xp.a * std::pow(k, -xp.omega));
      }
      correction->setPen(QPen(x.colour, 1.5, Qt::DotLine));
      on_axis[q].insert(on_axis[q].end(), {limit, correction});
      unlisted.push_back(correction);
    }
    const AxisRange r = padded_range(extent);
    x.axis->setRange(r.low, r.high);
    // Rounding to nice tick values can change the limits, so the fit range below must read min and
    // max after this.
    x.axis->applyNiceNumbers();
  }

  // The fit range, shaded over the whole height, under everything else.
  if (e.used) {
    auto* top = new QLineSeries;
    auto* bottom = new QLineSeries;
    for (const double k : {double(e.used->from), double(e.used->to)}) {
      top->append(k, d_s_axis_->max());
      bottom->append(k, d_s_axis_->min());
    }
    QAreaSeries* range = band(top, bottom);
    range->setObjectName(QStringLiteral("fit_range"));
    range->setName(QStringLiteral("падгонка k = %1..%2").arg(e.used->from).arg(e.used->to));
    range->setBrush(kRangeColour);
    range->setPen(Qt::NoPen);
    // Added before the other series so that it is painted beneath them.
    add_series(chart(), {range}, {x_, d_s_axis_});
  }
  for (std::size_t q = 0; q < exponents.size(); ++q)
    add_series(chart(), on_axis[q], {x_, exponents[q].axis});
  // Comes last because a series has a legend marker only once it is in the chart.
  for (QAbstractSeries* s : unlisted) hide_from_legend(chart(), s);
}
