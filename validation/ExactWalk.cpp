#include "validation/ExactWalk.h"

#include <stdexcept>
#include <string>

namespace {

// A depth-first pass over every walk: `visits` counts how often each site of
// a (2 n_max + 1)^2 square has been stepped on along the current walk, and
// sums[d] adds the distinct sites of every walk of d + 1 steps.
class Enumeration {
 public:
  explicit Enumeration(int n_max)
      : n_max_(n_max),
        side_(2 * n_max + 1),
        visits_(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), 0),
        sums_(static_cast<std::size_t>(n_max), 0) {}

  std::vector<double> means() {
    const int centre = n_max_ * side_ + n_max_;
    walk(centre, 0, 0);
    std::vector<double> out(sums_.size());
    double walks = 1;
    for (std::size_t d = 0; d < sums_.size(); ++d) {
      walks *= 4;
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
