// Right-click help of the scope and connection controls.
#pragma once

#include <string>

namespace vemo {

// The help text of a callback; empty when it has none.
const char* HelpTextOf(const std::string& callbackName);
// Shows the help popup of a callback ("INFO!", or "Info" for the GF display).
void ShowHelp(const std::string& callbackName);
// Gives every callback with a help text a callback that shows it on a right click, so that
// controls whose function comes later still explain themselves. Callbacks registered
// afterwards replace these.
void RegisterHelpCallbacks();

}  // namespace vemo
