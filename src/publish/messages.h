// Topics and JSON payloads of what the station publishes.
#pragma once

#include <string>

#include "monitor/run_observer.h"

namespace vemo {

std::string ValueTopic(const std::string& prefix, int n);  // <prefix>/sensor/<n>/value
std::string AlarmTopic(const std::string& prefix, int n);  // <prefix>/sensor/<n>/alarm
std::string RunTopic(const std::string& prefix);           // <prefix>/run
std::string StatusTopic(const std::string& prefix);        // <prefix>/status

// Local wall-clock time as 2024-05-17T14:03:07.123+02:00.
std::string IsoTimeNow();

// Sensor n's latest value into `out` (its storage reused): its name, the time of its answer
// (s.timeMs), the channels the run records (GF and PP always), the evaluation, and its
// number within the run. "rule" is the control-chart rule the latest values break, 0 when none.
void WriteValuePayload(std::string& out, int n, const Sample& s, long sequence, bool lineWritten);
// The breach of `rule` that sensor n's value s (number `sequence` in the run) has just begun:
// the rule, its text, the value and the control limits it was judged against.
std::string AlarmPayload(int n, int rule, const Sample& s, long sequence);
// The run's state with its mode, product parameters, and the names and files of the
// sensors that took part (inRun[n], n from 1 to 8).
std::string RunPayload(RunState state, const bool inRun[9], const std::string& time);

}  // namespace vemo
