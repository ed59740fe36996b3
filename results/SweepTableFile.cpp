/*
 * Turns the text of a sweep table into typed rows and then into the points and ranges a chart
 * draws. The text is split into records, the header picks one of three column layouts, and every
 * row is checked against that layout before its values are kept; the first fault ends the reading
 * with a ConversionError. sweep_axis then picks the edit to plot against, and sweep_points and
 * size_points pair its values with the rows by index, so the axis must come from the same table.
 */
#include "results/SweepTableFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <span>

#include "base/ClockSeed.h"
#include "base/Errors.h"
#include "base/ReadFile.h"
#include "results/CsvText.h"
#include "results/ShortestText.h"

namespace {

// `line` is where the record begins; a quoted field may hold line ends, so the record can finish
// on a later line.
struct Record {
  std::size_t line = 0;
  std::vector<std::string> fields;
};

// The records of a CSV text, one at a time: fields separated by commas, a
// field in double quotes may hold commas, line ends and doubled quotes. A CR
// before a line's LF is dropped; a last line without LF counts; a blank line
// is no record.
class CsvRecords {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit CsvRecords(std::string_view text) : text_(text) {}

  // The next record into `r`; false at the end of the text.
  bool next(Record& r) {
    while (i_ < text_.size()) {
      read_one(r);
      // A blank line comes out of read_one as one empty field, which is how it is told from a
      // record; the loop goes on to the next line.
      if (!(r.fields.size() == 1 && r.fields.front().empty())) return true;
    }
    return false;
  }

 private:
  // Reads one field per turn of the outer loop: a quoted part if the field opens with a quote,
  // then plain text up to a comma or line end. A comma starts another turn, anything else ends the
  // record.
  void read_one(Record& r) {
    r.line = line_;
    r.fields.clear();
    std::string field;
    for (;;) {
      if (i_ < text_.size() && text_[i_] == '"') {
        // Kept because line_ moves on inside the quotes: a quote left open runs to the end of the
        // text, and the message should name the line where it began.
        const std::size_t opened = line_;
        ++i_;
        for (;;) {
          if (i_ >= text_.size())
            throw ConversionError("line " + std::to_string(opened) +
                                  ": a quoted field is never closed");
          if (text_[i_] == '"') {
            // Two quotes in a row stand for one and the field goes on, so "a""b" in the file gives
            // a"b; a single quote closes the field.
            if (i_ + 1 < text_.size() && text_[i_ + 1] == '"') {
              field += '"';
              i_ += 2;
              continue;
            }
            ++i_;
            break;
          }
          // Line ends inside quotes count too, or the line numbers of all later records would be
          // too low.
          if (text_[i_] == '\n') ++line_;
          field += text_[i_++];
        }
        // After the closing quote only a comma, an LF, a CR with its LF or the end of the text may
        // follow, so "a"b is refused rather than joined to ab.
        if (i_ < text_.size() && text_[i_] != ',' && text_[i_] != '\n' &&
            !(text_[i_] == '\r' && i_ + 1 < text_.size() && text_[i_ + 1] == '\n'))
          throw ConversionError("line " + std::to_string(line_) +
                                ": text follows a quoted field before its comma");
      }
      // For a quoted field this loop adds at most the CR before the LF, which is dropped below.
      while (i_ < text_.size() && text_[i_] != ',' && text_[i_] != '\n') {
        if (text_[i_] == '"')
          throw ConversionError("line " + std::to_string(line_) +
                                ": a quote inside a field that does not begin with one");
        field += text_[i_++];
      }
      if (i_ < text_.size() && text_[i_] == ',') {
        r.fields.push_back(std::move(field));
        field.clear();
        ++i_;
        // After a comma another field is read even if nothing follows it, so "a," is two fields,
        // the second empty.
        continue;
      }
      // The end of the line or of the text.
      if (!field.empty() && field.back() == '\r') field.pop_back();
      r.fields.push_back(std::move(field));
      if (i_ < text_.size()) {
        ++i_;
        ++line_;
      }
      return;
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  std::size_t line_ = 1;
};

std::string columns_text(std::span<const std::string_view> names) {
  std::string text;
  for (std::string_view n : names) text += std::string(text.empty() ? "" : ",") + std::string(n);
  return text;
}

// Empty cells do not count against a column, since a row may lack the edit. Both vectors are
// indexed by row and must be of the same length.
bool is_numeric_column(const std::vector<std::optional<double>>& values,
                       const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (!texts[i].empty() && !values[i]) return false;
  return true;
}

}  // namespace

namespace {

// The checks of a row's fields, each refusing with the line and the column.
struct RowReader {
  // A reference to the record being read: the reader serves one row and must not be used once the
  // next record has overwritten it.
  const Record& r;
  std::size_t first_result;
  std::span<const std::string_view> columns;  // the result columns of the table's layout

