/*
 * Collects name, set value, tolerance and enable switch of the sensors, from the loaded panels or
 * from a configuration file. Both lists are in sensor order, but the file's list leaves out
 * missing sections: with sections 1 and 3 only, index 1 holds sensor 3.
 */
#include "monitor/config/sensor_limit_settings.h"

#include "monitor/sensor_controls.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/ui_runtime.h"
#include "ui/panel_handles.h"

namespace vemo {

std::vector<SensorLimitSetting> SensorLimitsShown() {
  std::vector<SensorLimitSetting> sensors;
  for (int n = 1; n <= kSensors; ++n) {
    const SensorBlockControls b = BlockOf(n);
    SensorLimitSetting s;
    int enabled = 0;
    GetCtrlVal(b.panel, b.name, &s.name);
    GetCtrlVal(b.panel, b.setValue, &s.setValue);
    GetCtrlVal(b.panel, b.tolerance, &s.tolerance);
    // The switch lies on the configuration panel, the other values in the sensor's own block.
    GetCtrlVal(sensconfpanel, ConfRowOf(n).enable, &enabled);
    s.enabled = enabled != 0;
    sensors.push_back(std::move(s));
  }
  return sensors;
}

std::vector<SensorLimitSetting> SensorLimitsOfFile(const std::string& path) {
  std::vector<SensorLimitSetting> sensors;
  IniText ini = Ini_New(0);
  // A result other than 0 skips the reading, and the list is returned empty.
  if (Ini_ReadFromFile(ini, path) == 0) {
    for (int n = 1; n <= kSensors; ++n) {
      const std::string section = "Sensor " + std::to_string(n);
      if (!Ini_SectionExists(ini, section)) continue;
      SensorLimitSetting s;
      int enabled = 0;
      // The section title is put in first, and the name key is read over it.
      s.name = section;
      Ini_GetStringIntoBuffer(ini, section, kSensorNameKey, &s.name, 100);
      Ini_GetDouble(ini, section, kSensorSetValueKey, &s.setValue);
      Ini_GetDouble(ini, section, kSensorToleranceKey, &s.tolerance);
      Ini_GetInt(ini, section, kSensorEnableKey, &enabled);
      s.enabled = enabled != 0;
      sensors.push_back(std::move(s));
    }
  }
  Ini_Dispose(ini);
  return sensors;
}

std::string StartupFilePath() { return MakePathname(GetProjectDir(), "StartupFile.cfg"); }

}  // namespace vemo
