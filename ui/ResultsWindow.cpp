#include "ui/ResultsWindow.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "results/PowerFit.h"
#include "results/RunDirectory.h"
#include "results/SummaryText.h"
#include "shell/RunRecorder.h"
#include "ui/FitRangeChartView.h"

namespace {

const QColor kMeanColour(0, 0, 128);
const QColor kBandColour(0, 0, 160, 110);
const QColor kFitColour(200, 0, 0);
const QColor kBarColour(0, 128, 128, 140);

// Steps shown on a chart: every step up to 100, then about 400 more spaced
// evenly in log k, so that a walk of 65535 steps draws as fast as one of 100.
std::vector<std::size_t> shown_steps(std::size_t steps) {
  std::vector<std::size_t> ks;
  for (std::size_t k = 1; k <= std::min<std::size_t>(steps, 100); ++k) ks.push_back(k);
  if (steps <= 100) return ks;
  const double from = std::log(100.0);
  const double to = std::log(static_cast<double>(steps));
  for (int n = 1; n <= 400; ++n) {
    const auto k = static_cast<std::size_t>(std::lround(std::exp(from + (to - from) * n / 400)));
    if (k > ks.back()) ks.push_back(std::min(k, steps));
  }
  return ks;
}

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

QLogValueAxis* log_axis(const QString& title) {
  auto* axis = new QLogValueAxis;
  axis->setBase(10);
  axis->setLabelFormat(QStringLiteral("%g"));
  axis->setMinorTickCount(-1);
  axis->setTitleText(title);
  return axis;
}

// Powers of ten around [low, high], so that a log axis shows whole decades.
std::pair<double, double> decades(double low, double high) {
  if (!(low > 0)) low = 1;
  if (!(high > low)) high = low * 10;
  return {std::pow(10.0, std::floor(std::log10(low))), std::pow(10.0, std::ceil(std::log10(high)))};
}

void save_png_and_svg(QChartView* view, const QString& stem, QStringList& written) {
  const QString png = stem + QStringLiteral(".png");
  if (view->grab().save(png, "PNG")) written << png;
  const QString svg = stem + QStringLiteral(".svg");
  QSvgGenerator generator;
  generator.setFileName(svg);
  generator.setSize(view->size());
  generator.setViewBox(QRect(QPoint(0, 0), view->size()));
  generator.setTitle(view->chart()->title());
  QPainter painter;
  if (painter.begin(&generator)) {
    view->render(&painter);
    painter.end();
    written << svg;
  }
}

}  // namespace

ResultsWindow::ResultsWindow(RunRecorder& recorder, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder) {
  setObjectName(QStringLiteral("ResultsWindow"));
  setWindowTitle(QStringLiteral("Вынікі разліку"));
  build();
  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { poll(); });
  timer_->start();
  show_live();
}

