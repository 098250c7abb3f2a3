// What the calibration needs of the scope it works beside, set by the program's wiring at
// start: the calibration never includes the scope's own headers.
#pragma once

#include <string>

namespace vemo {

struct CalibScopeHooks {
  void (*dimExchangeButtons)(int dimmed) = nullptr;  // the scope's exchange buttons
  void (*showParameters)() = nullptr;                // working parameters -> scope panel
  void (*showPower)(unsigned power) = nullptr;       // on the scope panel too
  void (*showScopePanel)(bool shown) = nullptr;      // the calibration takes its place
};
void SetCalibScopeHooks(const CalibScopeHooks& hooks);
const CalibScopeHooks& CalibScope();

}  // namespace vemo
