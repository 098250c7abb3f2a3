// What the overview's State column says about a sensor that answers, worst first: a value
// or the mean outside the limits, a control-chart rule broken, poor capability, else OK.
// (A connection failure or a missing answer has its own lamp, which takes the column.)
#pragma once

#include "monitor/sensor_value.h"

namespace vemo {

enum class SensorState { Ok, OutOfTolerance, RuleBreach, LowCapability };

SensorState StateOf(const ValueEvaluation& e);
const char* StateText(SensorState s);

}  // namespace vemo
