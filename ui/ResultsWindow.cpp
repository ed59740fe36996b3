#include "ui/ResultsWindow.h"

#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "results/RunDirectory.h"
#include "results/RunSummary.h"
#include "results/SummaryText.h"
#include "shell/RunRecorder.h"
#include "ui/ResultCharts.h"
#include "ui/StandardTexts.h"

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// How a run ended, as its summary names it.
QString outcome_text(const std::string& outcome) {
  if (outcome == kOutcomeFinished) return QStringLiteral("скончаны");
  if (outcome == kOutcomeStopped) return QStringLiteral("спынены");
  if (outcome == kOutcomeHalted)
    return QStringLiteral("перапынены: крынічная матрыца не пабудавалася");
  if (outcome == kOutcomeFailed) return QStringLiteral("спынены памылкай");
  return qs(outcome);
}

}  // namespace

ResultsWindow::ResultsWindow(RunRecorder& recorder, RunPlace place, QWidget* parent)
    : QWidget(parent, Qt::Window), recorder_(recorder), place_(std::move(place)) {
  install_standard_texts();
  setObjectName(QStringLiteral("ResultsWindow"));
  setWindowTitle(QStringLiteral("Вынікі разліку"));
  build();
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] {
    if (on_escape) on_escape();
  });
  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { poll(); });
  timer_->start();
  show_live();
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::build() {
  resize(1060, 840);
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
  auto* save = new QPushButton(QStringLiteral("Захаваць графікі (PNG і SVG)…"), this);
  save->setObjectName(QStringLiteral("ResultsSaveButton"));
  for (QPushButton* b : {live, open, save}) {
    b->setAutoDefault(false);
    top->addWidget(b);
  }
  layout->addLayout(top);
  connect(live, &QPushButton::clicked, this, [this] { show_live(); });
  connect(open, &QPushButton::clicked, this, [this] {
    const QString dir =
        choose_directory(this, QStringLiteral("Каталог разліку (з файлам Sdim_clusters.csv)"));
    if (!dir.isEmpty()) load_directory(dir);
  });
  connect(save, &QPushButton::clicked, this, [this] {
    const QString dir = choose_directory(this, QStringLiteral("Куды захаваць графікі"));
    if (dir.isEmpty()) return;
    const QStringList written = save_charts(dir);
    status_->setText(QStringLiteral("Захавана файлаў: %1 у %2").arg(written.size()).arg(dir));
  });

  layout->addLayout(build_range_row());
  layout->addWidget(for_runs_);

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

  // The two walk charts side by side, the histogram under them.
  auto* walk_row = new QHBoxLayout;
  for (const auto quantity : {WalkChart::Quantity::S, WalkChart::Quantity::R2}) {
    auto chart = std::make_unique<WalkChart>(quantity, this);
    chart->on_range_dragged = [this](double a, double b) {
      const auto step = [this](double v) {
        return static_cast<std::size_t>(std::clamp(
            std::lround(v), 1L, static_cast<long>(std::max<std::size_t>(walks_.steps, 2))));
      };
      const std::size_t from = std::min(step(a), step(b));
      const std::size_t to = std::max(step(a), step(b));
      if (from < to) set_fit_range({from, to});
    };
    walk_row->addWidget(chart->view());
    charts_.push_back(std::move(chart));
  }
  layout->addLayout(walk_row, 3);
  auto threshold = std::make_unique<ThresholdChart>(this);
  layout->addWidget(threshold->view(), 2);
  charts_.push_back(std::move(threshold));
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
    box->setRange(1, 65535);
    box->setKeyboardTracking(false);
    connect(box, &QSpinBox::valueChanged, this, [this] { range_fields_changed(); });
  }
  auto* by_default = new QPushButton(QStringLiteral("Апошняе дзесяцігоддзе"), this);
  by_default->setObjectName(QStringLiteral("FitDefaultButton"));
  by_default->setAutoDefault(false);
  range->addWidget(by_default);
  connect(by_default, &QPushButton::clicked, this,
          [this] { set_fit_range(default_fit_range(walks_.steps)); });
  range->addWidget(new QLabel(QStringLiteral("(або працягніце мышшу па графіку S ці R²)"), this),
                   1);
  for_runs_ = new QCheckBox(
      QStringLiteral("Ужываць гэты дыяпазон і ў summary.json разлікаў гэтага акна"), this);
  for_runs_->setObjectName(QStringLiteral("FitForRunsCheckBox"));
  for_runs_->setToolTip(
      QStringLiteral("Без адзнакі дыяпазон мяняе толькі паказанае тут; з ёй ім падганяе "
                     "вынікі і разлік, які ідзе, і наступныя разлікі акна."));
  for_runs_->setChecked(recorder_.fit_range().has_value());
  connect(for_runs_, &QCheckBox::toggled, this, [this] { pass_range_to_runs(); });
  return range;
}

