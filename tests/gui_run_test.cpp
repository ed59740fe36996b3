// Runs in the real main window on Qt's offscreen platform: a small run, a long
// one that is watched and stopped (stop button, Esc, closing the window), the
// message boxes one at a time, a run that halts, a file that cannot be
// written, the standard texts in Belarusian, and the seed and directory a run
// is given.

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "FileSizeLimit.h"
#include "GuiDriver.h"
#include "results/SummaryFile.h"
#include "runapi/Controls.h"
#include "shell/RunTexts.h"
#include "shell/Unit1.h"
#include "ui/BoxQueue.h"
#include "ui/MainWindow.h"
#include "ui/ProgramOptions.h"
#include "ui/ResultsWindow.h"
#include "ui/RunBridge.h"

namespace {

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

bool is_source_lattice_question(const QMessageBox* box) {
  return box->text() == QString::fromUtf8(run_text::kSourceLatticeQuestion);
}

QString without_mnemonic(QString text) {
  return text.remove(QLatin1Char('&'));
}

}  // namespace

class GuiRunTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void a_small_run_writes_its_files_and_leaves_the_start_button_disabled();
  void a_long_run_keeps_the_window_alive_until_the_stop_button();
  void escape_stops_the_run();
  void closing_during_a_run_asks_then_stops_and_closes();

  void question_counts_only_yes();
  void information_and_error_have_one_ok_button();
  void one_question_at_a_time_data();
  void one_question_at_a_time();
  void a_halted_run_ends_with_its_message_and_leaves_the_window_open();
  void a_file_that_cannot_be_written_is_told_in_belarusian();

  void standard_buttons_and_the_directory_dialog_speak_belarusian();
  void dialog_titles_carry_no_gauge();

  void program_options_data();
  void program_options();
  void a_seeded_run_into_a_directory_of_its_own();

 private:
  WindowDriver d_;
  std::optional<QTemporaryDir> dir_;  // where the runs write
};

void GuiRunTest::init() {
  dir_.emplace();
  QVERIFY(dir_->isValid());
  d_.open(without_pause(dir_->path()));
}

void GuiRunTest::cleanup() {
  d_.close();
  dir_.reset();
}

void GuiRunTest::a_small_run_writes_its_files_and_leaves_the_start_button_disabled() {
  d_.set_a_small_run();
  d_.confirm_all_panels();
  QVERIFY(d_.enabled(Control::Main_Processes_Batton));

  // While the question is open the run is in progress: the start button
  // cannot be pressed again, the panels are disabled, and the question
  // stands beside the picture it asks about.
  bool asked_while_running = false;
  bool start_enabled_while_running = true;
  bool panels_enabled_while_running = true;
  bool question_over_the_picture = true;
  const QWidget* picture = d_.find("GroupBox1");
  BoxAnswerer answerer([&](QMessageBox* box) {
    asked_while_running = d_.window->run_in_progress() && d_.window->program().running();
    start_enabled_while_running = d_.enabled(Control::Main_Processes_Batton);
    panels_enabled_while_running =
        d_.find("GroupBox2")->isEnabled() || d_.enabled(Control::Button1);
    question_over_the_picture =
        box->frameGeometry().intersects(QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size()));
    box->button(QMessageBox::Yes)->click();
  });
  d_.click(Control::Main_Processes_Batton);
  d_.wait_for_the_run_to_end();

  QVERIFY(!answerer.seen.empty());
  for (const BoxSeen& box : answerer.seen) QCOMPARE(box.icon, QMessageBox::Question);
  QVERIFY(asked_while_running);
  QVERIFY(!start_enabled_while_running);
  QVERIFY(!panels_enabled_while_running);
  QVERIFY(!question_over_the_picture);
  QVERIFY(d_.window->isVisible());

  check_complete_files(QDir(dir_->path()), 20);
  QVERIFY(!d_.enabled(Control::Main_Processes_Batton));
  QVERIFY(d_.enabled(Control::Button1));
  QCOMPARE(d_.find<QProgressBar>("Razlik_Gauge")->text(), QStringLiteral("100%"));
  QCOMPARE(d_.find<QLabel>("N_ClustSLabel")->text(), QStringLiteral("1"));
  QVERIFY2(d_.status_text().startsWith(QStringLiteral("Разлік скончаны, прайшло ")),
           qPrintable(d_.status_text()));
  QCOMPARE(d_.window->application_title(), QStringLiteral(" зроблена 100 % "));
  check_nothing_cut_off_or_covered(d_.window.get());  // with the values the run left

  // The next run starts under the fixed caption again.
  d_.click(Control::Button7);
  d_.confirm_all_panels();
  d_.ask_about_source_lattices(false);
  d_.click(Control::Main_Processes_Batton);
  QCOMPARE(d_.window->application_title(), MainWindow::initial_application_title());
  d_.wait_for_the_run_to_end();
}

