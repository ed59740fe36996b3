#pragma once
// The warnings a run's summary carries, each with a short code for tables and
// filters: errors from fewer than kTooFewClusters clusters ("few_clusters"),
// exponents fitted where the lattice edge bends them ("lattice_edge"), and a
// specified generator drawn past half its period ("generator_period"). The
// texts are those summary.json holds.

#include <string>
#include <string_view>
#include <vector>

#include "results/RunSummary.h"

struct SummaryWarning {
  std::string_view code;
  std::string text;
};

// In the order the run's closing paragraph gives them, the generator's last.
std::vector<SummaryWarning> summary_warnings(const RunSummary& s);
