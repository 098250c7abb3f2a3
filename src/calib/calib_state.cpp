/*
 * Holds the calibration's shared state and a copy of the scope's hooks, which stay null until
 * SetCalibScopeHooks runs.
 */
#include "calib/calib_state.h"

#include "calib/calib_hooks.h"

namespace vemo {

namespace {
CalibScopeHooks scopeHooks;
}

void SetCalibScopeHooks(const CalibScopeHooks& hooks) { scopeHooks = hooks; }
const CalibScopeHooks& CalibScope() { return scopeHooks; }

std::uint16_t calibok;
std::uint16_t pmodold, averageold, evalmodeold, triggerold;
std::uint16_t gridok;
std::uint16_t biasBuf[kBiasEntries];

}  // namespace vemo
