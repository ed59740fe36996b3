#pragma once
// "Sdim_clusters.csv": the walks of a run by cluster and statistic, what an
// exact pooling of several runs needs. UTF-8, LF, a header line
//   cluster,statistic,walks,k,S_mean,R2_mean
// then one line per walked cluster (from 1), statistic (from 1) and recorded
// step k (every step 1..MaxN_kroku within 65535 steps, the steps of the
// run's StepGrid beyond): the whole walks of that statistic and the means of S and R2
// over them at step k, each in the shortest form that reads back exactly.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

#include "base/WrittenFile.h"
#include "results/ClusterDigest.h"
#include "results/ClusterWalkStats.h"

inline constexpr char kClustersFileName[] = "Sdim_clusters.csv";
inline constexpr char kClustersHeader[] = "cluster,statistic,walks,k,S_mean,R2_mean";

std::string clusters_csv_text(const ClusterWalkStats& walks);

// Reads the lines back one by one; steps is the number of recorded steps and
// grid holds them when they are not every step. A text of another form, steps
// that do not increase from 1 or differ between statistics, or a value no walk
// can give (a count outside 1..2^53, k outside 1..2^32 - 1, S_mean outside 1..k + 1, R2_mean outside 0..k^2, a number that is
// not finite), is a ConversionError naming `name`, the line and the field.
// With `digests`, the digest of every cluster's rows as the file holds them
// (results/ClusterDigest.h).
ClusterWalkStats read_clusters_csv(std::istream& in, const std::string& name,
                                   std::vector<ClusterDigest>* digests = nullptr);
ClusterWalkStats clusters_from_csv_text(const std::string& text);

// The file, written beside its name and renamed into place, and read back;
// one that cannot be written or read is an IoError. Writing returns the
// digest of every cluster's rows, formed as they are written. The file is read
// only when it is a regular file of at most `most_bytes` (base/ReadFile.h): its
// size as the directory's record lists it. Nothing else bounds it: a run's
// file grows with its clusters, statistics and steps, none of which has a
// limit of its own that would make a bound of use.
// `file`, when given, receives the size and checksum of the file written.
std::vector<ClusterDigest> write_clusters_csv(const std::filesystem::path& path,
                                              const ClusterWalkStats& walks,
                                              WrittenFile* file = nullptr);
ClusterWalkStats read_clusters_csv(const std::filesystem::path& path, std::uint64_t most_bytes,
                                   std::vector<ClusterDigest>* digests = nullptr);