  bool has(std::string_view name) const {
    return std::find(columns.begin(), columns.end(), name) != columns.end();
  }
  // With 3 lead columns and 2 edits first_result is 5, and threshold_mean, at index 4 of its
  // layout, is column 9. A name the layout lacks would give an index past the row's last field, so
  // has() must be asked first for columns that not every layout holds.
  std::size_t column_of(std::string_view name) const {
    return first_result + static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                                   columns.begin());
  }
  const std::string& field(std::string_view name) const { return r.fields[column_of(name)]; }

  [[noreturn]] void refuse(std::string_view name, const std::string& why) const {
    throw ConversionError("line " + std::to_string(r.line) + ", column " + std::string(name) +
                          ": " + why);
  }

  // A field as a message may show it.
  static std::string shown(const std::string& f) {
    // Long fields are given by their size only, which keeps a message short whatever the file
    // holds.
    return f.size() <= 40 ? "'" + f + "'" : "a text of " + std::to_string(f.size()) + " bytes";
  }
  std::string shown(std::string_view name) const { return shown(field(name)); }

  // A number that must be finite and lie within [least, most] (above least
  // when `open_below`); empty where the table has none.
  std::optional<double> number(std::string_view name, double least, double most, bool open_below,
                               const char* range) const {
    std::optional<double> v;
    // The parser's own error knows neither line nor column, so it is replaced by one that names
    // both.
    try {
      v = parse_optional_number(field(name));
    } catch (const ConversionError&) {
      refuse(name, shown(name) + " is not a number");
    }
    if (!v) return v;
    if (!std::isfinite(*v)) refuse(name, shown(name) + " is not a finite number");
    // With open_below the lower bound itself is refused: for (0, 1] a 0 fails and a 1 passes.
    if ((open_below ? !(*v > least) : !(*v >= least)) || *v > most)
      refuse(name, shown(name) + " is outside " + range);
    return v;
  }

  // A count, a seed or a step: a whole number 0..most, or empty.
  void whole(std::size_t column, std::string_view name, std::uint64_t most) const {
    // The value is checked and then dropped. from_chars takes no sign or leading space for an
    // unsigned number, and the test of `end` refuses anything left over, so "-1", " 5" and "12.0"
    // all fail, as does a number too large for 64 bits.
    const std::string& f = r.fields[column];
    if (f.empty()) return;
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ec != std::errc() || end != f.data() + f.size() || v > most)
      refuse(name, shown(f) + " is not a whole number 0.." + std::to_string(most));
  }
};

// As an upper bound it admits every finite number.
constexpr double kHuge = std::numeric_limits<double>::max();
// Counts stay exact in a double, as in the summaries they come from.
constexpr std::uint64_t kLargestCount = std::uint64_t{1} << 53;

}  // namespace

