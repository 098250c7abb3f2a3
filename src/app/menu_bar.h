// The main window's handler and menu handlers.
#pragma once

#include <string>

namespace vemo {

inline constexpr const char* kProgramVersion = "4.3";

int CBF_P(int panel, int event, void*, int, int);
// Stops a run as Stop does and ends the program without asking (a shutdown, a logout).
void CloseProgram();
void CBF_MenuBarVemoScope(int menuBar, int menuItem, void*, int panel);
void CBF_MenuBarViewData(int menuBar, int menuItem, void*, int panel);
// Help: the user's guide in a window of its own, and About (version, licences).
void CBF_MenuBarHelp(int menuBar, int menuItem, void*, int panel);
std::string AboutText();

}  // namespace vemo
