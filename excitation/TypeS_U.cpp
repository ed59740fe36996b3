/*
 * Keeps at least one value in the series and refuses writes through a cursor standing past the
 * last.
 */
#include "excitation/TypeS_U.h"

#include <string>

#include "base/Errors.h"

TDataS::TDataS() : values_(1, 0.0) {}

void TDataS::Preset(std::size_t n, double x) {
  values_.assign(n > 1 ? n : 1, x);
  cur_ = values_.size() - 1;
}

void TDataS::Append(double x) {
  if (cur_ >= values_.size()) past_the_end();
  if (values_.size() >= 65535) throw OverflowError("A data series passed 65535 values");
  // Later values shift up: appending 9 with the cursor on 1 in 1, 2 gives 1, 9, 2.
  values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(cur_) + 1, x);
  ++cur_;
}

void TDataS::AverageNext(std::int64_t k, double x) {
  if (k < 1)
    throw DivisionError("The weight of a running mean must be at least 1, not " +
                        std::to_string(k));
  if (cur_ >= values_.size()) past_the_end();
  // At k = 1 the old value has weight 0.
  values_[cur_] = running_mean(values_[cur_], x, static_cast<double>(k));
  ++cur_;
}

void TDataS::past_the_end() {
  throw RangeError("A data series was written past its last value");
}
