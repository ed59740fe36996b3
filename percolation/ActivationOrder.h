#pragma once
// The order in which an attempt under the streams activates the elements of
// its lattice: a uniformly random permutation of the element sites, drawn as
// it goes from the attempt's stream. The t-th site (from 0) takes place t of
// the list, exchanged with place t + uniform(n - t); the draws are made in
// that order, one per site, so that the permutation is the stream's alone.
//
// On a large lattice an activation waits mostly for memory: the list's place
// it exchanges with and the cluster numbers around the site lie anywhere in
// arrays of many megabytes. So the places are drawn a few sites ahead and
// fetched while earlier sites are activated; the cluster numbers around the
// site after next and then the records of its neighbours' clusters are
// fetched while the sites before it are activated. The permutation is the
// same as drawing each place at its turn; the stream, the attempt's own, is
// left a few draws further on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/RandomStream.h"
#include "lattice/Pole_U.h"

class ActivationOrder {
 public:
  // The element sites of `pole` in an order drawn from `stream`. The lattice
  // is only read to fetch ahead; it outlives the order.
  ActivationOrder(const TPole& pole, RandomStream stream)
      : pole_(pole), stream_(stream), order_(pole.element_sites()) {}

  // Sites not drawn yet.
  std::size_t left() const { return order_.size() - activated_; }

  // The next site; left() > 0.
  std::uint32_t next() {
    const std::size_t n = order_.size();
    const std::size_t t = activated_;
    for (; drawn_ < n && drawn_ <= t + kAhead - 1; ++drawn_) {
      const std::uint32_t place = static_cast<std::uint32_t>(drawn_) +
                                  stream_.uniform(static_cast<std::uint32_t>(n - drawn_));
      places_[drawn_ % kAhead] = place;
      __builtin_prefetch(&order_[place], 1);
    }
    std::swap(order_[t], order_[places_[t % kAhead]]);
    ++activated_;
    // The sites of the next two turns, as the list reads after the exchange
    // above (a later exchange may still move the one after next: fetching
    // ahead is only a hint): the next one's clusters, the one after's
    // neighbourhood.
    if (t + 1 < n) pole_.prefetch_clusters_around(order_[places_[(t + 1) % kAhead]]);
    if (t + 2 < n) pole_.prefetch_around(order_[places_[(t + 2) % kAhead]]);
    return order_[t];
  }

 private:
  // How many places are drawn ahead of the one taken.
  static constexpr std::size_t kAhead = 8;

  const TPole& pole_;
  RandomStream stream_;
  std::vector<std::uint32_t> order_;
  std::size_t activated_ = 0;
  std::size_t drawn_ = 0;
  std::array<std::uint32_t, kAhead> places_{};
};