void ResultsWindow::build() {
  resize(1060, 820);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  source_ = new QLabel(this);
  source_->setObjectName(QStringLiteral("ResultsSource"));
  top->addWidget(source_, 1);
  auto* live = new QPushButton(QStringLiteral("Бягучы разлік"), this);
  live->setObjectName(QStringLiteral("ResultsLiveButton"));
  auto* open = new QPushButton(QStringLiteral("Адкрыць каталог разліку…"), this);
  open->setObjectName(QStringLiteral("ResultsOpenButton"));
  auto* save = new QPushButton(QStringLiteral("Захаваць графікі (PNG і SVG)…"), this);
  save->setObjectName(QStringLiteral("ResultsSaveButton"));
  for (QPushButton* b : {live, open, save}) {
    b->setAutoDefault(false);
    top->addWidget(b);
  }
  layout->addLayout(top);
  connect(live, &QPushButton::clicked, this, [this] { show_live(); });
  connect(open, &QPushButton::clicked, this, [this] {
    const QString dir = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Каталог разліку (з файлам Sdim_clusters.csv)"));
    if (!dir.isEmpty()) load_directory(dir);
  });
  connect(save, &QPushButton::clicked, this, [this] {
    const QString dir =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Куды захаваць графікі"));
    if (dir.isEmpty()) return;
    const QStringList written = save_charts(dir);
    status_->setText(QStringLiteral("Захавана файлаў: %1 у %2").arg(written.size()).arg(dir));
  });

  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("Падгонка па крокам k ад"), this));
  fit_from_ = new QSpinBox(this);
  fit_from_->setObjectName(QStringLiteral("FitFromEdit"));
  range->addWidget(fit_from_);
  range->addWidget(new QLabel(QStringLiteral("да"), this));
  fit_to_ = new QSpinBox(this);
  fit_to_->setObjectName(QStringLiteral("FitToEdit"));
  range->addWidget(fit_to_);
  for (QSpinBox* box : {fit_from_, fit_to_}) {
    box->setRange(1, 65535);
    box->setKeyboardTracking(false);
    connect(box, &QSpinBox::valueChanged, this, [this] { range_fields_changed(); });
  }
  auto* by_default = new QPushButton(QStringLiteral("Апошняе дзесяцігоддзе"), this);
  by_default->setObjectName(QStringLiteral("FitDefaultButton"));
  by_default->setAutoDefault(false);
  range->addWidget(by_default);
  connect(by_default, &QPushButton::clicked, this, [this] {
    if (live_) recorder_.set_fit_range(std::nullopt);
    set_fit_range(default_fit_range(walks_.steps));
  });
  range->addWidget(new QLabel(QStringLiteral("(або працягніце мышшу па графіку S ці R²)"), this),
                   1);
  layout->addLayout(range);

  exponents_ = new QLabel(this);
  exponents_->setObjectName(QStringLiteral("ExponentsLabel"));
  threshold_ = new QLabel(this);
  threshold_->setObjectName(QStringLiteral("ThresholdLabel"));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("ResultsStatus"));
  QFont bold = exponents_->font();
  bold.setBold(true);
  exponents_->setFont(bold);
  threshold_->setFont(bold);
  for (QLabel* l : {exponents_, threshold_, status_}) {
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(l);
  }

  const auto walk_chart = [this](const QString& title, const QString& y_title, QChart*& chart,
                                 QLogValueAxis*& x, QLogValueAxis*& y) {
    chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    x = log_axis(QStringLiteral("k (крокі)"));
    y = log_axis(y_title);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    auto* view = new FitRangeChartView(chart, this);
    view->setMinimumSize(420, 330);
    view->on_range_dragged = [this](double a, double b) {
      const auto step = [this](double v) {
        return static_cast<std::size_t>(std::clamp(
            std::lround(v), 1L, static_cast<long>(std::max<std::size_t>(walks_.steps, 2))));
      };
      const std::size_t from = std::min(step(a), step(b));
      const std::size_t to = std::max(step(a), step(b));
      if (from < to) {
        if (live_) recorder_.set_fit_range(FitRange{from, to});
        set_fit_range({from, to});
      }
    };
    return view;
  };
  auto* charts = new QHBoxLayout;
  S_view_ = walk_chart(QStringLiteral("S(k): розных ячэек наведана за k крокаў"),
                       QStringLiteral("S"), S_chart_, S_x_, S_y_);
  S_view_->setObjectName(QStringLiteral("S_ChartView"));
  R2_view_ = walk_chart(QStringLiteral("R²(k): квадрат адлегласці ад пачатку"),
                        QStringLiteral("R²"), R2_chart_, R2_x_, R2_y_);
  R2_view_->setObjectName(QStringLiteral("R2_ChartView"));
  charts->addWidget(S_view_);
  charts->addWidget(R2_view_);
  layout->addLayout(charts, 3);

  histogram_ = new QChart;
  histogram_->setTitle(
      QStringLiteral("Канцэнтрацыі, пры якіх спробы працяклі (найбольшы кластар дакрануўся да "
                     "ўсіх чатырох бакоў)"));
  histogram_->legend()->setAlignment(Qt::AlignRight);
  c_x_ = new QValueAxis;
  c_x_->setTitleText(QStringLiteral("kol_act_adz / kol_adz_full"));
  c_x_->setLabelFormat(QStringLiteral("%.3f"));
  c_y_ = new QValueAxis;
  c_y_->setTitleText(QStringLiteral("спроб"));
  c_y_->setLabelFormat(QStringLiteral("%d"));
  histogram_->addAxis(c_x_, Qt::AlignBottom);
  histogram_->addAxis(c_y_, Qt::AlignLeft);
  histogram_view_ = new QChartView(histogram_, this);
  histogram_view_->setObjectName(QStringLiteral("ThresholdChartView"));
  histogram_view_->setRenderHint(QPainter::Antialiasing);
  histogram_view_->setMinimumHeight(230);
  layout->addWidget(histogram_view_, 2);
}

