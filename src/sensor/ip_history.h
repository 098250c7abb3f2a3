// The last ten server addresses: two drop-down lists kept identical and the history file.
#pragma once

#include <string>

namespace vemo {

void InitIpComboBox();
// Moves an address to the top of the history lists (the panel's own first) and
// rewrites the history file.
void UpdateIpHistory(int ownPanel, int ownControl, int otherPanel, int otherControl,
                     const std::string& address);

}  // namespace vemo
