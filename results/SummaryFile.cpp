/*
 * Writes a RunSummary as indented JSON and reads it back, checking each value it takes. The writer
 * also records things derived from the summary, such as the threshold's 95 % interval and the
 * warnings, which the reader leaves aside because they can be formed again. The reader goes
 * through the document section by section with small helpers that carry the dotted path of a field
 * into the error message. Required keys go through member, which refuses their absence, and
 * optional ones are looked up with find. A refusal throws, so a partly filled summary is never
 * returned.
 */
#include "results/SummaryFile.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <map>

#include "base/ClockSeed.h"
#include "base/Errors.h"
#include "base/ReadFile.h"
#include "base/ReplaceFile.h"
#include "results/JsonText.h"
#include "results/StudentT.h"

namespace {

using Json = nlohmann::ordered_json;

// Counts in a summary stay exact in any JSON reader: at most 2^53.
constexpr std::uint64_t kLargestCount = std::uint64_t{1} << 53;

// The library also writes a NaN or an infinity as null, so such a value comes back as no value.
Json optional_number(const std::optional<double>& v) {
  return v ? Json(*v) : Json(nullptr);
}

// The kind of number survives the file: a whole 5 is written as 5 and a real 5 as 5.0, and
// read_number turns them back into the same alternatives.
Json number_json(const SummaryNumber& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return nullptr;
}

Json seed_json(const std::optional<std::uint32_t>& seed) {
  return seed ? Json(*seed) : Json(nullptr);
}

// Reading: every field is checked for its type and range before it is taken,
// and a failure names the field ("counts.walks"), so that a summary written
// by hand or by another tool is refused with a reason instead of being read
// as something else.
[[noreturn]] void refuse(const std::string& field, const std::string& why) {
  throw ConversionError(std::string(kSummaryFileName) + ": " + short_name(field) + " " + why);
}

// Returns a reference into j, so the document must outlive the result. The parent's type is tested
// before the lookup, so that a list where an object belongs is reported as such and not as a
// missing key. For the path "threshold" and the key "n" the message names threshold.n.
const Json& member(const Json& j, const std::string& path, const char* key) {
  const std::string field = path.empty() ? key : path + "." + key;
  if (!j.is_object()) {
    if (path.empty())
      throw ConversionError(std::string(kSummaryFileName) + ": the top level is " +
                            json_value_text(j) + ", not an object");
    refuse(path, "is " + json_value_text(j) + ", not an object");
  }
  const auto it = j.find(key);
  if (it == j.end()) refuse(field, "is missing");
  return *it;
}

std::string field_of(const std::string& path, const char* key) {
  return path.empty() ? key : path + "." + key;
}

std::uint64_t whole(const Json& v, const std::string& field,
                    std::uint64_t largest = kLargestCount) {
  // The library parses 7 as unsigned, -7 as signed and 7.0 as a float. The float and the negative
  // number are refused here; a signed value of 0 or more passes, since a document built in memory
  // may hold one.
  if (!v.is_number_integer() ||
      (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() < 0))
    refuse(field,
           "is " + json_value_text(v) + ", not a whole number 0.." + std::to_string(largest));
  const std::uint64_t n = v.get<std::uint64_t>();
  // The range comes after the type, so that a number too large gets its own message, with the
  // limit in it.
  if (n > largest) refuse(field, "is " + json_value_text(v) + ", above " + std::to_string(largest));
  return n;
}

// A whole number is accepted as well and converted, so a mean written by hand as 1 reads like 1.0.
double real(const Json& v, const std::string& field) {
  if (!v.is_number()) refuse(field, "is " + json_value_text(v) + ", not a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) refuse(field, "is not a finite number");
  return d;
}

// A missing key and a null both give no value, which lets older summaries and undefined results
// take the same path. A value of the wrong type is still refused.
std::optional<double> optional_real(const Json& j, const std::string& path, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return real(*it, field_of(path, key));
}

std::string text(const Json& v, const std::string& field) {
  if (!v.is_string()) refuse(field, "is " + json_value_text(v) + ", not a text");
  return v.get<std::string>();
}

// Takes a null as no text; whether the key may be missing is settled before, by the way the caller
// looked it up.
std::optional<std::string> optional_text(const Json& v, const std::string& field) {
  if (v.is_null()) return std::nullopt;
  return text(v, field);
}

// Capital letters do not pass, so two equal checksums or identifiers are also equal as strings.
bool hex_digits(const std::string& s, std::size_t count) {
  return s.size() == count && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The range is tested on the 64-bit number, before the cast to 32 bits could cut anything off.
std::optional<std::uint32_t> seed_of(const Json& v, const std::string& field) {
  if (v.is_null()) return std::nullopt;
  return static_cast<std::uint32_t>(whole(v, field, kLastClockSeed));
}

// A missing key means no seed, but a null is refused, since the writer leaves the key out instead.
// The seed has to be a text: a JSON number is refused even when it would fit.
std::optional<std::uint64_t> stream_seed_of(const Json& j, const std::string& path) {
  const auto it = j.find("stream_seed");
  if (it == j.end()) return std::nullopt;
  const std::string field = field_of(path, "stream_seed");
  const std::string digits = text(*it, field);
  // Texts of equal length made of digits compare like the numbers they show. The largest 64-bit
  // number has 20 digits, so up to 19 digits fit without a comparison, and of 20 digits
  // 18446744073709551615 passes while 18446744073709551616 does not. stoull below therefore cannot
  // overflow.
  const bool decimal = !digits.empty() && digits.size() <= 20 &&
                       digits.find_first_not_of("0123456789") == std::string::npos &&
                       (digits.size() < 20 || digits <= "18446744073709551615");
  if (!decimal)
    refuse(field, "is " + json_value_text(*it) +
                      ", not a whole number 0..18446744073709551615 "
                      "in decimal digits");
  return std::stoull(digits);
}

std::string run_id_of(const Json& v, const std::string& field) {
  const std::string id = text(v, field);
  if (!hex_digits(id, 32))
    refuse(field, "is " + json_value_text(v) + ", not 32 hexadecimal digits");
  return id;
}

SummaryNumber read_number(const Json& v, const std::string& field) {
  if (v.is_null()) return std::monostate{};
  // is_number_integer holds for unsigned numbers too, so they are excluded here and get their own
  // range test below.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    // SummaryNumber holds whole numbers as signed 64-bit, so an unsigned number above INT64_MAX
    // has no place in it. Converting it to a double instead would lose digits without notice.
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      refuse(field, "is " + json_value_text(v) + ", too large");
    return static_cast<std::int64_t>(v.get<std::uint64_t>());
  }
  // What is left is a float or no number at all, and real refuses the latter with its reason.
  return real(v, field);
}

RecordedFile file_of(const Json& v, const std::string& field) {
  // An earlier version listed the names alone.
  if (v.is_string()) return RecordedFile{v.get<std::string>(), 0, {}};
  RecordedFile f;
  f.name = text(member(v, field, "name"), field + ".name");
  // A size may use the full 64 bits, unlike the counts, which stop at 2^53.
  f.bytes = whole(member(v, field, "bytes"), field + ".bytes", UINT64_MAX);
  f.sha256 = text(member(v, field, "sha256"), field + ".sha256");
  if (!hex_digits(f.sha256, 64))
    refuse(field + ".sha256", "is " + json_value_text(f.sha256) + ", not 64 hexadecimal digits");
  return f;
}

// The check has to come before a loop over the value: the library lets a lone number be iterated
// as if it were a list of one.
const Json& array(const Json& v, const std::string& field) {
  if (!v.is_array()) refuse(field, "is " + json_value_text(v) + ", not a list");
  return v;
}

// The keys must stay the same as those drift_of looks up. A key renamed here alone would be
// refused there for the four steps, but for the exponents it would quietly read as no value. The
// method text is for people and is not read back.
Json drift_json(const ExponentDrift& d) {
  return {{"fit_from", d.range.from},
          {"fit_to", d.range.to},
          {"upper_from", d.upper.from},
          {"upper_to", d.upper.to},
          {"d_s_upper", optional_number(d.d_s_upper)},
          {"d_s_upper_se", optional_number(d.d_s_upper_se)},
          {"d_w_upper", optional_number(d.d_w_upper)},
          {"d_w_upper_se", optional_number(d.d_w_upper_se)},
          {"d_s", optional_number(d.d_s)},
          {"d_s_se", optional_number(d.d_s_se)},
          {"d_w", optional_number(d.d_w)},
          {"d_w_se", optional_number(d.d_w_se)},
          {"method",
           "the exponents fitted over the upper half of the range in log k minus those over the "
           "whole range; a systematic error, with its own jackknife error"}};
}

// Omega is not among the keys, because the caller writes it once for both extrapolations.
Json extrapolation_json(const Extrapolation& x) {
  Json by_omega = Json::array();
  // A result that could not be formed is written as null and not left out, so each value keeps its
  // position in the list.
  for (const auto& d : x.d_inf_by_omega) by_omega.push_back(optional_number(d));
  return {{"k_from", x.k_from},
          {"k_to", x.k_to},
          {"points", x.points},
          {"d_inf", optional_number(x.d_inf)},
          {"d_inf_se", optional_number(x.d_inf_se)},
          {"d_inf_ci95", optional_number(x.d_inf_ci95)},
          {"d_inf_systematic", optional_number(x.d_inf_systematic)},
          {"d_inf_by_omega", by_omega},
          {"a", optional_number(x.a)},
          {"chi2_per_dof", optional_number(x.chi2_per_dof)}};
}

// The counterpart of optional_real for counts: what is absent or null is none, what is present
// must pass whole.
std::optional<std::uint64_t> optional_whole(const Json& j, const std::string& path,
                                            const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return whole(*it, field_of(path, key));
}

// The four steps that bound the ranges are required, while an exponent or its error may be missing
// or null.
ExponentDrift drift_of(const Json& d, const std::string& path) {
  const auto step = [&](const char* key) {
    return whole(member(d, path, key), field_of(path, key));
  };
  ExponentDrift x;
  x.range = {step("fit_from"), step("fit_to")};
  x.upper = {step("upper_from"), step("upper_to")};
  x.d_s_upper = optional_real(d, path, "d_s_upper");
  x.d_s_upper_se = optional_real(d, path, "d_s_upper_se");
  x.d_w_upper = optional_real(d, path, "d_w_upper");
  x.d_w_upper_se = optional_real(d, path, "d_w_upper_se");
  x.d_s = optional_real(d, path, "d_s");
  x.d_s_se = optional_real(d, path, "d_s_se");
  x.d_w = optional_real(d, path, "d_w");
  x.d_w_se = optional_real(d, path, "d_w_se");
  return x;
}

// omega comes from the enclosing object, which holds one value for d_s and d_w; the rest is read
// from x.
Extrapolation extrapolation_of(const Json& x, const std::string& path, double omega) {
  const auto step = [&](const char* key) {
    return whole(member(x, path, key), field_of(path, key));
  };
  Extrapolation e;
  e.omega = omega;
  e.k_from = step("k_from");
  e.k_to = step("k_to");
  e.points = step("points");
  e.d_inf = optional_real(x, path, "d_inf");
  e.d_inf_se = optional_real(x, path, "d_inf_se");
  e.a = optional_real(x, path, "a");
  e.chi2_per_dof = optional_real(x, path, "chi2_per_dof");
  // Not in the summaries of an earlier version.
  e.d_inf_ci95 = optional_real(x, path, "d_inf_ci95");
  e.d_inf_systematic = optional_real(x, path, "d_inf_systematic");
  if (const auto it = x.find("d_inf_by_omega"); it != x.end()) {
    const std::string field = field_of(path, "d_inf_by_omega");
    const Json& values = array(*it, field);
    // The values have no names and are told apart by position alone, so a list of another length
    // cannot be matched and is refused.
    if (values.size() != e.d_inf_by_omega.size())
      refuse(field, "holds " + std::to_string(values.size()) + " values, not " +
                        std::to_string(e.d_inf_by_omega.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
      if (!values[i].is_null()) e.d_inf_by_omega[i] = real(values[i], field);
  }
  return e;
}

}  // namespace

std::string summary_json_text(const RunSummary& s) {
  Json j;
  j["program"] = {{"name", s.program_name}, {"version", s.program_version}};
  j["run_id"] = s.run_id.empty() ? Json(nullptr) : Json(s.run_id);
  // Starting from an empty object makes a run without edits read {} in the file; a default Json
  // would be written as null.
  Json edits = Json::object();
  for (const auto& [name, value] : s.edits) edits[name] = value;
  j["edits"] = edits;
  Json values = Json::object();
  for (const auto& [name, value] : s.values) values[name] = number_json(value);
  j["values"] = values;
  Json checks = Json::object();
  for (const auto& [name, on] : s.check_boxes) checks[name] = on;
  j["check_boxes"] = checks;
  j["seed"] = seed_json(s.seed);
  j["clock"] = s.clock;
  // An empty generator leaves the key out. Writing an empty text instead would make the file
  // unreadable, since the reader accepts just the three names.
  if (!s.generator.empty()) j["generator"] = s.generator;
  // As text: a 64-bit seed is exact in any reader.
  if (s.stream_seed) j["stream_seed"] = std::to_string(*s.stream_seed);
  if (!s.generator_warning.empty()) j["generator_warning"] = s.generator_warning;
  // A time not known is null, but its key is always written; the reader insists on the key and
  // turns the null back into an empty text.
  j["start_utc"] = s.start_utc.empty() ? Json(nullptr) : Json(s.start_utc);
  j["end_utc"] = s.end_utc.empty() ? Json(nullptr) : Json(s.end_utc);
  j["outcome"] = s.outcome;
  if (!s.failure.empty()) j["failure"] = s.failure;
  if (!s.images_not_drawn.empty()) j["images_not_drawn"] = s.images_not_drawn;
  j["counts"] = {{"source_lattices", s.counts.source_lattices},
                 {"placements", s.counts.placements},
                 {"attempts", s.counts.attempts},
                 {"accepted_clusters", s.counts.accepted_clusters},
                 {"counted_clusters", s.counts.counted_clusters},
                 {"walks", s.counts.walks},
                 {"steps", s.counts.steps}};
  const SampleSummary& t = s.threshold.concentration;
  j["threshold"] = {{"n", t.n},
                    {"mean", optional_number(t.mean)},
                    {"sd", optional_number(t.sd)},
                    {"se", optional_number(t.se)},
                    {"concentrations", s.threshold.concentrations},
                    {"note", std::string(kThresholdNote)}};
  // The samples of se: source lattices when the attempts name them.
  j["threshold"]["samples"] = s.threshold.samples;
  // The threshold's se_from is derived from whether lattices are listed and is not read back:
  // restoring the list is enough to give the same word again.
  j["threshold"]["se_from"] = s.threshold.lattices.empty() ? "attempts" : "source lattices";
  // The interval goes by the independent samples and not by n. With 40 attempts on 5 source
  // lattices there are 4 degrees of freedom, so the half width is 2.78 standard errors; counting
  // the attempts would make it about 2.02 and too narrow.
  j["threshold"]["ci95"] = optional_number(t_interval_half_width(t.se, s.threshold.samples));
  if (!s.threshold.lattices.empty()) j["threshold"]["lattices"] = s.threshold.lattices;
  const Exponents& e = s.exponents;
  // The range asked for and the range used are kept apart. Without a used range both of its ends
  // are null.
  j["exponents"] = {{"fit_from", e.range.from},
                    {"fit_to", e.range.to},
                    {"fit_from_used", e.used ? Json(e.used->from) : Json(nullptr)},
                    {"fit_to_used", e.used ? Json(e.used->to) : Json(nullptr)},
                    {"slope_S", optional_number(e.slope_S)},
                    {"slope_S_se", optional_number(e.slope_S_se)},
                    {"slope_R2", optional_number(e.slope_R2)},
                    {"slope_R2_se", optional_number(e.slope_R2_se)},
                    {"d_s", optional_number(e.d_s)},
                    {"d_s_se", optional_number(e.d_s_se)},
                    {"d_w", optional_number(e.d_w)},
                    {"d_w_se", optional_number(e.d_w_se)},
                    {"method", e.method},
                    {"se_from", std::string(error_source_name(e.se_from))}};
  const ExponentSystematics& x = s.systematics;
  // ej refers to an element of j, and the ordered object keeps its elements in a vector. Adding
  // another key to j can move them, so everything that goes through ej has to be done before j
  // gets its next key, "files".
  Json& ej = j["exponents"];
  ej["clusters"] = x.clusters;
  ej["samples"] = x.samples;
  ej["t_quantile"] = optional_number(x.t_quantile);
  ej["d_s_ci95"] = optional_number(x.d_s_ci95);
  ej["d_w_ci95"] = optional_number(x.d_w_ci95);
  // The warning depends on the number of clusters alone, and its key appears just when there is
  // something to say.
  if (const std::string w = few_clusters_warning(x.clusters); !w.empty()) ej["warning"] = w;
  // The key says more than the member's name: this is rms_distance, and the reader looks it up
  // under the same longer key.
  ej["rms_distance_at_fit_to"] = optional_number(x.rms_distance);
  ej["edge_free_distance"] = optional_number(x.edge_free_distance);
  if (const std::string w = edge_warning(x); !w.empty()) ej["edge_warning"] = w;
  ej["drift"] = x.drift ? drift_json(*x.drift) : Json(nullptr);
  // One omega is written for both exponents, taken from d_s. The reader gives it to d_w as well,
  // so the two extrapolations must have been made with the same omega to come back unchanged.
  if (x.extrapolation)
    ej["extrapolation"] = {{"omega", x.extrapolation->d_s.omega},
                           {"systematic_omegas", kSystematicOmegas},
                           {"d_s", extrapolation_json(x.extrapolation->d_s)},
                           {"d_w", extrapolation_json(x.extrapolation->d_w)},
                           {"method", kExtrapolationMethod}};
  else
    ej["extrapolation"] = nullptr;
  // A run without files gets an empty list; the reader requires the key and refuses a null.
  Json files = Json::array();
  for (const RecordedFile& f : s.files)
    files.push_back({{"name", f.name}, {"bytes", f.bytes}, {"sha256", f.sha256}});
  j["files"] = files;
  // No digests and an empty list of digests are different things: the first leaves the key out,
  // the second is written as [] and comes back as a list that is present but empty.
  if (s.cluster_digests) {
    Json digests = Json::array();
    for (const ClusterDigest& d : *s.cluster_digests)
      digests.push_back({{"sha256", d.sha256}, {"statistics", d.statistics}});
    j["cluster_digests"] = digests;
  }
  if (!s.merged_from.empty()) j["merged_from"] = s.merged_from;
  if (!s.merged_runs.empty()) {
    Json runs = Json::array();
    for (const PooledRun& r : s.merged_runs) {
      runs.push_back(
          {{"run_id", r.run_id}, {"seed", seed_json(r.seed)}, {"directory", r.directory}});
      // back() is the object just added, so the seed joins the run it belongs to. Unlike the clock
      // seed, which is null when there is none, this key is left out.
      if (r.stream_seed) runs.back()["stream_seed"] = std::to_string(*r.stream_seed);
    }
    j["merged_runs"] = runs;
  }
  // dump writes a double so that it reads back exactly, and it throws when a text is not valid
  // UTF-8.
  return j.dump(2) + '\n';
}

RunSummary summary_from_json_text(const std::string& text_in) {
  RunSummary s;
  // The parser is given limits on nesting, on the number of values and on the length of a text
  // before anything is taken from the document.
  const Json j = parse_json_text(
      text_in, {kDeepestSummary, kMostSummaryValues, kLongestSummaryText}, kSummaryFileName);
  const Json& program = member(j, "", "program");
  s.program_name = text(member(program, "program", "name"), "program.name");
  s.program_version = text(member(program, "program", "version"), "program.version");
  // A missing identifier and a null both leave run_id empty, which the writer turns into null.
  if (const auto it = j.find("run_id"); it != j.end() && !it->is_null())
    s.run_id = run_id_of(*it, "run_id");
  // The ordered JSON type keeps the order of the file, so the edits come back in the order in
  // which they were written.
  for (const auto& [name, value] : member(j, "", "edits").items())
    s.edits.emplace_back(name, text(value, "edits." + name));
  for (const auto& [name, value] : member(j, "", "values").items())
    s.values.emplace_back(name, read_number(value, "values." + name));
  for (const auto& [name, value] : member(j, "", "check_boxes").items()) {
    if (!value.is_boolean())
      refuse("check_boxes." + name, "is " + json_value_text(value) + ", not true or false");
    s.check_boxes.emplace_back(name, value.get<bool>());
  }
  s.seed = seed_of(member(j, "", "seed"), "seed");
  s.clock = text(member(j, "", "clock"), "clock");
  // Without the key the generator stays empty, which differs from naming the specified one. A key
  // that is present has to hold one of the three names, so an empty text is refused.
  if (const auto it = j.find("generator"); it != j.end()) {
    s.generator = text(*it, "generator");
    if (s.generator != kGeneratorSpecified && s.generator != kGeneratorStreams &&
        s.generator != kGeneratorMixed)
      refuse("generator", "is \"" + s.generator + "\", not one of " + kGeneratorSpecified + ", " +
                              kGeneratorStreams + ", " + kGeneratorMixed);
  }
  // The seeds are tested against the generator, so it has to be read first. A stream seed needs
  // the streams generator: with "mixed", or with no generator named, it is refused. The streams
  // generator in turn excludes a clock seed, though its own stream seed may be missing.
  s.stream_seed = stream_seed_of(j, "");
  if (s.stream_seed && s.generator != kGeneratorStreams)
    refuse("stream_seed", "is given for a run not under the streams generator");
  if (s.generator == kGeneratorStreams && s.seed)
    refuse("seed", "is given for a run under the streams generator, which reads no clock");
  if (const auto it = j.find("generator_warning"); it != j.end())
    s.generator_warning = text(*it, "generator_warning");
  // value_or turns the null of an unknown time into the empty text that RunSummary uses for it.
  s.start_utc = optional_text(member(j, "", "start_utc"), "start_utc").value_or("");
  s.end_utc = optional_text(member(j, "", "end_utc"), "end_utc").value_or("");
  s.outcome = text(member(j, "", "outcome"), "outcome");
  if (s.outcome != kOutcomeFinished && s.outcome != kOutcomeHalted &&
      s.outcome != kOutcomeStopped && s.outcome != kOutcomeFailed)
    refuse("outcome", "is \"" + s.outcome + "\", not one of " + kOutcomeFinished + ", " +
                          kOutcomeHalted + ", " + kOutcomeStopped + ", " + kOutcomeFailed);
  if (const auto it = j.find("failure"); it != j.end()) s.failure = text(*it, "failure");
  if (const auto it = j.find("images_not_drawn"); it != j.end())
    s.images_not_drawn = text(*it, "images_not_drawn");
  const Json& c = member(j, "", "counts");
  // Counts are all required and lie in 0..2^53; the path "counts" is added for the message.
  const auto count = [&](const char* key) {
    return whole(member(c, "counts", key), field_of("counts", key));
  };
  // The values go in by position, so their order has to be that of the members of SummaryCounts.
  // Two of them swapped would still compile and read without an error. A braced list is evaluated
  // from left to right, so the first bad count in this order is the one reported.
  s.counts = {
      count("source_lattices"),  count("placements"), count("attempts"), count("accepted_clusters"),
      count("counted_clusters"), count("walks"),      count("steps")};
  const Json& t = member(j, "", "threshold");
  for (const Json& v :
       array(member(t, "threshold", "concentrations"), "threshold.concentrations")) {
    const double conc = real(v, "threshold.concentrations");
    // A concentration of exactly 1 is accepted and one of 0 is not.
    if (!(conc > 0 && conc <= 1))
      refuse("threshold.concentrations", "holds " + json_value_text(v) + ", outside (0, 1]");
    s.threshold.concentrations.push_back(conc);
  }
  s.threshold.concentration.n = whole(member(t, "threshold", "n"), "threshold.n");
  // n counts the concentrations its mean is taken over.
  if (s.threshold.concentration.n != s.threshold.concentrations.size())
    refuse("threshold.n", "is " + std::to_string(s.threshold.concentration.n) +
                              ", but threshold.concentrations holds " +
                              std::to_string(s.threshold.concentrations.size()));
  // Mean, sd and se are taken as the file gives them and are not computed again from the
  // concentrations.
  s.threshold.concentration.mean = optional_real(t, "threshold", "mean");
  s.threshold.concentration.sd = optional_real(t, "threshold", "sd");
  s.threshold.concentration.se = optional_real(t, "threshold", "se");
  // The samples and the source lattices are not in the summaries of an
  // earlier version: there every attempt was a sample.
  s.threshold.samples =
      optional_whole(t, "threshold", "samples").value_or(s.threshold.concentration.n);
  // When lattices are listed there must be one for each concentration. Without the key the list
  // stays empty, and writing the summary again then names the attempts as the source of the error.
  if (const auto it = t.find("lattices"); it != t.end()) {
    for (const Json& v : array(*it, "threshold.lattices"))
      s.threshold.lattices.push_back(whole(v, "threshold.lattices"));
    if (s.threshold.lattices.size() != s.threshold.concentrations.size())
      refuse("threshold.lattices",
             "holds " + std::to_string(s.threshold.lattices.size()) + " lattices for " +
                 std::to_string(s.threshold.concentrations.size()) + " concentrations");
  }
  const Json& e = member(j, "", "exponents");
  s.exponents.range = {whole(member(e, "exponents", "fit_from"), "exponents.fit_from"),
                       whole(member(e, "exponents", "fit_to"), "exponents.fit_to")};
  // Not in the summaries of an earlier version.
  const auto used_from = e.find("fit_from_used");
  const auto used_to = e.find("fit_to_used");
  // The used range is taken as a pair: if either end is missing or null, used stays empty, so half
  // a range never gets in.
  if (used_from != e.end() && used_to != e.end() && !used_from->is_null() && !used_to->is_null())
    s.exponents.used = FitRange{whole(*used_from, "exponents.fit_from_used"),
                                whole(*used_to, "exponents.fit_to_used")};
  s.exponents.slope_S = optional_real(e, "exponents", "slope_S");
  s.exponents.slope_S_se = optional_real(e, "exponents", "slope_S_se");
  s.exponents.slope_R2 = optional_real(e, "exponents", "slope_R2");
  s.exponents.slope_R2_se = optional_real(e, "exponents", "slope_R2_se");
  s.exponents.d_s = optional_real(e, "exponents", "d_s");
  s.exponents.d_s_se = optional_real(e, "exponents", "d_s_se");
  s.exponents.d_w = optional_real(e, "exponents", "d_w");
  s.exponents.d_w_se = optional_real(e, "exponents", "d_w_se");
  s.exponents.method = text(member(e, "exponents", "method"), "exponents.method");
  // The text has to be one of the two names parse_error_source knows; its own message then names
  // the text but not the field.
  s.exponents.se_from =
      parse_error_source(text(member(e, "exponents", "se_from"), "exponents.se_from"));
  ExponentSystematics& x = s.systematics;
  // In a summary without these counts 0 stands for not known, as the members are plain numbers and
  // not optional.
  x.clusters = optional_whole(e, "exponents", "clusters").value_or(0);
  x.samples = optional_whole(e, "exponents", "samples").value_or(0);
  x.t_quantile = optional_real(e, "exponents", "t_quantile");
  x.d_s_ci95 = optional_real(e, "exponents", "d_s_ci95");
  x.d_w_ci95 = optional_real(e, "exponents", "d_w_ci95");
  x.rms_distance = optional_real(e, "exponents", "rms_distance_at_fit_to");
  x.edge_free_distance = optional_real(e, "exponents", "edge_free_distance");
  // A drift that was not formed is null and one from an older summary is missing; both leave it
  // empty.
  if (const auto it = e.find("drift"); it != e.end() && !it->is_null())
    x.drift = drift_of(*it, "exponents.drift");
  if (const auto it = e.find("extrapolation"); it != e.end() && !it->is_null()) {
    const std::string path = "exponents.extrapolation";
    // Once the extrapolation is there, its omega and both of its parts are required; the shared
    // omega is handed to each part.
    const double omega = real(member(*it, path, "omega"), path + ".omega");
    x.extrapolation =
        ExponentExtrapolation{extrapolation_of(member(*it, path, "d_s"), path + ".d_s", omega),
                              extrapolation_of(member(*it, path, "d_w"), path + ".d_w", omega)};
  }
  const Json& files = array(member(j, "", "files"), "files");
  // The index goes into the path, so a bad checksum in the fourth entry is reported under
  // files[3].sha256.
  for (std::size_t k = 0; k < files.size(); ++k)
    s.files.push_back(file_of(files[k], "files[" + std::to_string(k) + "]"));
  if (const auto it = j.find("cluster_digests"); it != j.end()) {
    const Json& digests = array(*it, "cluster_digests");
    // The list is created before the loop, so that an empty list in the file comes back as present
    // and not as none.
    s.cluster_digests.emplace();
    for (std::size_t k = 0; k < digests.size(); ++k) {
      const std::string field = "cluster_digests[" + std::to_string(k) + "]";
      ClusterDigest d;
      d.sha256 = text(member(digests[k], field, "sha256"), field + ".sha256");
      if (!hex_digits(d.sha256, 64))
        refuse(field + ".sha256", "is \"" + d.sha256 + "\", not 64 hexadecimal digits");
      d.statistics = whole(member(digests[k], field, "statistics"), field + ".statistics");
      // whole accepts 0, so the lower bound needs its own test.
      if (d.statistics == 0) refuse(field + ".statistics", "is 0: a cluster in the file has one");
      s.cluster_digests->push_back(std::move(d));
    }
  }
  if (const auto it = j.find("merged_from"); it != j.end())
    for (const Json& d : array(*it, "merged_from")) s.merged_from.push_back(text(d, "merged_from"));
  if (const auto it = j.find("merged_runs"); it != j.end()) {
    const Json& runs = array(*it, "merged_runs");
    // Maps each run identifier to the index where it first stood. emplace changes nothing when the
    // identifier is already there and returns the earlier entry, so if entries 0 and 2 are the
    // same run, the message names merged_runs[2] and points back to merged_runs[0].
    std::map<std::string, std::size_t> listed;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      const std::string field = "merged_runs[" + std::to_string(k) + "]";
      // Each run is added before its identifier is compared, so it stands at index k in
      // s.merged_runs as it does in the file. An optional seed may be null here, but its key must
      // be present.
      s.merged_runs.push_back(
          PooledRun{run_id_of(member(runs[k], field, "run_id"), field + ".run_id"),
                    seed_of(member(runs[k], field, "seed"), field + ".seed"),
                    text(member(runs[k], field, "directory"), field + ".directory"),
                    stream_seed_of(runs[k], field)});
      // A merged result pools every run once.
      if (const auto [earlier, fresh] = listed.emplace(s.merged_runs[k].run_id, k); !fresh)
        refuse(field + ".run_id", "is " + s.merged_runs[k].run_id + ", the run of merged_runs[" +
                                      std::to_string(earlier->second) + "] again");
    }
  }
  return s;
}

void write_summary(const std::filesystem::path& path, const RunSummary& summary) {
  // The whole text is formed before the file is touched, so a failure while forming it leaves an
  // existing summary as it was.
  replace_file(path, summary_json_text(summary));
}

RunSummary read_summary(const std::filesystem::path& path) {
  // The size limit is handed to the read, ahead of the limits that the parser gets for the
  // content.
  return summary_from_json_text(read_regular_file(path, kLargestSummaryBytes));
}