void GuiRunTest::a_long_run_keeps_the_window_alive_until_the_stop_button() {
  d_.start_a_long_run();

  // The window repaints the picture and shows the counters as they change.
  PaintCounter paints(d_.find("PoleScreen"));
  std::set<QString> attempts_seen;
  const auto* attempts = d_.find<QLabel>("agul_kol_sprob_BclustLabel");
  QTRY_VERIFY_WITH_TIMEOUT((attempts_seen.insert(attempts->text()), attempts_seen.size() >= 3),
                           30000);
  QTRY_VERIFY_WITH_TIMEOUT(paints.count >= 3, 30000);
  QVERIFY(d_.window->run_in_progress());
  QVERIFY2(d_.status_text().contains(QStringLiteral("блуканняў зроблена ")),
           qPrintable(d_.status_text()));
  QVERIFY(d_.status_text().contains(QStringLiteral(" з 2000")));

  // Nothing typed or clicked in the panels and view buttons acts.
  const QString text_before = d_.find<QLineEdit>("L0_Edit")->text();
  for (const char* name : {"GroupBox2", "GroupBox5", "GroupBox8", "RuhS_GroupBox", "GroupBox9"})
    QVERIFY2(!d_.find(name)->isEnabled(), name);
  for (const Control c : {Control::L0_Edit, Control::Button1, Control::Button3, Control::Button7,
                          Control::BHM_CheckBox, Control::Main_Processes_Batton})
    QVERIFY2(!d_.enabled(c), control_name(c).data());
  QTest::keyClicks(d_.find(Control::L0_Edit), QStringLiteral("77"));
  QCOMPARE(d_.find<QLineEdit>("L0_Edit")->text(), text_before);
  d_.click(Control::Button7);
  QVERIFY(!d_.enabled(Control::L_Button));

  auto* stop = d_.find<QPushButton>("Stop_Button");
  QVERIFY(stop->isEnabled());
  QCOMPARE(stop->text(), QStringLiteral("Спыніць"));
  QTest::mouseClick(stop, Qt::LeftButton);
  d_.wait_for_the_run_to_end();
  QVERIFY2(d_.status_text().startsWith(QStringLiteral("Разлік спынены, прайшло ")),
           qPrintable(d_.status_text()));
  check_complete_files(QDir(dir_->path()), 200);
  QVERIFY(!stop->isEnabled());
  QVERIFY(d_.enabled(Control::Button7));
  QVERIFY(d_.find("GroupBox2")->isEnabled());
  QVERIFY(!d_.enabled(Control::Main_Processes_Batton));
}

void GuiRunTest::escape_stops_the_run() {
  d_.start_a_long_run();
  QTest::keyClick(d_.window.get(), Qt::Key_Escape);
  d_.wait_for_the_run_to_end();
  QVERIFY2(d_.status_text().startsWith(QStringLiteral("Разлік спынены")),
           qPrintable(d_.status_text()));
  check_complete_files(QDir(dir_->path()), 200);
}

