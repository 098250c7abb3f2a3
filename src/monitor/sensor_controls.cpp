/*
 * Finds the ids of a sensor's controls by names built from a panel prefix, a role and the sensor's
 * number. Each of the two tables is built at its first use and then kept, and entry 0 stays zeroed
 * because sensors count from 1. The sensor number is used as an index unchecked.
 */
#include "monitor/sensor_controls.h"

#include <array>
#include <string>

#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
int Id(const std::string& prefix, const char* role, int n) {
  return CtrlIdOf((prefix + role + std::to_string(n)).c_str());
}

// The controls' ids; the panel handle is read at each call.
const std::array<SensorBlockControls, kSensors + 1>& Blocks() {
  static const auto table = [] {
    std::array<SensorBlockControls, kSensors + 1> t{};
    for (int n = 1; n <= kSensors; ++n) {
      // Sensors 5 to 8 keep their own numbers on the second panel: sensor 5's gloss control is
      // SENS5678PANEL_GF5, not GF1.
      const std::string p = n <= 4 ? "SENS1234PANEL_" : "SENS5678PANEL_";
      const std::string m = "MAINPANEL_";
      // Filled by position: the order must be that of the fields in SensorBlockControls. All are
      // int, so a swapped pair would still compile.
      t[n] = {0,
              Id(p, "NAME", n),
              Id(p, "IPADDRESS", n),
              Id(p, "COMPORT", n),
              Id(p, "STATUS", n),
              Id(p, "SETVALUE", n),
              Id(p, "TOLERANCE", n),
              Id(p, "RESET", n),
              Id(p, "GF", n),
              Id(p, "PP", n),
              Id(p, "MEAN", n),
              Id(p, "STDDEV", n),
              Id(p, "BADPERCENT", n),
              Id(p, "FAILURE", n),
              Id(p, "CHART", n),
              Id(m, "NAME", n),
              Id(m, "GF", n),
              Id(m, "VECTOR", n),
              Id(m, "FAILURE", n),
              Id(m, "STATE", n),
              Id(p, "RULE", n),
              Id(m, "RULE", n),
              Id(p, "CAPABILITY", n),
              Id(m, "CAPABILITY", n)};
    }
    return t;
  }();
  return table;
}
}  // namespace

SensorBlockControls BlockOf(int n) {
  // A copy, because the panel handle is written into it and the shared table must stay as built.
  SensorBlockControls b = Blocks()[n];
  b.panel = n <= 4 ? sens1234panel : sens5678panel;
  return b;
}

const SensorConfRowControls& ConfRowOf(int n) {
  static const auto table = [] {
    std::array<SensorConfRowControls, kSensors + 1> t{};
    const std::string p = "SENSCONFPANEL_";
    for (int k = 1; k <= kSensors; ++k)
      t[k] = {Id(p, "ENABLE", k),   Id(p, "NAME", k),      Id(p, "FIXSETVALUE", k), Id(p, "FIXTOL", k),
              Id(p, "ENARESET", k), Id(p, "SETVALUE", k),  Id(p, "TOLERANCE", k),   Id(p, "PROTOCOL", k),
              Id(p, "COMPORT", k),  Id(p, "IPADDRESS", k), Id(p, "PORTNUMBER", k),  Id(p, "SELCOM", k),
              Id(p, "ROWLABEL", k)};
    return t;
  }();
  return table[n];
}

}  // namespace vemo
