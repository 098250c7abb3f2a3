// Start of the program: run-time, the seventeen panels, defaults, the main window.
#pragma once

#include <string>
#include <vector>

#include "platform/callback_table.h"

namespace vemo {

// The program: 0 after a normal end, -1 when the run-time or a panel cannot be loaded.
int WinMain(int argc, char** argv);
// Loads all panels in their fixed order; false at the first that fails.
bool LoadAllPanels();
// Defaults and the panels' initial contents; once, after the panels are loaded.
void InitAll();
// Every subsystem's table of the callbacks that the panel files name.
std::vector<CallbackTable> AllCallbackTables();
// Binds them all (and the subsystems' hooks between each other); "" or, when a name is
// bound twice, why the program must not start.
std::string RegisterAllCallbacks();

}  // namespace vemo
