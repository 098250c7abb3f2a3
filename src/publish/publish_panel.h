// The Publishing panel, opened from the Configure menu: the settings of Publish.ini,
// checked before they are saved and used.
#pragma once

#include "platform/callback_table.h"

namespace vemo {

// The Configure menu's Publishing item and the panel's buttons.
CallbackTable PublishCallbackTable();

}  // namespace vemo
