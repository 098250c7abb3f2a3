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

struct BlockIds {
  int name, ipAddress, comPort, status, setValue, tolerance, reset;
  int gf, pp, mean, stdDev, badPercent, failure, chart;
  int mainName, mainGf, mainVector, mainFailure, mainOk;
  int rule, mainRule, mainCapability;
};

const std::array<BlockIds, kSensors + 1>& Blocks() {
  static const auto table = [] {
    std::array<BlockIds, kSensors + 1> t{};
    for (int n = 1; n <= kSensors; ++n) {
      const std::string p = n <= 4 ? "SENS1234PANEL_" : "SENS5678PANEL_";
      const std::string m = "MAINPANEL_";
      t[n] = {Id(p, "NAME", n),     Id(p, "IPADDRESS", n), Id(p, "COMPORT", n), Id(p, "STATUS", n),
              Id(p, "SETVALUE", n), Id(p, "TOLERANCE", n), Id(p, "RESET", n),   Id(p, "GF", n),
              Id(p, "PP", n),       Id(p, "MEAN", n),      Id(p, "STDDEV", n),  Id(p, "BADPERCENT", n),
              Id(p, "FAILURE", n),  Id(p, "CHART", n),     Id(m, "NAME", n),    Id(m, "GF", n),
              Id(m, "VECTOR", n),   Id(m, "FAILURE", n),   Id(m, "OK", n),      Id(p, "RULE", n),
              Id(m, "RULE", n),     Id(m, "CAPABILITY", n)};
    }
    return t;
  }();
  return table;
}
}  // namespace

SensorBlockControls BlockOf(int n) {
  const BlockIds& b = Blocks()[n];
  return {n <= 4 ? sens1234panel : sens5678panel,
          // clang-format off
          b.name, b.ipAddress, b.comPort, b.status, b.setValue, b.tolerance, b.reset,
          b.gf, b.pp, b.mean, b.stdDev, b.badPercent, b.failure, b.chart,
          b.mainName, b.mainGf, b.mainVector, b.mainFailure, b.mainOk,
          b.rule, b.mainRule, b.mainCapability};
  // clang-format on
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
