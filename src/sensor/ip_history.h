// The last ten server addresses: the drop-down lists that show them, kept identical, and
// the history file.
#pragma once

#include <string>

namespace vemo {

// A drop-down list that shows the history; each owner's list is registered once at start
// (the panel handle is read where it is used, so panels may be loaded anew).
void AddIpHistoryList(const int* panel, int control);
void InitIpComboBox();
// Moves an address to the top of every history list (the panel's own first) and
// rewrites the history file.
void UpdateIpHistory(int ownPanel, int ownControl, const std::string& address);

}  // namespace vemo
