// Installation settings: the file Installation.ini next to the program, written by whoever
// installs it. Lines "Key = value"; blank lines, ";" comments and [section] headers are
// ignored.
#pragma once

#include <string>

namespace vemo {

constexpr const char* kInstallationFileName = "Installation.ini";
constexpr const char* kDefaultInitialPassword = "4817263951";

// The password in force while no password file exists: the InitialPassword setting, or
// the default when the file or the setting is absent. A setting that cannot be used as a
// password (empty, longer than 20 characters, characters outside codes 32 to 126) is
// reported in *problem and the default applies.
std::string InitialPassword(const std::string& dir, std::string* problem);

}  // namespace vemo
