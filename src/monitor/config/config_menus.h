// The File and Configure menus, and the start-up configuration file.
#pragma once

namespace vemo {

void CBF_MenuBarFile(int menuBar, int menuItem, void*, int panel);
void CBF_MenuBarConfigure(int menuBar, int menuItem, void*, int panel);

// Loads "StartupFile.cfg" from the program's folder when it is there; a missing file is
// skipped silently, one that cannot be read is reported. The caller then applies the
// panels' rules (InitConfigurationPanel).
void LoadStartupConfiguration();

}  // namespace vemo
