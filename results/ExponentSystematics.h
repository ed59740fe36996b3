#pragma once
// What a researcher needs beside the fitted exponents to judge how far they
// are from their limit: the number of independent samples the errors come
// from with the 95 % intervals they allow (Student's t, which matters below
// ten samples), the drift of the exponents within the fit range, and their
// extrapolation to large k from the local exponents.
//
// The samples are those of the jackknife: the clusters, or the statistics of
// a single cluster. Below five clusters the error is itself so uncertain that
// the run says so.
//
// And the lattice edge: a walk that touches it is begun again, so the walks
// kept are those that stayed inside, and the local exponents bend once the
// root-mean-square distance from the start, sqrt(R2), passes about a
// fifteenth of the lattice side. When it does at the top of the fit range,
// the exponents fitted there are bent by the edge, and the run says so.

#include <cstddef>
#include <optional>
#include <string>

#include "results/ClusterWalkStats.h"
#include "results/ExponentDrift.h"
#include "results/Exponents.h"
#include "results/Extrapolation.h"
#include "results/LocalSlopes.h"

// Below this many clusters the errors are warned of.
inline constexpr std::size_t kTooFewClusters = 5;

// The exponents are free of the edge while sqrt(R2) stays below the lattice
// side divided by this.
inline constexpr double kEdgeFreeFraction = 15;

struct ExponentSystematics {
  std::size_t clusters = 0;  // walked on
  std::size_t samples = 0;
  // t(0.975, samples - 1) and the half widths of the 95 % intervals of d_s
  // and d_w, with two samples or more.
  std::optional<double> t_quantile;
  std::optional<double> d_s_ci95;
  std::optional<double> d_w_ci95;
  std::optional<ExponentDrift> drift;  // over the range used
  std::optional<ExponentExtrapolation> extrapolation;
  // sqrt(R2) of the mean curve at the top of the fit range used, and the
  // distance from the start the edge leaves free (the lattice side /
  // kEdgeFreeFraction); none where not known.
  std::optional<double> rms_distance;
  std::optional<double> edge_free_distance;
};

// `lattice_side`: the side L of the run's lattice, none when not known.
ExponentSystematics exponent_systematics(const ClusterWalkStats& walks, const Exponents& fitted,
                                         const LocalSlopes& slopes, double omega,
                                         std::optional<double> lattice_side = std::nullopt);

// The warning a fit range that reaches the edge gives; empty otherwise.
std::string edge_warning(const ExponentSystematics& s);

// The warning a run walked on fewer than kTooFewClusters clusters gives;
// empty otherwise.
std::string few_clusters_warning(std::size_t clusters);
