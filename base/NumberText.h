#pragma once
// Numbers to text and back, as the labels, the edits and the two text files
// show them. None of these depend on the C library's locale: the decimal
// separator of the user is passed in where it matters.

#include <cstdint>
#include <string>

// Decimal digits with a leading minus sign if negative.
std::string int_text(std::int64_t v);

// The general real form: rounded to 15 significant digits without trailing
// zeros; fixed notation for 0 and for magnitudes from 0.0001 to below 10^15,
// otherwise scientific ("5E-5", "1.5E20"). The separator is the user's.
std::string general_real_text(double v, char decimal_separator);

// The general real form with the fewest significant digits (15 at most) that
// lies within `tolerance` of v: a number as a person writes it, for messages
// about values that carry the error of their arithmetic (0.0500000000001819
// within 1e-12 gives "0.05").
std::string rounded_real_text(double v, double tolerance, char decimal_separator);

// Exactly 23 characters: a space or a minus sign, one digit, a point,
// 14 digits, "E", the exponent's sign and 4 exponent digits
// (0.57 gives " 5.70000000000000E-0001").
std::string long_real_text(double v);

// Fixed notation with 3 decimals and a point, right-aligned in 8 characters
// (wider when the number needs more): 7.25 gives "   7.250".
std::string fixed_8_3_text(double v);

// An integer in a 32-bit signed range; surrounding spaces are allowed.
// Anything else is a conversion error naming the text.
std::int64_t parse_integer(const std::string& text);

// A real number written with the user's decimal separator (an exponent is
// allowed); anything else is a conversion error naming the text.
double parse_real(const std::string& text, char decimal_separator);
