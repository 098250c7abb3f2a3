// The historian's settings file: `key = value` lines, blank lines and lines beginning with
// # or ; ignored. It names the database (`database = host=… dbname=…`, libpq's connection
// string); one that holds the password must be readable by its owner only.
#pragma once

#include <string>

namespace vemo::historian {

constexpr const char* kDefaultSettingsFile = "/etc/vemo-monitoring/historian.conf";

struct HistorianSettings {
  std::string database;
};

// "" and *settings filled, or a sentence naming the file and what is wrong with it.
std::string ReadHistorianSettings(const std::string& path, HistorianSettings* settings);

}  // namespace vemo::historian
