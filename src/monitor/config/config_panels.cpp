/*
 * Derives what the configuration and monitoring panels show from the switches and fields of the
 * configuration panels. The controls are the source: a rule reads them afresh, then shows, dims or
 * sets other controls, and copies what the monitoring side needs into rec[n] or passes it to the
 * sensor's display functions. InitConfigurationPanel runs the whole set in order after a bulk
 * change. Sensors count from 1 to kSensors and product parameters from 1 to 10.
 */
#include "monitor/config/config_panels.h"

#include <initializer_list>
#include <string>

#include "monitor/acquisition.h"
#include "monitor/config/connection_sets.h"
#include "monitor/evaluation.h"
#include "monitor/record_state.h"
#include "monitor/sensor_controls.h"
#include "monitor/recording_run.h"
#include "monitor/sensor_view.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// For controls that hold an int; the COM port is read into an unsigned short, and names and
// addresses into strings.
int Value(int panel, int control) {
  int v = 0;
  GetCtrlVal(panel, control, &v);
  return v;
}
void Show(int panel, int control, int visible) { SetCtrlAttribute(panel, control, ATTR_VISIBLE, visible); }
void Dim(int panel, int control, int dimmed) { SetCtrlAttribute(panel, control, ATTR_DIMMED, dimmed); }

// Finds a control by its constant's name: ("PRODPARACONFPANEL_ENABLE", 3) looks up
// "PRODPARACONFPANEL_ENABLE3". Numbers are not padded, so renaming a control in this series breaks
// the lookup at run time, not at compile time.
int Numbered(const char* name, int k) { return CtrlIdOf((name + std::to_string(k)).c_str()); }
int ProdEnable(int k) { return Numbered("PRODPARACONFPANEL_ENABLE", k); }
int ProdText(int k) { return Numbered("PRODPARACONFPANEL_PARAMETER", k); }
int UsePara(int k) { return Numbered("OUTPUTPATHCONFPANEL_USEPARA", k); }

void ShowUseParaSwitches(int visible) {
  for (int k = 1; k <= 10; ++k) Show(outputpathconfpanel, UsePara(k), visible);
}

// A value that is fixed by the configuration is an indicator on the monitoring panel;
// otherwise it is typed there and the configuration's field is dimmed.
void FixValues(int n) {
  const SensorConfRowControls& r = ConfRowOf(n);
  const bool setValueFixed = Value(sensconfpanel, r.fixSetValue) != 0;
  const bool toleranceFixed = Value(sensconfpanel, r.fixTol) != 0;
  Dim(sensconfpanel, r.setValue, !setValueFixed);
  Dim(sensconfpanel, r.tolerance, !toleranceFixed);
  // Takes both states at once, which is why both switches are read here whichever of them changed.
  ShowLimitsFixed(n, setValueFixed, toleranceFixed);
}

// The configuration's set value or tolerance of sensor n becomes the sensor's.
void TakeSetValue(int n) {
  // The record is filled first, as ShowSetValue is given just the sensor number and no value.
  // TakeTolerance follows the same order.
  GetCtrlVal(sensconfpanel, ConfRowOf(n).setValue, &rec[n].setValue);
  ShowSetValue(n);
}
void TakeTolerance(int n) {
  GetCtrlVal(sensconfpanel, ConfRowOf(n).tolerance, &rec[n].tolerance);
  ShowTolerance(n);
}
}  // namespace

// EnaOutPathAuto comes before EnaOutPathMan, so the automatic switch decides when a file leaves
// the pair inconsistent. With both on, the first call turns manual off and the second keeps
// automatic on; with both off, the first turns manual on and the second confirms it.
void InitConfigurationPanel() {
  for (int n = 1; n <= kSensors; ++n) EnableSensor(n);
  InsNameSensors();
  FixSetvalueSensors();
  FixTolSensors();
  EnaResetSensors();
  SetvalueSensors();
  TolSensors();
  EnaProParas();
  EnaOutPathAuto();
  EnaOutPathMan();
  EditSelectDataRec();
  InitConfConnectPanel();
}

void EnableSensor(int n) {
  const SensorConfRowControls& r = ConfRowOf(n);
  const int visible = Value(sensconfpanel, r.enable) != 0;
  // The interface display goes with the row; the connection fields follow below.
  for (int c : {r.name, r.setValue, r.tolerance, r.fixSetValue, r.fixTol, r.enaReset, r.protocol})
    Show(sensconfpanel, c, visible);
  // Set ahead of the calls below, which are handed no enable state of their own.
  rec[n].inUse = visible;
  ShowSensorInUse(n);
  ShowWhetherARunCanStart();
  SetComProtSensors();
  VisibleComProtSensors();
}