void GuiRunTest::closing_during_a_run_asks_then_stops_and_closes() {
  d_.start_a_long_run();
  const auto* attempts = d_.find<QLabel>("agul_kol_sprob_BclustLabel");
  {
    BoxAnswerer no([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QVERIFY(!d_.window->close());
    QVERIFY(!d_.window->close());  // asked once, however often the window is closed
    QTRY_COMPARE(static_cast<int>(no.seen.size()), 1);
    QVERIFY(no.seen[0].text.contains(QStringLiteral("Спыніць")));
    QTRY_VERIFY(visible_boxes().empty());
    QCOMPARE(static_cast<int>(no.seen.size()), 1);
  }
  // No: the run goes on.
  const QString attempts_after_no = attempts->text();
  QTRY_VERIFY_WITH_TIMEOUT(attempts->text() != attempts_after_no, 30000);
  QVERIFY(d_.window->run_in_progress());
  QVERIFY(d_.window->isVisible());
  {
    BoxAnswerer yes;
    QVERIFY(!d_.window->close());  // closed once the run has ended
    QTRY_VERIFY_WITH_TIMEOUT(!d_.window->isVisible(), 30000);
    QCOMPARE(static_cast<int>(yes.seen.size()), 1);
  }
  QVERIFY(!d_.window->run_in_progress());
  check_complete_files(QDir(dir_->path()), 200);
}

void GuiRunTest::question_counts_only_yes() {
  const struct {
    const char* name;
    std::function<void(QMessageBox*)> answer;
    bool expected;
  } cases[] = {
      {"yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, true},
      {"no", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, false},
      {"escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
      {"closed", [](QMessageBox* box) { box->close(); }, false},
  };
  for (const auto& c : cases) {
    BoxAnswerer answerer(c.answer);
    std::optional<bool> answer;
    d_.window->boxes().post({.icon = QMessageBox::Question,
                             .text = QStringLiteral("матрыца адпавядае патрабаванням ?"),
                             .yes_no = true,
                             .yes_by_default = true,
                             .from_run = true,
                             .place = {},
                             .answered = [&](bool yes) { answer = yes; }});
    QTRY_VERIFY2(answer.has_value(), c.name);
    QCOMPARE(*answer, c.expected);
    QVERIFY2(answerer.seen.size() == 1, c.name);
    QCOMPARE(answerer.seen[0].buttons, 2);
  }
}

void GuiRunTest::information_and_error_have_one_ok_button() {
  BoxAnswerer answerer;
  d_.window->bridge().show_information("зроблена 5 спроб");
  d_.window->bridge().show_error("'12a' is not a valid integer value");
  QTRY_COMPARE(static_cast<int>(answerer.seen.size()), 2);
  QCOMPARE(answerer.seen[0].icon, QMessageBox::Information);
  QCOMPARE(answerer.seen[0].buttons, 1);
  QCOMPARE(answerer.seen[1].icon, QMessageBox::Critical);
  QCOMPARE(answerer.seen[1].buttons, 1);
}

void GuiRunTest::one_question_at_a_time_data() {
  QTest::addColumn<bool>("stop");
  QTest::newRow("No: the run goes on") << false;
  QTest::newRow("Yes: the run stops and the window closes") << true;
}

// The close question and the question about a source lattice never stand
// together: the one asked second waits, and answering the one in front always
// lets the run go on.
void GuiRunTest::one_question_at_a_time() {
  QFETCH(bool, stop);
  d_.set_a_small_run();
  d_.type(Control::MaxN_Matrix_Edit, "3");
  d_.ask_about_source_lattices(true);
  d_.confirm_all_panels();

  enum class Step { first_question, close_waits, close_open, after } step = Step::first_question;
  std::size_t most_at_once = 0;
  int lattice_questions = 0;
  bool lattice_waited_behind_close = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    const std::vector<QMessageBox*> boxes = visible_boxes();
    most_at_once = std::max(most_at_once, boxes.size());
    if (boxes.size() > 1) {  // the fault itself: answer them all, so that the test ends
      for (QMessageBox* box : boxes) QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    if (boxes.empty()) return;
    QMessageBox* box = boxes.front();
    const bool lattice = is_source_lattice_question(box);
    BoxQueue& queue = d_.window->boxes();
    switch (step) {
      case Step::first_question:
        if (!lattice) return;
        ++lattice_questions;
        step = Step::close_waits;
        QTimer::singleShot(0, d_.window.get(), [&] { d_.window->close(); });
        return;
      case Step::close_waits:  // behind the open question about the lattice
        if (!lattice || queue.waiting() != 1) return;
        box->button(QMessageBox::Yes)->click();
        step = Step::close_open;
        return;
      case Step::close_open:  // the run has reached its next lattice meanwhile
        if (lattice || queue.waiting() != 1) return;
        lattice_waited_behind_close = true;
        box->button(stop ? QMessageBox::Yes : QMessageBox::No)->click();
        step = Step::after;
        return;
      case Step::after:
        if (!lattice) return;
        ++lattice_questions;
        box->button(QMessageBox::Yes)->click();
        return;
    }
  });
  watcher.start(5);
  d_.click(Control::Main_Processes_Batton);
  QTRY_VERIFY_WITH_TIMEOUT(step == Step::after && !d_.window->run_in_progress(), 60000);
  watcher.stop();

  QCOMPARE(most_at_once, std::size_t{1});
  QVERIFY(lattice_waited_behind_close);
  check_complete_files(QDir(dir_->path()), 20);
  if (stop) {
    // The question that waited was never shown: nobody is asked about a run
    // that was stopped.
    QTRY_VERIFY(!d_.window->isVisible());
    QCOMPARE(lattice_questions, 1);
    QCOMPARE(read_summary(dir_->filePath(kSummaryFileName).toStdString()).outcome,
             std::string(kOutcomeStopped));
  } else {
    QVERIFY(d_.window->isVisible());
    QVERIFY(lattice_questions >= 3);
    QVERIFY2(d_.status_text().startsWith(QStringLiteral("Разлік скончаны")),
             qPrintable(d_.status_text()));
  }
}

// A run that cannot build a source lattice within its placements ends with
// its message and leaves the window, its panels and its files; the window
// never ends the program itself.
void GuiRunTest::a_halted_run_ends_with_its_message_and_leaves_the_window_open() {
  d_.set_a_small_run();
  d_.type(Control::max_try_BhM_buildEdit, "2");
  d_.ask_about_source_lattices(true);
  d_.confirm_all_panels();
  // Every source lattice is refused, so the third placement halts the run.
  BoxAnswerer answerer([](QMessageBox* box) {
    box->button(box->button(QMessageBox::No) != nullptr ? QMessageBox::No : QMessageBox::Ok)
        ->click();
  });
  QEventLoop loop;
  QTimer ended;
  QObject::connect(&ended, &QTimer::timeout, [&] {
    if (!d_.window->run_in_progress() && visible_boxes().empty() && answerer.seen.size() >= 4)
      loop.exit(0);
  });
  ended.start(20);
  QTimer::singleShot(60000, &loop, [&] { loop.exit(2); });
  QTimer::singleShot(0, d_.window.get(), [&] { d_.click(Control::Main_Processes_Batton); });
  // A program that ends itself would end this loop with its exit code.
  QCOMPARE(loop.exec(), 0);

  QCOMPARE(static_cast<int>(answerer.seen.size()), 4);
  QCOMPARE(answerer.seen[3].icon, QMessageBox::Information);
  QCOMPARE(answerer.seen[3].text,
           QStringLiteral("зроблена 2 няу\"далых спроб пабудовы крынiчнай матрыцы"));
  QVERIFY(d_.window->isVisible());
  QVERIFY2(d_.status_text().startsWith(QStringLiteral("Разлік перапынены")),
           qPrintable(d_.status_text()));
  QVERIFY(d_.find("GroupBox2")->isEnabled());
  QVERIFY(d_.enabled(Control::Button7));
  QVERIFY(!d_.enabled(Control::Main_Processes_Batton));
  QCOMPARE(read_summary(dir_->filePath(kSummaryFileName).toStdString()).outcome,
           std::string(kOutcomeHalted));
}

// A disk too small for a file of the run fails the run with a box in the
// window's words that names the file.
void GuiRunTest::a_file_that_cannot_be_written_is_told_in_belarusian() {
  const QDir dir(dir_->path());
  d_.set_a_small_run();
  d_.ask_about_source_lattices(false);
  d_.confirm_all_panels();
  BoxAnswerer answerer;
  {
    // Not one byte fits: the run description, the first file of the run,
    // cannot be written.
    const FileSizeLimit no_room(0);
    d_.click(Control::Main_Processes_Batton);
    d_.wait_for_the_run_to_end();
  }
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(answerer.seen.size()), 1, 20000);
  QCOMPARE(answerer.seen[0].icon, QMessageBox::Critical);
  QCOMPARE(answerer.seen[0].text,
           QStringLiteral("Не ўдалося запісаць файл «%1»: файл завялікі для гэтага дыска.")
               .arg(dir.filePath(QStringLiteral("Descript.txt"))));
  QVERIFY(!dir.exists(QString::fromLatin1(kSummaryFileName)));
}

// Qt ships no Belarusian: the program's own texts stand on the standard
// buttons and in the directory dialog.
void GuiRunTest::standard_buttons_and_the_directory_dialog_speak_belarusian() {
  const struct {
    bool yes_no;
    QStringList buttons;
  } cases[] = {{true, {QStringLiteral("Не"), QStringLiteral("Так")}},
               {false, {QStringLiteral("Добра")}}};
  for (const auto& c : cases) {
    std::optional<bool> answer;
    d_.window->boxes().post({.icon = QMessageBox::Question,
                             .text = QStringLiteral("?"),
                             .yes_no = c.yes_no,
                             .yes_by_default = true,
                             .from_run = false,
                             .place = {},
                             .answered = [&](bool yes) { answer = yes; }});
    QTRY_COMPARE(static_cast<int>(visible_boxes().size()), 1);
    QMessageBox* box = visible_boxes().front();
    QCOMPARE(box->windowTitle(), MainWindow::window_caption());
    QStringList texts;
    for (const QAbstractButton* b : box->buttons()) texts << without_mnemonic(b->text());
    texts.sort();
    QCOMPARE(texts, c.buttons);
    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(answer.has_value());
  }

  // Every text Qt puts into the directory dialog (not the names of files and
  // directories, nor the dialog's title) is without a Latin letter.
  const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  QStringList english;
  bool looked = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    const auto check = [&](const QString& text, const QString& what) {
      if (latin.match(text).hasMatch()) english << what + QStringLiteral(": ") + text;
    };
    for (const QLabel* label : dialog->findChildren<QLabel*>())
      if (label->isVisibleTo(dialog)) check(label->text(), QStringLiteral("label"));
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(dialog)) continue;
      check(button->text(), QStringLiteral("button"));
      check(button->toolTip(), QStringLiteral("tool tip"));
    }
    for (const QTreeView* tree : dialog->findChildren<QTreeView*>()) {
      const QHeaderView* header = tree->header();
      for (int s = 0; s < header->count(); ++s)
        check(header->model()->headerData(s, Qt::Horizontal).toString(), QStringLiteral("column"));
    }
    looked = true;
    dialog->reject();
  });
  watcher.start(20);
  ResultsWindow* results = d_.window->open_results();
  QTimer::singleShot(0, results, [results] {
    results->findChild<QPushButton*>(QStringLiteral("ResultsOpenButton"))->click();
  });
  QTRY_VERIFY_WITH_TIMEOUT(looked, 20000);
  QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral("; "))));
}

