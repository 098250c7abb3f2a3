// Right-click help of the calibration panels' controls.
#pragma once

#include <string>

namespace vemo {

// The help text of a calibration callback; empty when it has none.
const char* CalibHelpTextOf(const std::string& callbackName);

}  // namespace vemo
