// Start of the program: run-time, the seventeen panels, defaults, the main window.
#pragma once

namespace vemo {

// The program: 0 after a normal end, -1 when the run-time or a panel cannot be loaded.
int WinMain(int argc, char** argv);
// Loads all panels in their fixed order; false at the first that fails.
bool LoadAllPanels();
// Defaults and the panels' initial contents; once, after the panels are loaded.
void InitAll();
// Registers every callback that the panel files name.
void RegisterAllCallbacks();

}  // namespace vemo
