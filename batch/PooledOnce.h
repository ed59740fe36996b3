#pragma once
// Every run and every cluster is pooled into a result at most once, whether
// by merge or by fss. A run id that comes twice (the same directory given
// twice, a copy of it, or a merged result that holds it already), two runs of
// the same seed made with the same parameters (the same random stream: the
// same clusters), and the same cluster's walks twice (equal digests of
// Sdim_clusters.csv rows, results/ClusterDigest.h, whatever run ids and seeds
// the records name) are refused, naming both places.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "results/RunSummary.h"

class PoolingRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A run or merged result to be pooled: the directory it was read from and its
// summary. Inputs of one group were made with the same parameters, so that
// the same seed there is the same random stream.
struct PoolInput {
  std::string directory;
  const RunSummary* summary = nullptr;
  std::int64_t group = 0;
};

// The runs an input pools: a merged result's runs, or the run itself. A
// merged result that does not list its runs is refused.
std::vector<PooledRun> pooled_runs(const std::string& directory, const RunSummary& summary);

// Refuses (PoolingRefused) a run or a cluster that the inputs would pool twice.
void check_pooled_once(const std::vector<PoolInput>& inputs);
