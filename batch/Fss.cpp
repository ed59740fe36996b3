/*
 * Fits the spanning concentrations of runs on several lattice sides to their limit on an infinite
 * lattice, and writes the fit as CSV, JSON and a paragraph. fss_directories() checks the output
 * names, reads the summaries, passes them to fit_sides() and writes both files. fit_sides() makes
 * sure that the results differ in the lattice side alone and that no run counts twice, pools them
 * by side, chooses the form of the fit and returns an FssResult that the text functions only read.
 * What rules out a fit is thrown as FssRefused, before anything is written.
 */
#include "batch/Fss.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "base/Errors.h"
#include "base/NumberText.h"
#include "batch/Merge.h"
#include "batch/OutputPlace.h"
#include "batch/PooledOnce.h"
#include "results/CompletionRecord.h"
#include "results/CsvText.h"
#include "results/ShortestText.h"
#include "results/SummaryFile.h"
#include "results/SummaryText.h"
#include "results/Threshold.h"
#include "runapi/CheckLines.h"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

// Gives a pointer into the list itself, valid only as long as the list is not changed; null when
// the name is absent.
template <typename T>
const T* find_named(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  for (const auto& [n, v] : list)
    if (n == name) return &v;
  return nullptr;
}

template <typename T>
void drop(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
  std::erase_if(list, [&](const auto& p) { return p.first == name; });
}

std::optional<std::int64_t> whole_value(const RunSummary& s, std::string_view name) {
  const SummaryNumber* v = find_named(s.values, name);
  if (v == nullptr) return std::nullopt;
  // A value held as a real counts as absent, even if it happens to be whole.
  if (const auto* i = std::get_if<std::int64_t>(v)) return *i;
  return std::nullopt;
}