// The header is settled first, since the layout it matches gives the position of every result
// column; the rows are then read one by one and refused at the first fault.
SweepTable sweep_table_from_text(std::string_view text) {
  CsvRecords records(text);
  Record head;
  if (!records.next(head))
    throw ConversionError("the table is empty: it has no header line",
                          ReadRefusal(ReadRefusal::Why::empty_table));
  const std::vector<std::string>& header = head.fields;
  const std::size_t lead = kSweepTableLeadColumns.size();
  // Does no bounds check of its own; ends_with compares the sizes before calling it.
  const auto header_is = [&](std::size_t at, std::span<const std::string_view> names) {
    for (std::size_t c = 0; c < names.size(); ++c)
      if (header[at + c] != names[c]) return false;
    return true;
  };
  const auto ends_with = [&](std::span<const std::string_view> names) {
    // The size test comes first: it keeps the subtraction from wrapping below 0 and the lead
    // columns from overlapping the results.
    return header.size() >= lead + names.size() && header_is(0, kSweepTableLeadColumns) &&
           header_is(header.size() - names.size(), names);
  };
  // The results, then the intervals and the warnings; the layouts of earlier
  // versions end before them.
  std::vector<std::string_view> current(kSweepTableResultColumns.begin(),
                                        kSweepTableResultColumns.end());
  // 19 result columns and 11 interval columns make a layout of 30. `columns` may come to view this
  // vector, so it must stay unchanged until the last row is read.
  current.insert(current.end(), kSweepTableIntervalColumns.begin(),
                 kSweepTableIntervalColumns.end());
  std::span<const std::string_view> columns;
  // At most one layout can match: the current one ends in "warnings" and the others in "status",
  // before which one has "d_w_inf_syst" and the other "fit_to".
  for (const std::span<const std::string_view> layout :
       {std::span<const std::string_view>(current),
        std::span<const std::string_view>(kSweepTableResultColumns),
        std::span<const std::string_view>(kSweepTableEarlierResultColumns)})
    if (columns.empty() && ends_with(layout)) columns = layout;
  const std::size_t trail = columns.size();
  if (columns.empty())
    throw ConversionError("line 1 is not the header of a sweep table: it must begin with " +
                              columns_text(kSweepTableLeadColumns) + " and end with " +
                              columns_text(current),
                          ReadRefusal(ReadRefusal::Why::not_table_header).at_line(1));
  SweepTable table;
  // Whatever stands between the lead columns and the results is an edit: a header of 35 columns in
  // the current layout has 35 - 3 - 30 = 2 of them, and they may bear any name.
  table.edit_names.assign(header.begin() + static_cast<std::ptrdiff_t>(lead),
                          header.end() - static_cast<std::ptrdiff_t>(trail));
  const std::size_t first_result = header.size() - trail;
  Record r;
  while (records.next(r)) {
    const std::string where = "line " + std::to_string(r.line);
    // Tested once a further record has been read, so a table of exactly kMostSweepTableRows rows
    // passes and only one more row is refused.
    if (table.rows.size() == kMostSweepTableRows)
      throw ConversionError(where + ": more than " + std::to_string(kMostSweepTableRows) +
                                " rows, more than a sweep table holds",
                            ReadRefusal(ReadRefusal::Why::too_many_rows)
                                .at_line(r.line)
                                .with_counts(kMostSweepTableRows, 0));
    // This must come before any field is looked up: with as many fields as the header has, every
    // column index used below lies within the row.
    if (r.fields.size() != header.size())
      throw ConversionError(where + " has " + std::to_string(r.fields.size()) +
                                " fields, the header " + std::to_string(header.size()),
                            ReadRefusal(ReadRefusal::Why::field_count)
                                .at_line(r.line)
                                .with_counts(header.size(), r.fields.size()));
    const RowReader at{r, first_result, columns};
    // The counts, the seed and the fit range are checked though not drawn: a
    // row that holds what no run can give is not one `table` wrote.
    at.whole(1, "runs", kLargestCount);
    at.whole(2, "seed", kLastClockSeed);
    // These three columns and the two steps stand in every layout, so column_of needs no has()
    // before it.
    for (const char* count : {"clusters", "walks", "threshold_n"})
      at.whole(at.column_of(count), count, kLargestCount);
    // A fitted step lies within a walk: up to 65535 steps in the window, up to
    // 10^7 in the companion, never more than a step grid records.
    for (const char* step : {"fit_from", "fit_to"})
      at.whole(at.column_of(step), step, std::numeric_limits<std::uint32_t>::max());
    SweepTableRow row;
    row.line = r.line;
    row.directory = r.fields[0];
    // Kept as typed, empty ones included, so that edits[c] belongs to edit_names[c] in every row.
    row.edits.assign(r.fields.begin() + static_cast<std::ptrdiff_t>(lead),
                     r.fields.begin() + static_cast<std::ptrdiff_t>(first_result));
    row.status = at.field("status");
    // A mean spanning concentration is a fraction of a lattice's elements;
    // errors are never below 0; exponents are any finite numbers.
    row.threshold_mean = at.number("threshold_mean", 0, 1, true, "(0, 1]");
    row.threshold_se = at.number("threshold_se", 0, kHuge, false, "0 and above");
    row.d_s = at.number("d_s", -kHuge, kHuge, false, "the finite numbers");
    row.d_s_se = at.number("d_s_se", 0, kHuge, false, "0 and above");
    row.d_w = at.number("d_w", -kHuge, kHuge, false, "the finite numbers");
    row.d_w_se = at.number("d_w_se", 0, kHuge, false, "0 and above");
    // The six limits come together or not at all, so one name stands for them; in a table without
    // them they stay empty.
    if (at.has("d_s_inf")) {
      row.d_s_inf = at.number("d_s_inf", -kHuge, kHuge, false, "the finite numbers");
      row.d_s_inf_se = at.number("d_s_inf_se", 0, kHuge, false, "0 and above");
      row.d_s_inf_syst = at.number("d_s_inf_syst", 0, kHuge, false, "0 and above");
      row.d_w_inf = at.number("d_w_inf", -kHuge, kHuge, false, "the finite numbers");
      row.d_w_inf_se = at.number("d_w_inf_se", 0, kHuge, false, "0 and above");
      row.d_w_inf_syst = at.number("d_w_inf_syst", 0, kHuge, false, "0 and above");
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

// The reading is outside the try, so a refused or unreadable file passes on its own error; only
// faults in the text gain the path in front of their message.
SweepTable read_sweep_table(const std::filesystem::path& path) {
  const std::string text = read_regular_file(path, kLargestSweepTableBytes);
  try {
    return sweep_table_from_text(text);
  } catch (const ConversionError& e) {
    // The refusal is copied from the caught error and given the path, so the new error keeps its
    // reason, line and counts.
    std::optional<ReadRefusal> refusal = e.refusal();
    if (refusal) refusal->file = path;
    throw ConversionError(path.string() + ": " + e.what(), std::move(refusal));
  }
}

std::optional<double> edit_number(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::string s(text);
  // A comma is taken for a decimal one only where there is no point: "0,5" gives 0.5, while
  // "1,000.5" keeps its comma and is refused below, as is "1,2,3", which becomes "1.2.3".
  if (s.find('.') == std::string::npos) std::replace(s.begin(), s.end(), ',', '.');
  double v = 0;
  const char* first = s.data();
  const char* last = first + s.size();
  const auto [end, ec] = std::from_chars(first, last, v);
  // from_chars also reads "inf" and "nan", which have no place on an axis, and stops at the first
  // character that is not part of the number, so "5 nm" is refused by the test of `end`.
  if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Goes through the edit columns in order, noting each that differs and taking the first numeric
// one among them as the axis.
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
      // Numbers are compared by the shortest text of their value and other entries as typed, so
      // 300, 300.0 and "300,0" count once.
      const std::string key = values[i] ? shortest_text(*values[i]) : texts[i];
      if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }
    // Blanks were left out, so a column holding 0.5 in some rows and nothing in the rest does not
    // differ. This also keeps a column without entries from passing as numeric below.
    if (seen.size() < 2) continue;
    differing.push_back(table.edit_names[c]);
    // The search goes on after the axis is found, because the later differing columns are still
    // needed for `others`.
    if (!axis && is_numeric_column(values, texts))
      axis = SweepAxis{c, table.edit_names[c], std::move(values), {}};
  }
  if (!axis) {
    // Asked first, since a table without rows has no differing column either and would get the
    // wrong reason.
    if (table.rows.empty())
      throw ConversionError("the table has no row", ReadRefusal(ReadRefusal::Why::no_rows));
    if (differing.empty())
      throw ConversionError("its rows do not differ in any edit: there is nothing to plot against",
                            ReadRefusal(ReadRefusal::Why::rows_alike));
    std::string names;
    for (const std::string& n : differing) names += (names.empty() ? "" : ", ") + n;
    throw ConversionError("its rows differ only in edits that are not numbers (" + names + ")",
                          ReadRefusal(ReadRefusal::Why::edits_not_numbers).naming(names));
  }
  for (const std::string& n : differing)
    if (n != axis->edit) axis->others.push_back(n);
  return *axis;
}

namespace {

// The value and its error, each empty on its own where the row has none.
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
    // Rows are skipped here, so a point's place in the result need not be its row's; the row index
    // is stored in the point for that reason.
    if (!value || !axis.values[i]) continue;
    points.push_back(
        {i, *axis.values[i], *value, se, table.rows[i].status == std::string(kSweepRowMerged)});
  }
  return points;
}

