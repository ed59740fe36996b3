/*
 * Shows one source of results at a time: the recorder's run, polled by a timer, a run directory
 * read from disk, or a sweep table. Both kinds of run fill the same members (walks,
 * concentrations, lattices, source range, omega, lattice side) and then pass through
 * show_range_in_fields() and recompute(), which derive the labels and charts from those members. A
 * new fit range, whether typed, dragged or set by the button, joins that path at set_fit_range().
 * A sweep table bypasses it and draws its own charts on a second page. live_ decides whether the
 * timer may replace what is shown, and table_ decides which page's charts are saved.
 */
#include "ui/ResultsWindow.h"

#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "base/Errors.h"
#include "results/RunDirectory.h"
#include "results/RunSummary.h"
#include "results/SummaryFile.h"
#include "results/SummaryText.h"
#include "runapi/RunProblem.h"
#include "shell/RunRecorder.h"
#include "ui/LocalSlopeChart.h"
#include "ui/ResultCharts.h"
#include "ui/ResultsTexts.h"
#include "ui/StandardTexts.h"
#include "ui/SweepCharts.h"

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// How a run ended, as its summary names it, with what ended a failed run.
QString outcome_text(const RunSummary& summary) {
  const std::string& outcome = summary.outcome;
  if (outcome == kOutcomeFinished) return QStringLiteral("скончаны");
  if (outcome == kOutcomeStopped) return QStringLiteral("спынены");
  if (outcome == kOutcomeHalted)
    return QStringLiteral("перапынены: крынічная матрыца не пабудавалася");
  if (outcome == kOutcomeFailed)
    return summary.failure.empty()
               ? QStringLiteral("спынены памылкай")
               : QStringLiteral("спынены памылкай (%1)").arg(qs(summary.failure));
  // An outcome other than these four is shown as the summary spells it, so it still reaches the
  // header.
  return qs(outcome);
}

// The exponents with the range they were fitted over, the clusters and walks
// behind them and where their errors come from; a window without walks says
// so and shows no fit.
QString exponents_header(const Exponents& e, const ClusterWalkStats& walks) {
  // walks.clusters.front() further down needs at least one cluster, so this return has to stay
  // ahead of it.
  if (walks.clusters.empty())
    return QStringLiteral("d_s і d_w: блуканняў яшчэ няма, падганяць няма чаго");
  QString errors;
  // One error of the two is enough to name where errors come from. With se_from at clusters and
  // five clusters the note counts 5 clusters; otherwise it counts the statistics of the first
  // cluster.
  if (e.d_s_se || e.d_w_se)
    errors = QStringLiteral("хібнасці: jackknife па %1 %2")
                 .arg(e.se_from == ErrorSource::clusters ? walks.clusters.size()
                                                         : walks.clusters.front().statistics.size())
                 .arg(e.se_from == ErrorSource::clusters
                          ? QStringLiteral("кластарах")
                          : QStringLiteral("статыстыках аднаго кластара"));
  else
    errors = QStringLiteral("без хібнасцей: патрэбна хаця б два кластары ці статыстыкі");
  // The three texts go in through one multi-argument arg(), which fills %1 to %3 in a single pass.
  // Each chained call then takes the lowest marker left, so the order clusters, walks, errors must
  // match %4, %5, %6.
  return QStringLiteral("d_s = %1    d_w = %2    (%3; кластараў %4, блуканняў %5; %6)")
      .arg(value_text(e.d_s, e.d_s_se), value_text(e.d_w, e.d_w_se),
           fit_range_header_text(e.range, e.used, walks.recorded().last()))
      .arg(walks.clusters.size())
      .arg(walks.walks())
      .arg(errors);
}

}  // namespace

