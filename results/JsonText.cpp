/*
 * Parses JSON text within limits and words what went wrong for a reader. A scan of the raw bytes
 * comes before the library's parser, so nesting, values and text lengths are bounded before any
 * tree is built; the scan leaves the syntax to the parser. Failures of both come out as a
 * ConversionError that starts with the caller's name for the text. The other functions cut names
 * and values down to a length that fits a message.
 */
#include "results/JsonText.h"

#include <cstdio>

#include "base/Errors.h"
#include "results/ShortestText.h"

namespace {

using Json = nlohmann::ordered_json;

// Line and column (both from 1) of the byte at `at`.
std::string place_text(std::string_view text, std::size_t at) {
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < at && i < text.size(); ++i)
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
}

std::string byte_text(unsigned char c) {
  if (c == '\n') return "a line end";
  // Bytes outside printable ASCII are shown in hex, so a lone piece of a UTF-8 sequence does not
  // get into the message.
  if (c >= 0x20 && c < 0x7f) return std::string("'") + static_cast<char>(c) + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", c);
  return std::string("the byte ") + hex;
}

// The one pass over the text: nesting, values and texts against the limits.
void check_shape(std::string_view text, const JsonLimits& limits, const std::string& name) {
  std::size_t depth = 0;
  std::size_t values = 0;
  const auto refuse = [&](std::size_t at, const std::string& why) {
    throw ConversionError(name + " is not one the program writes: " + why + " (" +
                          place_text(text, at) + ")");
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      const std::size_t opened = i;
      // Brackets and commas inside a text must not be counted, so the scan runs on to the closing
      // quote. A backslash takes the next byte with it, or an escaped quote would end the text
      // early. An unclosed text runs to the end of the input.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      if (i - opened - 1 > limits.longest_text)
        refuse(opened, "a text longer than " + std::to_string(limits.longest_text) + " bytes");
    } else if (c == '[' || c == '{') {
      if (++depth > limits.deepest)
        refuse(i, "lists and objects nested deeper than " + std::to_string(limits.deepest));
      // The opening bracket stands for the first element and each comma for one more: [1,2,3]
      // counts 3, and an empty list counts 1.
      if (++values > limits.most_values)
        refuse(i, "more than " + std::to_string(limits.most_values) + " values");
    } else if (c == ']' || c == '}') {
      // depth is unsigned, so a stray closing bracket would wrap it round to a huge number and the
      // next opening one would misjudge the nesting.
      if (depth > 0) --depth;
    } else if (c == ',') {
      if (++values > limits.most_values)
        refuse(i, "more than " + std::to_string(limits.most_values) + " values");
    }
  }
}

}  // namespace

Json parse_json_text(std::string_view text, const JsonLimits& limits, const std::string& name) {
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    throw ConversionError(name + " is empty");
  check_shape(text, limits, name);
  // parse_error derives from the library's exception class, so its handler has to stand first, or
  // the position would be lost.
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1 and is one past the end when the text ended.
    const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
    const std::string what = at >= text.size()
                                 ? "it ends too early"
                                 : "unexpected " + byte_text(static_cast<unsigned char>(text[at]));
    throw ConversionError(name + " is not JSON: " + what + " at " + place_text(text, at));
  } catch (const nlohmann::json::exception&) {
    // The only other failure of parsing: a number beyond the range of a double.
    throw ConversionError(name +
                          " is not JSON the program writes: it holds a number too large "
                          "for any value of it");
  }
}

// The limit is in bytes, and the note of the full size comes on top of it. If a two-byte character
// fills bytes 59 and 60, the cut moves back from 60 to 59 and leaves that character out whole.
std::string short_name(const std::string& name) {
  constexpr std::size_t kLongest = 60;
  if (name.size() <= kLongest) return name;
  // Cut at a character's start, never inside a UTF-8 sequence.
  std::size_t cut = kLongest;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut) + "… (" + std::to_string(name.size()) + " bytes)";
}

std::string json_value_text(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
      return std::to_string(v.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      // Kept apart from the signed case because values above 2^63 - 1 do not fit an int64.
      return std::to_string(v.get<std::uint64_t>());
    case Json::value_t::number_float: {
      // As JSON writes it: 40.0 stays 40.0, so that the message shows what
      // made the value a real number.
      std::string s = shortest_text(v.get<double>());
      // A point or an exponent already marks a real number; the n keeps "nan" and "inf" from
      // getting a ".0".
      if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
      return s;
    }
    case Json::value_t::string: {
      const std::string& s = v.get_ref<const std::string&>();
      std::string quoted = "\"";
      std::size_t shown = 0;
      for (const char c : s) {
        // A text is quoted whole or not at all: a control byte, a quote, a backslash or a 41st
        // byte gives its size instead. So the quoted form needs no escapes and cannot end inside a
        // UTF-8 sequence.
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || ++shown > 40)
          return "a text of " + std::to_string(s.size()) + " bytes";
        quoted += c;
      }
      return quoted + '"';
    }
    case Json::value_t::array:
      return "a list of " + std::to_string(v.size()) + (v.size() == 1 ? " value" : " values");
    case Json::value_t::object:
      return "an object";
    // Left for the library's binary and discarded kinds.
    default:
      return "a value of another kind";
  }
}