// Looks at the quantity alone: a row that has the quantity but no axis value is neither listed
// here nor among the sweep_points.
std::vector<std::size_t> rows_without_result(const SweepTable& table, SweepQuantity quantity) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < table.rows.size(); ++i)
    if (!quantity_of(table.rows[i], quantity).first) rows.push_back(i);
  return rows;
}

bool sweeps_lattice_side(const SweepAxis& axis) {
  return axis.edit == "L0";
}

// Takes the threshold's points and drops those without an error, which a SizePoint must have.
std::vector<SizePoint> size_points(const SweepTable& table, const SweepAxis& axis) {
  std::vector<SizePoint> sizes;
  for (const SweepPoint& p : sweep_points(table, axis, SweepQuantity::threshold))
    if (p.se) sizes.push_back({p.x, p.y, *p.se});
  return sizes;
}

AxisRange padded_range(const std::vector<double>& all, double margin) {
  // A value beyond the doubles (a point plus an error of 1e308) has no place
  // on an axis.
  std::vector<double> values;
  std::copy_if(all.begin(), all.end(), std::back_inserter(values),
               [](double v) { return std::isfinite(v); });
  if (values.empty()) return {};
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  double span = *high - *low;
  // Equal values have no span to take a margin of: a single 300 gets 0.3, and with a margin of
  // 0.08 the range is 299.976 to 300.024. Values 10 and 20 have a span of 10 and give 9.2 to 20.8.
  if (!(span > 0)) span = *low != 0 ? std::fabs(*low) * 1e-3 : 1.0;
  return {*low - margin * span, *high + margin * span};
}
