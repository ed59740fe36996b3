#include "results/SummaryText.h"

#include <cmath>
#include <cstdio>

namespace {

std::string printed(const char* format, double v, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, digits, v);
  return buf;
}

}  // namespace

std::string value_with_error(const std::optional<double>& value,
                             const std::optional<double>& error) {
  if (!value) return "n/a";
  if (!error || !(*error > 0) || !std::isfinite(*error)) return printed("%.*g", *value, 5);
  // Decimals that show the error's first two significant digits.
  const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(*error))));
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
    text += "Threshold: " + value_with_error(t.mean, t.se) + " (mean spanning concentration of " +
            std::to_string(t.n) + " attempts" +
            (t.sd ? ", sd " + printed("%.*g", *t.sd, 3) : std::string()) +
            "; cut off at Xc + dXc). ";
  }
  const Exponents& e = s.exponents;
  const std::string asked = std::to_string(e.range.from) + ".." + std::to_string(e.range.to);
  if (!e.used)
    return text + "The fit range " + asked +
           " holds fewer than two steps of the walk, so there are no exponents.";
  const std::string used = std::to_string(e.used->from) + ".." + std::to_string(e.used->to);
  text += "Fitted over k = " + used +
          (*e.used == e.range ? std::string()
                              : " (the range asked, " + asked + ", clamped to the walk)") +
          ": d_s = " + value_with_error(e.d_s, e.d_s_se) +
          ", d_w = " + value_with_error(e.d_w, e.d_w_se);
  if (e.d_s_se || e.d_w_se)
    text += " (errors by jackknife over " + std::string(error_source_name(e.se_from)) + ")";
  else
    text += " (no error: fewer than two clusters or statistics)";
  return text + ".";
}