void ResultsWindow::show_live() {
  live_ = true;
  seen_version_ = ~std::uint64_t{0};
  status_->clear();
  take_live();
}

void ResultsWindow::poll() {
  if (live_ && recorder_.version() != seen_version_) take_live();
}

void ResultsWindow::take_live() {
  seen_version_ = recorder_.version();
  LiveResults live = recorder_.live();
  walks_ = std::move(live.walks);
  concentrations_ = std::move(live.spanning_concentrations);
  range_ = live.fit_range;
  source_->setText(live.running ? QStringLiteral("Бягучы разлік (ідзе)")
                   : live.walks.steps > 0 || !live.walks.clusters.empty()
                       ? QStringLiteral("Апошні разлік гэтага акна")
                       : QStringLiteral("Гэта акно яшчэ не рабіла разліку"));
  show_range_in_fields();
  recompute();
}

bool ResultsWindow::load_directory(const QString& dir) {
  try {
    RunFiles files = read_run_directory(dir.toStdString());
    live_ = false;
    walks_ = std::move(files.walks);
    concentrations_.clear();
    range_ = default_fit_range(walks_.steps);
    if (files.summary) {
      concentrations_ = files.summary->threshold.concentrations;
      range_ = files.summary->exponents.range;
    }
    source_->setText(QStringLiteral("Каталог: %1").arg(QDir::toNativeSeparators(dir)));
    status_->setText(files.summary ? QString()
                                   : QStringLiteral("У каталогу няма summary.json: без "
                                                    "канцэнтрацый працякання."));
    show_range_in_fields();
    recompute();
    return true;
  } catch (const std::exception& e) {
    status_->setText(QStringLiteral("Не атрымалася прачытаць %1: %2").arg(dir, qs(e.what())));
    return false;
  }
}

void ResultsWindow::set_fit_range(FitRange range) {
  range_ = range;
  show_range_in_fields();
  recompute();
}

void ResultsWindow::show_range_in_fields() {
  filling_fields_ = true;
  fit_from_->setValue(static_cast<int>(std::clamp<std::size_t>(range_.from, 1, 65535)));
  fit_to_->setValue(static_cast<int>(std::clamp<std::size_t>(range_.to, 1, 65535)));
  filling_fields_ = false;
}

void ResultsWindow::range_fields_changed() {
  if (filling_fields_) return;
  const FitRange r{static_cast<std::size_t>(fit_from_->value()),
                   static_cast<std::size_t>(fit_to_->value())};
  if (r.from >= r.to) {
    status_->setText(QStringLiteral("Дыяпазон падгонкі патрабуе k ад < k да."));
    return;
  }
  status_->clear();
  if (live_) recorder_.set_fit_range(r);
  range_ = r;
  recompute();
}

