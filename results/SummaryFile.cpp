#include "results/SummaryFile.h"

#include <nlohmann/json.hpp>

#include "base/Errors.h"
#include "results/CsvText.h"

namespace {

using Json = nlohmann::ordered_json;

Json optional_number(const std::optional<double>& v) {
  return v ? Json(*v) : Json(nullptr);
}

std::optional<double> read_optional(const Json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return it->get<double>();
}

Json number_json(const SummaryNumber& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return *d;
  return nullptr;
}

SummaryNumber read_number(const Json& j) {
  if (j.is_null()) return std::monostate{};
  if (j.is_number_integer()) return j.get<std::int64_t>();
  return j.get<double>();
}

}  // namespace

std::string summary_json_text(const RunSummary& s) {
  Json j;
  j["program"] = {{"name", s.program_name}, {"version", s.program_version}};
  Json edits = Json::object();
  for (const auto& [name, text] : s.edits) edits[name] = text;
  j["edits"] = edits;
  Json values = Json::object();
  for (const auto& [name, value] : s.values) values[name] = number_json(value);
  j["values"] = values;
  Json checks = Json::object();
  for (const auto& [name, on] : s.check_boxes) checks[name] = on;
  j["check_boxes"] = checks;
  j["seed"] = s.seed ? Json(*s.seed) : Json(nullptr);
  j["clock"] = s.clock;
  j["start_utc"] = s.start_utc.empty() ? Json(nullptr) : Json(s.start_utc);
  j["end_utc"] = s.end_utc.empty() ? Json(nullptr) : Json(s.end_utc);
  j["outcome"] = s.outcome;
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
  const Exponents& e = s.exponents;
  j["exponents"] = {{"fit_from", e.range.from},
                    {"fit_to", e.range.to},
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
  j["files"] = s.files;
  if (!s.merged_from.empty()) j["merged_from"] = s.merged_from;
  return j.dump(2) + '\n';
}

RunSummary summary_from_json_text(const std::string& text) {
  RunSummary s;
  try {
    const Json j = Json::parse(text);
    s.program_name = j.at("program").at("name").get<std::string>();
    s.program_version = j.at("program").at("version").get<std::string>();
    for (const auto& [name, value] : j.at("edits").items())
      s.edits.emplace_back(name, value.get<std::string>());
    for (const auto& [name, value] : j.at("values").items())
      s.values.emplace_back(name, read_number(value));
    for (const auto& [name, value] : j.at("check_boxes").items())
      s.check_boxes.emplace_back(name, value.get<bool>());
    if (!j.at("seed").is_null()) s.seed = j.at("seed").get<std::uint32_t>();
    s.clock = j.at("clock").get<std::string>();
    s.start_utc = j.at("start_utc").is_null() ? "" : j.at("start_utc").get<std::string>();
    s.end_utc = j.at("end_utc").is_null() ? "" : j.at("end_utc").get<std::string>();
    s.outcome = j.at("outcome").get<std::string>();
    const Json& c = j.at("counts");
    s.counts = {c.at("source_lattices").get<std::uint64_t>(),
                c.at("placements").get<std::uint64_t>(),
                c.at("attempts").get<std::uint64_t>(),
                c.at("accepted_clusters").get<std::uint64_t>(),
                c.at("counted_clusters").get<std::uint64_t>(),
                c.at("walks").get<std::uint64_t>(),
                c.at("steps").get<std::uint64_t>()};
    const Json& t = j.at("threshold");
    s.threshold.concentrations = t.at("concentrations").get<std::vector<double>>();
    s.threshold.concentration.n = t.at("n").get<std::size_t>();
    s.threshold.concentration.mean = read_optional(t, "mean");
    s.threshold.concentration.sd = read_optional(t, "sd");
    s.threshold.concentration.se = read_optional(t, "se");
    const Json& e = j.at("exponents");
    s.exponents.range = {e.at("fit_from").get<std::size_t>(), e.at("fit_to").get<std::size_t>()};
    s.exponents.slope_S = read_optional(e, "slope_S");
    s.exponents.slope_S_se = read_optional(e, "slope_S_se");
    s.exponents.slope_R2 = read_optional(e, "slope_R2");
    s.exponents.slope_R2_se = read_optional(e, "slope_R2_se");
    s.exponents.d_s = read_optional(e, "d_s");
    s.exponents.d_s_se = read_optional(e, "d_s_se");
    s.exponents.d_w = read_optional(e, "d_w");
    s.exponents.d_w_se = read_optional(e, "d_w_se");
    s.exponents.method = e.at("method").get<std::string>();
    s.exponents.se_from = parse_error_source(e.at("se_from").get<std::string>());
    s.files = j.at("files").get<std::vector<std::string>>();
    if (const auto it = j.find("merged_from"); it != j.end())
      s.merged_from = it->get<std::vector<std::string>>();
  } catch (const nlohmann::json::exception& e) {
    throw ConversionError(std::string(kSummaryFileName) + " is not a run summary: " + e.what());
  }
  return s;
}

void write_summary(const std::filesystem::path& path, const RunSummary& summary) {
  write_text_file(path, summary_json_text(summary));
}

RunSummary read_summary(const std::filesystem::path& path) {
  return summary_from_json_text(read_text_file(path));
}
