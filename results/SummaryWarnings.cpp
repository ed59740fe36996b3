/*
 * Collects a run's warnings by taking the text of each check and keeping those that are not empty;
 * the order of the checks is the order of the list.
 */
#include "results/SummaryWarnings.h"

std::vector<SummaryWarning> summary_warnings(const RunSummary& s) {
  std::vector<SummaryWarning> warnings;
  if (std::string w = edge_warning(s.systematics); !w.empty())
    warnings.push_back({"lattice_edge", std::move(w)});
  if (std::string w = few_clusters_warning(s.systematics.clusters); !w.empty())
    warnings.push_back({"few_clusters", std::move(w)});
  if (!s.generator_warning.empty()) warnings.push_back({"generator_period", s.generator_warning});
  return warnings;
}
