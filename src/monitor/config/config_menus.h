// The File and Configure menus, and the start-up configuration file.
#pragma once

#include "platform/callback_table.h"

namespace vemo {

// The File menu and the Configure menu's items of the configuration panels.
CallbackTable ConfigurationMenuTable();

// Loads "StartupFile.cfg" from the program's folder when it is there; a missing file is
// skipped silently, one that cannot be read is reported. The caller then applies the
// panels' rules (InitConfigurationPanel).
void LoadStartupConfiguration();
// Saves the configuration as the start-up file, as File → Save as start-up file does but
// without its confirmation; a failure is told. True when saved.
bool SaveAsStartupFile();

}  // namespace vemo