// The recorder is kept by reference and read again on later timer ticks, so it has to outlive the
// window.
ResultsWindow::ResultsWindow(RunRecorder& recorder, RunPlace place, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), place_(std::move(place)) {
  install_standard_texts();
  setObjectName(QStringLiteral("ResultsWindow"));
  setWindowTitle(QStringLiteral("Вынікі разліку"));
  // Has to run before show_live(), which writes to the labels, spin boxes and charts created here.
  build();
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    // The callback is optional, and calling an empty std::function would throw.
    if (on_escape) on_escape();
  });
  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { poll(); });
  timer_->start();
  // Fills the window at once; otherwise it would stay blank until the first tick, half a second
  // later.
  show_live();
}

// Defined here because the header only forward-declares ResultChart and SweepChart, and destroying
// the unique_ptr members needs their complete types.
ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::build() {
  resize(1440, 1000);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  source_ = new QLabel(this);
  source_->setObjectName(QStringLiteral("ResultsSource"));
  source_->setTextFormat(Qt::PlainText);
  source_->setWordWrap(true);
  top->addWidget(source_, 1);
  auto* live = new QPushButton(QStringLiteral("Бягучы разлік"), this);
  live->setObjectName(QStringLiteral("ResultsLiveButton"));
  auto* open = new QPushButton(QStringLiteral("Адкрыць каталог разліку…"), this);
  open->setObjectName(QStringLiteral("ResultsOpenButton"));
  open->setToolTip(
      QStringLiteral("Каталог разліку ці зведзенага выніку (з summary.json), або каталог серыі "
                     "з табліцай table.csv"));
  auto* open_table = new QPushButton(QStringLiteral("Адкрыць табліцу серыі…"), this);
  open_table->setObjectName(QStringLiteral("ResultsOpenTableButton"));
  auto* save = new QPushButton(QStringLiteral("Захаваць графікі (PNG і SVG)…"), this);
  save->setObjectName(QStringLiteral("ResultsSaveButton"));
  for (QPushButton* b : {live, open, open_table, save}) {
    b->setAutoDefault(false);
    top->addWidget(b);
  }
  layout->addLayout(top);
  connect(live, &QPushButton::clicked, this, [this] { show_live(); });
  connect(open, &QPushButton::clicked, this, [this] {
    const QString dir = choose_directory(
        this,
        QStringLiteral("Каталог разліку (з файлам Sdim_clusters.csv) ці серыі (з table.csv)"));
    // An empty path means that nothing was chosen; the window then keeps its present source.
    if (!dir.isEmpty()) load_directory(dir);
  });
  connect(open_table, &QPushButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Табліца серыі (percsim-batch table)"), QString(),
        QStringLiteral("Табліцы CSV (*.csv);;Усе файлы (*)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (!file.isEmpty()) load_table(file);
  });
  connect(save, &QPushButton::clicked, this, [this] {
    const QString dir = choose_directory(this, QStringLiteral("Куды захаваць графікі"));
    if (dir.isEmpty()) return;
    const QStringList written = save_charts(dir);
    status_->setText(QStringLiteral("Захавана файлаў: %1 у %2").arg(written.size()).arg(dir));
  });

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("ResultsStatus"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  status_->setWordWrap(true);
  layout->addWidget(status_);

  pages_ = new QStackedWidget(this);
  // Both pages exist from the start and are only switched, so the labels and charts of the hidden
  // one stay valid and can be written to at any time.
  run_page_ = build_run_page();
  sweep_page_ = build_sweep_page();
  pages_->addWidget(run_page_);
  pages_->addWidget(sweep_page_);
  layout->addWidget(pages_, 1);
}

QWidget* ResultsWindow::build_run_page() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  // build_range_row() also creates for_runs_, so it must be called before the next line puts the
  // check box under the row.
  layout->addLayout(build_range_row());
  layout->addWidget(for_runs_);

  exponents_ = new QLabel(page);
  exponents_->setObjectName(QStringLiteral("ExponentsLabel"));
  systematics_label_ = new QLabel(page);
  systematics_label_->setObjectName(QStringLiteral("SystematicsLabel"));
  systematics_label_->setWordWrap(true);
  threshold_ = new QLabel(page);
  threshold_->setObjectName(QStringLiteral("ThresholdLabel"));
  QFont bold = exponents_->font();
  bold.setBold(true);
  exponents_->setFont(bold);
  threshold_->setFont(bold);
  for (QLabel* l : {exponents_, systematics_label_, threshold_}) {
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(l);
  }

  // Turns the two ends of a drag, in either direction, into a range of whole steps. With walks
  // recorded up to step 1000, a drag from 812.4 back to 0.3 rounds to 812 and 0, the 0 is clamped
  // to 1, and the range becomes 1..812.
  const auto drag_sets_range = [this](double a, double b) {
    const auto step = [this](double v) {
      // The upper bound is held at 2 or more, since std::clamp is undefined when its upper bound
      // lies below the lower one, as it would with a last step of 0.
      return static_cast<std::size_t>(
          std::clamp(std::lround(v), 1L,
                     static_cast<long>(std::max<std::size_t>(walks_.recorded().last(), 2))));
    };
    const std::size_t from = std::min(step(a), step(b));
    const std::size_t to = std::max(step(a), step(b));
    // A drag so short that both ends round to the same step is ignored, because a range needs from
    // < to.
    if (from < to) set_fit_range({from, to});
  };
  // The two walk charts and the histogram side by side; the local exponents
  // under them, as wide as the window, so that their legend has room.
  auto* upper_row = new QHBoxLayout;
  for (const auto quantity : {WalkChart::Quantity::S, WalkChart::Quantity::R2}) {
    auto chart = std::make_unique<WalkChart>(quantity, page);
    chart->on_range_dragged = drag_sets_range;
    upper_row->addWidget(chart->view());
    // The move empties the local pointer, so the callback and the view have to be dealt with
    // first. From here charts_ owns the chart, and recompute() and save_charts() reach it there.
    charts_.push_back(std::move(chart));
  }
  auto threshold = std::make_unique<ThresholdChart>(page);
  upper_row->addWidget(threshold->view());
  charts_.push_back(std::move(threshold));
  layout->addLayout(upper_row, 1);
  auto slopes = std::make_unique<LocalSlopeChart>(page);
  slopes->on_range_dragged = drag_sets_range;
  layout->addWidget(slopes->view(), 1);
  charts_.push_back(std::move(slopes));
  return page;
}

