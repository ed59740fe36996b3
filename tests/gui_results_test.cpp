// The results window on Qt's offscreen platform: following the main window's
// run and showing it after, an earlier run directory, the fit range, saving
// the charts, and Esc.

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRubberBand>
#include <QScatterSeries>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <sys/stat.h>

#include "GuiDriver.h"
#include "base/RandomId.h"
#include "base/ReadFile.h"
#include "results/ClustersFile.h"
#include "results/CompletionRecord.h"
#include "results/CsvText.h"
#include "results/ShortestText.h"
#include "results/StatsFile.h"
#include "results/SummaryFile.h"
#include "results/SummaryText.h"
#include "shell/RunRecorder.h"
#include "shell/Unit1.h"
#include "ui/MainWindow.h"
#include "ui/ResultsTexts.h"
#include "ui/ResultsWindow.h"
#include "ui/SweepCharts.h"

namespace {

// A run directory of two clusters whose walks follow exact power laws,
// S ~ k^0.65 and R2 ~ k, with four spanning concentrations and the fit range
// 20..100.
// `failure`: the reason of a failed run; none for a finished one. `lattices`:
// the source lattice of every concentration, when they share some.
void write_power_law_run(const std::filesystem::path& run,
                         std::vector<double> concentrations = {0.59, 0.6, 0.61, 0.6},
                         const std::string& failure = {}, std::vector<std::size_t> lattices = {}) {
  ClusterWalkStats walks;
  walks.steps = 100;
  for (const double scale : {1.0, 1.5}) {
    StatisticMeans m{50, std::vector<double>(100), std::vector<double>(100)};
    for (std::size_t k = 1; k <= 100; ++k) {
      m.S_mean[k - 1] = scale * std::pow(double(k), 0.65);
      m.R2_mean[k - 1] = double(k) / scale;
    }
    walks.clusters.push_back({{m}});
  }
  RunSummary summary;
  summary.cluster_digests = write_clusters_csv(run / kClustersFileName, walks);
  summary.threshold = lattices.empty()
                          ? estimate_threshold(std::move(concentrations))
                          : estimate_threshold(std::move(concentrations), std::move(lattices));
  summary.exponents.range = {20, 100};
  summary.seed = 77;
  summary.clock = kClockStanding;
  if (!failure.empty()) {
    summary.outcome = kOutcomeFailed;
    summary.failure = failure;
  }
  summary.values = {{"L", std::int64_t{100}},
                    {"MaxN_UsbS", std::int64_t{1}},
                    {"NaxN_Uzb", std::int64_t{50}},
                    {"MaxN_kroku", std::int64_t{100}}};
  summary.counts.counted_clusters = 2;
  summary.counts.accepted_clusters = 2;
  summary.counts.attempts = std::max<std::uint64_t>(2, summary.threshold.concentrations.size());
  summary.counts.walks = 100;
  summary.counts.steps = 100 * 100;
  summary.run_id = random_hex_id();
  write_completion_record(run, summary, {kClustersFileName});
}

// A run directory of one cluster whose walks of 10^6 steps, recorded on their
// step grid, follow S ~ k^0.65 and R2 ~ k, fitted over the last decade.
void write_long_walk_run(const std::filesystem::path& run) {
  constexpr std::size_t kSteps = 1'000'000;
  ClusterWalkStats walks;
  walks.grid = StepGrid::for_walk(kSteps);
  walks.steps = walks.grid.size();
  StatisticMeans m{10, std::vector<double>(walks.steps), std::vector<double>(walks.steps)};
  for (std::size_t s = 0; s < walks.steps; ++s) {
    m.S_mean[s] = std::pow(double(walks.grid.k(s)), 0.65);
    m.R2_mean[s] = double(walks.grid.k(s));
  }
  walks.clusters.push_back({{m}});
  RunSummary summary;
  summary.cluster_digests = write_clusters_csv(run / kClustersFileName, walks);
  summary.threshold = estimate_threshold({0.59, 0.6});
  summary.exponents.range = {kSteps / 10, kSteps};
  summary.values = {{"MaxN_UsbS", std::int64_t{1}},
                    {"NaxN_Uzb", std::int64_t{10}},
                    {"MaxN_kroku", std::int64_t{kSteps}}};
  summary.counts.counted_clusters = 1;
  summary.counts.accepted_clusters = 1;
  summary.counts.attempts = 2;
  summary.counts.walks = 10;
  summary.counts.steps = 10 * kSteps;
  summary.run_id = random_hex_id();
  write_completion_record(run, summary, {kClustersFileName});
}

// The series of a chart view by its object name.
template <class T>
T* series_named(ResultsWindow* w, const char* view, const char* name) {
  auto* v = w->findChild<QChartView*>(QLatin1String(view));
  if (v == nullptr) return nullptr;
  for (QAbstractSeries* s : v->chart()->series())
    if (s->objectName() == QLatin1String(name)) return qobject_cast<T*>(s);
  return nullptr;
}

// The mean difference of two pictures of one size, per colour channel (0..255).
double mean_difference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row);
      const QRgb q = y.pixel(col, row);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  return sum / (3.0 * x.width() * x.height());
}

// The size, in pixels, a font comes out at in `widget`.
double pixels(const QFont& font, const QWidget* widget) {
  return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * widget->logicalDpiY() / 72;
}

}  // namespace

class GuiResultsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void results_window_follows_a_run_and_shows_it_after();
  void results_window_shows_an_earlier_run_directory();
  void saved_charts_are_large_and_their_texts_keep_their_size();
  void an_empty_histogram_draws_no_axes();
  void a_refused_fit_range_leaves_everything_as_it_was();
  void a_run_of_walks_beyond_65535_steps_is_shown_on_its_step_grid();
  void a_stopped_run_shows_how_it_ended_and_esc_there_stops_a_run();
  void the_header_follows_a_run_that_ends_while_the_window_reads_it();
  void the_local_slope_chart_draws_the_local_exponents_and_the_fit_range();
  void the_threshold_error_of_shared_source_lattices_is_the_summarys();
  void a_sweep_table_shows_its_charts_and_names_what_it_leaves_out();
  void a_sweep_that_allows_no_fit_or_a_file_that_is_no_table_says_why();
  void a_changed_run_directory_is_refused_naming_it_once();
  void a_fit_range_beyond_the_walk_is_shown_as_used();
  void every_message_of_the_results_window_is_in_its_language();

 private:
  WindowDriver d_;
  std::optional<QTemporaryDir> dir_;  // where the runs write
};

void GuiResultsTest::init() {
  dir_.emplace();
  QVERIFY(dir_->isValid());
  d_.open(without_pause(dir_->path()));
}

void GuiResultsTest::cleanup() {
  d_.close();
  dir_.reset();
}

void GuiResultsTest::results_window_follows_a_run_and_shows_it_after() {
  // A run of a few seconds: each attempt is held on screen for two pauses.
  RunEnvironment env = without_pause(dir_->path());
  env.pause.pause_of_40000 = std::chrono::milliseconds(250);
  d_.open(env);
  d_.find<QCheckBox>("BHM_CheckBox")->setChecked(false);
  d_.type(Control::L0_Edit, "60");
  d_.type(Control::kol_clustS_zad_Edit, "3");
  d_.type(Control::MaxN_UsbSEdit, "2");
  d_.type(Control::NaxN_UzbEdit, "20");
  d_.type(Control::MaxN_krokuEdit, "40");
  d_.type(Control::d_krok_iEdit, "2");
  d_.type(Control::d_krok_jEdit, "2");
  d_.confirm_all_panels();

  // The results window is opened once the run has begun, and sampled while it
  // goes on.
  std::vector<std::size_t> clusters_seen;
  bool source_said_running = false;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (!d_.window->program().running()) return;
    ResultsWindow* results = d_.window->results_window();
    if (results == nullptr) {
      d_.window->open_results();
      return;
    }
    const auto& rows = results->results().steps.rows;
    clusters_seen.push_back(rows.empty() ? 0 : rows.front().clusters);
    source_said_running |= results->findChild<QLabel*>(QStringLiteral("ResultsSource"))
                               ->text()
                               .contains(QStringLiteral("ідзе"));
  });
  sampler.start(50);
  d_.click(Control::Main_Processes_Batton);
  d_.wait_for_the_run_to_end();
  sampler.stop();

  ResultsWindow* results = d_.window->results_window();
  QVERIFY(results != nullptr && results->isVisible());
  QVERIFY(!clusters_seen.empty());
  QVERIFY(source_said_running);
  // It showed walked clusters before the run had walked all three.
  QVERIFY(*std::max_element(clusters_seen.begin(), clusters_seen.end()) >= 1);
  QVERIFY(*std::min_element(clusters_seen.begin(), clusters_seen.end()) < 3);

  // After the run it shows what the run's files hold.
  QTRY_VERIFY_WITH_TIMEOUT(results->findChild<QLabel*>(QStringLiteral("ResultsSource"))
                               ->text()
                               .contains(QStringLiteral("Апошні")),
                           3000);
  QCOMPARE(results->results().steps.rows.front().clusters, std::size_t{3});
  const StepStatistics written = read_stats_csv(dir_->filePath(kStatsFileName).toStdString());
  QCOMPARE(results->results().steps.rows.size(), written.rows.size());
  for (std::size_t s = 0; s < written.rows.size(); ++s) {
    QCOMPARE(*results->results().steps.rows[s].S_mean, *written.rows[s].S_mean);
    QCOMPARE(*results->results().steps.rows[s].R2_se, *written.rows[s].R2_se);
  }
  const RunSummary summary = read_summary(dir_->filePath(kSummaryFileName).toStdString());
  QCOMPARE(results->results().exponents.d_w, summary.exponents.d_w);
  QVERIFY(results->exponents_text().contains(QStringLiteral("d_w = ")));
  QVERIFY(results->exponents_text().contains(QStringLiteral("±")));
  QVERIFY2(results->threshold_text().contains(
               QStringLiteral("спроб %1").arg(summary.threshold.concentration.n)),
           qPrintable(results->threshold_text()));

  // The run's own directory, read back from its files, shows the same.
  const auto d_w_live = results->results().exponents.d_w;
  QVERIFY(results->load_directory(dir_->path()));
  QCOMPARE(results->results().exponents.d_w, d_w_live);
  QCOMPARE(results->results().threshold.concentrations, summary.threshold.concentrations);
  results->show_live();

  // A range typed into the fields applies to the results shown ...
  auto* from = results->findChild<QSpinBox*>(QStringLiteral("FitFromEdit"));
  auto* to = results->findChild<QSpinBox*>(QStringLiteral("FitToEdit"));
  RunRecorder& recorder = d_.window->program().recorder;
  to->setValue(30);
  from->setValue(10);
  QCOMPARE(results->fit_range(), (FitRange{10, 30}));
  QCOMPARE(results->results().exponents.range, (FitRange{10, 30}));
  QCOMPARE(recorder.fit_range(), std::nullopt);
  // ... and to the window's runs only once the user says so.
  auto* for_runs = results->findChild<QCheckBox*>(QStringLiteral("FitForRunsCheckBox"));
  for_runs->click();
  QCOMPARE(recorder.fit_range(), std::optional<FitRange>(FitRange{10, 30}));
  from->setValue(5);
  QCOMPARE(recorder.fit_range(), std::optional<FitRange>(FitRange{5, 30}));
  for_runs->click();
  QCOMPARE(recorder.fit_range(), std::nullopt);
  QCOMPARE(results->fit_range(), (FitRange{5, 30}));
}

