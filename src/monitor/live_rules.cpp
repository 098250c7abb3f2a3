/*
 * Judges a new value against limits recomputed for it and keeps, per rule, when its breach began,
 * so that the earliest active one can be shown.
 */
#include "monitor/live_rules.h"

namespace vemo {

void LiveRules::Add(double gf, int count, double mean, double meanMovingRange, unsigned rules, std::int64_t timeMs) {
  limits_ = ControlLimitsOf(count, mean, meanMovingRange);
  const unsigned fired = watcher_.Add(gf, limits_, rules);
  begun_ = fired & ~active_;
  const bool changed = fired != active_;
  active_ = fired;
  if (!changed) return;
  shown_ = 0;
  for (int rule = 1; rule <= kRules; ++rule) {
    if (!(active_ & RuleBit(rule))) continue;
    if (begun_ & RuleBit(rule)) since_[rule - 1] = timeMs;
    // On equal start times the lower rule number stays.
    if (shown_ == 0 || since_[rule - 1] < since_[shown_ - 1]) shown_ = rule;
  }
}

}  // namespace vemo