QWidget* ResultsWindow::build_sweep_page() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  sweep_ = new QLabel(page);
  sweep_->setObjectName(QStringLiteral("SweepLabel"));
  sweep_->setWordWrap(true);
  sweep_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(sweep_);
  auto* grid = new QGridLayout;
  int cell = 0;
  for (const auto q : {SweepQuantity::threshold, SweepQuantity::d_s, SweepQuantity::d_w}) {
    auto chart = std::make_unique<SweepQuantityChart>(q, page);
    // The three quantities take cells (0,0), (0,1) and (1,0) of a two-column grid, which leaves
    // (1,1) for the finite-size chart below.
    grid->addWidget(chart->view(), cell / 2, cell % 2);
    ++cell;
    sweep_charts_.push_back(std::move(chart));
  }
  auto fss = std::make_unique<FiniteSizeChart>(page);
  // The view is remembered apart from its chart because load_table() hides it for sweeps that do
  // not vary the lattice side.
  fss_view_ = fss->view();
  grid->addWidget(fss_view_, 1, 1);
  sweep_charts_.push_back(std::move(fss));
  layout->addLayout(grid, 1);
  return page;
}

QHBoxLayout* ResultsWindow::build_range_row() {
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
    // Set before the signal is connected: the minimum of 1 moves the box off its initial 0, and
    // that valueChanged would otherwise call range_fields_changed() while the page is half built.
    box->setRange(1, 65535);
    // Without this, typing 100 would report 1, 10 and 100 in turn, each one refitted or refused.
    // Now the value is reported once the entry is complete.
    box->setKeyboardTracking(false);
    connect(box, &QSpinBox::valueChanged, this, [this] { range_fields_changed(); });
  }
  auto* by_default = new QPushButton(QStringLiteral("Апошняе дзесяцігоддзе"), this);
  by_default->setObjectName(QStringLiteral("FitDefaultButton"));
  by_default->setAutoDefault(false);
  range->addWidget(by_default);
  // The default range counts as a choice like any other: it goes into chosen_, overrides the range
  // of the run shown, and is passed to the runs when the box is ticked.
  connect(by_default, &QPushButton::clicked, this,
          [this] { set_fit_range(default_fit_range(walks_.recorded().last())); });
  range->addWidget(
      new QLabel(QStringLiteral("(або працягніце мышшу па графіку S, R² ці лакальных паказчыкаў)"),
                 this),
      1);
  for_runs_ = new QCheckBox(
      QStringLiteral("Ужываць гэты дыяпазон і ў summary.json разлікаў гэтага акна"), this);
  for_runs_->setObjectName(QStringLiteral("FitForRunsCheckBox"));
  for_runs_->setToolTip(
      QStringLiteral("Без адзнакі дыяпазон мяняе толькі паказанае тут; з ёй ім падганяе "
                     "вынікі і разлік, які ідзе, і наступныя разлікі акна."));
  // Ticked before the signal is connected. At this point chosen_ is still empty, so a toggled
  // signal would make pass_range_to_runs() wipe the very range the recorder already holds.
  for_runs_->setChecked(recorder_.fit_range().has_value());
  connect(for_runs_, &QCheckBox::toggled, this, [this] { pass_range_to_runs(); });
  return range;
}

