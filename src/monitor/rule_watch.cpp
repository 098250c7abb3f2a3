/*
 * Runs each value of a sensor through that sensor's control chart and copies the chart's verdict
 * into the value's evaluation, which later consumers read.
 */
#include "monitor/rule_watch.h"

#include "monitor/sensor_controls.h"

namespace vemo {

void JudgeByRules(SensorRecord& r, SensorValue& v, unsigned rules) {
  ValueEvaluation& e = v.evaluation;
  // Count, mean and moving range must be filled in already, so the statistics come earlier in the
  // list.
  r.rules.Add(v.sample.gf, e.count, e.mean, e.meanMovingRange, rules, v.sample.timeMs);
  e.control = r.rules.Limits();
  e.rule = r.rules.Rule();
  e.ruleSinceMs = r.rules.SinceMs();
  e.rulesBegun = r.rules.Begun();
}

void RuleWatch::RunChanged(RunState state, const RunConfig& config) {
  if (state != RunState::Started) return;
  rules_ = config.watchedRules;
  for (int n = 1; n <= kSensors; ++n) records_[n].rules.Clear();
}

void RuleWatch::Values(int n, std::span<SensorValue> values) {
  SensorRecord& r = records_[n];
  for (SensorValue& v : values) JudgeByRules(r, v, rules_);
  r.evaluation = values.back().evaluation;
}

}  // namespace vemo
