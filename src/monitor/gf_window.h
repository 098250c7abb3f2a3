// The last values of one monitored sensor, each with the limits it was judged against, and
// the statistics over them, kept up to date in constant time per value.
//
// The mean and the spread are kept as sums of deviations from a reference value (a stored
// value, so that a steady signal sums exact zeros), each sum with its rounding error carried
// beside it and every square split exactly into two doubles. The reference is moved to the
// newest value, and the sums are rebuilt from the stored values, once per full turn of the
// window and whenever the values have wandered so far from it that the spread would be a
// small difference of large sums. That keeps mean and standard deviation equal to a fresh
// computation over the stored values to about 1e-12, also for large values with little
// noise and after a step.
//
// The moving ranges (|x[i] - x[i-1]| of neighbouring stored values) are summed beside them
// for the control chart's limits, rebuilt with the other sums; the neighbours that differ
// are counted exactly, so that a steady signal has a mean moving range of exactly 0 whatever
// rounding the sum carries from a step that has left.
#pragma once

#include <cstdint>

namespace vemo {

class GfWindow {
 public:
  static constexpr int kCapacity = 1000;

  struct Entry {
    double gf, upper, lower;
    std::int64_t timeMs;  // the value's clock reading (wall clock, ms since 1970)
  };

  void Clear();
  // Adds a value judged against [lower, upper]; when the window is full the oldest leaves.
  // Limits other than the last ones judge every stored value anew (once).
  void Add(double gf, double upper, double lower, std::int64_t timeMs = 0);

  int Count() const { return count_; }
  double Mean() const;
  // Sample standard deviation (divided by n - 1); 0 for fewer than two values.
  double StdDev() const;
  // Stored values outside the last limits, in per cent of the stored values (0 when empty).
  double PercentOut() const;
  // Mean of the moving ranges of neighbouring stored values (0 for fewer than two values).
  double MeanMovingRange() const;
  int OutCount() const { return out_; }
  // Stored entries, 0 the oldest.
  const Entry& At(int i) const { return ring_[(head_ + kCapacity - count_ + i) % kCapacity]; }
  // Lowest and highest of every value and limit stored, starting from 10000 and 0 (as the
  // chart's range has always been taken).
  void Range(double* min, double* max) const;

 private:
  // A running sum and the rounding error it has left behind.
  struct Sum {
    double hi = 0, lo = 0;
    void Add(double x);
  };
  void Enter(double gf, int sign);
  // Adds (sign +1) or removes (-1) the moving range between neighbours a and b.
  void AddRange(double a, double b, int sign);
  void Rebase(double reference);
  void Recount();
  bool Outside(double gf) const { return !(lower_ <= gf && gf <= upper_); }
  double SquaredDeviations() const;

  Entry ring_[kCapacity] = {};
  int head_ = 0;  // where the next value goes
  int count_ = 0;
  int out_ = 0;
  int sinceRebase_ = 0;
  double upper_ = 0, lower_ = 0;
  double reference_ = 0;
  Sum sum_, squares_;      // of (gf - reference_) and its square
  double throughput_ = 0;  // squares added and removed since the sums were rebuilt
  double ranges_ = 0;      // sum of the moving ranges of the stored values
  int changes_ = 0;        // moving ranges that are not 0
};

}  // namespace vemo
