/*
 * Draws the results of a parameter sweep as charts: a quantity against the swept value, and the
 * threshold against lattice size with a finite-size fit. Each draw starts by removing the old
 * series, gathers new ones in a Drawn together with the coordinates the axes must cover, then adds
 * them to the chart and sets the ranges last. The axes are made once in the constructors and
 * reused. Notes to the reader, such as values without a result, travel as empty transparent series
 * whose names appear in the legend.
 */
#include "ui/SweepCharts.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "results/SummaryText.h"
#include "ui/ChartParts.h"
#include "ui/ResultsTexts.h"

using namespace chart_parts;

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

QString quantity_name(SweepQuantity q) {
  switch (q) {
    case SweepQuantity::threshold:
      return QStringLiteral("Парог працякання");
    case SweepQuantity::d_s:
      return QStringLiteral("d_s");
    case SweepQuantity::d_w:
      return QStringLiteral("d_w");
  }
  return {};
}

// Used both as the stem given to SweepChart and as the start of the view's object name: d_s gives
// "sweep_d_s" and "sweep_d_s_ChartView".
QString quantity_stem(SweepQuantity q) {
  switch (q) {
    case SweepQuantity::threshold:
      return QStringLiteral("sweep_threshold");
    case SweepQuantity::d_s:
      return QStringLiteral("sweep_d_s");
    case SweepQuantity::d_w:
      return QStringLiteral("sweep_d_w");
  }
  return {};
}

// Made without a parent: the caller passes it to addAxis, which hands it to the chart.
QValueAxis* value_axis(const QString& object, const QString& title) {
  auto* axis = new QValueAxis;
  axis->setObjectName(object);
  axis->setTitleText(title);
  axis->setLabelFormat(QStringLiteral("%g"));
  return axis;
}

QScatterSeries* points(const QString& object, const QString& name, const QColor& colour,
                       bool filled) {
  auto* s = new QScatterSeries;
  s->setObjectName(object);
  s->setName(name);
  s->setMarkerSize(9);
  // An unfilled marker is white inside with a coloured outline, which tells single runs from
  // merged results of similar colour.
  s->setColor(filled ? colour : QColor(Qt::white));
  s->setBorderColor(colour);
  s->setPen(QPen(colour, 1.5));
  return s;
}

// The series of points with error bars, and what the axes must hold.
struct Drawn {
  // Split by whether the legend names them: draw adds both lists to the chart and then hides the
  // unlisted ones from the legend. xs and ys collect the coordinates from which the ranges are
  // worked out.
  std::vector<QAbstractSeries*> listed;
  std::vector<QAbstractSeries*> unlisted;
  std::vector<double> xs;
  std::vector<double> ys;
};

// `join`: the merged results joined by a line, in the order of x.
// Each error bar is a series of its own, and a chart slows with the square
// of its series: beyond this many the bars are left out, and the legend says so.
constexpr std::size_t kMostErrorBars = 200;

void draw_points(Drawn& out, const std::vector<SweepPoint>& pts, double cap, bool join) {
  // Merged points and single runs count together, and it is all or nothing: with 200 errors every
  // bar is drawn, with 201 none is.
  const bool bars = std::count_if(pts.begin(), pts.end(), [](const SweepPoint& p) {
                      return p.se.has_value();
                    }) <= static_cast<std::ptrdiff_t>(kMostErrorBars);
  auto* merged = points(QStringLiteral("merged_points"), QStringLiteral("зведзеныя вынікі"),
                        kMeanColour, true);
  auto* runs = points(QStringLiteral("run_points"),
                      QStringLiteral("асобныя разлікі (не зведзеныя)"), kRunColour, false);
  auto* line = new QLineSeries;
  line->setPen(QPen(kMeanColour, 1));
  std::vector<std::pair<double, double>> joined;
  for (const SweepPoint& p : pts) {
    (p.merged ? merged : runs)->append(p.x, p.y);
    if (p.merged) joined.emplace_back(p.x, p.y);
    out.xs.push_back(p.x);
    out.ys.push_back(p.y);
    if (p.se && bars) {
      out.unlisted.push_back(
          error_bar(p.x, p.y - *p.se, p.y + *p.se, cap, p.merged ? kMeanColour : kRunColour));
      // The ends of the bar count for the y range too: 0.59 ± 0.01 adds 0.58 and 0.60. When the
      // bars are left out the axis fits the points alone.
      out.ys.insert(out.ys.end(), {p.y - *p.se, p.y + *p.se});
    }
  }
  if (!bars) {
    // Has no points and a transparent pen; it exists only for its name in the legend.
    auto* note = new QLineSeries;
    note->setObjectName(QStringLiteral("no_error_bars"));
    note->setName(QStringLiteral("хібнасці не паказаны: больш за %1 кропак").arg(kMostErrorBars));
    note->setPen(QPen(Qt::transparent));
    out.listed.push_back(note);
  }
  // The points come in the order of the table, which need not be that of x; unsorted, the line
  // would run back and forth.
  std::sort(joined.begin(), joined.end());
  if (join) {
    for (const auto& [x, y] : joined) line->append(x, y);
    out.unlisted.push_back(line);
  } else {
    // A series that is not handed to the chart has no owner, so it is deleted here, as are the
    // empty point series below, which would otherwise leave a legend entry with nothing to show.
    delete line;
  }
  if (merged->count() > 0)
    out.listed.push_back(merged);
  else
    delete merged;
  if (runs->count() > 0)
    out.listed.push_back(runs);
  else
    delete runs;
}

