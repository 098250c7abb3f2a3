// How the station starts when nobody is there: kept in Station.ini in the station folder,
// apart from the configuration files (whose format is fixed), and written as soon as the
// operator ticks or unticks a box on Configure → Record mode.
#pragma once

#include <string>

namespace vemo {

constexpr const char* kStationSettingsName = "Station.ini";

struct StartSettings {
  bool recordAtStart = false;  // a run starts by itself once the main window shows
  bool startAtLogin = false;   // the desktop starts the program at log-in
};

// A missing file or key, or a value that is not a number, reads as off.
StartSettings ReadStartSettings(const std::string& stationDir);
// 0, or -1 when the file could not be written (the old one stays).
int WriteStartSettings(const std::string& stationDir, const StartSettings& settings);

// The two boxes of the Record mode panel.
void ShowStartSettings(const StartSettings& settings);
StartSettings StartSettingsShown();

}  // namespace vemo