void GuiResultsTest::results_window_shows_an_earlier_run_directory() {
  const QString dir = QDir(dir_->path()).filePath(QStringLiteral("earlier run"));
  QVERIFY(QDir().mkpath(dir));
  const std::filesystem::path run = dir.toStdString();
  write_power_law_run(run);

  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir));
  QVERIFY(!results->showing_live());
  QVERIFY2(results->source_text().contains(QStringLiteral("разлік скончаны, зерне 77")),
           qPrintable(results->source_text()));
  QCOMPARE(results->fit_range(), (FitRange{20, 100}));
  QVERIFY(std::abs(*results->results().exponents.d_s - 1.3) < 1e-9);

  // A failed run's directory shows how it ended and why.
  const QString failed = QDir(dir_->path()).filePath(QStringLiteral("failed run"));
  QVERIFY(QDir().mkpath(failed));
  write_power_law_run(failed.toStdString(), {}, "Памылка блукання");
  QVERIFY(results->load_directory(failed));
  QVERIFY2(results->source_text().contains(
               QStringLiteral("разлік спынены памылкай (Памылка блукання), зерне 77")),
           qPrintable(results->source_text()));
  QVERIFY(results->load_directory(dir));
  QVERIFY(std::abs(*results->results().exponents.d_w - 2.0) < 1e-9);
  QCOMPARE(results->results().threshold.concentration.n, std::size_t{4});
  QVERIFY(results->threshold_text().contains(QStringLiteral("0.6000 ± 0.0041")));

  // A drag across the S chart from k = 10 to k = 100 sets the fit range.
  auto* view = results->findChild<QChartView*>(QStringLiteral("S_ChartView"));
  QVERIFY(view != nullptr);
  QTRY_VERIFY(view->isVisible());
  QChart* chart = view->chart();
  QAbstractSeries* mean = chart->series().at(1);
  const auto at_step = [&](double k) {
    const QPointF in_chart = chart->mapToPosition(QPointF(k, 10.0), mean);
    return view->mapFromScene(chart->mapToScene(in_chart));
  };
  // The press and the move as plain mouse events, the move with the button held.
  const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
  };
  send(QEvent::MouseButtonPress, at_step(10), Qt::LeftButton);
  // While the mouse moves, a band shows the steps the drag would take.
  const QPoint moved = at_step(50);
  send(QEvent::MouseMove, moved, Qt::NoButton);
  auto* band = view->findChild<QRubberBand*>(QStringLiteral("FitRangeDragBand"));
  QVERIFY(band != nullptr && band->isVisible());
  QCOMPARE(band->geometry().left(), at_step(10).x());
  QCOMPARE(band->geometry().right(), moved.x());
  QVERIFY(band->geometry().height() > view->viewport()->height() / 2);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at_step(100));
  QVERIFY(!band->isVisible());
  QVERIFY2(results->fit_range().from >= 9 && results->fit_range().from <= 11,
           qPrintable(QString::number(results->fit_range().from)));
  QVERIFY2(results->fit_range().to >= 95 && results->fit_range().to <= 100,
           qPrintable(QString::number(results->fit_range().to)));
  QVERIFY(std::abs(*results->results().exponents.d_w - 2.0) < 1e-9);
  // Following an earlier run never touches the range of the window's runs.
  QCOMPARE(d_.window->program().recorder.fit_range(), std::nullopt);

  // Every chart as PNG and SVG.
  QTemporaryDir charts;
  const QStringList written = results->save_charts(charts.path());
  QCOMPARE(written.size(), 8);
  for (const QString& file : written) QVERIFY2(QFile(file).size() > 1000, qPrintable(file));
  QFile svg(QDir(charts.path()).filePath(QStringLiteral("results_R2.svg")));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  QVERIFY(svg.readAll().contains("<svg"));

  // A directory that holds no run says so and keeps what was shown.
  QTemporaryDir empty;
  QVERIFY(!results->load_directory(empty.path()));
  QVERIFY2(results->status_text().contains(QStringLiteral("няма запісу разліку summary.json")),
           qPrintable(results->status_text()));
  QCOMPARE(results->results().threshold.concentration.n, std::size_t{4});
}

