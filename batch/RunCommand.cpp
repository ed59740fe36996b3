/*
 * Declares the command line's options, notes which edits the user gave, and carries out one run
 * with them. The three steps share a RunOptions: add_run_options binds the parser to it,
 * note_given_options fills `typed` and `out_given` once the parser has read the arguments, and run
 * reads the result. In run, the output directory, the attempts file and the seed are settled
 * first, each able to end it with kRejected. Then the environment, the window and the form are
 * built in that order, the given texts are typed into the form, and the outcome becomes the exit
 * code.
 */
#include "batch/RunCommand.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "base/ClockSeed.h"
#include "base/Errors.h"
#include "base/NumberText.h"
#include "base/UsableCores.h"
#include "batch/AttemptsFile.h"
#include "batch/ExitCodes.h"
#include "batch/OutputPlace.h"
#include "batch/TerminalWindow.h"
#include "results/Extrapolation.h"
#include "results/SummaryText.h"
#include "shell/Unit1.h"

namespace {

// Whether the fields name a day of the calendar and a time of the day (the
// reading itself takes 2020-02-30 and 23:59:60).
bool real_date_and_time(const std::tm& t) {
  // std::tm counts years from 1900 and months from 0. The century rule makes 2000 a leap year and
  // 1900 none.
  const int year = t.tm_year + 1900;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it serves as an index into kDays.
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1) return false;
  const int days = kDays[static_cast<std::size_t>(t.tm_mon)] + (t.tm_mon == 1 && leap ? 1 : 0);
  return t.tm_mday <= days && t.tm_hour >= 0 && t.tm_hour <= 23 && t.tm_min >= 0 &&
         t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 59;
}

// The lattice size and the walks' length as typed, for the generator they
// decide; a text the panels will refuse counts as within the window's limits.
TSimParams typed_limits(const RunOptions& o) {
  TSimParams p;
  const auto typed = [&](std::size_t k, std::int64_t most) -> std::int64_t {
    try {
      // Clamping comes before the narrowing casts below: 70000 typed for L0 becomes 65535, still a
      // large lattice, where a bare cast to 16 bits would wrap it to 4464.
      return std::clamp<std::int64_t>(parse_integer(o.edit_texts[k]), 0, most);
    } catch (const ConversionError&) {
      return 0;
    }
  };
  for (std::size_t k = 0; k < kEditParameters.size(); ++k) {
    if (kEditParameters[k].edit == Control::L0_Edit)
      p.L0 = static_cast<std::uint16_t>(typed(k, 65535));
    if (kEditParameters[k].edit == Control::MaxN_krokuEdit)
      p.MaxN_kroku = static_cast<std::uint32_t>(typed(k, kResearchWalkLimits.most_steps));
  }
  return p;
}

}  // namespace

std::string edit_type_name(const EditRange& range) {
  // Said as a number for the help; read as the edit's text all the same, so
  // that the panel's own reading decides.
  return std::string(range.real ? "REAL" : "INT") + ":[" + std::to_string(range.least) + ".." +
         std::to_string(range.most) + "]";
}

