// The statistics consumer of a run: each value joins its sensor's window of the last 1000
// values and is judged against the sensor's set value and tolerance as they stand; mean,
// deviation, share out of tolerance and capability over the window go into its evaluation.
#pragma once

#include "monitor/record_state.h"
#include "monitor/run_consumer.h"

namespace vemo {

class ValueStatistics : public RunConsumer {
 public:
  // records[1..8]: the sensors' windows and limits.
  explicit ValueStatistics(SensorRecord* records) : records_(records) {}
  void RunChanged(RunState state, const RunConfig& config) override;
  void Values(int n, std::span<SensorValue> values) override;

 private:
  SensorRecord* records_;
};

// The same for one sensor's window: what the evaluation of `gf` says after it joined.
void Evaluate(SensorRecord& r, SensorValue& v);

}  // namespace vemo
