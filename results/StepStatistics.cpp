/*
 * Turns the walks into one row per step: step_samples picks the independent values, summarise
 * gives their mean and error, and step_row puts them together. The case of a single cluster is
 * decided from the number of clusters in both functions, so a change to one must be made in the
 * other.
 */
#include "results/StepStatistics.h"

#include "base/Errors.h"
#include "results/SampleSummary.h"

ErrorSource parse_error_source(std::string_view name) {
  if (name == error_source_name(ErrorSource::clusters)) return ErrorSource::clusters;
  if (name == error_source_name(ErrorSource::statistics)) return ErrorSource::statistics;
  throw ConversionError("'" + std::string(name) + "' is neither clusters nor statistics");
}

StepSamples step_samples(const ClusterWalkStats& walks, std::size_t s) {
  StepSamples samples;
  // A single cluster has no spread between clusters, so its statistics serve as the samples; with
  // no cluster the loop further down leaves both lists empty.
  if (walks.clusters.size() == 1) {
    for (const StatisticMeans& m : walks.clusters.front().statistics) {
      samples.S.push_back(m.S_mean[s]);
      samples.R2.push_back(m.R2_mean[s]);
    }
    return samples;
  }
  for (const ClusterMeans& c : walks.clusters) {
    samples.S.push_back(c.S_mean(s));
    samples.R2.push_back(c.R2_mean(s));
  }
  return samples;
}

StepRow step_row(const ClusterWalkStats& walks, std::size_t s) {
  StepRow row;
  row.k = walks.k(s);
  // Clusters are counted here, not samples: one cluster with five statistics gives 1, though its
  // errors come from five values.
  row.clusters = walks.clusters.size();
  const StepSamples samples = step_samples(walks, s);
  const SampleSummary S = summarise(samples.S);
  const SampleSummary R2 = summarise(samples.R2);
  row.S_se = S.se;
  row.R2_se = R2.se;
  if (walks.clusters.size() == 1) {
    // The mean over all the cluster's walks, even when its last statistic
    // was cut short.
    row.S_mean = walks.clusters.front().S_mean(s);
    row.R2_mean = walks.clusters.front().R2_mean(s);
  } else {
    row.S_mean = S.mean;
    row.R2_mean = R2.mean;
  }
  return row;
}

StepStatistics step_statistics(const ClusterWalkStats& walks) {
  StepStatistics stats;
  stats.se_from = error_source_for(walks.clusters.size());
  stats.rows.reserve(walks.steps);
  for (std::size_t s = 0; s < walks.steps; ++s) stats.rows.push_back(step_row(walks, s));
  return stats;
}
