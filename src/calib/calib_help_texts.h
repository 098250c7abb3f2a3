// Right-click help of the calibration panels' controls.
#pragma once

#include <span>

#include "platform/callback_table.h"

namespace vemo {

std::span<const HelpRow> CalibHelp();

}  // namespace vemo