// Dropping the table along with the page switch keeps showing_table() and save_charts() in step
// with what is visible.
void ResultsWindow::show_run_page() {
  table_.reset();
  axis_.reset();
  pages_->setCurrentWidget(run_page_);
}

void ResultsWindow::take_walks(ClusterWalkStats walks) {
  walks_ = std::move(walks);
  // The local slopes do not depend on the fit range, so they are formed here and reused when only
  // the range changes. Assigning walks_ anywhere else would leave recompute() with slopes of the
  // old walks.
  slopes_ = local_slopes(walks_);
}

void ResultsWindow::show_live() {
  live_ = true;
  show_run_page();
  // Without a chosen range fit_range() falls back to source_range_, the run's own. The range held
  // by the recorder is not touched here.
  chosen_.reset();
  seen_version_ = ~std::uint64_t{0};
  status_->clear();
  take_live();
}

// Comparing versions first spares a refit and redraw on ticks where nothing is new. While a
// directory or a table is shown live_ is false, and a tick does nothing.
void ResultsWindow::poll() {
  if (live_ && recorder_.version() != seen_version_) take_live();
}

void ResultsWindow::take_live() {
  // Read before the results: should the recorder move on between the two calls, the next poll
  // finds a newer version and reads again, whereas the opposite order could miss that change.
  seen_version_ = recorder_.version();
  LiveResults live = recorder_.live();
  // What the window said under the last run is no word on a new one.
  if (live.run != seen_run_) status_->clear();
  seen_run_ = live.run;
  take_walks(std::move(live.walks));
  concentrations_ = std::move(live.spanning_concentrations);
  // A range in chosen_ still takes precedence in fit_range(), so a refresh does not undo what the
  // user picked.
  source_range_ = live.fit_range;
  omega_ = live.omega;
  const std::optional<RunSummary> last = recorder_.last_summary();
  // The summary of a run that has ended knows whether its attempts share
  // source lattices; one that goes on is shown attempt by attempt.
  lattices_.clear();
  lattice_side_.reset();
  // Lattices pair with concentrations by position, so they are taken only if the summary holds
  // exactly the list now shown.
  if (last && !live.running && last->threshold.concentrations == concentrations_)
    lattices_ = last->threshold.lattices;
  if (last && !live.running) lattice_side_ = summary_lattice_side(*last);
  const QString place = run_place_text(place_);
  if (live.running)
    source_->setText(QStringLiteral("Бягучы разлік (ідзе): %1").arg(place));
  else if (last)
    source_->setText(
        QStringLiteral("Апошні разлік гэтага акна (%1): %2").arg(outcome_text(*last), place));
  else
    source_->setText(
        QStringLiteral("Гэта акно яшчэ не рабіла разліку; яго разлікі: %1").arg(place));
  show_range_in_fields();
  recompute();
}

