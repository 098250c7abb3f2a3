// What the password panels need of the main window, set by the program's wiring at start:
// the panels never touch the main window's panel themselves.
#pragma once

#include <string>

namespace vemo {

struct SecurityHooks {
  // A success told on the main window's status bar for a few seconds.
  void (*tellOnMainWindow)(const std::string& text) = nullptr;
};
void SetSecurityHooks(const SecurityHooks& hooks);
const SecurityHooks& SecurityHost();

}  // namespace vemo
