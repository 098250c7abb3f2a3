// Callbacks of the four configuration panels.
#pragma once

#include "platform/callback_table.h"

namespace vemo {

// What the configuration panels name; handed to the run-time at start.
CallbackTable ConfigurationCallbackTable();

}  // namespace vemo
