/*
 * Turns run events and sensor values into messages for a sink. SetPrefix fills the topic names
 * that the other methods only read, RunChanged or Follow supplies the run's settings, and Values
 * drops its input until one of them has done so.
 */
#include "publish/value_publisher.h"

#include "publish/messages.h"

namespace vemo {

void ValuePublisher::SetPrefix(const std::string& prefix) {
  for (int n = 1; n <= kSensors; ++n) {
    valueTopics_[n] = ValueTopic(prefix, n);
    alarmTopics_[n] = AlarmTopic(prefix, n);
  }
  runTopic_ = RunTopic(prefix);
}

void ValuePublisher::RunChanged(RunState state, const RunConfig& run) {
  run_ = &run;
  if (state == RunState::Started)
    for (long& sequence : sequence_) sequence = 0;
  if (sink_ && sink_->Open()) sink_->Publish(runTopic_, RunPayload(state, run, IsoTimeNow()), true);
}

void ValuePublisher::Values(int n, std::span<SensorValue> values) {
  if (!run_) return;
  const bool open = sink_ && sink_->Open();
  for (const SensorValue& v : values) {
    // Counted before the check for an open sink, so values that pass while it is closed leave a
    // gap: 1, 2, 5 means two went unpublished.
    const long sequence = ++sequence_[n];
    if (!open) continue;
    WriteValuePayload(payload_, n, v, sequence, *run_);
    sink_->Publish(valueTopics_[n], payload_, false);
    // Once per breach, kept by the broker: a dashboard that connects later sees the last one.
    const unsigned begun = v.evaluation.rulesBegun;
    for (int rule = 1; begun != 0 && rule <= kRules; ++rule)
      if (begun & RuleBit(rule)) sink_->Publish(alarmTopics_[n], AlarmPayload(n, rule, v, sequence, *run_), true);
  }
}

}  // namespace vemo
