// The controls of one monitored sensor, looked up by its number 1 to 8: its block on the
// detail panel (sens1234panel for 1 to 4, sens5678panel for 5 to 8), its overview
// indicators on the main panel, and its row on the sensor configuration panel.
#pragma once

namespace vemo {

constexpr int kSensors = 8;

struct SensorBlockControls {
  int panel;  // handle of the detail panel
  int name, ipAddress, comPort, status, setValue, tolerance, reset;
  int gf, pp, mean, stdDev, badPercent, failure, chart;
  int mainName, mainGf, mainVector, mainFailure, mainState;  // on mainpanel
  int rule, mainRule;              // the control chart's breach, in the block and on mainpanel
  int capability, mainCapability;  // Cp and Cpk, in the block and on mainpanel
};

struct SensorConfRowControls {
  int enable, name, fixSetValue, fixTol, enaReset, setValue, tolerance;
  int protocol, comPort, ipAddress, portNumber, selCom, rowLabel;  // on sensconfpanel
};

// n from 1 to 8. Panel handles are read at the call, so call after the panels are loaded.
SensorBlockControls BlockOf(int n);
const SensorConfRowControls& ConfRowOf(int n);

}  // namespace vemo
