#include "validation/ExactWalk.h"

#include <stdexcept>
#include <string>

namespace {

// The positions after steps 1..n of a walk are the positions 0..n-1 of a walk
// of n - 1 steps begun at the first of them, so S(n) is the mean number of
// distinct sites among the positions 0..n-1, the start included. The four
// first steps of that shorter walk give the same counts by rotation, so only
// those that begin with one of them are enumerated: 4^(n_max - 2) walks.
//
// A depth-first pass over them: `visits` counts how often each site of a
// (2 n_max + 1)^2 square is occupied along the current walk, and sums[d] adds
// the distinct sites among the positions 0..d of every walk.
class Enumeration {
 public:
  explicit Enumeration(int n_max)
      : n_max_(n_max),
        side_(2 * n_max + 1),
        visits_(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), 0),
        sums_(static_cast<std::size_t>(n_max), 0) {}

  std::vector<double> means() {
    if (n_max_ == 0) return {};
    const int centre = n_max_ * side_ + n_max_;
    ++visits_[static_cast<std::size_t>(centre)];
    sums_[0] = 1;
    if (n_max_ > 1) {
      ++visits_[static_cast<std::size_t>(centre + 1)];
      sums_[1] = 2;
      walk(centre + 1, 2, 2);
    }
    std::vector<double> out(sums_.size());
    double walks = 1;
    for (std::size_t d = 0; d < sums_.size(); ++d) {
      if (d > 1) walks *= 4;
      out[d] = static_cast<double>(sums_[d]) / walks;
    }
    return out;
  }

 private:
  void walk(int site, int depth, std::uint64_t distinct) {
    if (depth == n_max_) return;
    for (const int step : {1, -1, side_, -side_}) {
      const int next = site + step;
      const std::uint64_t now = distinct + (visits_[static_cast<std::size_t>(next)] == 0);
      ++visits_[static_cast<std::size_t>(next)];
      sums_[static_cast<std::size_t>(depth)] += now;
      walk(next, depth + 1, now);
      --visits_[static_cast<std::size_t>(next)];
    }
  }

  int n_max_;
  int side_;
  std::vector<std::uint8_t> visits_;
  std::vector<std::uint64_t> sums_;
};

}  // namespace

std::vector<double> exact_distinct_sites(int n_max) {
  if (n_max < 0 || n_max > 16)
    throw std::invalid_argument("walks of " + std::to_string(n_max) +
                                " steps are too many to enumerate (0..16)");
  return Enumeration(n_max).means();
}
