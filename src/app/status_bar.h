// The main window's status bar: what the station is doing at a glance.
#pragma once

#include <string>

namespace vemo {

// Starts (or restarts) the refresh of the status bar, twice a second.
void StartStatusBar();
// Refreshes it now (the timer calls this).
void UpdateStatusBar();
// The same, with the run's fields as while a run records (`recording`) or as outside one.
void ShowStatusBar(bool recording);
// The run fields' text as shown, for tests and the screenshots: "Recording 00:01:05".
std::string RunStateText();

}  // namespace vemo
