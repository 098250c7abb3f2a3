// The control-chart consumer of a run: each value, after the statistics, is judged by the
// watched rules against the limits of its moment; the breach shown and the rules whose
// breach it began go into its evaluation.
#pragma once

#include "monitor/record_state.h"
#include "monitor/run_consumer.h"

namespace vemo {

class RuleWatch : public RunConsumer {
 public:
  explicit RuleWatch(SensorRecord* records) : records_(records) {}
  void RunChanged(RunState state, const RunConfig& config) override;
  void Values(int n, std::span<SensorValue> values) override;
  // Rules watched outside a run (the values of a test, the statistics of a reset block).
  void Watch(unsigned rules) { rules_ = rules; }

 private:
  SensorRecord* records_;
  unsigned rules_ = kDefaultRules;
};

// Judges v (evaluated by the statistics already) by `rules` with r's control chart.
void JudgeByRules(SensorRecord& r, SensorValue& v, unsigned rules);

}  // namespace vemo
