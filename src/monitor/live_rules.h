// The control chart of a monitored sensor, watched value by value over the same window as
// its mean and capability: limits x̄ ± 2.66·MR̄ of the stored values, each new value judged
// against the limits of its moment by the rules the configuration chooses.
//
// A breach of a rule lasts while every value completes the rule's pattern again; the first
// value that does not ends it (monitor/control_chart.h). What the sensor shows is the active
// breach that began first, with the time of the value that began it.
#pragma once

#include <cstdint>

#include "monitor/control_chart.h"

namespace vemo {

class LiveRules {
 public:
  void Clear() { *this = LiveRules{}; }
  // Judges `gf` by the rules in `rules` against the limits of the window it has just joined
  // (`count` values, their mean and mean moving range); `timeMs` is its wall clock.
  void Add(double gf, int count, double mean, double meanMovingRange, unsigned rules, std::int64_t timeMs);

  const ControlLimits& Limits() const { return limits_; }
  int Rule() const { return shown_; }  // 0 when no breach is active
  std::int64_t SinceMs() const { return shown_ ? since_[shown_ - 1] : 0; }
  // Rules whose breach began with the last value: one alarm each.
  unsigned Begun() const { return begun_; }

 private:
  RuleWatcher watcher_;
  ControlLimits limits_;
  unsigned active_ = 0, begun_ = 0;
  std::int64_t since_[kRules] = {};
  int shown_ = 0;
};

}  // namespace vemo
