// Installation settings: the file Installation.ini, written by whoever installs the
// program. Lines "Key = value"; blank lines, ";" comments and [section] headers are
// ignored.
#pragma once

#include <string>

constexpr const char* kInstallationFileName = "Installation.ini";

// Looks `key` up in the plant's Installation.ini (an installed program's configuration
// folder), then in the station folder's: the first file that sets the key wins, so the
// plant's setting holds for every station of the PC. False when neither sets it; *path
// names the file the value came from.
bool FindInstallationSetting(const std::string& key, std::string* value, std::string* path);
