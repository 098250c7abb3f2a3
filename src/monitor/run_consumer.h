// The consumers of a recording run's values: the data files, the statistics, the control
// chart, the display and, from a layer above, the publisher. The run hands each of them
// every value of a sensor in the order the sensor gave them, a read turn at a time (one
// value in an interval run, up to a few hundred after a burst), and tells them when the run
// starts, pauses, continues and stops. The list is called in the order consumers were
// added: a consumer sees what the ones before it filled in.
#pragma once

#include <span>

#include "monitor/run_config.h"
#include "monitor/sensor_value.h"

namespace vemo {

enum class RunState { Started, Paused, Continued, Stopped };

class RunConsumer {
 public:
  virtual ~RunConsumer() = default;
  // `config` is the run's, the same object from Started to Stopped.
  virtual void RunChanged(RunState state, const RunConfig& config) {
    (void)state;
    (void)config;
  }
  // Sensor n's values of one read turn, oldest first, never empty.
  virtual void Values(int n, std::span<SensorValue> values) = 0;
};

// An ordered list of consumers; a consumer must outlive its place in it.
class RunConsumers {
 public:
  void Add(RunConsumer* consumer);
  void Remove(RunConsumer* consumer);
  void Values(int n, std::span<SensorValue> values) const;
  void RunChanged(RunState state, const RunConfig& config) const;

 private:
  static constexpr int kMax = 8;
  RunConsumer* list_[kMax] = {};
  int count_ = 0;
};

// The recording run's list. The monitor puts its own consumers in at start; a layer above
// adds one of its own after them.
RunConsumers& RecordingConsumers();

}  // namespace vemo