bool ResultsWindow::load_directory(const QString& dir) {
  // A sweep's directory holds its table and no run of its own.
  const QDir d(dir);
  // A summary takes precedence: a directory with both files opens as a run, and only one with a
  // table and no summary is passed on to load_table().
  if (!d.exists(QString::fromLatin1(kSummaryFileName)) &&
      d.exists(QString::fromLatin1(kSweepTableFileName)))
    return load_table(d.filePath(QString::fromLatin1(kSweepTableFileName)));
  try {
    // Reading comes before any change. If it throws, live_, the walks and the page are still those
    // of the previous source, and only the status line is rewritten.
    RunFiles files = read_run_directory(dir.toStdString());
    live_ = false;
    show_run_page();
    chosen_.reset();
    take_walks(std::move(files.walks));
    // From here to lattice_side_ come the values for a directory without a summary. They are set
    // in full, as the window would otherwise keep those of the source shown before; a summary then
    // overrides them.
    concentrations_.clear();
    lattices_.clear();
    // Depends on the walks just taken over, so it has to follow take_walks().
    source_range_ = default_fit_range(walks_.recorded().last());
    omega_ = kDefaultOmega;
    lattice_side_.reset();
    QString how = QStringLiteral("без summary.json: канцэнтрацыі працякання і зерне невядомыя");
    if (files.summary) {
      concentrations_ = files.summary->threshold.concentrations;
      lattices_ = files.summary->threshold.lattices;
      source_range_ = files.summary->exponents.range;
      // One omega serves both exponents and is read from the d_s extrapolation. A summary without
      // an extrapolation leaves the default in place.
      if (const auto& x = files.summary->systematics.extrapolation) omega_ = x->d_s.omega;
      lattice_side_ = summary_lattice_side(*files.summary);
      how = QStringLiteral("разлік %1, %2")
                .arg(outcome_text(*files.summary), seed_text(files.summary->seed));
    }
    // Passing both texts in one arg() call keeps a %2 that happens to be in the path from being
    // taken for a marker.
    source_->setText(QStringLiteral("Каталог %1: %2").arg(QDir::toNativeSeparators(dir), how));
    status_->clear();
    show_range_in_fields();
    recompute();
    return true;
  } catch (const std::exception& e) {
    status_->setText(
        QStringLiteral("Не атрымалася прачытаць %1: %2").arg(dir, read_failure_text(e)));
    return false;
  }
}

// Takes the range as given: the fields and the drag check from < to before they call, and any
// other caller has to do the same. chosen_ is set first because the calls after it read it.
void ResultsWindow::set_fit_range(FitRange range) {
  chosen_ = range;
  status_->clear();
  pass_range_to_runs();
  show_range_in_fields();
  recompute();
}

// With the box unticked, or ticked while no range is chosen, the recorder is given none, which
// withdraws a range passed earlier.
void ResultsWindow::pass_range_to_runs() {
  recorder_.set_fit_range(for_runs_->isChecked() ? chosen_ : std::nullopt);
}

void ResultsWindow::show_range_in_fields() {
  // setValue() emits valueChanged at once, with only one field updated. Going from 10..100 to
  // 200..1000, the handler would see 200..100 and refuse it, so the flag silences it until both
  // are set.
  filling_fields_ = true;
  const FitRange r = fit_range();
  // The window's walks end by step 65535; a run of the companion's may go on
  // to 10^7 steps, and its fit range with it.
  const std::size_t most = std::max<std::size_t>(65535, walks_.recorded().last());
  // The maximum has to be raised before the values are set, because a spin box cuts a value down
  // to its maximum. Walks of 1000000 steps need a limit of 1000000 here, not 65535.
  for (QSpinBox* box : {fit_from_, fit_to_}) box->setMaximum(static_cast<int>(most));
  // Only the number displayed is clamped; the fit goes on using fit_range() as it is.
  fit_from_->setValue(static_cast<int>(std::clamp<std::size_t>(r.from, 1, most)));
  fit_to_->setValue(static_cast<int>(std::clamp<std::size_t>(r.to, 1, most)));
  filling_fields_ = false;
}