// An exported chart is the one on the screen: the PNG at least 1600 pixels
// wide, the SVG's texts at the size its layout was made for.
void GuiResultsTest::saved_charts_are_large_and_their_texts_keep_their_size() {
  write_power_law_run(dir_->path().toStdString());
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir_->path()));
  auto* view = results->findChild<QChartView*>(QStringLiteral("R2_ChartView"));
  QTRY_VERIFY(view->isVisible());
  std::set<long> drawn;  // the font sizes in the chart, in pixels
  QChart* chart = view->chart();
  drawn.insert(std::lround(pixels(chart->titleFont(), view)));
  drawn.insert(std::lround(pixels(chart->legend()->font(), view)));
  for (const QAbstractAxis* axis : chart->axes()) {
    drawn.insert(std::lround(pixels(axis->labelsFont(), view)));
    drawn.insert(std::lround(pixels(axis->titleFont(), view)));
  }

  QTemporaryDir charts;
  const QStringList written = results->save_charts(charts.path());
  QCOMPARE(written.size(), 8);
  for (const char* stem : {"results_S", "results_R2", "results_threshold"}) {
    const QString png = QDir(charts.path()).filePath(QLatin1String(stem) + QStringLiteral(".png"));
    const QImage saved(png);
    QVERIFY2(saved.width() >= 1600, stem);
    // Brought back to the size on the screen, it is the chart the window shows.
    const auto* shown = results->findChild<QChartView*>(
        QLatin1String(stem) == QLatin1String("results_S") ? QStringLiteral("S_ChartView")
        : QLatin1String(stem) == QLatin1String("results_R2")
            ? QStringLiteral("R2_ChartView")
            : QStringLiteral("ThresholdChartView"));
    const QImage screen = shown->viewport()->grab().toImage();
    QVERIFY2(mean_difference(
                 saved.scaled(screen.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                 screen) < 8,
             stem);
  }
  QFile svg(QDir(charts.path()).filePath(QStringLiteral("results_R2.svg")));
  QVERIFY(svg.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(svg.readAll());
  QVERIFY(text.contains(QStringLiteral("R²(k)")));
  int sizes = 0;
  const QRegularExpression font_size(QStringLiteral("font-size=\"([0-9.]+)"));
  for (auto m = font_size.globalMatch(text); m.hasNext(); ++sizes) {
    const long size = std::lround(m.next().captured(1).toDouble());
    QVERIFY2(drawn.count(size) == 1, qPrintable(QStringLiteral("font-size %1").arg(size)));
  }
  QVERIFY(sizes > 0);
}

// Without a spanning concentration the histogram has nothing to count, and
// draws no axis of attempts ("1 0 0 0 0 0").
void GuiResultsTest::an_empty_histogram_draws_no_axes() {
  ResultsWindow* results = d_.window->open_results();
  QChart* histogram =
      results->findChild<QChartView*>(QStringLiteral("ThresholdChartView"))->chart();
  QCOMPARE(results->results().threshold.concentration.n, std::size_t{0});
  // Nor is there a fit of walks not yet walked.
  QVERIFY2(results->exponents_text().contains(QStringLiteral("блуканняў яшчэ няма")) &&
               !results->exponents_text().contains(QStringLiteral("k =")),
           qPrintable(results->exponents_text()));
  QVERIFY(!histogram->axes().isEmpty());
  for (const QAbstractAxis* axis : histogram->axes()) QVERIFY(!axis->isVisible());
  QVERIFY(histogram->series().isEmpty());

  write_power_law_run(dir_->path().toStdString());
  QVERIFY(results->load_directory(dir_->path()));
  for (const QAbstractAxis* axis : histogram->axes()) QVERIFY(axis->isVisible());
  QVERIFY(!histogram->series().isEmpty());
}

// A range whose first step is not below its last is refused: the fields and
// the fit stay as they were, and the refusal's message goes once a valid
// range is set.
void GuiResultsTest::a_refused_fit_range_leaves_everything_as_it_was() {
  write_power_law_run(dir_->path().toStdString());
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir_->path()));
  auto* from = results->findChild<QSpinBox*>(QStringLiteral("FitFromEdit"));
  auto* to = results->findChild<QSpinBox*>(QStringLiteral("FitToEdit"));
  const auto d_w = results->results().exponents.d_w;
  for (const auto& [field, value] :
       {std::pair{from, 100}, std::pair{to, 20}, std::pair{from, 150}}) {
    field->setValue(value);
    QCOMPARE(from->value(), 20);
    QCOMPARE(to->value(), 100);
    QCOMPARE(results->fit_range(), (FitRange{20, 100}));
    QCOMPARE(results->results().exponents.range, (FitRange{20, 100}));
    QCOMPARE(results->results().exponents.d_w, d_w);
    QVERIFY2(results->status_text().contains(QStringLiteral("k ад < k да")),
             qPrintable(results->status_text()));
  }
  from->setValue(30);
  QCOMPARE(results->fit_range(), (FitRange{30, 100}));
  QVERIFY(results->status_text().isEmpty());
}

