/*
 * Draws the walk curves with their error band and fitted power law, draws the histogram of
 * percolation concentrations, and writes a chart as it stands on the screen to PNG and SVG. The
 * constructors set up view, titles and axes once; draw then throws away the old series and builds
 * new ones on the same axes, so it can be repeated for other results or another fit range. A drag
 * across a walk chart is only passed on to a callback, and nothing is redrawn until draw is called
 * again. Saving recomputes nothing: it renders the view, so the chart must have been drawn first.
 */
#include "ui/ResultCharts.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "results/ChartSteps.h"
#include "results/Histogram.h"
#include "results/PowerFit.h"
#include "results/StepGrid.h"
#include "results/SummaryText.h"
#include "ui/ChartParts.h"
#include "ui/FitRangeChartView.h"
#include "ui/ResultsTexts.h"

using namespace chart_parts;

namespace {

// The least width of a saved picture, in pixels.
constexpr int kPngWidth = 1600;

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// Defined here because the header only forward-declares QChartView and cannot call into it.
QChart* SavedChart::chart() const {
  return view_->chart();
}

// ---- S(k) and R2(k) ----

WalkChart::WalkChart(Quantity quantity, QWidget* parent)
    : ResultChart(new FitRangeChartView(new QChart, parent), quantity == Quantity::S
                                                                 ? QStringLiteral("results_S")
                                                                 : QStringLiteral("results_R2")),
      quantity_(quantity) {
  const bool R2 = quantity == Quantity::R2;
  view()->setObjectName(R2 ? QStringLiteral("R2_ChartView") : QStringLiteral("S_ChartView"));
  view()->setMinimumSize(360, 330);
  chart()->setTitle(R2 ? QStringLiteral("R²(k): квадрат адлегласці ад пачатку")
                       : QStringLiteral("S(k): розных ячэек наведана за k крокаў"));
  chart()->legend()->setAlignment(Qt::AlignBottom);
  x_ = log_axis(QStringLiteral("k (крокі)"));
  y_ = log_axis(R2 ? QStringLiteral("R²") : QStringLiteral("S"));
  chart()->addAxis(x_, Qt::AlignBottom);
  chart()->addAxis(y_, Qt::AlignLeft);
  // The cast holds because the constructor itself created the view as a FitRangeChartView. The
  // lambda looks the callback up at the time of the drag, so it may be set or replaced after
  // construction; while it is empty, drags do nothing.
  static_cast<FitRangeChartView*>(view())->on_range_dragged = [this](double a, double b) {
    if (on_range_dragged) on_range_dragged(a, b);
  };
}

void WalkChart::draw(const ChartInput& input) {
  // This also deletes the series, so no pointer to one may be kept between draws; the axes stay
  // attached to the chart.
  chart()->removeAllSeries();
  const bool R2 = quantity_ == Quantity::R2;
  const std::vector<StepRow>& rows = input.results.steps.rows;
  const auto mean_of = [R2](const StepRow& r) { return R2 ? r.R2_mean : r.S_mean; };
  const auto se_of = [R2](const StepRow& r) { return R2 ? r.R2_se : r.S_se; };

  auto* mean = new QLineSeries;
  mean->setName(QStringLiteral("сярэдняе"));
  mean->setPen(QPen(kMeanColour, 2));
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  double low = 0;
  double high = 0;
  double widest = 0;  // the largest error relative to its mean
  // Each row names its step: every step of a walk within 65535 steps, which
  // the chart thins, or the steps of a log grid, few enough to draw them all.
  std::vector<std::size_t> recorded(rows.size());
  for (std::size_t s = 0; s < rows.size(); ++s) recorded[s] = rows[s].k;
  // The grid is built from the steps the rows name, and it later tells the fit which step each
  // value belongs to.
  const StepGrid grid = StepGrid::of_steps(recorded);
  std::vector<std::size_t> drawn;
  if (grid.every_step()) {
    // chart_steps counts steps from 1 and rows are indexed from 0: step 1 is row 0.
    for (const std::size_t k : chart_steps(rows.size())) drawn.push_back(k - 1);
  } else {
    for (std::size_t s = 0; s < rows.size(); ++s) drawn.push_back(s);
  }
  for (const std::size_t s : drawn) {
    const StepRow& r = rows[s];
    const double k = double(r.k);
    const auto m = mean_of(r);
    // A logarithmic axis has no place for zero or negative values, so such rows are left out, as
    // are rows without a mean. Written as a negated comparison, the test also drops NaN.
    if (!m || !(*m > 0)) continue;
    mean->append(k, *m);
    // A row without an error is drawn with zero error, so the band shrinks to the mean line there.
    const double se = se_of(r).value_or(0);
    upper->append(k, *m + se);
    // The lower edge never falls below half the mean, which keeps it positive for the logarithmic
    // axis: a mean of 10 with an error of 12 would give -2 and is drawn at 5.
    lower->append(k, std::max(*m - se, *m * 0.5));
    widest = std::max(widest, se / *m);
    // Zero stands for "no row yet", so the first drawn mean replaces it; drawn means are positive,
    // so the two cannot be confused.
    low = low > 0 ? std::min(low, *m) : *m;
    high = std::max(high, *m + se);
  }
  QAreaSeries* error = band(upper, lower);
  // On log axes an error of a few per cent is a hair's breadth: say how wide.
  error->setName(QStringLiteral("± хібнасць (да %1 %)").arg(100 * widest, 0, 'g', 2));
  error->setBrush(kBandColour);
  error->setPen(Qt::NoPen);

  // The fit gets every row, not just the thinned ones that are drawn, so thinning does not change
  // the slope. A missing mean becomes 0 to keep values and grid steps aligned by index.
  std::vector<double> y_values(rows.size(), 0.0);
  for (std::size_t s = 0; s < rows.size(); ++s) y_values[s] = mean_of(rows[s]).value_or(0);
  auto* fitted = new QLineSeries;
  const Exponents& e = input.results.exponents;
  if (const auto fit = fit_log_log(y_values, grid, input.range)) {
    // The range is cut to the last recorded step so that the line does not run on past the data.
    const FitRange r = clamp_fit_range(input.range, grid.last());
    // The fit is linear in natural logarithms, hence exp(intercept) * k^slope, which is straight
    // on log-log axes. The middle point is the geometric mean: for 10..1000 it lies at 100.
    for (const double k : {double(r.from), std::sqrt(double(r.from) * double(r.to)), double(r.to)})
      fitted->append(k, std::exp(fit->intercept) * std::pow(k, fit->slope));
    // The label quotes slope and error from the run's results, while the line above uses the slope
    // fitted here, so input.results and input.range must belong together.
    const auto slope = R2 ? e.slope_R2 : e.slope_S;
    const auto slope_se = R2 ? e.slope_R2_se : e.slope_S_se;
    fitted->setName(QStringLiteral("k^%1").arg(value_text(slope, slope_se)));
  } else {
    // Without a fit the series stays empty but is still added, so the legend tells why no line is
    // seen.
    fitted->setName(QStringLiteral("падгонка: мала крокаў"));
  }
  fitted->setPen(QPen(kFitColour, 2, Qt::DashLine));

  add_series(chart(), {error, mean, fitted}, {x_, y_});
  const auto [x_low, x_high] = decades(1, std::max<double>(2, double(rows.size())));
  x_->setRange(x_low, x_high);
  const auto [y_low, y_high] = decades(low, high);
  y_->setRange(y_low, y_high);
}

// ---- The threshold ----

ThresholdChart::ThresholdChart(QWidget* parent)
    : ResultChart(new QChartView(new QChart, parent), QStringLiteral("results_threshold")) {
  view()->setObjectName(QStringLiteral("ThresholdChartView"));
  view()->setRenderHint(QPainter::Antialiasing);
  view()->setMinimumHeight(230);
  chart()->setTitle(QStringLiteral("Канцэнтрацыі, пры якіх спробы працяклі"));
  chart()->legend()->setAlignment(Qt::AlignBottom);
  x_ = new QValueAxis;
  x_->setObjectName(QStringLiteral("ConcentrationAxis"));
  x_->setTitleText(QStringLiteral("kol_act_adz / kol_adz_full (кластар да ўсіх чатырох бакоў)"));
  // A starting format only; draw sets the number of decimals again to suit the range shown.
  x_->setLabelFormat(QStringLiteral("%.3f"));
  y_ = new QValueAxis;
  y_->setObjectName(QStringLiteral("AttemptsAxis"));
  y_->setTitleText(QStringLiteral("спроб"));
  y_->setLabelFormat(QStringLiteral("%d"));
  chart()->addAxis(x_, Qt::AlignBottom);
  chart()->addAxis(y_, Qt::AlignLeft);
}

void ThresholdChart::draw(const ChartInput& input) {
  chart()->removeAllSeries();
  const std::vector<double>& c = input.results.threshold.concentrations;
  const SampleSummary& t = input.results.threshold.concentration;
  const Histogram h = histogram_of(c);
  // Without a concentration there is nothing to count: no axes that would
  // count "0 0 0 0 1" attempts.
  x_->setVisible(!h.empty());
  y_->setVisible(!h.empty());
  // The old series are already gone, so an empty histogram leaves a blank chart rather than the
  // bars of the previous run.
  if (h.empty()) return;

  // The histogram is one staircase line with two points per bin, raised from zero and brought back
  // to it. With low 0.58, width 0.01 and counts 2 and 5 it goes (0.58, 0), (0.58, 2), (0.59, 2),
  // (0.59, 5), (0.60, 5) and then down to 0 at h.high().
  auto* outline = new QLineSeries;
  outline->append(h.low, 0);
  for (std::size_t b = 0; b < h.counts.size(); ++b) {
    outline->append(h.low + double(b) * h.width, double(h.counts[b]));
    outline->append(h.low + double(b + 1) * h.width, double(h.counts[b]));
  }
  outline->append(h.high(), 0);
  QAreaSeries* bars = band(outline, nullptr);
  bars->setName(QStringLiteral("спробы (%1)").arg(c.size()));
  bars->setBrush(kBarColour);
  bars->setPen(QPen(kBarColour.darker(), 1));

  std::vector<QAbstractSeries*> series{bars};
  if (t.mean) {
    // The mean and its band reach half an attempt above the tallest bar, 7.5 for a bar of 7, so
    // they stay visible over it.
    const double top = double(h.most()) + 0.5;
    if (t.se) {
      auto* se_top = new QLineSeries;
      se_top->append(*t.mean - *t.se, top);
      se_top->append(*t.mean + *t.se, top);
      auto* se_bottom = new QLineSeries;
      se_bottom->append(*t.mean - *t.se, 0);
      se_bottom->append(*t.mean + *t.se, 0);
      QAreaSeries* se_band = band(se_top, se_bottom);
      se_band->setName(QStringLiteral("± стандартная хібнасць"));
      se_band->setBrush(QColor(200, 0, 0, 50));
      se_band->setPen(Qt::NoPen);
      series.push_back(se_band);
    }
    auto* mean = new QLineSeries;
    mean->append(*t.mean, 0);
    mean->append(*t.mean, top);
    mean->setName(QStringLiteral("сярэдняе %1").arg(qs(value_with_error(t.mean, t.se))));
    mean->setPen(QPen(kFitColour, 2));
    series.push_back(mean);
  }
  add_series(chart(), series, {x_, y_});
  const double margin = (h.high() - h.low) * 0.1;
  x_->setRange(h.low - margin, h.high() + margin);
  // Enough decimals that the ticks differ.
  const int decimals = std::max(
      3, 1 + static_cast<int>(std::ceil(-std::log10((h.high() - h.low + 2 * margin) / 4))));
  // Dividing by 4 gives the tick spacing of the axis's default five ticks. A histogram 0.02 wide
  // has margins of 0.002, so the ticks are 0.006 apart and get four decimals; one 0.1 wide has
  // them 0.03 apart and keeps three.
  x_->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
  // Whole numbers of attempts on the count axis.
  const int most = static_cast<int>(h.most()) + 1;
  // Rounding up gives at most five intervals. With a tallest bar of 13, most is 14 and step 3, the
  // axis ends at 15 and has six ticks, 0 to 15. The range and the tick count must use the same
  // quotient, or ticks would fall between whole numbers while the "%d" labels hide it.
  const int step = (most + 4) / 5;
  y_->setRange(0, step * ((most + step - 1) / step));
  y_->setTickCount((most + step - 1) / step + 1);
}

// ---- Saving ----

QStringList save_chart(QChartView& view, const QString& stem) {
  // Collects only the files that were really written; if one format fails the other is still
  // tried, and the caller sees which is absent.
  QStringList written;
  // The scene drawn larger, not laid out again: the picture is the one on
  // the screen, with every line and letter sharp.
  const qreal scale = std::max<qreal>(1.0, qreal(kPngWidth) / view.viewport()->width());
  const QRect source = view.viewport()->rect();
  // A viewport of 800 x 500 is scaled by 2 to 1600 x 1000; one wider than 1600 keeps its own size.
  QImage image(qCeil(source.width() * scale), qCeil(source.height() * scale),
               QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be filled before anything is painted over it.
  image.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    view.render(&painter, QRectF(image.rect()), source);
  }
  const QString png = stem + QStringLiteral(".png");
  if (image.save(png, "PNG")) written << png;

  const QString svg = stem + QStringLiteral(".svg");
  QSvgGenerator generator;
  generator.setFileName(svg);
  generator.setSize(view.size());
  // With the view box equal to the size, one unit of the drawing is one pixel of the view.
  generator.setViewBox(QRect(QPoint(0, 0), view.size()));
  // Fonts are sized in points: at the screen's resolution they come out at the
  // size the layout was made for, not at 72 dpi's smaller one.
  generator.setResolution(view.logicalDpiX());
  generator.setTitle(view.chart()->title());
  QPainter painter;
  // begin fails when the file cannot be opened for writing, and then the SVG is not listed.
  if (painter.begin(&generator)) {
    view.render(&painter);
    // Ending the painter completes the SVG document, so it comes before the file is reported as
    // written.
    painter.end();
    written << svg;
  }
  return written;
}