// The parser keeps references to `o` and to its texts, in the bound options as well as in the
// lambdas, so `o` must stay in place until the arguments have been parsed.
void add_run_options(CLI::App& app, RunOptions& o) {
  app.set_version_flag("--version", std::string("percsim-batch ") + PERCSIM_VERSION);
  for (std::size_t k = 0; k < kEditParameters.size(); ++k) {
    const EditParameter& e = kEditParameters[k];
    // The initial text has to be stored before capture_default_str below, which takes the default
    // shown in the help from the bound variable as it stands at that moment.
    o.edit_texts[k] = std::string(e.initial_text);
    CLI::Option* opt =
        app.add_option("--" + std::string(e.option), o.edit_texts[k], std::string(e.description))
            ->group(std::string(kPanels[e.panel].name))
            ->type_name(edit_type_name(e.range));
    // The lattice-size panel proposes these texts, so their initial texts are
    // never used.
    if (!proposed_by_lattice_panel(e.edit)) opt->capture_default_str();
  }
  app.add_flag("--ask-source-lattice", o.ask_source_lattice,
               "ask on the terminal about every source lattice that passed the automatic tests "
               "(ticks BHM_CheckBox)")
      ->group("Check boxes");
  app.add_flag("--no-min-size", o.no_min_size,
               "draw the lattice with several pixels an element when it is small (clears "
               "dl_min_pameryCheckBox); the images grow with it")
      ->group("Check boxes");

  app.add_option("--attempts", o.attempts,
                 "write one CSV line per percolation attempt into FILE (relative to the directory "
                 "the program was started in)")
      ->type_name("FILE");
  app.add_option("--out", o.out, "write the run's files into DIR, created if missing")
      ->type_name("DIR");
  app.add_option_function<std::string>(
         "--seed",
         [&o](const std::string& text) {
           // Decimal, spaces around allowed, as the edits read their numbers.
           const auto from = text.find_first_not_of(' ');
           const auto to = text.find_last_not_of(' ');
           const std::string digits =
               from == std::string::npos ? std::string() : text.substr(from, to - from + 1);
           // Texts of equal length compare as numbers do, so a 20-digit seed is measured against
           // 2^64 - 1 as a string: one ending in ...616 is refused, ...615 passes. Whatever gets
           // through fits 64 bits, and stoull below cannot overflow. More than 20 digits are
           // refused even when the first ones are zeros.
           const bool decimal = !digits.empty() && digits.size() <= 20 &&
                                digits.find_first_not_of("0123456789") == std::string::npos &&
                                (digits.size() < 20 || digits <= "18446744073709551615");
           if (!decimal)
             throw CLI::ValidationError("--seed", "'" + text + "' is not in 0.." +
                                                      std::to_string(kLastClockSeed) + " (" +
                                                      "0..18446744073709551615 with --generator "
                                                      "streams)");
           o.seed = std::stoull(digits);
         },
         "a reproducible run. Under the specified generator its clock stands still at N (a "
         "millisecond of the day, 0.." +
             std::to_string(kLastClockSeed) +
             "); under the streams N (0..18446744073709551615) names every stream of the run. A "
             "run under the streams without --seed records the seed it drew in summary.json "
             "(stream_seed)")
      ->type_name("N");
  app.add_option_function<std::string>(
         "--generator",
         [&o](const std::string& which) {
           // This runs when the option is given; otherwise o.generator keeps its starting value
           // and generator_of decides from the run's size. The IsMember check below has already
           // refused other words, so what is not "streams" is "specified".
           o.generator = which == "streams" ? GeneratorKind::streams : GeneratorKind::specified;
         },
         "the random generator: specified (the window's: reseeded from the clock, period 2^32) "
         "or streams (an independent stream for every source lattice, attempt and cluster's "
         "walks, named by --seed). Default: specified within the window's limits (L0 up to 300, "
         "MaxN_kroku up to 65535), streams beyond them")
      ->check(CLI::IsMember({"specified", "streams"}));
  app.add_option_function<std::string>(
         "--local-time",
         [&o](const std::string& text) {
           std::tm t{};
           std::istringstream in(text);
           in >> std::get_time(&t, "%Y-%m-%dT%H:%M:%S");
           // fail() is asked before peek(), because peek() at the end of the text can set the fail
           // bit itself. The peek refuses anything left after the seconds, such as a trailing "Z".
           if (in.fail() || in.peek() != std::char_traits<char>::eof())
             throw CLI::ValidationError("--local-time", "expected YYYY-MM-DDTHH:MM:SS: " + text);
           if (!real_date_and_time(t))
             throw CLI::ValidationError("--local-time", "no such date and time: " + text);
           o.local_time = t;
         },
         "the local time the run description shows at the start and the end of the run, so that "
         "a seeded run gives the same Descript.txt every time")
      ->type_name("YYYY-MM-DDTHH:MM:SS");
  app.add_flag("--pause", o.pause, "keep the pauses between pictures (half a second each)");
  app.add_option_function<std::string>(
         "--fit-range", [&o](const std::string& text) { o.fit_range = parse_fit_range(text); },
         "fit the exponents over the steps K1..K2 (default: the last decade, MaxN_kroku/10 .. "
         "MaxN_kroku)")
      ->type_name("K1:K2")
      ->check([](const std::string& text) {
        // The parser takes a non-empty string from a check as its error message. Parsing here and
        // dropping the value turns an exception of parse_fit_range into such a message; the
        // option's function then parses the same text again to keep it.
        try {
          parse_fit_range(text);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      });
  app.add_option_function<std::string>(
         "--omega", [&o](const std::string& text) { o.omega = parse_omega(text); },
         "the correction exponent of the extrapolation d(k) = d_inf + a k^-omega of the local "
         "exponents (default 0.5)")
      ->type_name("OMEGA")
      ->check([](const std::string& text) {
        // The same arrangement as for --fit-range: this parse serves the error message, the one in
        // the option's function stores the value.
        try {
          parse_omega(text);
          return std::string();
        } catch (const std::exception& e) {
          return std::string(e.what());
        }
      });
  app.add_option_function<std::string>(
         "--images",
         [&o](const std::string& which) {
           o.images = which == "none"    ? ImagesKept::none
                      : which == "final" ? ImagesKept::final_views
                                         : ImagesKept::all;
         },
         "which images to save: all (as the window does), final (only Matrix, MaxClust and All) "
         "or none. Default: all on a lattice of at most 400 x 400 elements (the window's "
         "drawing); none on a larger one, which goes beyond the window and is drawn only when "
         "asked, at one pixel an element (summary.json then says why no image was saved)")
      ->check(CLI::IsMember({"all", "final", "none"}));
  // Left out, o.threads stays empty and run fills in the usable cores, so the default is not a
  // fixed number in the help.
  app.add_option("--threads", o.threads,
                 "the threads a run under the streams spreads its walks and attempts over "
                 "(default: the cores available); the results are the same bytes for any number. "
                 "A run under the specified generator takes one")
      ->type_name("N")
      ->check(CLI::Range(1u, 4096u));
  app.add_option("--progress-every", o.progress_every,
                 "where standard error is no terminal (a batch system's log), write a line of "
                 "the run's progress to it every SECONDS: the clusters walked on of those asked, "
                 "the walks, the time taken and the time still to go, estimated from the rate of "
                 "the clusters; 0 writes none. On a terminal the progress line is redrawn in "
                 "place instead")
      ->type_name("SECONDS")
      ->capture_default_str()
      ->check(CLI::Range(0u, 86400u));
}

// Call it after the parse, since the counts come from the parsed arguments. An option counts as
// given even when its value equals the initial text. The entries follow the order of
// kEditParameters, not that of the command line, and clearing first keeps a second call from
// doubling them.
void note_given_options(const CLI::App& app, RunOptions& o) {
  o.typed.clear();
  for (std::size_t k = 0; k < kEditParameters.size(); ++k)
    if (app.count("--" + std::string(kEditParameters[k].option)) > 0)
      o.typed.push_back({kEditParameters[k].edit, o.edit_texts[k]});
  o.out_given = app.count("--out") > 0;
}

int run(const RunOptions& o, StopOnSignals& signals) {
  // Everything that would keep the run from writing its files is refused
  // before it begins.
  // The directory is the run's from here to the end of the program.
  std::variant<OutputLock, std::string> claimed = claim_output_dir(o.out, o.out_given);
  if (const std::string* why = std::get_if<std::string>(&claimed)) {
    std::cerr << *why << std::endl;
    return kRejected;
  }
  // This stands before the attempts file is constructed, so a clash of names ends the run before
  // AttemptsFile is given the path.
  if (!o.attempts.empty() && is_run_file(o.attempts, o.out)) {
    std::cerr << "--attempts \"" << o.attempts
              << "\": a file the run itself writes there; choose another name." << std::endl;
    return kRejected;
  }
  // An empty text means no objection, which is also what a run without --attempts gets.
  if (const std::string why =
          o.attempts.empty() ? std::string() : file_target_refusal("--attempts", o.attempts);
      !why.empty()) {
    std::cerr << why << std::endl;
    return kRejected;
  }
  // Stays null without --attempts. It is declared before the form, whose callbacks refer to it,
  // and so is destroyed after it.
  std::unique_ptr<AttemptsFile> attempts;
  try {
    // The attempts file is named from the working directory, like --out.
    if (!o.attempts.empty()) attempts = std::make_unique<AttemptsFile>(o.attempts);
  } catch (const std::exception& e) {
    std::cerr << e.what() << std::endl;
    return kRejected;
  }

  // The generator the run will take, as the run's parameters decide it: the
  // range of --seed depends on it.
  const GeneratorKind generator = generator_of(o.generator, typed_limits(o));
  // The seed as the specified generator's clock can take it. A larger one leaves this empty, which
  // is an error under that generator alone; under the streams the full 64-bit number travels in
  // env.stream_seed.
  const std::optional<std::uint32_t> seed = o.seed ? clock_seed(*o.seed) : std::nullopt;
  if (o.seed && generator == GeneratorKind::specified && !seed) {
    std::cerr << "--seed " << *o.seed << " is not in 0.." << kLastClockSeed
              << ", the specified generator's seeds (a millisecond of the "
                 "day); --generator streams takes seeds up to 18446744073709551615."
              << std::endl;
    return kRejected;
  }

  RunEnvironment env;
  env.generator = o.generator;
  env.seed = seed;
  env.stream_seed = o.seed;
  // The lambda holds its own copy of the time and returns it at each call, so the start and the
  // end of the run show the same moment.
  if (o.local_time) env.local_clock = [t = *o.local_time] { return t; };
  if (!o.pause) env.pause.pause_of_40000 = std::chrono::nanoseconds::zero();
  env.output_dir = o.out;
  env.images = o.images;
  env.picture_shown = false;
  // Lattices beyond the window's: L0 as given, up to 4096.
  env.lattice_limits = kResearchLatticeLimits;
  // Walks beyond the window's: up to 10^7 steps, recorded on the step grid.
  env.walk_limits = kResearchWalkLimits;
  env.threads = o.threads ? *o.threads : usable_cores();
  // A notice, not a refusal: the run goes on. It appears when more than one thread was asked for
  // by name, not when the number came from the usable cores.
  if (generator == GeneratorKind::specified && o.threads && *o.threads > 1)
    std::cerr << "The run takes one thread, not " << *o.threads
              << ": the specified generator's draws form one sequence, drawn on one thread."
              << std::endl;

  TerminalWindow::Settings settings;
  settings.ask_source_lattice = o.ask_source_lattice;
  settings.minimal_picture = !o.no_min_size;
  // The test is made on standard error because the window is given std::cerr to write to;
  // redirecting standard output does not change how progress is shown.
  settings.progress = ::isatty(STDERR_FILENO) == 1;
  settings.progress_every = std::chrono::seconds(o.progress_every);
  // Built before the form, which works on it, and therefore destroyed after it. The initial texts
  // go in before the form is constructed.
  TerminalWindow window(settings, std::cin, std::cerr);
  // The window as it starts; the options given are typed into it below.
  for (const EditParameter& e : kEditParameters)
    window.set_text(e.edit, std::string(e.initial_text));

  TForm1 form(window, env);
  signals.watch(form.stop_request());
  // The watcher's thread must not reach the stop request once the form is
  // gone.
  struct Unwatch {
    StopOnSignals& signals;
    // Locals are destroyed in reverse order, so an object declared after `form` ends the watch
    // before the form goes, on a normal return and when an exception passes through.
    ~Unwatch() { signals.unwatch(); }
  } unwatch{signals};
  if (attempts) {
    // The three callbacks tie the attempts file to the run: begin at its start, one write for each
    // attempt reported, finish at its end.
    form.on_attempt = [&attempts](const AttemptRecord& r) { attempts->write(r); };
    form.on_run_start = [&attempts] { attempts->begin(); };
    form.on_run_end = [&] {
      attempts->finish();
      // The recorder hears of the file when it lies in the output directory, and then by its bare
      // name. A file elsewhere is written just the same but not reported to it.
      if (lies_in(attempts->path(), o.out))
        form.recorder.file_written(attempts->path().filename().string());
    };
  }
  // The fit range and the exponent must reach the recorder before type_confirm_and_start below,
  // which carries out the whole run before it returns.
  form.recorder.set_fit_range(o.fit_range);
  form.recorder.set_omega(o.omega);

  // A refused entry ends the program with its panel's outcome; the progress
  // line belongs to the run alone.
  bool started = false;
  // The callback marks the point where the entries are accepted and the run begins. `started`
  // tells the code below which side of that point the call returned from.
  const HandlerOutcome outcome = type_confirm_and_start(form, window, o.typed, [&] {
    started = true;
    window.begin_run();
  });
  // Matches begin_run, and comes before the warning and the summary so that they are written after
  // the progress display has ended.
  if (started) window.finish_progress();
  if (const auto summary = form.recorder.last_summary()) {
    // The warning goes to standard error and the summary to standard output, so a redirected
    // summary stays free of it. Without a summary neither is written.
    if (!summary->generator_warning.empty())
      std::cerr << "Warning: " << summary->generator_warning << "." << std::endl;
    std::cout << summary_paragraph(*summary) << '\n';
  }
  // Comes after the last write to standard output, so that the check covers the summary too.
  return with_output_checked(exit_code(outcome.how));
}