std::optional<std::int64_t> edit_number(const RunSummary& s, std::string_view name) {
  const std::string* text = find_named(s.edits, name);
  if (text == nullptr) return std::nullopt;
  try {
    return parse_integer(*text);
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// The lattice side a result was made on: the side the run used, else the
// L0 edit.
std::optional<std::int64_t> side_of(const RunSummary& s) {
  // The used side goes first because the edit may differ from it: an L0 above 300 runs as 300.
  if (const auto L = whole_value(s, "L")) return L;
  return edit_number(s, "L0");
}

// A check line of a result follows its side when it is the lattice panel's
// proposal for it, in the edit and in the value the run used.
bool follows_side(const RunSummary& s, std::string_view name,
                  std::int64_t (*proposal)(std::int64_t)) {
  const auto L = side_of(s);
  if (!L) return false;
  const auto edit = edit_number(s, name);
  const auto value = whole_value(s, name);
  // A missing edit or value does not speak against the line, but at least one of the two must be
  // there and match. With the proposals of 0.375 L and 0.25 L, a side of 200 is followed by a
  // distance of 75 and a length of 50.
  return (!edit || *edit == proposal(*L)) && (!value || *value == proposal(*L)) && (edit || value);
}

// The two summaries without what depends on the lattice side, for comparing.
std::pair<RunSummary, RunSummary> without_side(const RunSummary& a, const RunSummary& b) {
  RunSummary ca = a;
  RunSummary cb = b;
  for (RunSummary* s : {&ca, &cb}) {
    // These entries change with the side, so they would make any two sides look like different
    // experiments.
    drop(s->edits, "L0");
    for (const char* name : {"L", "Scale", "kol_hole_pos"}) drop(s->values, name);
  }
  const std::array<std::pair<const char*, std::int64_t (*)(std::int64_t)>, 2> check_lines = {
      {{"L_to_ChLine", proposed_L_to_ChLine}, {"L_of_chL", proposed_L_of_chL}}};
  // A check line is dropped only if it follows the side in both summaries. One chosen by hand in
  // either stays in both copies, so that first_difference() can find it.
  for (const auto& [name, proposal] : check_lines)
    if (follows_side(a, name, proposal) && follows_side(b, name, proposal))
      for (RunSummary* s : {&ca, &cb}) {
        drop(s->edits, name);
        drop(s->values, name);
      }
  return {ca, cb};
}

std::string correction_text(FssCorrection c) {
  switch (c) {
    case FssCorrection::two_over_nu:
      return "c L^(-2/nu)";
    case FssCorrection::one_over_nu_plus_one:
      return "c L^(-1/nu-1)";
    case FssCorrection::none:
      break;
  }
  return "none";
}

std::string chi2_text(const FssFit& fit) {
  // With as many parameters as sides the curve leaves nothing to judge by, so chi^2 per degree of
  // freedom is absent.
  if (!fit.chi2_per_dof) return "no degree of freedom left to judge the fit";
  char chi[32];
  std::snprintf(chi, sizeof chi, "%.2f", *fit.chi2_per_dof);
  return "chi^2/dof = " + std::string(chi) + " (" + std::to_string(fit.dof) +
         (fit.dof == 1 ? " degree" : " degrees") + " of freedom)";
}

std::string nu_text(const FssResult& r) {
  if (r.nu_fitted) return "nu = " + value_with_error(r.fit.nu, r.fit.nu_se) + " fitted";
  // The exact comparison is meant for the constant itself: it prints as 4/3, while a typed 1.3333
  // is shown as its own digits.
  if (r.fit.nu == kPercolationNu) return "nu = 4/3 fixed";
  return "nu = " + shortest_text(r.fit.nu) + " fixed";
}

Json optional_json(const std::optional<double>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// Every number the CSV and the JSON would hold must be one: a fit that gives
// NaN or an infinity is refused, naming what it could not form, instead of
// writing "nan" for a threshold.
void refuse_unless_finite(const FssResult& r) {
  const auto check = [](double v, const std::string& what) {
    if (!std::isfinite(v))
      throw FssRefused("The finite-size fit gives no finite " + what + " (" + shortest_text(v) +
                       "): the sides do not fix it; nothing was written");
  };
  check(r.fit.nu, "nu");
  // The optional numbers are tested only when present; their absence is a valid result, unlike a
  // NaN.
  if (r.fit.nu_se) check(*r.fit.nu_se, "error of nu");
  check(r.fit.p_inf, "p_inf");
  check(r.fit.p_inf_se, "error of p_inf");
  check(r.fit.b, "b");
  check(r.fit.b_se, "error of b");
  check(r.fit.c, "c");
  check(r.fit.c_se, "error of c");
  if (r.plain) {
    check(r.plain->p_inf, "p_inf of the plain fit");
    check(r.plain->p_inf_se, "error of p_inf of the plain fit");
  }
  check(r.fit.chi2, "chi^2");
  if (r.fit.chi2_per_dof) check(*r.fit.chi2_per_dof, "chi^2 per degree of freedom");
  for (std::size_t i = 0; i < r.sides.size(); ++i) {
    const std::string side = " at L = " + shortest_text(r.sides[i].L);
    // The abscissa is not stored in the result: fss_csv_text() computes it again from the same
    // expression, so it is tested here on its own.
    check(std::pow(r.sides[i].L, -1 / r.fit.nu), "L^(-1/nu)" + side);
    // at() also throws if the fit holds fewer fitted values than there are sides, which the text
    // functions index without a check.
    check(r.fit.fitted.at(i), "fitted p(L)" + side);
    if (r.plain) check(r.plain->fitted.at(i), "plainly fitted p(L)" + side);
  }
}

constexpr char kMethod[] =
    "weighted least squares of the mean spanning concentration against L^(-1/nu), p(L) = p_inf + "
    "b L^(-1/nu) + c g(L) with g(L) the correction term (none: c = 0), each side weighted by "
    "1 / se^2; errors from the fit's covariance, not scaled by chi^2; beside a corrected fit the "
    "plain one, and the difference of their p_inf as p_inf's systematic error";

constexpr char kFreeNuWarning[] =
    "nu and p_inf trade against each other in this fit: on precise data a free nu settles well "
    "above 4/3 (1.45 to 1.6) and p_inf several errors below the threshold; quote the fit with nu "
    "fixed";

constexpr char kTooFewForCorrection[] =
    "no correction term: it needs results at 4 lattice sides at least; the plain form is biased "
    "upwards by the shift's corrections when the errors are small";

}  // namespace

FssResult fit_sides(const std::vector<TableEntry>& results, const FssSettings& settings) {
  if (results.empty()) throw FssRefused("No results to fit");
  // The first result is the reference that all are compared with, itself included.
  const auto& [first_dir, first] = results.front();
  // A map ordered by side: it gathers the results of one side and hands the sides on in ascending
  // order, which fss_paragraph() needs to print the smallest and the largest from the two ends.
  std::map<std::int64_t, std::pair<std::vector<std::string>, PooledConcentrations>> by_side;
  std::vector<PoolInput> inputs;
  for (const auto& [dir, s] : results) {
    // An error ended it, and may lie in what it counted; merge too refuses
    // it unless told to take it as it is.
    if (s.outcome == kOutcomeFailed)
      throw FssRefused("The run in " + dir + " did not finish (" + s.outcome +
                       "); fss does not fit a run that an error ended");
    const auto [ca, cb] = without_side(first, s);
    // What still differs after the side's own entries are gone is a real difference in parameters,
    // and such results do not lie on one curve.
    if (const auto field = first_difference(ca, cb))
      throw FssRefused("The results differ in more than the lattice side: " +
                       difference_text(first, first_dir, s, dir, *field));
    const auto L = side_of(s);
    if (!L || *L <= 0) throw FssRefused("The summary in " + dir + " names no lattice side");
    // Results on one side agree in every parameter: one seed there is one
    // random stream.
    inputs.push_back(PoolInput{dir, &s, *L});
  }
  // A run or a cluster pooled twice (the same directory, a copy, a merged
  // result that holds it, the same seed) would count its attempts twice.
  try {
    check_pooled_once(inputs);
  } catch (const PoolingRefused& e) {
    throw FssRefused(e.what());
  }
  // Pooling starts only after the check above has passed for all inputs.
  for (const PoolInput& input : inputs) {
    auto& [dirs, concentrations] = by_side[input.group];
    dirs.push_back(input.directory);
    concentrations.add(input.summary->threshold);
  }

  FssResult r;
  std::vector<SizePoint> points;
  for (auto& [L, pooled] : by_side) {
    const ThresholdEstimate t = pooled.second.estimate();
    FssSide side;
    side.L = static_cast<double>(L);
    // Moved out before the test of the mean, whose message names the first directory from `side`.
    // The list is not empty, since a side enters the map only together with a directory.
    side.directories = std::move(pooled.first);
    side.n = t.concentration.n;
    // The mean is taken over the attempts that percolated; without one there is no point for this
    // side.
    if (!t.concentration.mean)
      throw FssRefused("No attempt percolated on the lattice of side " + std::to_string(L) + " (" +
                       side.directories.front() + ")");
    side.mean = *t.concentration.mean;
    side.se = t.concentration.se;
    // A missing error of the mean reaches the fit as 0, while the FssSide keeps it as missing for
    // the texts.
    points.push_back({side.L, side.mean, side.se.value_or(0)});
    r.sides.push_back(std::move(side));
  }
  // No nu in the settings is the request to fit it.
  r.nu_fitted = !settings.nu;
  // Only a correction asked for by name is refused. With the setting left out, a free nu falls
  // back to the plain form below, with a warning in the note.
  if (r.nu_fitted && settings.correction && *settings.correction != FssCorrection::none)
    throw FssRefused(
        "A correction term is fitted with nu fixed only: with nu free as well, four "
        "parameters trade against each other (--correction none, or fix nu)");
  FssCorrection correction = settings.correction.value_or(kDefaultFssCorrection);
  if (r.nu_fitted) {
    correction = FssCorrection::none;
    r.note = kFreeNuWarning;
  } else if (!settings.correction && points.size() < kCorrectedFitSides) {
    correction = FssCorrection::none;
    r.note = kTooFewForCorrection;
  }
  try {
    if (r.nu_fitted) {
      r.fit = fit_finite_size_free_nu(points);
    } else {
      r.fit = fit_finite_size(points, *settings.nu, correction);
      if (correction != FssCorrection::none) {
        // The same points and the same nu without the correction term, so the two values of p_inf
        // differ by the form of the fit alone: 0.593 corrected and 0.594 plain give a systematic
        // error of 0.001.
        r.plain = fit_finite_size(points, *settings.nu);
        r.p_inf_systematic = std::fabs(r.fit.p_inf - r.plain->p_inf);
      }
    }
  } catch (const RangeError& e) {
    // The fit's own range errors become refusals, so a caller has one type to handle for results
    // that cannot be fitted.
    throw FssRefused(e.what());
  }
  // The last step before the result leaves, so the text functions can print its numbers without
  // testing them again.
  refuse_unless_finite(r);
  return r;
}

std::string fss_csv_text(const FssResult& r) {
  // Without a separate plain fit the main fit is already the plain one, and both fitted columns
  // show the same values.
  const FssFit& plain = r.plain ? *r.plain : r.fit;
  std::string text = "L,x,results,n,mean,se,fitted,fitted_plain\n";
  for (std::size_t i = 0; i < r.sides.size(); ++i) {
    const FssSide& s = r.sides[i];
    // The x column is what the plain form is straight in: with nu = 4/3 a side of 16 lies at
    // 16^(-3/4) = 0.125 and a side of 256 at 0.015625.
    text += shortest_text(s.L) + ',' + shortest_text(std::pow(s.L, -1 / r.fit.nu)) + ',' +
            std::to_string(s.directories.size()) + ',' + std::to_string(s.n) + ',' +
            shortest_text(s.mean) + ',' + shortest_text(s.se) + ',' +
            shortest_text(r.fit.fitted[i]) + ',' + shortest_text(plain.fitted[i]) + '\n';
  }
  // The row of the infinite lattice: x is 0, so both correction-free and corrected curves end in
  // their p_inf. The counts of results and attempts stay empty, which keeps the eight columns of
  // the header.
  text += "inf,0,,," + shortest_text(r.fit.p_inf) + ',' + shortest_text(r.fit.p_inf_se) + ',' +
          shortest_text(r.fit.p_inf) + ',' + shortest_text(plain.p_inf) + '\n';
  return text;
}

std::string fss_json_text(const FssResult& r) {
  Json j;
  j["nu"] = r.fit.nu;
  j["nu_fitted"] = r.nu_fitted;
  j["nu_se"] = optional_json(r.fit.nu_se);
  j["p_inf"] = r.fit.p_inf;
  j["p_inf_se"] = r.fit.p_inf_se;
  j["b"] = r.fit.b;
  j["b_se"] = r.fit.b_se;
  const bool corrected = r.fit.correction != FssCorrection::none;
  j["correction"] = correction_name(r.fit.correction);
  // Null tells a fit without the term from one whose c came out as 0.
  j["c"] = corrected ? Json(r.fit.c) : Json(nullptr);
  j["c_se"] = corrected ? Json(r.fit.c_se) : Json(nullptr);
  j["p_inf_systematic"] = optional_json(r.p_inf_systematic);
  j["chi2"] = r.fit.chi2;
  j["dof"] = r.fit.dof;
  j["chi2_per_dof"] = optional_json(r.fit.chi2_per_dof);
  // Here null means that the main fit is the plain one; the sides' "fitted_plain" then repeats
  // "fitted", so that it is a number in either case.
  if (r.plain)
    j["plain"] = {{"p_inf", r.plain->p_inf},
                  {"p_inf_se", r.plain->p_inf_se},
                  {"b", r.plain->b},
                  {"b_se", r.plain->b_se},
                  {"chi2", r.plain->chi2},
                  {"dof", r.plain->dof},
                  {"chi2_per_dof", optional_json(r.plain->chi2_per_dof)}};
  else
    j["plain"] = nullptr;
  j["note"] = r.note.empty() ? Json(nullptr) : Json(r.note);
  j["method"] = kMethod;
  Json sides = Json::array();
  for (std::size_t i = 0; i < r.sides.size(); ++i) {
    const FssSide& s = r.sides[i];
    // The side was whole before it became a double for the fit, so the cast back loses nothing and
    // the JSON shows an integer.
    sides.push_back({{"L", static_cast<std::int64_t>(s.L)},
                     {"n", s.n},
                     {"mean", s.mean},
                     {"se", optional_json(s.se)},
                     {"fitted", r.fit.fitted[i]},
                     {"fitted_plain", r.plain ? r.plain->fitted[i] : r.fit.fitted[i]},
                     {"directories", s.directories}});
  }
  j["sides"] = sides;
  return j.dump(2) + '\n';
}

std::string fss_paragraph(const FssResult& r) {
  // Takes the first and the last side as the range, so the result must hold at least one and keep
  // them in ascending order, as fit_sides() returns them.
  std::string text = "Finite-size fit over " + std::to_string(r.sides.size()) +
                     " lattice sides (L = " + shortest_text(r.sides.front().L) + ".." +
                     shortest_text(r.sides.back().L) + "), " + nu_text(r);
  if (r.fit.correction != FssCorrection::none)
    text += ", correction " + correction_text(r.fit.correction);
  text += ": p_inf = " + value_with_error(r.fit.p_inf, r.fit.p_inf_se);
  if (r.p_inf_systematic) {
    char syst[32];
    // Two significant digits: a difference of 0.00123 is written as 0.0012.
    std::snprintf(syst, sizeof syst, "%.2g", *r.p_inf_systematic);
    text += " (stat) ± " + std::string(syst) + " (syst)";
  }
  // The missing chi^2 is a remark in brackets, while a present one brings its own brackets for the
  // degrees of freedom and follows a comma.
  text += r.fit.chi2_per_dof ? ", " + chi2_text(r.fit) : " (" + chi2_text(r.fit) + ")";
  if (r.plain)
    text += "; the plain form p_inf + b L^(-1/nu) gives " +
            value_with_error(r.plain->p_inf, r.plain->p_inf_se) + ", " + chi2_text(*r.plain) +
            ", and the difference is the systematic error";
  text += ".";
  if (!r.note.empty()) text += (r.nu_fitted ? " Warning: " : " Note: ") + r.note + ".";
  return text;
}

fs::path fss_json_path(const fs::path& csv) {
  fs::path json = csv;
  // Replaces the last extension or adds one: "fit.csv" and "fit" both give "fit.json".
  return json.replace_extension(".json");
}

FssResult fss_directories(const std::vector<fs::path>& directories, const fs::path& out,
                          const FssSettings& settings) {
  if (out.empty()) throw FssRefused("--out is empty: name the CSV file to write");
  // A name ending in .json would be its own companion, and the JSON would overwrite the CSV.
  if (out.extension() == ".json")
    throw FssRefused("--out names the CSV file; the JSON goes beside it (" + out.string() +
                     " would be both)");
  // Both names are tested before any summary is read, so a bad one is refused before the longer
  // work.
  for (const fs::path& file : {out, fss_json_path(out)})
    if (const std::string why = table_out_refusal(file); !why.empty()) throw FssRefused(why);
  std::vector<TableEntry> results;
  for (const fs::path& d : directories) {
    if (d.empty())
      throw FssRefused(
          "A directory named \"\" (an empty argument): name the directory of a run "
          "or merged result");
    try {
      // Results keep the order of the arguments, so the first directory named becomes the
      // reference of fit_sides().
      results.emplace_back(d.string(), read_verified_summary(d));
    } catch (const SimError& e) {
      throw FssRefused(e.what());
    }
  }
  // The fit comes before the directory is made and the files are written, so a refused fit leaves
  // nothing behind.
  FssResult r = fit_sides(results, settings);
  std::error_code ec;
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  write_text_file(out, fss_csv_text(r));
  write_text_file(fss_json_path(out), fss_json_text(r));
  return r;
}