void ResultsWindow::recompute() {
  results_ = analyse_run(walks_, concentrations_, range_);
  const Exponents& e = results_.exponents;
  QString errors;
  if (e.d_s_se || e.d_w_se)
    errors =
        QStringLiteral("хібнасці: jackknife па %1 %2")
            .arg(e.se_from == ErrorSource::clusters ? walks_.clusters.size()
                                                    : walks_.clusters.front().statistics.size())
            .arg(e.se_from == ErrorSource::clusters
                     ? QStringLiteral("кластарах")
                     : QStringLiteral("статыстыках аднаго кластара"));
  else
    errors = QStringLiteral("без хібнасцей: патрэбна хаця б два кластары ці статыстыкі");
  exponents_->setText(
      QStringLiteral("d_s = %1    d_w = %2    (k = %3..%4; кластараў %5, блуканняў %6; %7)")
          .arg(qs(value_with_error(e.d_s, e.d_s_se)), qs(value_with_error(e.d_w, e.d_w_se)))
          .arg(range_.from)
          .arg(range_.to)
          .arg(walks_.clusters.size())
          .arg(walks_.walks())
          .arg(errors));
  const SampleSummary& t = results_.threshold.concentration;
  threshold_->setText(
      t.n == 0 ? QStringLiteral("Парог працякання: ніводная спроба не працякла")
               : QStringLiteral("Парог працякання: %1    (спроб %2%3; спробы вышэй за Xc + dXc "
                                "абрываюцца, таму сярэдняе зрушана ўніз)")
                     .arg(qs(value_with_error(t.mean, t.se)))
                     .arg(t.n)
                     .arg(t.sd ? QStringLiteral(", sd %1").arg(*t.sd, 0, 'g', 3) : QString()));
  draw_walk_chart(S_chart_, S_x_, S_y_, false);
  draw_walk_chart(R2_chart_, R2_x_, R2_y_, true);
  draw_histogram();
}

void ResultsWindow::draw_walk_chart(QChart* chart, QLogValueAxis* x, QLogValueAxis* y, bool R2) {
  chart->removeAllSeries();
  const std::vector<StepRow>& rows = results_.steps.rows;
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
  for (const std::size_t k : shown_steps(rows.size())) {
    const StepRow& r = rows[k - 1];
    const auto m = mean_of(r);
    if (!m || !(*m > 0)) continue;
    mean->append(double(k), *m);
    const double se = se_of(r).value_or(0);
    upper->append(double(k), *m + se);
    lower->append(double(k), std::max(*m - se, *m * 0.5));
    widest = std::max(widest, se / *m);
    low = low > 0 ? std::min(low, *m) : *m;
    high = std::max(high, *m + se);
  }
  auto* band = new QAreaSeries(upper, lower);
  upper->setParent(band);
  lower->setParent(band);
  // On log axes an error of a few per cent is a hair's breadth: say how wide.
  band->setName(QStringLiteral("± хібнасць (да %1 %)").arg(100 * widest, 0, 'g', 2));
  band->setBrush(kBandColour);
  band->setPen(Qt::NoPen);

  std::vector<double> y_values(rows.size(), 0.0);
  for (std::size_t s = 0; s < rows.size(); ++s) y_values[s] = mean_of(rows[s]).value_or(0);
  auto* fitted = new QLineSeries;
  const Exponents& e = results_.exponents;
  const auto fit = fit_log_log(y_values, range_);
  if (fit) {
    const FitRange r = clamp_fit_range(range_, rows.size());
    for (const double k : {double(r.from), std::sqrt(double(r.from) * double(r.to)), double(r.to)})
      fitted->append(k, std::exp(fit->intercept) * std::pow(k, fit->slope));
    const auto slope = R2 ? e.slope_R2 : e.slope_S;
    const auto slope_se = R2 ? e.slope_R2_se : e.slope_S_se;
    fitted->setName(QStringLiteral("k^%1").arg(qs(value_with_error(slope, slope_se))));
  } else {
    fitted->setName(QStringLiteral("падгонка: мала крокаў"));
  }
  fitted->setPen(QPen(kFitColour, 2, Qt::DashLine));

  for (QAbstractSeries* series : std::initializer_list<QAbstractSeries*>{band, mean, fitted}) {
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
  }
  const auto [x_low, x_high] = decades(1, std::max<double>(2, double(rows.size())));
  x->setRange(x_low, x_high);
  const auto [y_low, y_high] = decades(low, high);
  y->setRange(y_low, y_high);
}

