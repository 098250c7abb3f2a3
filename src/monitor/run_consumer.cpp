/*
 * Passes values and state changes to a fixed-size list of consumers, one after the other in list
 * order.
 */
#include "monitor/run_consumer.h"

#include <algorithm>

namespace vemo {

void RunConsumers::Add(RunConsumer* consumer) {
  // A null pointer, a ninth consumer or one already listed is ignored without a report.
  if (!consumer || count_ == kMax || std::find(list_, list_ + count_, consumer) != list_ + count_) return;
  list_[count_++] = consumer;
}

void RunConsumers::Remove(RunConsumer* consumer) {
  // The remaining consumers keep their order; removing one that is not listed changes nothing.
  RunConsumer** end = std::remove(list_, list_ + count_, consumer);
  count_ = int(end - list_);
}

void RunConsumers::Values(int n, std::span<SensorValue> values) const {
  if (values.empty()) return;
  for (int k = 0; k < count_; ++k) list_[k]->Values(n, values);
}

void RunConsumers::RunChanged(RunState state, const RunConfig& config) const {
  for (int k = 0; k < count_; ++k) list_[k]->RunChanged(state, config);
}

RunConsumers& RecordingConsumers() {
  static RunConsumers* consumers = new RunConsumers;  // reached until the process ends
  return *consumers;
}

}  // namespace vemo
