#pragma once
// A data series (TDataS, TDataSp a node of it; TypeS_U is the file of the
// type): an ordered list of values, one per step number, walked with a cursor.
// The values are kept in one array and the cursor is an index into it; a new
// series holds one value of 0.0. The values are held in double (a walk's values
// are whole numbers), but the running means of Sdim_av.dat are float means:
// AverageNext rounds every update to the nearest float. Past about a million
// walks near 1000 an update falls below half a float step (3e-5) and is lost;
// the exact per-step means over clusters are those of Sdim_stats.csv, summed in
// double.

#include <cstddef>
#include <cstdint>
#include <vector>

// The running mean after the k-th value x, from the mean v of the k - 1 values
// before it: ((k - 1) v + x) / k, computed in double and rounded to the
// nearest float.
inline double running_mean(double v, double x, double k) {
  return static_cast<float>(((k - 1.0) * v + x) / k);
}

class TDataS {
 public:
  // One node holding 0.0, the cursor on it.
  TDataS();

  // On a new series: n nodes (one for n <= 1) all holding x; the cursor stands
  // on the last node.
  void Preset(std::size_t n, double x);

  // A new node holding x behind the cursor node; the cursor moves onto it.
  // A series holds at most 65535 nodes.
  void Append(double x);

  // Stores x into the cursor node and moves the cursor to the next node.
  // With the cursor on none this is a range error.
  void PutNext(double x) {
    if (cur_ >= values_.size()) past_the_end();
    values_[cur_] = x;
    ++cur_;
  }

  // Replaces the cursor node's value v by ((k - 1) v + x) / k, computed in
  // double and stored as the nearest float, then moves the cursor on.
  // The weight k is at least 1 (the run passes the 32-bit walk count).
  void AverageNext(std::int64_t k, double x);

  void Rewind() { cur_ = 0; }
  // The values as one array, for a loop that writes a run of them without
  // moving the cursor each time; Seek(k) then puts the cursor on node k
  // (k = count() for none).
  double* data() { return values_.data(); }
  void Seek(std::size_t k) {
    if (k > values_.size()) past_the_end();
    cur_ = k;
  }
  bool at_end() const { return cur_ >= values_.size(); }
  // The value under the cursor; the cursor must not be none.
  double current() const { return values_[cur_]; }
  void MoveNext() { ++cur_; }

  std::size_t count() const { return values_.size(); }
  double value(std::size_t k) const { return values_[k]; }
  std::size_t cursor() const { return cur_; }

 private:
  [[noreturn]] static void past_the_end();

  std::vector<double> values_;
  std::size_t cur_ = 0;
};
