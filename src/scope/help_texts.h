// Right-click help of the scope panel's and the connection panel's controls.
#pragma once

#include <span>

#include "platform/callback_table.h"

namespace vemo {

std::span<const HelpRow> ScopeHelp();
std::span<const HelpRow> ConnectionHelp();

}  // namespace vemo