void ResultsWindow::show_live() {
  live_ = true;
  chosen_.reset();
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
  source_range_ = live.fit_range;
  const std::optional<RunSummary> last = recorder_.last_summary();
  const QString place = run_place_text(place_);
  if (live.running)
    source_->setText(QStringLiteral("Бягучы разлік (ідзе): %1").arg(place));
  else if (last)
    source_->setText(QStringLiteral("Апошні разлік гэтага акна (%1): %2")
                         .arg(outcome_text(last->outcome), place));
  else
    source_->setText(
        QStringLiteral("Гэта акно яшчэ не рабіла разліку; яго разлікі: %1").arg(place));
  show_range_in_fields();
  recompute();
}

bool ResultsWindow::load_directory(const QString& dir) {
  try {
    RunFiles files = read_run_directory(dir.toStdString());
    live_ = false;
    chosen_.reset();
    walks_ = std::move(files.walks);
    concentrations_.clear();
    source_range_ = default_fit_range(walks_.steps);
    QString how = QStringLiteral("без summary.json: канцэнтрацыі працякання і зерне невядомыя");
    if (files.summary) {
      concentrations_ = files.summary->threshold.concentrations;
      source_range_ = files.summary->exponents.range;
      how = QStringLiteral("разлік %1, %2")
                .arg(outcome_text(files.summary->outcome), seed_text(files.summary->seed));
    }
    source_->setText(QStringLiteral("Каталог %1: %2").arg(QDir::toNativeSeparators(dir), how));
    status_->clear();
    show_range_in_fields();
    recompute();
    return true;
  } catch (const std::exception& e) {
    status_->setText(QStringLiteral("Не атрымалася прачытаць %1: %2").arg(dir, qs(e.what())));
    return false;
  }
}

void ResultsWindow::set_fit_range(FitRange range) {
  chosen_ = range;
  status_->clear();
  pass_range_to_runs();
  show_range_in_fields();
  recompute();
}

void ResultsWindow::pass_range_to_runs() {
  recorder_.set_fit_range(for_runs_->isChecked() ? chosen_ : std::nullopt);
}

void ResultsWindow::show_range_in_fields() {
  filling_fields_ = true;
  const FitRange r = fit_range();
  fit_from_->setValue(static_cast<int>(std::clamp<std::size_t>(r.from, 1, 65535)));
  fit_to_->setValue(static_cast<int>(std::clamp<std::size_t>(r.to, 1, 65535)));
  filling_fields_ = false;
}

void ResultsWindow::range_fields_changed() {
  if (filling_fields_) return;
  const FitRange r{static_cast<std::size_t>(fit_from_->value()),
                   static_cast<std::size_t>(fit_to_->value())};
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

void ResultsWindow::recompute() {
  const FitRange range = fit_range();
  results_ = analyse_run(walks_, concentrations_, range);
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
          .arg(range.from)
          .arg(range.to)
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
  const ChartInput input{walks_, results_, range};
  for (const auto& chart : charts_) chart->draw(input);
}

QStringList ResultsWindow::save_charts(const QString& dir) {
  QStringList written;
  const QDir d(dir);
  for (const auto& chart : charts_)
    written << save_chart(*chart->view(), d.filePath(chart->file_stem()));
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

QString ResultsWindow::source_text() const {
  return source_->text();
}
