#pragma once
// "Sdim_clusters.csv": the walks of a run by cluster and statistic, what an
// exact pooling of several runs needs. UTF-8, LF, a header line
//   cluster,statistic,walks,k,S_mean,R2_mean
// then one line per walked cluster (from 1), statistic (from 1) and recorded
// step k (every step 1..MaxN_kroku within 65535 steps, the steps of the
// run's StepGrid beyond): the whole walks of that statistic and the means of S and R2
// over them at step k, each in the shortest form that reads back exactly.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "base/ReplaceFile.h"
#include "base/WrittenFile.h"
#include "results/ClusterDigest.h"
#include "results/ClusterWalkStats.h"

inline constexpr char kClustersFileName[] = "Sdim_clusters.csv";
inline constexpr char kClustersHeader[] = "cluster,statistic,walks,k,S_mean,R2_mean";

std::string clusters_csv_text(const ClusterWalkStats& walks);

// Reads the lines back one by one; steps is the number of recorded steps and
// grid holds them when they are not every step. A text of another form, steps
// that do not increase from 1 or differ between statistics, or a value no walk
// can give (a count outside 1..2^53, k outside 1..2^32 - 1, S_mean outside 1..k + 1, R2_mean
// outside 0..k^2, a number that is not finite), is a ConversionError naming `name`, the line and
// the field. With `digests`, the digest of every cluster's rows as the file holds them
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

// The file written cluster by cluster while a run goes on, so that its end
// has only the last rows to write: the header at once, every cluster's rows as
// the cluster is added, numbered on from 1 (a cluster without a whole walk has
// none and takes no number), all into the twin, and the file renamed into
// place by commit(). The bytes and digests are those write_clusters_csv gives
// for the same clusters. A writer never committed leaves no file behind.
//
// The run does not stop for the file: what fails in writing it (a twin that
// cannot be made, a full disk) is kept, the rows that come after it are no
// longer formed, and commit() raises it, as writing the file whole at the end
// would have.
class ClustersFileWriter {
 public:
  // What a cluster's values are: the means of its statistics, or the sums of
  // their walks' values, divided here by the walk count as the walk tally
  // divides them (results/WalkTally.h).
  enum class Values { means, sums };

  // A file of `steps` values a statistic at the steps of `grid` (empty: every
  // step 1..steps), written to a twin of `path`.
  ClustersFileWriter(std::filesystem::path path, std::size_t steps, StepGrid grid);

  void add(const ClusterMeans& cluster, Values values);

  // Puts the file in place; returns the digest of every cluster's rows and,
  // into `file`, the file's size and checksum. An IoError when it cannot be,
  // or when anything before failed.
  std::vector<ClusterDigest> commit(WrittenFile* file = nullptr);

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::size_t steps_;
  StepGrid grid_;
  std::optional<PartFile> file_;  // none once committed or failed
  ClusterDigester digests_;
  std::uint64_t clusters_ = 0;  // clusters with rows so far
  std::exception_ptr failure_;
};
