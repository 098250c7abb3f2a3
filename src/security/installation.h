// The installation setting of the password lock (platform/installation.h).
#pragma once

#include <string>

#include "platform/installation.h"

namespace vemo {

constexpr const char* kDefaultInitialPassword = "4817263951";

// The password in force while no password file exists: the InitialPassword setting, or
// the default when no installation file sets it. A setting that cannot be used as a
// password (empty, longer than 20 characters, characters outside codes 32 to 126) is
// reported in *problem and the default applies.
std::string InitialPassword(std::string* problem);

}  // namespace vemo
