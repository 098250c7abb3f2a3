// What the scope needs of the main window it returns to, set by the program's wiring at
// start: the scope never touches the main window's panel itself.
#pragma once

namespace vemo {

struct ScopeHooks {
  void (*showMainWindow)() = nullptr;
};
void SetScopeHooks(const ScopeHooks& hooks);
const ScopeHooks& ScopeHost();

}  // namespace vemo
