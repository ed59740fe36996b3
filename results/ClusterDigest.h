#pragma once
// The digest of one cluster's walks in Sdim_clusters.csv, which the record
// lists for every cluster of the file, in cluster order, so that the same
// walks are never pooled twice, whatever run id and seed their record names.
//
// What it covers: the SHA-256 of the cluster's rows exactly as the file holds
// them, every row from its second field on ("statistic,walks,k,S_mean,R2_mean"
// and the line end), in file order. The cluster's own number is left out:
// a merge numbers the clusters on, and a cluster keeps its digest through any
// number of merges. A cluster is in the file (and has a digest) only with at
// least one whole walk of at least one step; the digest also says how many
// statistics its rows hold.
//
// When two digests name the same data: the rows are the means of whole random
// walks, so two clusters with equal rows made the same random draws, the same
// data twice (a copied directory, or two runs on one random stream). Unless
// the rows hold too little to differ: every walk's first step goes to a
// neighbour (S = 1, R2 = 1 at k = 1 on every cluster), so MaxN_kroku = 1 gives
// every cluster of every run the same rows; a handful of steps leaves a
// handful of possible values; a statistic cut short by a stop may hold one
// walk. Each step after the first gives the walks of a statistic about a bit
// of their own (a walk on a chain still has two ways to go; on the open
// lattice the paths of ten steps hold about fifteen bits of S and R2), however
// many walks are averaged. A digest is therefore taken to identify its
// cluster only when statistics x (MaxN_kroku - 1) reaches 64: two such
// clusters then agree by chance about once in 2^64 pairs. Shorter rows are
// still checked against the file, but equal digests of them refuse nothing.

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "base/Sha256.h"

struct ClusterDigest {
  std::string sha256;            // 64 lowercase hexadecimal digits
  std::uint64_t statistics = 0;  // statistics in the cluster's rows, at least 1

  bool operator==(const ClusterDigest&) const = default;
};

// The steps of free choice a digest needs to identify its cluster.
inline constexpr std::uint64_t kDigestLeastFreeSteps = 64;

// Whether a cluster of walks of `steps` steps with digest `d` holds enough to
// be told from every other cluster by its digest (above).
bool digest_identifies_cluster(const ClusterDigest& d, std::uint64_t steps);

// Forms the digests of a file's clusters from their rows, while the rows are
// written or read.
class ClusterDigester {
 public:
  ClusterDigester() = default;
  ~ClusterDigester();
  ClusterDigester(const ClusterDigester&) = delete;
  ClusterDigester& operator=(const ClusterDigester&) = delete;

  // The rows that follow belong to a new cluster / a new statistic of it.
  void begin_cluster();
  void begin_statistic() { ++statistics_; }
  // Bytes of the current cluster's rows, from a row's second field on. Rows
  // are short: they are gathered and hashed some ten thousand at a time, on
  // a thread of their own while the next are gathered.
  void add(std::string_view bytes) {
    pending_.append(bytes);
    if (pending_.size() >= kPendingBytes) hash_pending();
  }
  // The digests of every cluster begun, in order.
  std::vector<ClusterDigest> finish();

 private:
  static constexpr std::size_t kPendingBytes = std::size_t{1} << 18;
  void hash_pending();
  void wait_for_hashing();
  void close_cluster();

  std::vector<ClusterDigest> digests_;
  Sha256 hash_;
  std::string pending_;  // added, not hashed yet
  std::string hashing_;  // handed to the hashing thread
  std::future<void> hashed_;
  std::uint64_t statistics_ = 0;
  bool open_ = false;
};
