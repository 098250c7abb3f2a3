// The connection panel: interface, COM port, server address and port of the scope's
// sensor; try, accept, discard; the sensor ID; the address history file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/callback_table.h"

namespace vemo {

// The settings shown when the panel was last opened (or last tried before a time-out).
extern std::uint16_t comprotocolold, comportold;
extern std::string ipBufOld, portNumStrOld;

// The status lines of the scope and of the connection panel.
void ShowScopeStatus(const std::string& text);
void InitConnectPanel();
void TryToConnect();
// The scope's connection check: the version answer, then the parameters.
void CheckComLine();

// What the connection panel names, with its help.
CallbackTable ConnectionCallbackTable();

}  // namespace vemo
