/*
 * Reduces an evaluation to one state by testing the worst condition first, so the first that holds
 * hides the rest.
 */
#include "monitor/sensor_state.h"

#include "monitor/capability.h"

namespace vemo {

SensorState StateOf(const ValueEvaluation& e) {
  // With no values held the mean is still 0, which limits of 45 to 55 would wrongly report as
  // outside.
  const bool meanOutside = e.count > 0 && (e.mean < e.lower || e.mean > e.upper);
  if (!e.inTolerance || meanOutside) return SensorState::OutOfTolerance;
  if (e.rule != 0) return SensorState::RuleBreach;
  if (GradeOf({e.cp, e.cpk}) == CapabilityGrade::Poor) return SensorState::LowCapability;
  return SensorState::Ok;
}

const char* StateText(SensorState s) {
  switch (s) {
    case SensorState::OutOfTolerance: return "OUT OF TOL.";
    case SensorState::RuleBreach: return "RULE BREACH";
    case SensorState::LowCapability: return "LOW Cpk";
    case SensorState::Ok: break;
  }
  return "OK";
}

}  // namespace vemo