// A run of the companion's walks of 10^6 steps: its fit range reaches past
// 65535 in the fields, and the exponents come from the recorded steps.
void GuiResultsTest::a_run_of_walks_beyond_65535_steps_is_shown_on_its_step_grid() {
  write_long_walk_run(dir_->path().toStdString());
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir_->path()));
  auto* from = results->findChild<QSpinBox*>(QStringLiteral("FitFromEdit"));
  auto* to = results->findChild<QSpinBox*>(QStringLiteral("FitToEdit"));
  QCOMPARE(results->fit_range(), (FitRange{100000, 1000000}));
  QCOMPARE(from->value(), 100000);
  QCOMPARE(to->value(), 1000000);
  QVERIFY(std::abs(*results->results().exponents.d_s - 1.3) < 1e-6);
  QVERIFY(std::abs(*results->results().exponents.d_w - 2) < 1e-6);
  from->setValue(200000);
  QCOMPARE(results->fit_range(), (FitRange{200000, 1000000}));
  QVERIFY2(results->status_text().isEmpty(), qPrintable(results->status_text()));
}

// The results window says how the run it shows ended, and Esc there stops a
// run as it does in the main window.
void GuiResultsTest::a_stopped_run_shows_how_it_ended_and_esc_there_stops_a_run() {
  d_.start_a_long_run();
  ResultsWindow* results = d_.window->open_results();
  QVERIFY2(results->source_text().contains(QStringLiteral("ідзе")),
           qPrintable(results->source_text()));
  QTest::keyClick(results, Qt::Key_Escape);
  QTRY_VERIFY_WITH_TIMEOUT(!d_.window->run_in_progress(), 30000);
  QVERIFY2(d_.status_text().startsWith(QStringLiteral("Разлік спынены")),
           qPrintable(d_.status_text()));
  QTRY_VERIFY_WITH_TIMEOUT(
      results->source_text().contains(QStringLiteral("Апошні разлік гэтага акна (спынены)")), 5000);
  QVERIFY(results->results().steps.rows.front().clusters >= 1);
}

// A run that ends while the window reads the record, between the end and the
// summary (here as the run's clock is read for its end): the header still
// comes to say how it ended, and the next run takes away the status line the
// window showed under the last.
void GuiResultsTest::the_header_follows_a_run_that_ends_while_the_window_reads_it() {
  bool window_reads = false;
  RunRecorder recorder(std::nullopt, [&] {
    if (window_reads) QTest::qWait(3 * ResultsWindow::kRefreshMs);
    return std::chrono::system_clock::time_point{};
  });
  const std::filesystem::path dir = dir_->path().toStdString();
  ResultsWindow results(recorder, RunPlace{dir, 5});
  results.show();
  QVERIFY2(results.source_text().contains(QStringLiteral("яшчэ не рабіла")),
           qPrintable(results.source_text()));
  recorder.run_started(dir, {}, {}, 0);
  QTRY_VERIFY(results.source_text().contains(QStringLiteral("ідзе")));
  window_reads = true;
  recorder.write_files(dir, kOutcomeStopped, "", TSimParams{});
  window_reads = false;
  QTRY_VERIFY2_WITH_TIMEOUT(
      results.source_text().contains(QStringLiteral("Апошні разлік гэтага акна (спынены)")),
      qPrintable(results.source_text()), 3000);

  results.findChild<QSpinBox*>(QStringLiteral("FitFromEdit"))->setValue(65535);
  QVERIFY(!results.status_text().isEmpty());
  recorder.run_started(dir, {}, {}, 0);
  QTRY_VERIFY(results.source_text().contains(QStringLiteral("ідзе")));
  QVERIFY2(results.status_text().isEmpty(), qPrintable(results.status_text()));
}

// The local exponents of exact power laws are flat at d_s = 1.3 and d_w = 2,
// a point for every window centre; the shading follows the fit range.
void GuiResultsTest::the_local_slope_chart_draws_the_local_exponents_and_the_fit_range() {
  write_power_law_run(dir_->path().toStdString());
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir_->path()));
  auto* d_s = series_named<QLineSeries>(results, "SlopesChartView", "d_s_local");
  auto* d_w = series_named<QLineSeries>(results, "SlopesChartView", "d_w_local");
  QVERIFY(d_s != nullptr && d_w != nullptr);
  QVERIFY(!results->slopes().rows.empty());
  QCOMPARE(qsizetype(d_s->count()), qsizetype(results->slopes().rows.size()));
  for (const QPointF& p : d_s->points())
    QVERIFY2(std::abs(p.y() - 1.3) < 1e-9, qPrintable(QString::number(p.y())));
  for (const QPointF& p : d_w->points()) QVERIFY(std::abs(p.y() - 2.0) < 1e-9);
  const auto shaded = [&] {
    auto* range = series_named<QAreaSeries>(results, "SlopesChartView", "fit_range");
    return range == nullptr
               ? std::pair<double, double>{0, 0}
               : std::pair{range->upperSeries()->at(0).x(), range->upperSeries()->at(1).x()};
  };
  QCOMPARE(shaded(), (std::pair<double, double>{20, 100}));
  results->set_fit_range({30, 90});
  QCOMPARE(shaded(), (std::pair<double, double>{30, 90}));
  // The drift of a pure power law is none; the label names the upper half.
  QVERIFY(series_named<QLineSeries>(results, "SlopesChartView", "d_w_drift") != nullptr);
  QVERIFY(std::abs(*results->systematics().drift->d_w) < 1e-9);
  QVERIFY2(results->systematics_text().contains(QStringLiteral("k = 52..90")),
           qPrintable(results->systematics_text()));
  // Two clusters: the window warns that their error is itself uncertain, and
  // gives d_inf's interval by Student's t.
  QVERIFY2(results->systematics_text().contains(QStringLiteral("толькі 2 кластары")),
           qPrintable(results->systematics_text()));
  QVERIFY2(results->systematics_text().contains(QStringLiteral("па t Ст’юдэнта для 2 узораў")),
           qPrintable(results->systematics_text()));
  // sqrt(R2) at k = 90 is 8.7, beyond a fifteenth of the side of 100.
  QVERIFY2(results->systematics_text().contains(QStringLiteral("край сеткі гне паказчыкі")),
           qPrintable(results->systematics_text()));
  results->set_fit_range({20, 40});
  QVERIFY2(!results->systematics_text().contains(QStringLiteral("край сеткі")),
           qPrintable(results->systematics_text()));
}

