#pragma once
// A JSON text read from a file the program wrote, or one put in its place:
// parsed only when its shape is one the program can have written, and
// refused in the program's words otherwise.
//
// Before the parser sees the text, one pass over it (no recursion) checks its
// shape against the limits of its kind: how deep its arrays and objects nest,
// how many values they hold in all, and how long its longest text is. A text
// nested a hundred thousand deep would otherwise take the parser and every
// function that walks the value down as deep; one of millions of tiny values
// would take tens of bytes of memory for each byte of text. A text that is not
// JSON is told with what was found where, by line and column, not with the
// parser's own message.
//
// The values themselves go into messages only as short descriptions
// (json_value_text): a number as written, a short text quoted, anything
// larger by its kind and size, never the value serialised.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

struct JsonLimits {
  std::size_t deepest = 0;       // arrays and objects within each other
  std::size_t most_values = 0;   // values in arrays and objects, all together
  std::size_t longest_text = 0;  // bytes of one text (a key or a string), as written
};

// The value of `text`, named `name` in messages; a ConversionError saying
// what is wrong and where otherwise.
nlohmann::ordered_json parse_json_text(std::string_view text, const JsonLimits& limits,
                                       const std::string& name);

// A value as a message may show it: 12, 0.5, true, null, "abc" (a text of up
// to 40 characters, quoted), "a text of 5000 characters", "a list of 3
// values", "an object".
std::string json_value_text(const nlohmann::ordered_json& value);

// A name (of a field, a file) as a message may show it: cut to its first
// characters when it is long.
std::string short_name(const std::string& name);