void GuiRunTest::dialog_titles_carry_no_gauge() {
  d_.start_a_long_run();
  // Once the gauge has moved, the window's title shows it ...
  QTRY_VERIFY_WITH_TIMEOUT(d_.window->application_title().contains(QStringLiteral("зроблена")),
                           30000);
  QVERIFY(d_.window->windowHandle()->title().endsWith(d_.window->application_title()));
  // ... and no other window does: Qt adds the display name to every title.
  QString box_title;
  {
    BoxAnswerer no([&](QMessageBox* box) {
      box_title = box->windowTitle();
      box->button(QMessageBox::No)->click();
    });
    d_.window->close();
    QTRY_VERIFY(!box_title.isEmpty());
  }
  QCOMPARE(box_title, MainWindow::window_caption());
  QVERIFY2(!QGuiApplication::applicationDisplayName().contains(QLatin1Char('%')),
           qPrintable(QGuiApplication::applicationDisplayName()));
  d_.find<QPushButton>("Stop_Button")->click();
  d_.wait_for_the_run_to_end();
}

void GuiRunTest::program_options_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("refused");  // part of the message; empty when accepted
  QTest::addColumn<qint64>("seed");      // -1: the real clock
  QTest::newRow("nothing") << QStringList{} << QString() << qint64{-1};
  QTest::newRow("seed") << QStringList{"--seed", "4321"} << QString() << qint64{4321};
  QTest::newRow("seed with spaces") << QStringList{"--seed= 7 "} << QString() << qint64{7};
  QTest::newRow("last millisecond")
      << QStringList{"--seed", "86399999"} << QString() << qint64{86399999};
  QTest::newRow("a day") << QStringList{"--seed", "86400000"} << "0..86399999" << qint64{-1};
  QTest::newRow("negative") << QStringList{"--seed", "-1"} << "0..86399999" << qint64{-1};
  QTest::newRow("not a number") << QStringList{"--seed", "12a"} << "12a" << qint64{-1};
  QTest::newRow("no value") << QStringList{"--seed"} << "seed" << qint64{-1};
  QTest::newRow("empty directory name") << QStringList{"--out", ""} << "--out" << qint64{-1};
  QTest::newRow("a file for a directory") << QStringList{"--out", "file"} << "--out" << qint64{-1};
  QTest::newRow("unknown option") << QStringList{"--sed", "1"} << "sed" << qint64{-1};
  QTest::newRow("an argument") << QStringList{"run"} << "run" << qint64{-1};
}