// Attempts that share source lattices: the threshold's error is the
// summary's jackknife over the lattices, not that of independent attempts.
void GuiResultsTest::the_threshold_error_of_shared_source_lattices_is_the_summarys() {
  const std::vector<double> c = {0.58, 0.6, 0.61, 0.63, 0.59, 0.6};
  const std::vector<std::size_t> lattices = {1, 1, 2, 2, 3, 3};
  write_power_law_run(dir_->path().toStdString(), c, {}, lattices);
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir_->path()));
  const ThresholdEstimate by_lattice = estimate_threshold(c, lattices);
  const ThresholdEstimate by_attempt = estimate_threshold(c);
  QVERIFY(*by_lattice.concentration.se != *by_attempt.concentration.se);
  QCOMPARE(results->results().threshold.concentration.se, by_lattice.concentration.se);
  QVERIFY2(results->threshold_text().contains(QString::fromStdString(
               value_with_error(by_lattice.concentration.mean, by_lattice.concentration.se))) &&
               results->threshold_text().contains(QStringLiteral("па 3 крынічных сетках")),
           qPrintable(results->threshold_text()));
}

// A sweep over L0: merged values as filled points with error bars, a single
// run apart, the value without a result named, the finite-size fit drawn;
// a malformed table is refused, saying where, and changes nothing.
void GuiResultsTest::a_sweep_table_shows_its_charts_and_names_what_it_leaves_out() {
  const QString dir = QDir(dir_->path()).filePath(QStringLiteral("sweep; \"L0\""));
  QVERIFY(QDir().mkpath(dir));
  std::string text =
      "directory,runs,seed,L0,h_l,outcome,clusters,walks,threshold_n,threshold_mean,"
      "threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,status\n";
  for (const int L : {50, 100, 200, 300})
    text += "m" + std::to_string(L) + ",3,," + std::to_string(L) + ",0,finished,30,300,90," +
            shortest_text(0.592746 + 0.3 * std::pow(double(L), -0.75)) +
            ",0.0002,1.25,0.01,2.8,0.05,10,100,merged\n";
  text += "s400,,,400,,,,,,,,,,,,,,missing runs\n";
  text += "r,1,5,150,0,finished,2,20,3,0.61,0.01,1.3,0.02,2.9,0.1,10,100,run\n";
  write_text_file(dir.toStdString() + "/table.csv", text);

  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir));  // a sweep's directory opens its table
  QVERIFY(results->showing_table());
  QVERIFY(!results->showing_live());
  auto* merged = series_named<QScatterSeries>(results, "sweep_d_w_ChartView", "merged_points");
  auto* runs = series_named<QScatterSeries>(results, "sweep_d_w_ChartView", "run_points");
  QVERIFY(merged != nullptr && runs != nullptr);
  QCOMPARE(merged->count(), 4);
  QCOMPARE(runs->at(0), QPointF(150, 2.9));
  auto* missing = series_named<QLineSeries>(results, "sweep_threshold_ChartView", "missing_values");
  QVERIFY(missing != nullptr);
  QVERIFY2(missing->name().contains(QStringLiteral("L0 = 400 (разлікаў няма)")),
           qPrintable(missing->name()));
  QVERIFY2(results->sweep_text().contains(QStringLiteral("L0 = 400 (разлікаў няма)")),
           qPrintable(results->sweep_text()));
  QVERIFY(results->sweep_text().contains(QStringLiteral("асобных разлікаў 1")));
  auto* fss_view = results->findChild<QChartView*>(QStringLiteral("FssChartView"));
  QTRY_VERIFY(fss_view->isVisible());
  auto* p_inf = series_named<QScatterSeries>(results, "FssChartView", "p_inf");
  QVERIFY(p_inf != nullptr);
  // Every row with a threshold and its error is fitted, the single run too.
  QVERIFY2(p_inf->name().startsWith(QStringLiteral("p∞ = 0.59")), qPrintable(p_inf->name()));
  QCOMPARE(p_inf->at(0).x(), 0.0);
  // Five sides: the fit with its correction term, and the plain line beside it.
  QVERIFY2(p_inf->name().contains(QStringLiteral("(сіст.)")), qPrintable(p_inf->name()));
  QVERIFY(series_named<QLineSeries>(results, "FssChartView", "fss_plain_line") != nullptr);
  QVERIFY(series_named<QLineSeries>(results, "FssChartView", "fss_line") != nullptr);

  QTemporaryDir charts;
  const QStringList written = results->save_charts(charts.path());
  QCOMPARE(written.size(), 8);
  QVERIFY(QFile::exists(QDir(charts.path()).filePath(QStringLiteral("sweep_fss.svg"))));

  // Not a sweep over L0: no finite-size chart, nor is it saved.
  const QString other = QDir(dir_->path()).filePath(QStringLiteral("h_l.csv"));
  write_text_file(other.toStdString(),
                  "directory,runs,seed,h_l,outcome,clusters,walks,threshold_n,threshold_mean,"
                  "threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,status\n"
                  "a,2,,4,finished,3,30,5,0.6,0.01,1.2,0.01,2.8,0.1,1,10,merged\n"
                  "b,2,,8,finished,3,30,5,0.61,0.01,1.25,0.01,2.9,0.1,1,10,merged\n");
  QVERIFY(results->load_table(other));
  QVERIFY(!fss_view->isVisibleTo(results));
  QCOMPARE(results->save_charts(charts.path()).size(), 6);

  // A malformed table says where and keeps what was shown.
  const QString bad = QDir(dir_->path()).filePath(QStringLiteral("bad.csv"));
  write_text_file(bad.toStdString(), text + "x,1,1,60\n");
  QVERIFY(!results->load_table(bad));
  QVERIFY2(results->status_text().contains(QStringLiteral("у радку 8 палёў 4, а ў загалоўку 18")),
           qPrintable(results->status_text()));
  QVERIFY(results->showing_table());
  QVERIFY(results->source_text().contains(QStringLiteral("h_l.csv")));

  // The run's charts come back with the window's run.
  results->show_live();
  QVERIFY(!results->showing_table());
  QVERIFY(results->findChild<QChartView*>(QStringLiteral("SlopesChartView"))->isVisible());
}

