#pragma once
// The result files of an earlier run or merged result, read back from its
// directory (the window's working directory or the companion's --out): its
// completion record, summary.json, with the spanning concentrations and the
// fit range, and the walks by cluster from Sdim_clusters.csv. A directory is
// read only when it can be trusted: its record vouches for its files, the
// values of Sdim_clusters.csv are values walks can give, and its clusters,
// statistics, walks and steps agree with what the record says of them, each
// cluster's rows with the digest the record lists for it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "results/ClusterDigest.h"
#include "results/ClusterWalkStats.h"
#include "results/RunSummary.h"

struct RunFiles {
  ClusterWalkStats walks;
  std::optional<RunSummary> summary;  // always there for a directory read back
};

// A directory that cannot be trusted is a RecordRefused or a ConversionError
// naming the file (and for a value of Sdim_clusters.csv its line and field).
// Its files are read only as regular files of their own (base/ReadFile.h): a
// record, or a file it lists, that is a symbolic link, a FIFO, a device or a
// directory is refused, naming it and what it is.
RunFiles read_run_directory(const std::filesystem::path& dir);

// Whether the walks agree with the summary that records them: walks of
// MaxN_kroku steps, no more clusters than were counted, no more than
// MaxN_UsbS statistics of no more than NaxN_Uzb walks, the walks and steps
// counted; a finished run walked every counted cluster whole. A
// RecordRefused naming `file` otherwise.
void check_walks_against_record(const ClusterWalkStats& walks, const RunSummary& summary,
                                const std::string& file);

// Whether the digests of the clusters as `file` holds them are those the
// record lists, one for one; a RecordRefused naming `file` otherwise.
void check_digests_against_record(const std::vector<ClusterDigest>& digests,
                                  const RunSummary& summary, const std::string& file);