void ResultsWindow::range_fields_changed() {
  if (filling_fields_) return;
  const FitRange r{static_cast<std::size_t>(fit_from_->value()),
                   static_cast<std::size_t>(fit_to_->value())};
  // Equal ends are refused as well, since a single step gives no range to fit over.
  if (r.from >= r.to) {
    // Refused: the fields and the fit stay as they were.
    show_range_in_fields();
    status_->setText(QStringLiteral("Дыяпазон падгонкі патрабуе k ад < k да: застаўся k = %1..%2.")
                         .arg(fit_range().from)
                         .arg(fit_range().to));
    return;
  }
  set_fit_range(r);
}

// Redoes all that depends on the fit range, in a fixed order: the fits, then the systematics,
// which take the fitted exponents, then the charts, which take both. It reads the source members
// and does not change them, so it can be called again after any change of range.
void ResultsWindow::recompute() {
  const FitRange range = fit_range();
  results_ = analyse_run(walks_, concentrations_, range);
  // Attempts that share a source lattice are not independent: the error is
  // the summary's, by jackknife over the lattices.
  if (!lattices_.empty() && lattices_.size() == concentrations_.size())
    results_.threshold = estimate_threshold(concentrations_, lattices_);
  exponents_->setText(exponents_header(results_.exponents, walks_));
  const SampleSummary& t = results_.threshold.concentration;
  // With no percolated attempt there is no mean, hence a sentence of its own. A missing sd or
  // lattice note is filled in as an empty string, because an unfilled %3 or %4 would remain
  // visible and shift the later arguments.
  threshold_->setText(
      t.n == 0 ? QStringLiteral("Парог працякання: ніводная спроба не працякла")
               : QStringLiteral("Парог працякання: %1    (спроб %2%3%4; спробы вышэй за Xc + dXc "
                                "абрываюцца, таму сярэдняе зрушана ўніз)")
                     .arg(value_text(t.mean, t.se))
                     .arg(t.n)
                     .arg(t.sd ? QStringLiteral(", sd %1").arg(*t.sd, 0, 'g', 3) : QString())
                     .arg(results_.threshold.lattices.empty()
                              ? QString()
                              : QStringLiteral("; хібнасць jackknife па %1 крынічных сетках")
                                    .arg(results_.threshold.samples)));
  // Uses the exponents fitted just above and the slopes from take_walks(). Without a lattice side
  // the edge of the lattice is not judged.
  systematics_ = exponent_systematics(walks_, results_.exponents, slopes_, omega_, lattice_side_);
  show_systematics();
  const ChartInput input{walks_, results_, range, slopes_, systematics_};
  for (const auto& chart : charts_) chart->draw(input);
}

