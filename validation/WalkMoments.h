#pragma once
// The mean of a walk value over many independent walks, its standard error
// and the distance of an expected value from it in standard errors.

#include <cmath>

class WalkMoments {
 public:
  void add(double x) {
    ++n_;
    const double d = x - mean_;
    mean_ += d / n_;
    m2_ += d * (x - mean_);
  }
  double mean() const { return mean_; }
  // The sample standard deviation over sqrt(n); 0 below two values.
  double se() const { return n_ < 2 ? 0 : std::sqrt(m2_ / (n_ - 1) / n_); }
  // (mean - expected) / se; 0 when both agree exactly, infinite when only the
  // error is 0.
  double z(double expected) const {
    const double diff = mean_ - expected;
    if (diff == 0) return 0;
    return diff / se();
  }

 private:
  double n_ = 0;
  double mean_ = 0;
  double m2_ = 0;
};
