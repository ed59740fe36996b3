#pragma once
// Numbers of the result files: the shortest decimal text that reads back as
// the same double, so that a file read back gives exactly the values written.

#include <optional>
#include <string>
#include <string_view>

// The shortest round-trip text of v ("0.1", "1e-07", "1234.5").
std::string shortest_text(double v);

// As above; no value gives the empty text (an undefined standard error).
std::string shortest_text(const std::optional<double>& v);

// Reads a text written by shortest_text (or any decimal number); the empty
// text gives no value. Anything else is a ConversionError naming the text.
std::optional<double> parse_optional_number(std::string_view text);

// Reads a number that must be there.
double parse_number(std::string_view text);
