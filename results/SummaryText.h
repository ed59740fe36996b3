#pragma once
// The one-paragraph account of a run that the command-line companion prints
// at its end: the threshold and the two exponents with their errors, and what
// the errors come from.

#include <optional>
#include <string>

#include "results/RunSummary.h"

// Below this many samples the paragraph gives d_inf's 95 % interval by
// Student's t, which is then wider than 1.96 errors by a tenth or more.
inline constexpr std::size_t kStudentTSamples = 10;

std::string summary_paragraph(const RunSummary& summary);

// A value with its error for reading, not for reading back: the error to two
// significant digits and the value to the same last decimal ("0.5927 ± 0.0013");
// without an error, the value to 5 significant digits; without a value, "n/a".
std::string value_with_error(const std::optional<double>& value,
                             const std::optional<double>& error);
