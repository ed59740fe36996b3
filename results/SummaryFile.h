#pragma once
// "summary.json": a RunSummary as JSON (UTF-8, keys in a fixed order, two
// spaces of indent), and back. Written last, it is the completion record of
// its directory (results/CompletionRecord.h).
//
// {"program": {"name", "version"}, "run_id", "edits": {...}, "values": {...},
//  "check_boxes": {...}, "seed": n | null, "clock": "standing" | "real",
//  "start_utc", "end_utc", "outcome": "finished" | "halted" | "stopped" | "failed",
//  "counts": {"source_lattices", "placements", "attempts", "accepted_clusters",
//             "counted_clusters", "walks", "steps"},
//  "threshold": {"n", "mean", "sd", "se", "concentrations": [...], "note"},
//  "exponents": {"fit_from", "fit_to", "fit_from_used", "fit_to_used", "slope_S",
//                "slope_S_se", "slope_R2", "slope_R2_se", "d_s", "d_s_se", "d_w",
//                "d_w_se", "method", "se_from"},
//  "files": [{"name", "bytes", "sha256"}, ...],
//  "merged_from": [...], "merged_runs": [{"run_id", "seed", "directory"}, ...]
//  (the last two only in a merged result)}
//
// Reading checks every field's type and range (counts are whole numbers up
// to 2^53, the seed 0..86399999, concentrations within (0, 1]) and names the
// field it refuses.

#include <filesystem>
#include <string>

#include "results/RunSummary.h"

inline constexpr char kSummaryFileName[] = "summary.json";

std::string summary_json_text(const RunSummary& summary);
// A text of another form is a ConversionError saying what is wrong.
RunSummary summary_from_json_text(const std::string& text);

void write_summary(const std::filesystem::path& path, const RunSummary& summary);
RunSummary read_summary(const std::filesystem::path& path);
