#pragma once
// "summary.json": a RunSummary as JSON (UTF-8, keys in a fixed order, two
// spaces of indent), and back. Written last, it is the completion record of
// its directory (results/CompletionRecord.h).
//
// {"program": {"name", "version"}, "run_id", "edits": {...}, "values": {...},
//  "check_boxes": {...}, "seed": n | null, "clock": "standing" | "real",
//  "start_utc", "end_utc", "outcome": "finished" | "halted" | "stopped" | "failed",
//  "failure": the message that ended a failed run (only then),
//  "images_not_drawn": why a run saved no image unasked (only then),
//  "counts": {"source_lattices", "placements", "attempts", "accepted_clusters",
//             "counted_clusters", "walks", "steps"},
//  "threshold": {"n", "mean", "sd", "se", "concentrations": [...], "note", "samples",
//                "se_from", "ci95", "lattices": [...] (when known)},
//  "exponents": {"fit_from", "fit_to", "fit_from_used", "fit_to_used", "slope_S",
//                "slope_S_se", "slope_R2", "slope_R2_se", "d_s", "d_s_se", "d_w",
//                "d_w_se", "method", "se_from", "clusters", "samples", "t_quantile",
//                "d_s_ci95", "d_w_ci95", "warning" (below five clusters),
//                "drift": {"fit_from", "fit_to", "upper_from", "upper_to", "d_s_upper",
//                          "d_s_upper_se", "d_w_upper", "d_w_upper_se", "d_s", "d_s_se",
//                          "d_w", "d_w_se", "method"} | null,
//                "extrapolation": {"omega", "d_s": {"k_from", "k_to", "points", "d_inf",
//                                  "d_inf_se", "a", "chi2_per_dof"}, "d_w": {...},
//                                  "method"} | null},
//  "files": [{"name", "bytes", "sha256"}, ...],
//  "merged_from": [...], "merged_runs": [{"run_id", "seed", "directory"}, ...]
//  (the last two only in a merged result)}
//
// Reading checks every field's type and range (counts are whole numbers up
// to 2^53, the seed 0..86399999, concentrations within (0, 1], a lattice for
// every concentration) and names the field it refuses. The samples, lattices,
// drift and extrapolation are not in the summaries of an earlier version and
// are read when there.

#include <filesystem>
#include <string>

#include "results/RunSummary.h"

inline constexpr char kSummaryFileName[] = "summary.json";

std::string summary_json_text(const RunSummary& summary);
// A text of another form is a ConversionError saying what is wrong.
RunSummary summary_from_json_text(const std::string& text);

void write_summary(const std::filesystem::path& path, const RunSummary& summary);
RunSummary read_summary(const std::filesystem::path& path);