// Protocol 0 means RS-232 and another value means TCP. An enabled sensor with protocol 1 shows
// address and port number and hides the COM port; a disabled one hides all three.
void VisibleComProtSensors() {
  for (int n = 1; n <= kSensors; ++n) {
    const SensorConfRowControls& r = ConfRowOf(n);
    const bool enabled = Value(sensconfpanel, r.enable) == 1;
    const bool rs232 = Value(sensconfpanel, r.protocol) == 0;
    const int com = enabled && rs232, tcp = enabled && !rs232;
    Show(sensconfpanel, r.comPort, com);
    Show(sensconfpanel, r.ipAddress, tcp);
    Show(sensconfpanel, r.portNumber, tcp);
    // Hidden fields are read too, so the monitoring side gets the data of both interfaces along
    // with the one chosen.
    unsigned short comPort = 0;
    std::string address, port;
    GetCtrlVal(sensconfpanel, r.comPort, &comPort);
    GetCtrlVal(sensconfpanel, r.ipAddress, &address);
    GetCtrlVal(sensconfpanel, r.portNumber, &port);
    ShowSensorConnection(n, rs232, comPort, address, port);
  }
}

void SetComProtSensors() { VisibleComProtSensors(); }

void InsNameSensors() {
  for (int n = 1; n <= kSensors; ++n) {
    std::string name;
    GetCtrlVal(sensconfpanel, ConfRowOf(n).name, &name);
    ShowSensorName(n, name);
  }
}

void SetvalueSensors() {
  for (int n = 1; n <= kSensors; ++n) TakeSetValue(n);
}

void TolSensors() {
  for (int n = 1; n <= kSensors; ++n) TakeTolerance(n);
}

void FixSetvalueSensors() {
  for (int n = 1; n <= kSensors; ++n) FixValues(n);
}

// The same pass as FixSetvalueSensors, because FixValues handles both switches of a sensor.
void FixTolSensors() {
  for (int n = 1; n <= kSensors; ++n) FixValues(n);
}

void EnaResetSensors() {
  for (int n = 1; n <= kSensors; ++n) ShowResetAllowed(n, Value(sensconfpanel, ConfRowOf(n).enaReset) != 0);
}

void EnaProParas() {
  for (int k = 1; k <= 10; ++k) {
    const bool used = Value(prodparaconfpanel, ProdEnable(k)) != 0;
    Dim(prodparaconfpanel, ProdText(k), !used);
    // A parameter that is not used cannot go into a file name.
    if (!used) SetCtrlVal(outputpathconfpanel, UsePara(k), 0);
    Dim(outputpathconfpanel, UsePara(k), !used);
  }
}

// Automatic and manual exclude each other, and one of them is on after this call. The automatic
// switch leads here, so turning it off turns manual on. The parameter switches are shown for
// automatic names and hidden otherwise.
void EnaOutPathAuto() {
  const bool automatic = Value(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY) != 0;
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY, automatic ? 0 : 1);
  ShowUseParaSwitches(automatic);
}

// The mirror of EnaOutPathAuto with the manual switch leading; call the one whose switch was just
// operated, or the operator's choice is overwritten by the other's old state.
void EnaOutPathMan() {
  const bool manual = Value(outputpathconfpanel, OUTPUTPATHCONFPANEL_MANUALLY) != 0;
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_AUTOMATICALLY, manual ? 0 : 1);
  ShowUseParaSwitches(!manual);
}

// Changes visibility alone, so a hidden interval or count keeps its value. A mode outside 0 to 2
// leaves both fields as they were.
void EditSelectDataRec() {
  switch (Value(recordconfpanel, RECORDCONFPANEL_MODE)) {
    case 0:
      Show(recordconfpanel, RECORDCONFPANEL_INTERVAL, 1);
      Show(recordconfpanel, RECORDCONFPANEL_VALUES, 1);
      break;
    case 1:
      Show(recordconfpanel, RECORDCONFPANEL_INTERVAL, 1);
      Show(recordconfpanel, RECORDCONFPANEL_VALUES, 0);
      break;
    case 2:
      Show(recordconfpanel, RECORDCONFPANEL_INTERVAL, 0);
      Show(recordconfpanel, RECORDCONFPANEL_VALUES, 0);
      break;
    default: break;
  }
}

}  // namespace vemo
