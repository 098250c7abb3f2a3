// The main window's handler and menu handlers.
#pragma once

#include <string>

#include "platform/callback_table.h"

namespace vemo {

inline constexpr const char* kProgramVersion = "4.3";

// Stops a run as Stop does and ends the program without asking (a shutdown, a logout).
void CloseProgram();
// The main window's closing and its Tools, View and Help menus (the user's guide in a window
// of its own, and About: version, licences).
CallbackTable MainWindowCallbackTable();
std::string AboutText();

}  // namespace vemo