bool ResultsWindow::load_table(const QString& file) {
  try {
    // Table and axis are built as locals and stored only once both have succeeded, so a table that
    // reads well but has no usable axis leaves the previous view intact and the two members in
    // agreement.
    SweepTable table = read_sweep_table(file.toStdString());
    SweepAxis axis = sweep_axis(table);
    // Stops the timer from writing the live run's header over the table's.
    live_ = false;
    table_ = std::move(table);
    axis_ = std::move(axis);
  } catch (const std::exception& e) {
    status_->setText(QStringLiteral("Не атрымалася паказаць табліцу серыі %1: %2")
                         .arg(QDir::toNativeSeparators(file), read_failure_text(e)));
    return false;
  }
  status_->clear();
  source_->setText(QStringLiteral("Табліца серыі %1: радкоў %2, зменная %3")
                       .arg(QDir::toNativeSeparators(file))
                       .arg(table_->rows.size())
                       .arg(qs(axis_->edit)));
  std::size_t merged = 0;
  std::size_t runs = 0;
  QStringList without;
  for (std::size_t i = 0; i < table_->rows.size(); ++i) {
    const SweepTableRow& row = table_->rows[i];
    // Sorts each row into one of three groups. A merged row counts as such by its status alone;
    // another row with at least one of d_w, d_s or a threshold counts as a separate run; the rest
    // are listed by swept value and status, so the text accounts for every row.
    if (row.status == kSweepRowMerged)
      ++merged;
    else if (row.d_w || row.d_s || row.threshold_mean)
      ++runs;
    else
      without << QStringLiteral("%1 = %2 (%3)")
                     .arg(qs(axis_->edit), qs(row.edits[axis_->column]),
                          sweep_row_status_text(row.status));
  }
  QString text = QStringLiteral("Зведзеных вынікаў %1 (запоўненыя кропкі)").arg(merged);
  if (runs > 0)
    text += QStringLiteral("; асобных разлікаў %1 (пустыя шэрыя кропкі, не зведзеныя)").arg(runs);
  if (!without.isEmpty())
    text += QStringLiteral("; без выніку, не паказаны: %1").arg(without.join(QStringLiteral(", ")));
  if (!axis_->others.empty()) {
    QStringList others;
    for (const std::string& o : axis_->others) others << qs(o);
    // %1 occurs twice in this text, and a single argument fills both places.
    text += QStringLiteral(". Разам з %1 мяняюцца %2; графікі паказаны супраць %1")
                .arg(qs(axis_->edit), others.join(QStringLiteral(", ")));
  }
  if (sweeps_lattice_side(*axis_))
    text += QStringLiteral(". Падгонка канечнага памеру па ўсіх радках з парогам і яго хібнасцю.");
  sweep_->setText(text);
  const SweepInput input{*table_, *axis_};
  for (const auto& chart : sweep_charts_) chart->draw(input);
  // The finite-size chart is drawn for any table but shown only when the sweep varies the lattice
  // side. Hiding it also keeps it out of save_charts().
  fss_view_->setVisible(sweeps_lattice_side(*axis_));
  pages_->setCurrentWidget(sweep_page_);
  return true;
}

