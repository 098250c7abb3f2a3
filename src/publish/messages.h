// Topics and JSON payloads of what the station publishes.
#pragma once

#include <string>

#include "monitor/run_consumer.h"

namespace vemo {

std::string ValueTopic(const std::string& prefix, int n);  // <prefix>/sensor/<n>/value
std::string AlarmTopic(const std::string& prefix, int n);  // <prefix>/sensor/<n>/alarm
std::string RunTopic(const std::string& prefix);           // <prefix>/run
std::string StatusTopic(const std::string& prefix);        // <prefix>/status

// Local wall-clock time as 2024-05-17T14:03:07.123+02:00.
std::string IsoTimeNow();

// Sensor n's value v into `out` (its storage reused): the sensor's name in the run, the time
// of its answer, the channels the run records (GF and PP always), the evaluation, and its
// number within the run. "rule" is the control-chart rule the latest values break, 0 when none.
void WriteValuePayload(std::string& out, int n, const SensorValue& v, long sequence, const RunConfig& run);
// The breach of `rule` that sensor n's value v (number `sequence` in the run) has just begun:
// the rule, its text, the value and the control limits it was judged against.
std::string AlarmPayload(int n, int rule, const SensorValue& v, long sequence, const RunConfig& run);
// The run's state with its mode, product parameters, and the names and files of the
// sensors that took part.
std::string RunPayload(RunState state, const RunConfig& run, const std::string& time);

}  // namespace vemo