void ResultsWindow::draw_histogram() {
  histogram_->removeAllSeries();
  const std::vector<double>& c = results_.threshold.concentrations;
  const SampleSummary& t = results_.threshold.concentration;
  if (c.empty()) {
    c_x_->setRange(0, 1);
    c_y_->setRange(0, 1);
    return;
  }
  double low = *std::min_element(c.begin(), c.end());
  double high = *std::max_element(c.begin(), c.end());
  if (high - low < 1e-3) {
    low -= 5e-4;
    high += 5e-4;
  }
  const int bins = std::clamp(static_cast<int>(std::ceil(std::sqrt(double(c.size())))) + 2, 5, 40);
  const double width = (high - low) / bins;
  std::vector<int> counts(static_cast<std::size_t>(bins), 0);
  for (const double v : c)
    ++counts[static_cast<std::size_t>(
        std::clamp(static_cast<int>((v - low) / width), 0, bins - 1))];
  const int most = *std::max_element(counts.begin(), counts.end());

  auto* outline = new QLineSeries;
  outline->append(low, 0);
  for (int b = 0; b < bins; ++b) {
    outline->append(low + b * width, counts[b]);
    outline->append(low + (b + 1) * width, counts[b]);
  }
  outline->append(high, 0);
  auto* bars = new QAreaSeries(outline);
  outline->setParent(bars);
  bars->setName(QStringLiteral("спробы (%1)").arg(c.size()));
  bars->setBrush(kBarColour);
  bars->setPen(QPen(kBarColour.darker(), 1));

  std::vector<QAbstractSeries*> series{bars};
  if (t.mean) {
    const double top = most + 0.5;
    if (t.se) {
      auto* se_top = new QLineSeries;
      se_top->append(*t.mean - *t.se, top);
      se_top->append(*t.mean + *t.se, top);
      auto* se_bottom = new QLineSeries;
      se_bottom->append(*t.mean - *t.se, 0);
      se_bottom->append(*t.mean + *t.se, 0);
      auto* se_band = new QAreaSeries(se_top, se_bottom);
      se_top->setParent(se_band);
      se_bottom->setParent(se_band);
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
  for (QAbstractSeries* s : series) {
    histogram_->addSeries(s);
    s->attachAxis(c_x_);
    s->attachAxis(c_y_);
  }
  const double margin = (high - low) * 0.1;
  c_x_->setRange(low - margin, high + margin);
  // Enough decimals that the ticks differ.
  const int decimals =
      std::max(3, 1 + static_cast<int>(std::ceil(-std::log10((high - low + 2 * margin) / 4))));
  c_x_->setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
  // Whole numbers of attempts on the count axis.
  const int top = most + 1;
  const int step = (top + 4) / 5;
  c_y_->setRange(0, step * ((top + step - 1) / step));
  c_y_->setTickCount((top + step - 1) / step + 1);
}

QStringList ResultsWindow::save_charts(const QString& dir) {
  QStringList written;
  const QDir d(dir);
  save_png_and_svg(S_view_, d.filePath(QStringLiteral("results_S")), written);
  save_png_and_svg(R2_view_, d.filePath(QStringLiteral("results_R2")), written);
  save_png_and_svg(histogram_view_, d.filePath(QStringLiteral("results_threshold")), written);
  return written;
}

QString ResultsWindow::exponents_text() const {
  return exponents_->text();
}

QString ResultsWindow::threshold_text() const {
  return threshold_->text();
}

QString ResultsWindow::status_text() const {
  return status_->text();
}