// The cap of an error bar: a small part of the x axis.
double cap_width(const SweepInput& input) {
  std::vector<double> xs;
  // Values that are not numbers are passed over. The cap is 2 % of the padded range: 0.5 to 0.7
  // gives 0.004.
  for (const auto& v : input.axis.values)
    if (v) xs.push_back(*v);
  const AxisRange r = padded_range(xs);
  return (r.high - r.low) * 0.02;
}

}  // namespace

SweepQuantityChart::SweepQuantityChart(SweepQuantity quantity, QWidget* parent)
    : SweepChart(new QChartView(new QChart, parent), quantity_stem(quantity)), quantity_(quantity) {
  view()->setObjectName(quantity_stem(quantity) + QStringLiteral("_ChartView"));
  view()->setRenderHint(QPainter::Antialiasing);
  view()->setMinimumSize(420, 300);
  chart()->legend()->setAlignment(Qt::AlignBottom);
  x_ = value_axis(QStringLiteral("SweepAxis"), QString());
  y_ = value_axis(QStringLiteral("QuantityAxis"), quantity_name(quantity));
  chart()->addAxis(x_, Qt::AlignBottom);
  chart()->addAxis(y_, Qt::AlignLeft);
}

void SweepQuantityChart::draw(const SweepInput& input) {
  // Deletes the series of the previous draw but leaves the axes, which x_ and y_ still point to.
  chart()->removeAllSeries();
  const QString edit = QString::fromStdString(input.axis.edit);
  chart()->setTitle(
      QStringLiteral("%1 супраць %2 (± стандартная хібнасць)").arg(quantity_name(quantity_), edit));
  x_->setTitleText(edit);
  Drawn d;
  draw_points(d, sweep_points(input.table, input.axis, quantity_), cap_width(input), true);
  // The values that have nothing to draw, named so that none drops out unseen.
  QStringList missing;
  // Each such row becomes "edit = value (status)" in one legend entry, the value being the text
  // from the swept column.
  for (const std::size_t i : rows_without_result(input.table, quantity_)) {
    const SweepTableRow& row = input.table.rows[i];
    missing << QStringLiteral("%1 = %2 (%3)")
                   .arg(edit, QString::fromStdString(row.edits[input.axis.column]),
                        sweep_row_status_text(row.status));
  }
  if (!missing.isEmpty()) {
    auto* none = new QLineSeries;
    none->setObjectName(QStringLiteral("missing_values"));
    none->setName(QStringLiteral("не паказаны: %1").arg(missing.join(QStringLiteral(", "))));
    none->setPen(QPen(Qt::transparent));
    d.listed.push_back(none);
  }
  add_series(chart(), d.unlisted, {x_, y_});
  add_series(chart(), d.listed, {x_, y_});
  // A series has a legend marker only once it is in the chart, so the hiding follows the adding.
  for (QAbstractSeries* s : d.unlisted) hide_from_legend(chart(), s);
  const AxisRange xr = padded_range(d.xs);
  x_->setRange(xr.low, xr.high);
  // Widens the range just set to round tick values, so it has to come after setRange.
  x_->applyNiceNumbers();
  const AxisRange yr = padded_range(d.ys);
  y_->setRange(yr.low, yr.high);
  y_->applyNiceNumbers();
}

