/*
 * Adds each value to its sensor's window, then writes the window's figures and the verdict into
 * the value itself. The last evaluation of a batch is kept as the sensor's own.
 */
#include "monitor/value_statistics.h"

#include <algorithm>

#include "monitor/capability.h"
#include "monitor/sensor_controls.h"

namespace vemo {

void Evaluate(SensorRecord& r, SensorValue& v) {
  const double gf = v.sample.gf;
  const double upper = r.setValue + r.tolerance;
  // A lower limit below zero is cut to zero: set value 5 with tolerance 8 gives 0 to 13.
  const double lower = std::max(0.0, r.setValue - r.tolerance);
  // Joins first, so the figures read below already include this value.
  r.window.Add(gf, upper, lower, v.sample.timeMs);
  r.anzData = r.window.Count();
  ValueEvaluation& e = v.evaluation;
  e.setValue = r.setValue;
  e.tolerance = r.tolerance;
  e.upper = upper;
  e.lower = lower;
  e.count = r.window.Count();
  e.mean = r.window.Mean();
  e.stdDev = r.window.StdDev();
  e.badPercent = r.window.PercentOut();
  e.meanMovingRange = r.window.MeanMovingRange();
  e.inTolerance = lower <= gf && gf <= upper;
  const Capability c = ComputeCapability(e.mean, e.stdDev, e.lower, e.upper);
  e.cp = c.cp;
  e.cpk = c.cpk;
}

void ValueStatistics::RunChanged(RunState state, const RunConfig&) {
  // A change to any other state keeps the windows.
  if (state != RunState::Started) return;
  for (int n = 1; n <= kSensors; ++n) {
    records_[n].window.Clear();
    records_[n].anzData = 0;
  }
}

void ValueStatistics::Values(int n, std::span<SensorValue> values) {
  SensorRecord& r = records_[n];
  for (SensorValue& v : values) Evaluate(r, v);
  // back() needs a value, so the span must not be empty.
  r.evaluation = values.back().evaluation;
}

}  // namespace vemo
