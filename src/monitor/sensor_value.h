// A monitored sensor's value as it travels from its link to the consumers of a run: the
// decoded answer, its evaluation (filled by the statistics and the control chart as the
// value passes them) and whether its data line reached the file.
#pragma once

#include <cstdint>

#include "monitor/control_chart.h"
#include "sensor/sample.h"

namespace vemo {

struct ValueEvaluation {
  double setValue = 0, tolerance = 0, upper = 0, lower = 0;
  double mean = 0, stdDev = 0, badPercent = 0;
  bool inTolerance = true;
  double cp = 0, cpk = 0;        // capability over the same values (monitor/capability.h); NaN when undefined
  int count = 0;                 // values the statistics hold, this one included
  double meanMovingRange = 0;    // of the values held
  ControlLimits control;         // the control chart's limits this value was judged against
  int rule = 0;                  // control-chart rule broken by the latest values, 0 when none
  std::int64_t ruleSinceMs = 0;  // wall clock of the value that began that breach
  unsigned rulesBegun = 0;       // rules whose breach began with this value
};

struct SensorValue {
  Sample sample;
  ValueEvaluation evaluation;
  bool lineWritten = false;
};

}  // namespace vemo