FiniteSizeChart::FiniteSizeChart(QWidget* parent)
    : SweepChart(new QChartView(new QChart, parent), QStringLiteral("sweep_fss")) {
  view()->setObjectName(QStringLiteral("FssChartView"));
  view()->setRenderHint(QPainter::Antialiasing);
  view()->setMinimumSize(420, 300);
  chart()->legend()->setAlignment(Qt::AlignBottom);
  x_ = value_axis(QStringLiteral("InverseSideAxis"),
                  QStringLiteral("L^(-1/ν), ν = %1").arg(kPercolationNu, 0, 'g', 4));
  x_->setLabelFormat(QStringLiteral("%.3f"));
  y_ = value_axis(QStringLiteral("SpanningAxis"),
                  QStringLiteral("сярэдняя канцэнтрацыя працякання"));
  y_->setLabelFormat(QStringLiteral("%.4f"));
  chart()->addAxis(x_, Qt::AlignBottom);
  chart()->addAxis(y_, Qt::AlignLeft);
}

void FiniteSizeChart::draw(const SweepInput& input) {
  chart()->removeAllSeries();
  // Cleared first, so that a failed fit does not leave the results of an earlier draw behind.
  fit_.reset();
  plain_.reset();
  const std::vector<SizePoint> sizes = size_points(input.table, input.axis);
  QString why;
  try {
    // As `percsim-batch fss` fits by default: the correction term from four
    // sides on, the plain form beside it.
    fit_ = fit_finite_size(sizes, kPercolationNu);
    if (sizes.size() >= kCorrectedFitSides) {
      // plain_ is set only when a corrected fit is tried, so further down it also tells which of
      // the two forms fit_ holds.
      plain_ = fit_;
      fit_ = fit_finite_size(sizes, kPercolationNu, FssCorrection::two_over_nu);
    }
  } catch (const FssImpossible& e) {
    // A failure of the second fit lands here as well and discards the plain result of the first:
    // the chart then shows no fit at all rather than half of one.
    fit_.reset();
    plain_.reset();
    why = no_fit_text(e.reason());
  } catch (const std::exception& e) {
    fit_.reset();
    plain_.reset();
    why = QStringLiteral("памылка падгонкі: %1").arg(qs(e.what()));
  }
  chart()->setTitle(!fit_ ? QStringLiteral("Канечны памер сеткі: падгонка немагчымая (%1)").arg(why)
                    : plain_
                        ? QStringLiteral("Канечны памер сеткі: p(L) = p∞ + b·L^(-1/ν) + c·L^(-2/ν)")
                        : QStringLiteral("Канечны памер сеткі: p(L) = p∞ + b·L^(-1/ν)"));

  // The points at x = L^(-1/nu), drawn as in the other charts; a side of 0
  // or below has no such x and is not drawn (the title says why no fit).
  std::vector<SweepPoint> pts;
  for (SweepPoint p : sweep_points(input.table, input.axis, SweepQuantity::threshold)) {
    // Changes the loop's own copy. With ν = 4/3 a side of 16 comes to x = 0.125 and a side of 81
    // to 0.037, so larger lattices lie further left; a side of 0 gives infinity and is dropped.
    p.x = std::pow(p.x, -1 / kPercolationNu);
    if (std::isfinite(p.x)) pts.push_back(p);
  }
  std::vector<double> xs{0};
  for (const SweepPoint& p : pts) xs.push_back(p.x);
  // The range begins at 0, the infinite lattice, because p∞ is read off there; only the upper end
  // is padded.
  const AxisRange xr{0, padded_range(xs).high};
  Drawn d;
  // Not joined by a line, as the fitted curve is drawn through these points instead.
  draw_points(d, pts, (xr.high - xr.low) * 0.02, false);
  d.xs.push_back(0);
  // Keeps the dashed reference line inside the y range even when all the results lie far from it.
  d.ys.push_back(kSquareLatticeThreshold);

  auto* reference = new QLineSeries;
  reference->setObjectName(QStringLiteral("square_lattice_threshold"));
  reference->setName(QStringLiteral("p_c = %1").arg(kSquareLatticeThreshold, 0, 'g', 6));
  reference->setPen(QPen(kRunColour, 1, Qt::DashLine));
  reference->append(xr.low, kSquareLatticeThreshold);
  reference->append(xr.high, kSquareLatticeThreshold);
  d.listed.push_back(reference);
  // Empty when the fit has no χ² per degree of freedom to give, so the legend entry simply ends
  // earlier.
  const auto quality_of = [](const FssFit& f) {
    return f.chi2_per_dof ? QStringLiteral(", χ²/ст. св. %1").arg(*f.chi2_per_dof, 0, 'g', 2)
                          : QString();
  };
  if (plain_) {
    auto* line = new QLineSeries;
    line->setObjectName(QStringLiteral("fss_plain_line"));
    line->setName(
        QStringLiteral("без папраўкі: p∞ = %1%2")
            .arg(qs(value_with_error(plain_->p_inf, plain_->p_inf_se)), quality_of(*plain_)));
    line->setPen(QPen(kFitColour, 1, Qt::DashLine));
    // Linear in x, so its two ends are enough: with p∞ = 0.593 and b = 0.2 the line passes 0.618
    // at x = 0.125.
    for (const double x : {xr.low, xr.high}) line->append(x, plain_->p_inf + plain_->b * x);
    d.listed.push_back(line);
    d.ys.push_back(plain_->p_inf);
  }
  if (fit_) {
    auto* line = new QLineSeries;
    line->setObjectName(QStringLiteral("fss_line"));
    line->setName(plain_ ? QStringLiteral("падгонка з папраўкай (%1 памеры)").arg(sizes.size())
                         : QStringLiteral("падгонка (%1 памеры)").arg(sizes.size()));
    line->setPen(QPen(kFitColour, 2));
    // A curve in x = L^(-1/nu) when the fit has a correction, a line without.
    constexpr int kCurvePoints = 64;
    for (int i = 0; i <= kCurvePoints; ++i) {
      const double x = xr.low + (xr.high - xr.low) * i / kCurvePoints;
      // fitted_threshold takes a side, so x is turned back into L = x^(-ν): for ν = 4/3, 0.125
      // becomes 16. At x = 0 the side would be infinite, and p∞ itself is the value there.
      line->append(x, x > 0 ? fitted_threshold(*fit_, std::pow(x, -kPercolationNu)) : fit_->p_inf);
    }
    d.listed.push_back(line);
    QString value = qs(value_with_error(fit_->p_inf, fit_->p_inf_se));
    // With both fits at hand, the distance between their p∞ is given as the systematic error:
    // 0.5927 against 0.5941 reads ± 0.0014, beside the statistical error of the corrected fit.
    if (plain_)
      value += QStringLiteral(" (стат.) ± %1 (сіст.)")
                   .arg(std::fabs(fit_->p_inf - plain_->p_inf), 0, 'g', 2);
    auto* p_inf =
        points(QStringLiteral("p_inf"), QStringLiteral("p∞ = %1%2").arg(value, quality_of(*fit_)),
               kFitColour, true);
    p_inf->append(0, fit_->p_inf);
    d.listed.push_back(p_inf);
    d.unlisted.push_back(error_bar(0, fit_->p_inf - fit_->p_inf_se, fit_->p_inf + fit_->p_inf_se,
                                   (xr.high - xr.low) * 0.02, kFitColour));
    // Makes room for the whole error bar at x = 0, whose ends may lie outside all the measured
    // points.
    d.ys.insert(d.ys.end(), {fit_->p_inf - fit_->p_inf_se, fit_->p_inf + fit_->p_inf_se});
  }
  add_series(chart(), d.unlisted, {x_, y_});
  add_series(chart(), d.listed, {x_, y_});
  for (QAbstractSeries* s : d.unlisted) hide_from_legend(chart(), s);
  // Starts 3 % left of 0 so that the p∞ marker and its bar are not cut by the edge: 0 to 0.2
  // becomes -0.006 to 0.2. Rounding to nice numbers is left to the y axis, as here it would move
  // this margin.
  x_->setRange(xr.low - (xr.high - xr.low) * 0.03, xr.high);
  const AxisRange yr = padded_range(d.ys);
  y_->setRange(yr.low, yr.high);
  y_->applyNiceNumbers();
}
