// A station that comes back by itself: at the program's start the Record mode panel's two
// start settings are read from the station folder, a run starts by itself when they ask
// for it, and the status bar tells how the last run ended when it did not end cleanly.
#pragma once

#include <optional>
#include <string>

#include "monitor/unattended_start.h"
#include "platform/callback_table.h"

namespace vemo {

// Called once the main window shows.
void StartStationByItself();

// The status bar's account of the start: an automatic run (asked for or not) and an
// unexpected end of the last run (its "HH:MM", "" when unknown). Empty when there is
// nothing to tell.
std::string StartNotice(bool recordAtStart, const UnattendedStart& run,
                        const std::optional<std::string>& unexpectedEnd);

// The two boxes of the Record mode panel, each saved when it changes.
CallbackTable StartSettingsCallbackTable();

}  // namespace vemo
