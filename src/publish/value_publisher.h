// The publisher's place among the run's consumers: each value of a turn becomes a message on
// its sensor's value topic (written into one reused buffer), a breach it begins a kept
// message on the alarm topic, and every change of the run's state a kept run message.
#pragma once

#include <string>
#include <string_view>

#include "monitor/run_consumer.h"
#include "monitor/sensor_controls.h"

namespace vemo {

// Where the messages go: the broker link, or a test's list.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Publish(const std::string& topic, std::string_view payload, bool retain) = 0;
  // False while nothing is taken (publishing is off): no message is made.
  virtual bool Open() const { return true; }
};

class ValuePublisher : public RunConsumer {
 public:
  // The topics under `prefix` (made once, not per message).
  void SetPrefix(const std::string& prefix);
  // Values are numbered within the run whether or not the sink takes them.
  void SetSink(MessageSink* sink) { sink_ = sink; }
  // Publishing that begins during a run goes on with that run's settings.
  void Follow(const RunConfig& run) { run_ = &run; }
  void RunChanged(RunState state, const RunConfig& run) override;
  void Values(int n, std::span<SensorValue> values) override;

 private:
  MessageSink* sink_ = nullptr;
  const RunConfig* run_ = nullptr;
  long sequence_[kSensors + 1] = {};
  std::string valueTopics_[kSensors + 1], alarmTopics_[kSensors + 1], runTopic_;
  std::string payload_;
};

}  // namespace vemo
