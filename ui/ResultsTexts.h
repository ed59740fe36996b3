#pragma once
// The results window's words for what the layers below it give as values:
// why a run directory or a sweep table was refused, why the sizes of a sweep
// allow no finite-size fit, the status of a sweep's row, an estimate that
// could not be formed, and the fit range of the exponents as the header
// shows it. The companion says the same in English from the same values.

#include <QString>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>

#include "base/ReadRefusal.h"
#include "results/FiniteSizeScaling.h"
#include "results/FitRange.h"

// Why a file read back was refused.
QString refusal_text(const ReadRefusal& refusal);

// Why a directory or a table could not be shown: a refusal or a file that
// cannot be read in the window's words; anything else framed by what kind of
// failure it is, with the reader's own detail.
QString read_failure_text(const std::exception& e);

// Why the sizes of a sweep allow no finite-size fit.
QString no_fit_text(const FssNoFit& reason);

// The status of a sweep's row as table.csv holds it ("missing runs"); one the
// window does not know, as it stands.
QString sweep_row_status_text(const std::string& status);

// "1.30 ± 0.02", or a word saying the estimate could not be formed.
QString value_text(const std::optional<double>& value, const std::optional<double>& error);

// "k = 10..100", and for a range that reaches beyond the walk's last step
// `walk_end`, the part of it used (`used`; none: nothing of it is left) and
// what was asked.
QString fit_range_header_text(FitRange asked, const std::optional<FitRange>& used,
                              std::size_t walk_end);
