#include "results/SweepTableFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Errors.h"
#include "results/CsvText.h"
#include "results/ShortestText.h"

namespace {

struct Record {
  std::size_t line = 0;
  std::vector<std::string> fields;
};

// The records of a CSV text: fields separated by commas, a field in double
// quotes may hold commas, line ends and doubled quotes. A CR before a line's
// LF is dropped; a last line without LF counts.
std::vector<Record> csv_records(std::string_view text) {
  std::vector<Record> records;
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    Record r{line, {}};
    std::string field;
    bool in_record = true;
    while (in_record) {
      if (i < text.size() && text[i] == '"') {
        const std::size_t opened = line;
        ++i;
        for (;;) {
          if (i >= text.size())
            throw ConversionError("line " + std::to_string(opened) +
                                  ": a quoted field is never closed");
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          field += text[i++];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
            !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
          throw ConversionError("line " + std::to_string(line) +
                                ": text follows a quoted field before its comma");
      }
      while (i < text.size() && text[i] != ',' && text[i] != '\n') {
        if (text[i] == '"')
          throw ConversionError("line " + std::to_string(line) +
                                ": a quote inside a field that does not begin with one");
        field += text[i++];
      }
      if (i < text.size() && text[i] == ',') {
        r.fields.push_back(std::move(field));
        field.clear();
        ++i;
        continue;
      }
      // The end of the line or of the text.
      if (!field.empty() && field.back() == '\r') field.pop_back();
      r.fields.push_back(std::move(field));
      in_record = false;
      if (i < text.size()) {
        ++i;
        ++line;
      }
    }
    // A blank line (a last LF, or an empty line) is no row.
    if (!(r.fields.size() == 1 && r.fields.front().empty())) records.push_back(std::move(r));
  }
  return records;
}

std::string columns_text(std::span<const std::string_view> names) {
  std::string text;
  for (std::string_view n : names) text += std::string(text.empty() ? "" : ",") + std::string(n);
  return text;
}

bool is_numeric_column(const std::vector<std::optional<double>>& values,
                       const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty() && !values[i]) return false;
  return true;
}

}  // namespace

SweepTable sweep_table_from_text(std::string_view text) {
  const std::vector<Record> records = csv_records(text);
  if (records.empty()) throw ConversionError("the table is empty: it has no header line");
  const std::vector<std::string>& header = records.front().fields;
  const std::size_t lead = kSweepTableLeadColumns.size();
  const std::size_t trail = kSweepTableResultColumns.size();
  const auto header_is = [&](std::size_t at, std::span<const std::string_view> names) {
    for (std::size_t c = 0; c < names.size(); ++c)
      if (header[at + c] != names[c]) return false;
    return true;
  };
  if (header.size() < lead + trail || !header_is(0, kSweepTableLeadColumns) ||
      !header_is(header.size() - trail, kSweepTableResultColumns))
    throw ConversionError("line 1 is not the header of a sweep table: it must begin with " +
                          columns_text(kSweepTableLeadColumns) + " and end with " +
                          columns_text(kSweepTableResultColumns));
  SweepTable table;
  table.edit_names.assign(header.begin() + static_cast<std::ptrdiff_t>(lead),
                          header.end() - static_cast<std::ptrdiff_t>(trail));
  const std::size_t first_result = header.size() - trail;
  const auto column_of = [&](std::string_view name) {
    return first_result + static_cast<std::size_t>(std::find(kSweepTableResultColumns.begin(),
                                                             kSweepTableResultColumns.end(), name) -
                                                   kSweepTableResultColumns.begin());
  };
  for (std::size_t n = 1; n < records.size(); ++n) {
    const Record& r = records[n];
    const std::string where = "line " + std::to_string(r.line);
    if (r.fields.size() != header.size())
      throw ConversionError(where + " has " + std::to_string(r.fields.size()) +
                            " fields, the header " + std::to_string(header.size()));
    SweepTableRow row;
    row.line = r.line;
    row.directory = r.fields[0];
    row.edits.assign(r.fields.begin() + static_cast<std::ptrdiff_t>(lead),
                     r.fields.begin() + static_cast<std::ptrdiff_t>(first_result));
    row.status = r.fields[column_of("status")];
    const auto number = [&](std::string_view name) {
      const std::string& field = r.fields[column_of(name)];
      try {
        const std::optional<double> v = parse_optional_number(field);
        if (v && !std::isfinite(*v)) throw ConversionError("'" + field + "' is not finite");
        return v;
      } catch (const ConversionError& e) {
        throw ConversionError(where + ", column " + std::string(name) + ": " + e.what());
      }
    };
    row.threshold_mean = number("threshold_mean");
    row.threshold_se = number("threshold_se");
    row.d_s = number("d_s");
    row.d_s_se = number("d_s_se");
    row.d_w = number("d_w");
    row.d_w_se = number("d_w_se");
    table.rows.push_back(std::move(row));
  }
  return table;
}

