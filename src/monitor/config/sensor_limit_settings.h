// Each sensor's name, set value and tolerance as the station knows them: what its block
// shows now, or what a configuration file holds. The viewer judges a recorded file by the
// limits of the sensor it names.
#pragma once

#include <string>
#include <vector>

namespace vemo {

// The configuration file's keys of a sensor section.
inline constexpr const char* kSensorNameKey = "Sensorname";
inline constexpr const char* kSensorEnableKey = "Sensor Enable";
inline constexpr const char* kSensorSetValueKey = "Sensor Setvalue";
inline constexpr const char* kSensorToleranceKey = "Sensor Tolerance";

struct SensorLimitSetting {
  std::string name;
  double setValue = 0, tolerance = 0;
  bool enabled = false;
};

// Sensors 1 to 8 as their blocks show them (the panels must be loaded).
std::vector<SensorLimitSetting> SensorLimitsShown();
// Sensors 1 to 8 as the configuration file at `path` holds them; empty when it cannot be
// read or holds no sensor section.
std::vector<SensorLimitSetting> SensorLimitsOfFile(const std::string& path);
// The start-up configuration file of the station folder.
std::string StartupFilePath();

}  // namespace vemo
