// Callbacks of the calibration panels, of the axis panel and of CALIBRATE on the scope.
#pragma once

#include "platform/callback_table.h"

namespace vemo {

// What these panels name, with their help; handed to the run-time at start.
CallbackTable CalibCallbackTable();
// The calibration follows the scope's exchanges: dimmed buttons, GF RAW from live fetches.
void InstallCalibHooks();

}  // namespace vemo