SweepTable read_sweep_table(const std::filesystem::path& path) {
  try {
    return sweep_table_from_text(read_text_file(path));
  } catch (const ConversionError& e) {
    throw ConversionError(path.string() + ": " + e.what());
  }
}

std::optional<double> edit_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string s(text);
  if (s.find('.') == std::string::npos) std::replace(s.begin(), s.end(), ',', '.');
  double v = 0;
  const char* first = s.data();
  const char* last = first + s.size();
  const auto [end, ec] = std::from_chars(first, last, v);
  if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

SweepAxis sweep_axis(const SweepTable& table) {
  std::vector<std::string> differing;
  std::optional<SweepAxis> axis;
  for (std::size_t c = 0; c < table.edit_names.size(); ++c) {
    std::vector<std::string> texts;
    std::vector<std::optional<double>> values;
    for (const SweepTableRow& row : table.rows) {
      texts.push_back(row.edits[c]);
      values.push_back(edit_number(row.edits[c]));
    }
    // Alike as numbers when they are numbers ("300" and "300.0"), else as typed.
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].empty()) continue;
      const std::string key = values[i] ? shortest_text(*values[i]) : texts[i];
      if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }
    if (seen.size() < 2) continue;
    differing.push_back(table.edit_names[c]);
    if (!axis && is_numeric_column(values, texts))
      axis = SweepAxis{c, table.edit_names[c], std::move(values), {}};
  }
  if (!axis) {
    if (table.rows.empty()) throw ConversionError("the table has no row");
    if (differing.empty())
      throw ConversionError("its rows do not differ in any edit: there is nothing to plot against");
    std::string names;
    for (const std::string& n : differing) names += (names.empty() ? "" : ", ") + n;
    throw ConversionError("its rows differ only in edits that are not numbers (" + names + ")");
  }
  for (const std::string& n : differing)
    if (n != axis->edit) axis->others.push_back(n);
  return *axis;
}

namespace {

std::pair<std::optional<double>, std::optional<double>> quantity_of(const SweepTableRow& row,
                                                                    SweepQuantity q) {
  switch (q) {
    case SweepQuantity::threshold:
      return {row.threshold_mean, row.threshold_se};
    case SweepQuantity::d_s:
      return {row.d_s, row.d_s_se};
    case SweepQuantity::d_w:
      return {row.d_w, row.d_w_se};
  }
  return {};
}

}  // namespace

std::vector<SweepPoint> sweep_points(const SweepTable& table, const SweepAxis& axis,
                                     SweepQuantity quantity) {
  std::vector<SweepPoint> points;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const auto [value, se] = quantity_of(table.rows[i], quantity);
    if (!value || !axis.values[i]) continue;
    points.push_back(
        {i, *axis.values[i], *value, se, table.rows[i].status == std::string(kSweepRowMerged)});
  }
  return points;
}

std::vector<std::size_t> rows_without_result(const SweepTable& table, SweepQuantity quantity) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < table.rows.size(); ++i)
    if (!quantity_of(table.rows[i], quantity).first) rows.push_back(i);
  return rows;
}

bool sweeps_lattice_side(const SweepAxis& axis) {
  return axis.edit == "L0";
}

std::vector<SizePoint> size_points(const SweepTable& table, const SweepAxis& axis) {
  std::vector<SizePoint> sizes;
  for (const SweepPoint& p : sweep_points(table, axis, SweepQuantity::threshold))
    if (p.se) sizes.push_back({p.x, p.y, *p.se});
  return sizes;
}

AxisRange padded_range(const std::vector<double>& values, double margin) {
  if (values.empty()) return {};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  double span = *high - *low;
  if (!(span > 0)) span = *low != 0 ? std::fabs(*low) * 1e-3 : 1.0;
  return {*low - margin * span, *high + margin * span};
}
