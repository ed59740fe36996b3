/*
 * Turns a finished RunSummary into one paragraph of English prose with its numbers rounded for
 * reading. The text grows from front to back: outcome and counts, threshold, fitted exponents,
 * extrapolated exponents, then warnings. value_with_error sets the form of a number with its
 * error, and the two exponent helpers add further error terms and notes to it. Missing optionals
 * become "n/a" or drop their clause, and a run without a usable fit range ends the paragraph
 * early. Nothing is computed anew here beyond rounding and magnitudes.
 */
#include "results/SummaryText.h"

#include <cmath>
#include <cstdio>

namespace {

// The format must hold exactly one ".*" conversion for a double, since the digits are passed
// before the value. Text beyond 63 characters is cut by snprintf.
std::string printed(const char* format, double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, digits, v);
  return buf;
}

// "2.781 ± 0.007 (stat) ± 0.04 (drift over k = 200..2000)"; the drift as a
// magnitude with two significant digits (its sign is in summary.json).
std::string exponent_text(const std::optional<double>& value, const std::optional<double>& se,
                          const std::optional<double>& drift, const std::string& range) {
  std::string text = value_with_error(value, se);
  // Without a drift there is only one error, so it needs no "(stat)" label; a missing value is
  // already "n/a" here.
  if (!value || !drift) return text;
  if (se) text += " (stat)";
  return text + " ± " + printed("%.*g", std::fabs(*drift), 2) + " (drift over k = " + range + ")";
}

// "2.876 ± 0.006 (stat) ± 0.05 (omega 0.25..1), 95 % within ± 0.026 (Student's t,
// 3 clusters), chi^2/dof 4.9": the interval only below kStudentTSamples
// samples, where it differs from 1.96 errors.
std::string extrapolated_text(const Extrapolation& x, std::size_t samples,
                              std::string_view source) {
  if (!x.d_inf) return "n/a";
  std::string text = value_with_error(x.d_inf, x.d_inf_se);
  if (x.d_inf_systematic) {
    if (x.d_inf_se) text += " (stat)";
    text += " ± " + printed("%.*g", *x.d_inf_systematic, 2) + " (omega " +
            printed("%.*g", kSystematicOmegas.front(), 3) + ".." +
            printed("%.*g", kSystematicOmegas.back(), 3) + ")";
  }
  std::string notes;
  if (x.d_inf_ci95 && samples < kStudentTSamples)
    notes = "95 % within ± " + printed("%.*g", *x.d_inf_ci95, 2) + " by Student's t over " +
            std::to_string(samples) + " " + std::string(source);
  // The std::string around the literal is needed: the conditional yields a plain pointer, and two
  // pointers cannot be added.
  if (x.chi2_per_dof)
    notes += (notes.empty() ? "" : ", ") + std::string("chi^2/dof ") +
             printed("%.*g", *x.chi2_per_dof, 2);
  if (!notes.empty()) text += " (" + notes + ")";
  return text;
}

}  // namespace

std::string value_with_error(const std::optional<double>& value,
                             const std::optional<double>& error) {
  if (!value) return "n/a";
  // The negated comparison also catches NaN. Zero or infinity must not reach the logarithm below,
  // whose result would not fit an int; such a value is printed alone with five significant digits.
  if (!error || !(*error > 0) || !std::isfinite(*error)) return printed("%.*g", *value, 5);
  // Decimals that show the error's first two significant digits.
  const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(*error))));
  // Value and error share their decimals: an error of 0.0123 has a floored logarithm of -2, so 3
  // decimals, and 2.78123 prints as "2.781 ± 0.012". From 10 upwards the error gets no decimals.
  return printed("%.*f", *value, decimals) + " ± " + printed("%.*f", *error, decimals);
}

std::string summary_paragraph(const RunSummary& s) {
  std::string text = "The run " + s.outcome + " after " + std::to_string(s.counts.attempts) +
                     " percolation attempts and " + std::to_string(s.counts.walks) + " walks on " +
                     std::to_string(s.counts.counted_clusters) + " counted clusters. ";
  const SampleSummary& t = s.threshold.concentration;
  if (t.n == 0) {
    text += "No attempt percolated, so there is no threshold. ";
  } else {
    // With no lattices listed, as in a summary that lacks them, the clause is left out rather than
    // claiming a jackknife over them.
    const std::size_t m = s.threshold.samples;
    std::string lattices;
    if (s.threshold.lattices.empty())
      lattices = "";
    else if (m == 1)
      lattices = " on 1 source lattice, too few for an error";
    else
      lattices = " on " + std::to_string(m) + " source lattices, the error by jackknife over them";
    text += "Threshold: " + value_with_error(t.mean, t.se) + " (mean spanning concentration of " +
            std::to_string(t.n) + " attempts" + lattices +
            (t.sd ? ", sd " + printed("%.*g", *t.sd, 3) : std::string()) +
            "; cut off at Xc + dXc). ";
  }
  const Exponents& e = s.exponents;
  const std::string asked = std::to_string(e.range.from) + ".." + std::to_string(e.range.to);
  // Returning here keeps e.used safe to dereference below, and also skips the extrapolation and
  // both warnings.
  if (!e.used)
    return text + "The fit range " + asked +
           " holds fewer than two steps of the walk, so there are no exponents.";
  const std::string used = std::to_string(e.used->from) + ".." + std::to_string(e.used->to);
  const ExponentSystematics& x = s.systematics;
  // The empty string is never printed, because exponent_text leaves before using the range when
  // there is no drift.
  const std::string drift_range =
      x.drift ? std::to_string(x.drift->range.from) + ".." + std::to_string(x.drift->range.to)
              : std::string();
  text += "Fitted over k = " + used +
          (*e.used == e.range ? std::string()
                              : " (the range asked, " + asked + ", clamped to the walk)") +
          ": d_s = " +
          exponent_text(e.d_s, e.d_s_se, x.drift ? x.drift->d_s : std::nullopt, drift_range) +
          ", d_w = " +
          exponent_text(e.d_w, e.d_w_se, x.drift ? x.drift->d_w : std::nullopt, drift_range);
  // One error is enough for this note, as both exponents share the sample count and the source.
  if (e.d_s_se || e.d_w_se)
    text += " (statistical errors by jackknife over " + std::to_string(x.samples) + " " +
            std::string(error_source_name(e.se_from)) + ")";
  else
    text += " (no error: fewer than two clusters or statistics)";
  text += ".";
  if (x.extrapolation) {
    const Extrapolation& xs = x.extrapolation->d_s;
    const Extrapolation& xw = x.extrapolation->d_w;
    // One extrapolated exponent suffices; the other then reads "n/a". The omega and k range are
    // taken from d_s and stand for both, so d_w has to be extrapolated with the same ones.
    if (xs.d_inf || xw.d_inf)
      text += " Extrapolated as d(k) = d_inf + a k^-" + printed("%.*g", xs.omega, 3) +
              " over the local exponents of k = " + std::to_string(xs.k_from) + ".." +
              std::to_string(xs.k_to) +
              ": d_s = " + extrapolated_text(xs, x.samples, error_source_name(e.se_from)) +
              ", d_w = " + extrapolated_text(xw, x.samples, error_source_name(e.se_from)) + ".";
  }
  // An empty string means there is nothing to warn about; each warning becomes its own sentence
  // after the closed one.
  if (const std::string w = edge_warning(x); !w.empty()) text += " Warning: " + w + ".";
  if (const std::string w = few_clusters_warning(x.clusters); !w.empty())
    text += " Warning: " + w + ".";
  return text;
}