// Rows that allow no finite-size fit: the chart's title says why in the
// window's words and draws no line; a FIFO or a link where the table should
// be is refused at once, naming it, and a run directory whose clusters file
// is a link is not shown.
void GuiResultsTest::a_sweep_that_allows_no_fit_or_a_file_that_is_no_table_says_why() {
  const QString table = QDir(dir_->path()).filePath(QStringLiteral("table.csv"));
  std::string text =
      "directory,runs,seed,L0,outcome,clusters,walks,threshold_n,threshold_mean,"
      "threshold_se,d_s,d_s_se,d_w,d_w_se,fit_from,fit_to,status\n";
  for (const int L : {50, 100})
    text += "m" + std::to_string(L) + ",3,," + std::to_string(L) +
            ",finished,30,300,90,0.6,1e-300,1.25,0.01,2.8,0.05,10,100,merged\n";
  write_text_file(table.toStdString(), text);
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_table(table));
  auto* fss_view = results->findChild<QChartView*>(QStringLiteral("FssChartView"));
  QTRY_VERIFY(fss_view->isVisible());
  const QString title = fss_view->chart()->title();
  QVERIFY2(
      title.contains(QStringLiteral("падгонка немагчымая (падгонка не дае канечнага значэння")),
      qPrintable(title));
  QVERIFY(series_named<QLineSeries>(results, "FssChartView", "fss_line") == nullptr);
  QVERIFY(series_named<QScatterSeries>(results, "FssChartView", "p_inf") == nullptr);

  const QString fifo = QDir(dir_->path()).filePath(QStringLiteral("fifo.csv"));
  QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  QVERIFY(!results->load_table(fifo));
  QVERIFY2(results->status_text().endsWith(
               fifo + QStringLiteral(": fifo.csv — не звычайны файл, а канал FIFO")),
           qPrintable(results->status_text()));

  // A run directory whose clusters file is a link to its own copy elsewhere.
  const std::filesystem::path run = (dir_->path() + QStringLiteral("/run")).toStdString();
  std::filesystem::create_directories(run);
  write_power_law_run(run, {0.58, 0.6}, {}, {});
  std::filesystem::rename(run / kClustersFileName, run.parent_path() / "elsewhere.csv");
  std::filesystem::create_symlink(run.parent_path() / "elsewhere.csv", run / kClustersFileName);
  QVERIFY(!results->load_directory(QString::fromStdString(run.string())));
  QVERIFY2(results->status_text().contains(
               QStringLiteral("Sdim_clusters.csv — не звычайны файл, а сімвалічная спасылка")),
           qPrintable(results->status_text()));
}

// A run directory whose clusters file grew after the run is refused, saying
// which file, by how much, and naming the directory once.
void GuiResultsTest::a_changed_run_directory_is_refused_naming_it_once() {
  const std::filesystem::path run = dir_->path().toStdString();
  write_power_law_run(run);
  const auto bytes = std::filesystem::file_size(run / kClustersFileName);
  std::ofstream((run / kClustersFileName), std::ios::app) << 'x';
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(!results->load_directory(dir_->path()));
  const QString status = results->status_text();
  QVERIFY2(status.endsWith(QStringLiteral("Sdim_clusters.csv зменены ці абрэзаны пасля разліку "
                                          "(запісана %1 байт, ёсць %2 байт)")
                               .arg(bytes)
                               .arg(bytes + 1)),
           qPrintable(status));
  QCOMPARE(status.count(dir_->path()), 1);
}

