#pragma once
// "summary.json": a RunSummary as JSON (UTF-8, keys in a fixed order, two
// spaces of indent), and back. Written last, it is the completion record of
// its directory (results/CompletionRecord.h).
//
// {"program": {"name", "version"}, "run_id", "edits": {...}, "values": {...},
//  "check_boxes": {...}, "seed": n | null, "clock": "standing" | "real" | "none",
//  "generator": "specified" | "streams" | "mixed" (not for a run within the
//  window's limits on the specified generator), "stream_seed": "n" (the
//  64-bit seed of the streams, in decimal digits; only under them),
//  "generator_warning": past half the specified generator's period (only then),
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
//                "rms_distance_at_fit_to", "edge_free_distance",
//                "edge_warning" (when the first passes the second),
//                "drift": {"fit_from", "fit_to", "upper_from", "upper_to", "d_s_upper",
//                          "d_s_upper_se", "d_w_upper", "d_w_upper_se", "d_s", "d_s_se",
//                          "d_w", "d_w_se", "method"} | null,
//                "extrapolation": {"omega", "systematic_omegas": [0.25, 0.5, 1],
//                                  "d_s": {"k_from", "k_to", "points", "d_inf",
//                                  "d_inf_se", "d_inf_ci95", "d_inf_systematic",
//                                  "d_inf_by_omega": [...], "a", "chi2_per_dof"},
//                                  "d_w": {...}, "method"} | null},
//  "files": [{"name", "bytes", "sha256"}, ...],
//  "cluster_digests": [{"sha256", "statistics"}, ...] (results/ClusterDigest.h),
//  "merged_from": [...], "merged_runs": [{"run_id", "seed", "directory",
//  "stream_seed" (only under the streams)}, ...]
//  (the last two only in a merged result)}
//
// Reading checks every field's type and range (counts are whole numbers up
// to 2^53, the seed 0..86399999, the outcome one of the four, concentrations
// within (0, 1] and as many as threshold.n says, a lattice for every
// concentration, every run id once in merged_runs) and names the field it
// refuses. The samples, lattices, drift, extrapolation, the edge's distances,
// d_inf's interval and systematic error and cluster digests are not in the
// summaries of an earlier version and are read when there.
//
// What is read at most. The text is read only from a regular file (no link,
// no FIFO, no device: base/ReadFile.h) and parsed only within the limits
// below (results/JsonText.h); anything larger is refused before it is parsed,
// so that no file put in a summary's place can hang a reader, exhaust its
// memory or take it down. The limits are what the program itself writes, with
// room to spare:
// - A run makes at most 65 535 attempts (its attempt counter is 16-bit), and
//   lists one spanning concentration and one source lattice for each: as
//   written, with their indent, at most 54 bytes an attempt (a concentration
//   of 17 digits with an exponent, a lattice number up to 2^53), 3.5 MB in
//   all; the rest of a run's summary (edits, values, exponents, about a
//   thousand images listed at most) stays below 1 MB.
// - A merge lists the concentrations and lattices of all its runs, and names
//   and ids of the runs. A summary holds at most kMostSummaryAttempts of them
//   (2^21: 32 runs of the most attempts a run can make, or 180 times the
//   11 500 attempts that give a lattice side's threshold to four digits),
//   113 MB at the most, which leaves 15 MB for the names of the runs: hence
//   kLargestSummaryBytes, 128 MiB.
// - Values: two an attempt, and 2^20 for everything else (five for each run a
//   merge names, for 200 000 runs).
// - Nesting: a summary nests 5 deep
//   (exponents.extrapolation.d_s.d_inf_by_omega[0]);
//   kDeepestSummary is twice that.
// - Texts: the longest a summary holds is an edit as typed on the companion's
//   command line, at most 128 KiB (the system's limit for one argument), six
//   times that when every byte is written escaped: kLongestSummaryText, 1 MiB.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "results/RunSummary.h"

inline constexpr char kSummaryFileName[] = "summary.json";

inline constexpr std::size_t kMostSummaryAttempts = std::size_t{1} << 21;
inline constexpr std::uint64_t kLargestSummaryBytes = std::uint64_t{128} << 20;
inline constexpr std::size_t kMostSummaryValues = 2 * kMostSummaryAttempts + (std::size_t{1} << 20);
inline constexpr std::size_t kDeepestSummary = 10;
inline constexpr std::size_t kLongestSummaryText = std::size_t{1} << 20;

std::string summary_json_text(const RunSummary& summary);
// A text of another form is a ConversionError saying what is wrong, naming
// the field (or the line and column of a text that is not JSON).
RunSummary summary_from_json_text(const std::string& text);

void write_summary(const std::filesystem::path& path, const RunSummary& summary);
// A file that is not a regular file or larger than kLargestSummaryBytes is a
// FileRefused naming it, one that cannot be read an IoError.
RunSummary read_summary(const std::filesystem::path& path);
