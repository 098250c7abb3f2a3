// Callbacks of the scope panel and of its two big displays.
#pragma once

#include "platform/callback_table.h"

namespace vemo {

// What the scope's panel files name, with its help; handed to the run-time at start.
CallbackTable ScopeCallbackTable();

}  // namespace vemo