// Collects the remarks that apply to the current fit and joins them into one label. Each block
// adds its part only when its values exist, so with nothing to say the label ends up empty.
void ResultsWindow::show_systematics() {
  const ExponentSystematics& x = systematics_;
  QStringList parts;
  if (const auto& d = x.drift; d && (d->d_s || d->d_w)) {
    // A drift is a difference, so zero and positive values get an explicit plus: 0.03 is shown
    // with "+" in front, while a negative value already carries its sign. A missing value keeps
    // the wording of value_text() without a sign.
    const auto signed_error = [](const std::optional<double>& v, const std::optional<double>& se) {
      const QString text = value_text(v, se);
      return v && *v >= 0 ? QStringLiteral("+") + text : text;
    };
    parts << QStringLiteral(
                 "Дрэйф (верхняя палова дыяпазону, k = %1..%2, мінус увесь): d_s %3, "
                 "d_w %4")
                 .arg(d->upper.from)
                 .arg(d->upper.to)
                 .arg(signed_error(d->d_s, d->d_s_se), signed_error(d->d_w, d->d_w_se));
  }
  if (const auto& e = x.extrapolation; e && (e->d_s.d_inf || e->d_w.d_inf)) {
    // The statistical error, the spread over omega as the systematic one,
    // and below ten samples the 95 % interval by Student's t.
    const auto limit = [&](const Extrapolation& p) {
      QString text = value_text(p.d_inf, p.d_inf_se);
      // A limit of 1.30 with a statistical error of 0.02 and a systematic one of 0.05 reads "1.30
      // ± 0.02 (стат.) ± 0.05 (сіст., …)". The "(стат.)" mark is left out when there is no
      // statistical error for it to label.
      if (p.d_inf && p.d_inf_systematic)
        text += QStringLiteral("%1 ± %2 (сіст., ω %3..%4)")
                    .arg(p.d_inf_se ? QStringLiteral(" (стат.)") : QString())
                    .arg(*p.d_inf_systematic, 0, 'g', 2)
                    .arg(kSystematicOmegas.front(), 0, 'g', 3)
                    .arg(kSystematicOmegas.back(), 0, 'g', 3);
      QStringList notes;
      if (p.d_inf_ci95 && x.samples < kStudentTSamples)
        notes << QStringLiteral("95 %: ± %1 па t Ст’юдэнта для %2 узораў")
                     .arg(*p.d_inf_ci95, 0, 'g', 2)
                     .arg(x.samples);
      if (p.chi2_per_dof) notes << QStringLiteral("χ²/ст. св. %1").arg(*p.chi2_per_dof, 0, 'g', 2);
      if (!notes.isEmpty()) text += QStringLiteral(" (%1)").arg(notes.join(QStringLiteral(", ")));
      return text;
    };
    // Omega and the range of k are quoted once, from the d_s extrapolation, and stand for both
    // limits.
    parts << QStringLiteral(
                 "экстрапаляцыя d(k) = d∞ + a·k^(-ω), ω = %1, па лакальных паказчыках "
                 "k = %2..%3: d_s∞ = %4, d_w∞ = %5")
                 .arg(e->d_s.omega, 0, 'g', 3)
                 .arg(e->d_s.k_from)
                 .arg(e->d_s.k_to)
                 .arg(limit(e->d_s), limit(e->d_w));
  }
  // No clusters means no walks, which the exponents' header already reports, so the warning starts
  // at one. A single cluster has its own wording because its errors come from its statistics and
  // not from a spread between clusters.
  if (x.clusters > 0 && x.clusters < kTooFewClusters)
    parts << (x.clusters == 1
                  ? QStringLiteral("увага: адзін кластар, хібнасці ад яго статыстык і нічога не "
                                   "кажуць пра розніцу паміж кластарамі")
                  : QStringLiteral("увага: толькі %1 кластары, хібнасць з такой колькасці сама "
                                   "ненадзейная (з двух кластараў яна ў траціне выпадкаў утрая "
                                   "меншая за сапраўдную)")
                        .arg(x.clusters));
  // The text dereferences both distances, so it counts on edge_warning() being empty whenever
  // either is missing.
  if (!edge_warning(x).empty())
    parts << QStringLiteral(
                 "увага: край сеткі гне паказчыкі ля верхняга канца дыяпазону: "
                 "√R2 там %1, больш за пятнаццатую частку боку сеткі (%2); "
                 "скончыце дыяпазон ніжэй або вазьміце большую сетку")
                 .arg(*x.rms_distance, 0, 'g', 3)
                 .arg(*x.edge_free_distance, 0, 'g', 3);
  systematics_label_->setText(parts.join(QStringLiteral("; ")));
}

QStringList ResultsWindow::save_charts(const QString& dir) {
  QStringList written;
  const QDir d(dir);
  // A table being held means that the sweep page is showing, so the run's charts behind it are not
  // written.
  if (table_) {
    // isVisibleTo() asks whether the chart would be visible once its page is, so the test works
    // even while the window itself is hidden; it leaves out a finite-size chart that load_table()
    // has hidden.
    for (const auto& chart : sweep_charts_)
      if (chart->view()->isVisibleTo(sweep_page_))
        written << save_chart(*chart->view(), d.filePath(chart->file_stem()));
    return written;
  }
  // The run's charts are written without a visibility test, in the order build_run_page() added
  // them: S, R2, threshold, local slopes.
  for (const auto& chart : charts_)
    written << save_chart(*chart->view(), d.filePath(chart->file_stem()));
  return written;
}

QString ResultsWindow::systematics_text() const {
  return systematics_label_->text();
}

QString ResultsWindow::sweep_text() const {
  return sweep_->text();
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

QString ResultsWindow::source_text() const {
  return source_->text();
}