void GuiRunTest::program_options() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, refused);
  QFETCH(qint64, seed);
  // "file" names a file of the test's directory.
  QFile file(dir_->filePath(QStringLiteral("file")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  for (QString& argument : arguments)
    if (argument == QStringLiteral("file")) argument = file.fileName();
  const ParsedOptions parsed = parse_program_options(QStringList{"percsim"} + arguments);
  if (refused.isEmpty()) {
    QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
    QCOMPARE(parsed.options.seed.has_value(), seed >= 0);
    if (seed >= 0) QCOMPARE(qint64{*parsed.options.seed}, seed);
  } else {
    QVERIFY2(parsed.error.contains(refused), qPrintable(parsed.error));
  }
}

// --seed and --out of the window program: the run writes into its directory
// (made when missing, whatever its name holds), records the seed, and the
// same seed makes the same run; the status bar and the results window say
// where the files are and how the generator was seeded.
void GuiRunTest::a_seeded_run_into_a_directory_of_its_own() {
  const QString out = QDir(dir_->path()).filePath(QStringLiteral("runs/a b; 'c' \"d\""));
  const ParsedOptions parsed =
      parse_program_options({QStringLiteral("percsim"), QStringLiteral("--seed"),
                             QStringLiteral("4321"), QStringLiteral("--out"), out});
  QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
  QVERIFY(QDir(out).exists());
  RunEnvironment env = without_pause();
  env.output_dir = parsed.options.out;
  env.seed = parsed.options.seed;
  d_.open(env);
  const auto* place = d_.find<QLabel>("RunPlaceLabel");
  QVERIFY2(place->toolTip().contains(QDir::toNativeSeparators(out)), qPrintable(place->toolTip()));
  QVERIFY2(place->text().contains(QStringLiteral("зерне 4321")), qPrintable(place->text()));

  QByteArray first_averages;
  for (int run = 0; run < 2; ++run) {
    d_.click(Control::Button7);
    d_.set_a_small_run();
    d_.ask_about_source_lattices(false);
    d_.confirm_all_panels();
    d_.click(Control::Main_Processes_Batton);
    d_.wait_for_the_run_to_end();
    check_complete_files(QDir(out), 20);
    QFile averages(QDir(out).filePath(QStringLiteral("Sdim_av.dat")));
    QVERIFY(averages.open(QIODevice::ReadOnly));
    if (run == 0)
      first_averages = averages.readAll();
    else
      QCOMPARE(averages.readAll(), first_averages);
  }
  // Nothing in the directory the window's other runs write to.
  QVERIFY(!QFile::exists(QDir(dir_->path()).filePath(QStringLiteral("Sdim_av.dat"))));
  const RunSummary summary =
      read_summary((QDir(out).filePath(QString::fromLatin1(kSummaryFileName))).toStdString());
  QCOMPARE(summary.seed, std::optional<std::uint32_t>(4321));
  QCOMPARE(summary.clock, std::string(kClockStanding));

  ResultsWindow* results = d_.window->open_results();
  QVERIFY2(results->source_text().contains(QDir::toNativeSeparators(out)),
           qPrintable(results->source_text()));
  QVERIFY(results->source_text().contains(QStringLiteral("зерне 4321")));
  QVERIFY(results->load_directory(out));
  QVERIFY2(results->source_text().contains(QStringLiteral("зерне 4321")),
           qPrintable(results->source_text()));
}

QTEST_MAIN(GuiRunTest)
#include "gui_run_test.moc"
