#pragma once
// Where a run's error bars come from: the spread between its accepted
// clusters (the independent samples), or, when the run walked on one cluster
// only, the spread between that cluster's statistics, which measures the walk
// noise on that one cluster and nothing of the cluster-to-cluster variation.

#include <string>
#include <string_view>

enum class ErrorSource { clusters, statistics };

// "clusters" or "statistics", as the summary writes it.
constexpr std::string_view error_source_name(ErrorSource s) {
  return s == ErrorSource::clusters ? "clusters" : "statistics";
}

// Reads the name back; anything else is a ConversionError.
ErrorSource parse_error_source(std::string_view name);

// Clusters when there are at least two, else statistics.
constexpr ErrorSource error_source_for(std::size_t clusters) {
  return clusters == 1 ? ErrorSource::statistics : ErrorSource::clusters;
}