// A range that reaches past the walk's last step: the header names the part
// used, as the fit and the shading use it, and what was asked; a range
// wholly beyond it fits nothing and says so.
void GuiResultsTest::a_fit_range_beyond_the_walk_is_shown_as_used() {
  write_power_law_run(dir_->path().toStdString());
  ResultsWindow* results = d_.window->open_results();
  QVERIFY(results->load_directory(dir_->path()));
  results->set_fit_range({10, 800});
  QCOMPARE(results->results().exponents.used, std::optional<FitRange>(FitRange{10, 100}));
  QVERIFY2(results->exponents_text().contains(
               QStringLiteral("k = 10..100, абрэзана па канцы блукання (зададзена 10..800)")),
           qPrintable(results->exponents_text()));
  auto* shaded = series_named<QAreaSeries>(results, "SlopesChartView", "fit_range");
  QVERIFY(shaded != nullptr);
  QCOMPARE(shaded->upperSeries()->at(1).x(), 100.0);
  results->set_fit_range({200, 800});
  QVERIFY2(results->exponents_text().contains(QStringLiteral("d_s = няма")) &&
               results->exponents_text().contains(
                   QStringLiteral("зададзена k = 200..800, а блуканне канчаецца на k = 100")),
           qPrintable(results->exponents_text()));
}

// Every message the window forms from what the layers below give it, with
// sample values, is a sentence of the window's language, however the layer
// below words it for the companion.
void GuiResultsTest::every_message_of_the_results_window_is_in_its_language() {
  using Why = ReadRefusal::Why;
  using Kind = ReadRefusal::Kind;
  const std::filesystem::path file = "/runs/a/Sdim_clusters.csv";
  std::vector<std::pair<QString, QString>> messages;  // what it is for, the message
  for (const Why why :
       {Why::not_regular, Why::too_large, Why::no_record, Why::not_a_directory, Why::earlier_record,
        Why::missing, Why::not_listed, Why::size_changed, Why::digest_changed, Why::empty_table,
        Why::not_table_header, Why::field_count, Why::too_many_rows, Why::no_rows, Why::rows_alike,
        Why::edits_not_numbers})
    messages.emplace_back(
        QStringLiteral("refusal %1").arg(int(why)),
        refusal_text(ReadRefusal(why, file).at_line(4).with_counts(33, 6).naming("Scale")));
  for (const Kind kind :
       {Kind::link, Kind::directory, Kind::fifo, Kind::device, Kind::socket, Kind::unknown})
    messages.emplace_back(QStringLiteral("kind %1").arg(int(kind)),
                          refusal_text(ReadRefusal(Why::not_regular, file).of_kind(kind)));
  for (const FssNoFit::Why why :
       {FssNoFit::Why::too_few_sides, FssNoFit::Why::side_not_positive, FssNoFit::Why::no_error,
        FssNoFit::Why::side_twice, FssNoFit::Why::not_finite})
    messages.emplace_back(QStringLiteral("no fit %1").arg(int(why)), no_fit_text({why, 2, 1, 100}));
  for (const char* status : {kSweepRowMerged, kSweepRowRun, kSweepRowUnfinished, kSweepRowMissing,
                             kSweepRowMergeFailed, "unknown"})
    messages.emplace_back(QString::fromLatin1(status), sweep_row_status_text(status));
  messages.emplace_back(QStringLiteral("no value"), value_text(std::nullopt, std::nullopt));
  messages.emplace_back(QStringLiteral("range used"),
                        fit_range_header_text({10, 800}, FitRange{10, 500}, 500));
  messages.emplace_back(QStringLiteral("range beyond"),
                        fit_range_header_text({600, 800}, std::nullopt, 500));
  const std::pair<const char*, std::exception_ptr> failures[] = {
      {"record", std::make_exception_ptr(RecordRefused("dir: summary.json lists a.csv twice"))},
      {"value", std::make_exception_ptr(ConversionError("summary.json: seed is not a number"))},
      {"range", std::make_exception_ptr(RangeError("L0 is out of range"))},
      {"file", std::make_exception_ptr(FileRefused("a.csv is unreadable"))},
      {"io", std::make_exception_ptr(IoError(
                 "Cannot read a.csv", {FileFailure::Action::read, "a.csv",
                                       std::make_error_code(std::errc::permission_denied)}))},
      {"other", std::make_exception_ptr(std::runtime_error("bad"))}};
  for (const auto& [what, failure] : failures) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& e) {
      messages.emplace_back(QString::fromLatin1(what), read_failure_text(e));
    }
  }
  const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
  for (const auto& [what, message] : messages)
    QVERIFY2(message.contains(cyrillic), qPrintable(what + QStringLiteral(": ") + message));
  // One in full: the numbers in their places.
  QCOMPARE(refusal_text(ReadRefusal(Why::field_count).at_line(4).with_counts(33, 6)),
           QStringLiteral("у радку 4 палёў 6, а ў загалоўку 33"));
}

QTEST_MAIN(GuiResultsTest)
#include "gui_results_test.moc"
