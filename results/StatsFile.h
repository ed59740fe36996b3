#pragma once
// "Sdim_stats.csv": the per-step results of a run. UTF-8, LF, a header line
//   k,clusters,S_mean,S_se,R2_mean,R2_se
// then one line per step: the means over clusters and their standard errors
// (StepStatistics), in the shortest form that reads back exactly; an empty
// field where a value cannot be formed.
//
// A run or merge has at most 65 535 recorded steps (every step of a walk
// within 65535 steps, 1400 of a walk of the companion's 10^7), and a line
// is at most 123 bytes (k, a count of clusters up to 2^53 and four numbers of
// at most 24 characters): 8 MB. kLargestStatsBytes, 16 MiB, is what is read
// at most, from a regular file only (base/ReadFile.h).

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/WrittenFile.h"
#include "results/StepStatistics.h"

inline constexpr char kStatsFileName[] = "Sdim_stats.csv";
inline constexpr char kStatsHeader[] = "k,clusters,S_mean,S_se,R2_mean,R2_se";
inline constexpr std::uint64_t kLargestStatsBytes = std::uint64_t{16} << 20;

std::string stats_csv_text(const StepStatistics& stats);
// The rows back; the file does not hold se_from (summary.json does), so the
// result says "clusters" unless told otherwise.
StepStatistics stats_from_csv_text(const std::string& text,
                                   ErrorSource se_from = ErrorSource::clusters);

// Both return the size and checksum of the file written.
WrittenFile write_stats_csv(const std::filesystem::path& path, const StepStatistics& stats);
// The file of the walks' statistics, each row formed as it is written.
WrittenFile write_stats_csv(const std::filesystem::path& path, const ClusterWalkStats& walks);
StepStatistics read_stats_csv(const std::filesystem::path& path,
                              ErrorSource se_from = ErrorSource::clusters);
