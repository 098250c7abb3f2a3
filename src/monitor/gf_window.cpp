#include "monitor/gf_window.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {
// The sums are rebuilt from the stored values when the squared distance of the mean from
// the reference exceeds the squared deviations this many times (each deviation from the
// reference would then round away digits of the spread) ...
constexpr double kWanderLimit = 1 << 20;
// ... or when the squared deviations have fallen below this part of the squares that went
// through the sums since they were last rebuilt (the rounding those left behind would show).
constexpr double kCancelLimit = 0x1p-50;
}  // namespace

void GfWindow::Sum::Add(double x) {
  // Knuth's two-sum: s + error is exactly hi + x.
  const double s = hi + x;
  const double b = s - hi;
  lo += (hi - (s - b)) + (x - b);
  hi = s;
}

void GfWindow::Clear() { *this = GfWindow{}; }

void GfWindow::Enter(double gf, int sign) {
  const double d = gf - reference_;
  const double square = d * d;
  sum_.Add(sign * d);
  squares_.Add(sign * square);
  squares_.Add(sign * std::fma(d, d, -square));  // what the rounded square left out
  throughput_ += square;
}

void GfWindow::AddRange(double a, double b, int sign) {
  if (a == b) return;
  ranges_ += sign * std::fabs(a - b);
  changes_ += sign;
}

void GfWindow::Rebase(double reference) {
  reference_ = reference;
  sum_ = squares_ = Sum{};
  throughput_ = 0;
  ranges_ = 0;
  changes_ = 0;
  for (int i = 0; i < count_; ++i) {
    Enter(At(i).gf, +1);
    if (i > 0) AddRange(At(i).gf, At(i - 1).gf, +1);
  }
  sinceRebase_ = 0;
}

void GfWindow::Recount() {
  out_ = 0;
  for (int i = 0; i < count_; ++i) out_ += Outside(At(i).gf) ? 1 : 0;
}

void GfWindow::Add(double gf, double upper, double lower, std::int64_t timeMs) {
  if (upper != upper_ || lower != lower_) {
    upper_ = upper;
    lower_ = lower;
    Recount();
  }
  if (count_ > 0) AddRange(gf, At(count_ - 1).gf, +1);
  if (count_ == kCapacity) {
    const double oldest = ring_[head_].gf;
    Enter(oldest, -1);
    out_ -= Outside(oldest) ? 1 : 0;
    AddRange(At(1).gf, oldest, -1);
  } else {
    ++count_;
  }
  ring_[head_] = {gf, upper, lower, timeMs};
  head_ = (head_ + 1) % kCapacity;
  Enter(gf, +1);
  out_ += Outside(gf) ? 1 : 0;

  const double s1 = sum_.hi + sum_.lo, m2 = SquaredDeviations();
  const bool imprecise = s1 * s1 > kWanderLimit * count_ * m2 || m2 < kCancelLimit * throughput_;
  if (count_ == 1 || ++sinceRebase_ >= kCapacity || imprecise) Rebase(gf);
}

// Sum of (x - mean)^2 = S2 - S1^2 / n, with S1 / n and S1^2 / n carried in two parts each so
// that a small spread under a large S2 keeps its digits.
double GfWindow::SquaredDeviations() const {
  if (count_ == 0) return 0;
  const double n = count_;
  const double s1 = sum_.hi, s1lo = sum_.lo;
  const double qh = s1 / n;
  const double ql = (std::fma(-qh, n, s1) + s1lo) / n;
  const double ph = s1 * qh;
  const double pl = std::fma(s1, qh, -ph) + s1 * ql + s1lo * qh;
  const double th = squares_.hi - ph;
  const double b = th - squares_.hi;
  const double tl = (squares_.hi - (th - b)) + (-ph - b);
  return std::max(0.0, th + (tl + squares_.lo - pl));
}

double GfWindow::Mean() const { return count_ == 0 ? 0 : reference_ + (sum_.hi + sum_.lo) / count_; }

double GfWindow::StdDev() const { return count_ > 1 ? std::sqrt(SquaredDeviations() / (count_ - 1)) : 0; }

double GfWindow::MeanMovingRange() const { return changes_ > 0 ? std::max(0.0, ranges_) / (count_ - 1) : 0; }

double GfWindow::PercentOut() const { return count_ == 0 ? 0 : 100.0 * out_ / count_; }

void GfWindow::Range(double* min, double* max) const {
  double lo = 10000, hi = 0;
  for (int i = 0; i < count_; ++i) {
    const Entry& e = At(i);
    lo = std::min({lo, e.gf, e.upper, e.lower});
    hi = std::max({hi, e.gf, e.upper, e.lower});
  }
  *min = lo;
  *max = hi;
}

}  // namespace vemo
