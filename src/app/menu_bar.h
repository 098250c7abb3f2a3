// The main window's handler and menu handlers.
#pragma once

namespace vemo {

int CBF_P(int panel, int event, void*, int, int);
void CBF_MenuBarVemoScope(int menuBar, int menuItem, void*, int panel);
void CBF_MenuBarViewData(int menuBar, int menuItem, void*, int panel);

}  // namespace vemo
