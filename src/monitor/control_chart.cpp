#include "monitor/control_chart.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vemo {

namespace {
// The usual I-MR constants: d2 for ranges of two, 3 / d2, and D4 for ranges of two.
constexpr double kD2 = 1.128, kLimitFactor = 2.66, kD4 = 3.267;

// Runs longer than this are not counted further: every rule is decided well below it, and a
// steady signal for weeks cannot overflow the counter.
constexpr int kRunCap = 1 << 20;

// Extends a run in direction `dir` (+1, -1) or ends it (0); the run is signed by direction.
void Extend(int& run, int dir) {
  if (run * dir <= 0)
    run = dir;
  else if (run * dir < kRunCap)
    run += dir;
}

// Shifts a point's zone flag into a history of the last `width` points (newest in bit 0).
void Push(unsigned& history, bool flag, int width) {
  history = ((history << 1) | (flag ? 1u : 0u)) & ((1u << width) - 1);
}
}  // namespace

ControlLimits ControlLimitsOf(int count, double centre, double mrBar) {
  ControlLimits l;
  l.count = count;
  l.centre = centre;
  l.mrBar = mrBar;
  l.sigma = mrBar / kD2;
  l.upper = centre + kLimitFactor * mrBar;
  l.lower = centre - kLimitFactor * mrBar;
  l.mrUpper = kD4 * mrBar;
  l.valid = count >= 2 && mrBar > 0;
  return l;
}

ControlLimits ComputeControlLimits(const double* values, int count) {
  if (count <= 0) return ControlLimitsOf(0, 0, 0);
  // Extended precision keeps the sums exact enough for millions of values of a file.
  long double sum = 0, ranges = 0;
  for (int i = 0; i < count; ++i) {
    sum += values[i];
    if (i > 0) ranges += std::fabs(values[i] - values[i - 1]);
  }
  return ControlLimitsOf(count, double(sum / count), count > 1 ? double(ranges / (count - 1)) : 0.0);
}

std::vector<RuleBreach> FindRuleBreaches(const double* values, int count, const ControlLimits& limits, unsigned rules) {
  std::vector<RuleBreach> breaches;
  if (!limits.valid) return breaches;
  RuleWatcher watcher;
  for (int i = 0; i < count; ++i) {
    const unsigned fired = watcher.Add(values[i], limits, rules);
    if (fired == 0) continue;
    for (int rule = 1; rule <= kRules; ++rule)
      if (fired & RuleBit(rule)) breaches.push_back({i, rule});
  }
  return breaches;
}

const char* RuleText(int rule) {
  static const char* const texts[kRules] = {
      "1 point beyond 3\u03c3", "9 in a row on one side", "6 in a row rising or falling", "14 in a row alternating",
      "2 of 3 beyond 2\u03c3",  "4 of 5 beyond 1\u03c3",  "15 in a row within 1\u03c3",   "8 in a row beyond 1\u03c3",
  };
  return rule >= 1 && rule <= kRules ? texts[rule - 1] : "";
}

unsigned RuleWatcher::Add(double x, const ControlLimits& limits, unsigned rules) {
  if (!limits.valid) {
    Clear();
    return 0;
  }
  const double c = limits.centre, s = limits.sigma;
  const int step = !started_ ? 0 : x > previous_ ? 1 : x < previous_ ? -1 : 0;
  started_ = true;
  previous_ = x;

  Extend(side_, x > c ? 1 : x < c ? -1 : 0);
  Extend(trend_, step);
  if (step == 0)
    alternating_ = 0;
  else if (step == -lastStep_)
    alternating_ += alternating_ < kRunCap ? 1 : 0;
  else
    alternating_ = 1;
  lastStep_ = step;
  const double d = x - c;
  within1_ = std::fabs(d) < s ? std::min(within1_ + 1, kRunCap) : 0;
  beyond1_ = std::fabs(d) > s ? std::min(beyond1_ + 1, kRunCap) : 0;
  Push(above2_, d > 2 * s, 3);
  Push(below2_, d < -2 * s, 3);
  Push(above1_, d > s, 5);
  Push(below1_, d < -s, 5);

  unsigned fired = 0;
  if (x > limits.upper || x < limits.lower) fired |= RuleBit(1);
  if (side_ >= 9 || side_ <= -9) fired |= RuleBit(2);
  if (trend_ >= 5 || trend_ <= -5) fired |= RuleBit(3);  // six points, five steps
  if (alternating_ >= 13) fired |= RuleBit(4);           // fourteen points, thirteen steps
  if (((above2_ & 1) && std::popcount(above2_) >= 2) || ((below2_ & 1) && std::popcount(below2_) >= 2))
    fired |= RuleBit(5);
  if (((above1_ & 1) && std::popcount(above1_) >= 4) || ((below1_ & 1) && std::popcount(below1_) >= 4))
    fired |= RuleBit(6);
  if (within1_ >= 15) fired |= RuleBit(7);
  if (beyond1_ >= 8) fired |= RuleBit(8);
  return fired & rules;
}

}  // namespace vemo
