/*
 * Converts numbers to text and back by way of std::to_chars and std::from_chars. The general and
 * long forms share one step that splits a value into rounded digits and a decimal exponent, and
 * then differ only in how they lay these out. The tolerance form tries ever longer general texts
 * and reads each back with the real parser, so writer and parser must agree on separator and
 * exponent syntax. Both parsers trim spaces and tabs and demand that the whole remaining text be
 * consumed.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "Errors.h"

namespace {

// Digits and decimal exponent of v rounded to `significant` digits:
// v = d.ddd... x 10^exponent (digits without the point, trailing zeros kept).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

// Expects a finite v and at least one digit, since the split relies on the 'e' of the scientific
// form. 0.57 at 15 digits gives "570000000000000" and exponent -1.
Decimal to_decimal(double v, int significant) {
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
  std::string s(buf, res.ptr);  // [-]d.ddddE[+-]xx
  Decimal d;
  std::size_t pos = 0;
  if (s[pos] == '-') {
    d.negative = true;
    ++pos;
  }
  const std::size_t e = s.find('e');
  for (std::size_t k = pos; k < e; ++k)
    if (s[k] != '.') d.digits += s[k];
  d.exponent = std::atoi(s.c_str() + e + 1);
  return d;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string int_text(std::int64_t v) {
  return std::to_string(v);
}

namespace {

std::string general_text(double v, char decimal_separator, int significant) {
  // Zero is answered first, which also keeps a negative zero from showing a minus sign.
  if (v == 0.0) return "0";
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  Decimal d = to_decimal(v, significant);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string out = d.negative ? "-" : "";
  const int e = d.exponent;
  // The exponent is that of the rounded value: 999999999999999.9 rounds up to 10^15 at 15 digits
  // and is written "1E15".
  if (e >= -4 && e < 15) {
    if (e >= 0) {
      const std::size_t int_len = static_cast<std::size_t>(e) + 1;
      // Stripped zeros before the point must come back: 1200 has digits "12" and exponent 3, so
      // two zeros are appended.
      if (d.digits.size() <= int_len) {
        out += d.digits + std::string(int_len - d.digits.size(), '0');
      } else {
        out += d.digits.substr(0, int_len) + decimal_separator + d.digits.substr(int_len);
      }
    } else {
      // Exponent -4 puts three zeros after the separator: digits "12" become 0.00012.
      out += std::string("0") + decimal_separator +
             std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
    }
    return out;
  }
  out += d.digits[0];
  if (d.digits.size() > 1) out += decimal_separator + d.digits.substr(1);
  out += 'E';
  if (e < 0) out += '-';
  out += std::to_string(std::abs(e));
  return out;
}

}  // namespace

std::string general_real_text(double v, char decimal_separator) {
  return general_text(v, decimal_separator, 15);
}

std::string rounded_real_text(double v, double tolerance, char decimal_separator) {
  // Infinities and NaN leave here, because parse_real would refuse their texts.
  if (!std::isfinite(v)) return general_text(v, decimal_separator, 15);
  // For 1234 and a tolerance of 50, one digit gives "1000", off by 234; two give "1200", off by
  // 34, which is returned.
  for (int significant = 1; significant < 15; ++significant) {
    const std::string text = general_text(v, decimal_separator, significant);
    if (std::abs(parse_real(text, decimal_separator) - v) <= tolerance) return text;
  }
  return general_text(v, decimal_separator, 15);
}

std::string long_real_text(double v) {
  if (v == 0.0) return " 0.00000000000000E+0000";
  // Trailing zeros are kept here, which gives the fixed 14 decimals.
  const Decimal d = to_decimal(v, 15);
  std::string out = d.negative ? "-" : " ";
  out += d.digits[0];
  out += '.';
  out += d.digits.substr(1);
  out += 'E';
  out += d.exponent < 0 ? '-' : '+';
  // The exponent is padded to four digits after its sign has been written: -1 becomes "-0001".
  std::string exp = std::to_string(std::abs(d.exponent));
  out += std::string(exp.size() < 4 ? 4 - exp.size() : 0, '0') + exp;
  return out;
}

std::string fixed_8_3_text(double v) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  std::string s(buf, res.ptr);
  // Only short texts are padded; 12345.678 keeps its nine characters.
  if (s.size() < 8) s.insert(0, 8 - s.size(), ' ');
  return s;
}

std::int64_t parse_integer(const std::string& text) {
  const std::string t = trimmed(text);
  std::int64_t v = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars does not accept a leading plus sign, so it is stepped over.
  if (first != last && *first == '+') ++first;
  const auto res = std::from_chars(first, last, v);
  // Parsing in 64 bits lets 2147483648 be read and then refused by the range test; the pointer
  // test refuses trailing characters, as in "12a".
  if (t.empty() || res.ec != std::errc() || res.ptr != last ||
      v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw ConversionError("'" + text + "' is not a valid integer value");
  return v;
}

double parse_real(const std::string& text, char decimal_separator) {
  std::string t = trimmed(text);
  bool ok = !t.empty();
  // from_chars knows only the point, so the user's separator is replaced in the trimmed copy; the
  // error message still quotes the text as given.
  for (char& c : t) {
    if (c == decimal_separator) {
      c = '.';
    } else if (c == '.' || c == ',') {
      ok = false;  // a separator that is not the user's
    }
  }
  double v = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  // from_chars also reads "inf" and "nan"; the finiteness test turns them away.
  if (!ok || res.ec != std::errc() || res.ptr != last || !std::isfinite(v))
    throw ConversionError("'" + text + "' is not a valid floating point value");
  return v;
}
