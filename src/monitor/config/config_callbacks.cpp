#include "monitor/config/config_callbacks.h"

#include <string>

#include "monitor/config/config_panels.h"
#include "monitor/config/unsaved_configuration.h"
#include "monitor/output_files.h"
#include "monitor/sensor_controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "sensor/link.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// A name or parameter becomes part of a file name: warn about signs that cannot.
bool WarnOfForbiddenSigns(int panel, int control) {
  std::string text;
  GetCtrlVal(panel, control, &text);
  if (!HasForbiddenSign(text)) return false;
  MessagePopup("ATTENTION!", kForbiddenSignsMessage);
  return true;
}

// Only a change is worth the reminder: one at every close teaches to click it away.
void CloseWithReminder(int panel) {
  if (TakeConfigurationPanelChange(panel))
    MessagePopup("INFO!",
                 "Configuration datas have been recognised. \nDo not forget to save the "
                 "configurations to file.");
  RemovePopup(panel);
}

void EnableSensorRow(const CallbackArgs& a) {
  for (int n = 1; n <= kSensors; ++n)
    if (ConfRowOf(n).enable == a.control) EnableSensor(n);
}

void NameTyped(const CallbackArgs& a) {
  if (!WarnOfForbiddenSigns(a.panel, a.control)) InsNameSensors();
}

// Parameters 1 to 5 go into file names as typed; 6 to 10 hold the question asked at run
// start, and only the answer goes into a file name (it is checked when given).
void ProdParaTyped(const CallbackArgs& a) {
  for (int k = 1; k <= 5; ++k)
    if (CtrlIdOf(("PRODPARACONFPANEL_PARAMETER" + std::to_string(k)).c_str()) == a.control)
      WarnOfForbiddenSigns(a.panel, a.control);
}

void SelectOutputDirectory() {
  // Start in the folder the field names when it exists, else in the program's folder.
  std::string start;
  GetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, &start);
  if (!DirectoryExists(start)) start = proj_dir;
  std::string chosen;
  if (DirSelectPopup(start, "Select Directory", true, true, &chosen) > 0)
    SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, chosen);
}

void CloseWithReminderOf(const CallbackArgs& a) { CloseWithReminder(a.panel); }

// The sensor rows' eight enable boxes share one action: the row is found from the control.
const CallbackRow kRows[] = {
    {"CBF_CbEnableSensor1", EVENT_COMMIT, EnableSensorRow},
    {"CBF_CbEnableSensor2", EVENT_COMMIT, EnableSensorRow},
    {"CBF_CbEnableSensor3", EVENT_COMMIT, EnableSensorRow},
    {"CBF_CbEnableSensor4", EVENT_COMMIT, EnableSensorRow},
    {"CBF_CbEnableSensor5", EVENT_COMMIT, EnableSensorRow},
    {"CBF_CbEnableSensor6", EVENT_COMMIT, EnableSensorRow},
    {"CBF_CbEnableSensor7", EVENT_COMMIT, EnableSensorRow},
    {"CBF_CbEnableSensor8", EVENT_COMMIT, EnableSensorRow},
    {"CBF_StringInsNameSensors", EVENT_COMMIT, NameTyped},
    {"CBF_CbFixSetvalueSensors", EVENT_COMMIT, FixSetvalueSensors},
    {"CBF_CbFixTolSensors", EVENT_COMMIT, FixTolSensors},
    {"CBF_CbEnaResetSensors", EVENT_COMMIT, EnaResetSensors},
    {"CBF_EditSetvalueSensors", EVENT_COMMIT, SetvalueSensors},
    {"CBF_EditTolSensors", EVENT_COMMIT, TolSensors},
    {"CBF_CbEnaProParas", EVENT_COMMIT, EnaProParas},
    {"CBF_StringProdPara", EVENT_COMMIT, ProdParaTyped},
    {"CBF_ButtonSelOutDir", EVENT_COMMIT, SelectOutputDirectory},
    {"CBF_CbEnaOutPathMan", EVENT_COMMIT, EnaOutPathMan},
    {"CBF_CbEnaOutPathAuto", EVENT_COMMIT, EnaOutPathAuto},
    {"CBF_EditSelectDataRec", EVENT_COMMIT, EditSelectDataRec},
    {"CBF_SENSCONFP", EVENT_CLOSE, CloseWithReminderOf},
    {"CBF_OUTPUTP", EVENT_CLOSE, CloseWithReminderOf},
    {"CBF_RECCONFP", EVENT_CLOSE, CloseWithReminderOf},
    {"CBF_PRODPARAP", EVENT_CLOSE,
     [](const CallbackArgs& a) {
       DisconnectTcpIp();
       CloseWithReminder(a.panel);
     }},
};
}  // namespace

CallbackTable ConfigurationCallbackTable() { return {"configuration panels", kRows, {}}; }

}  // namespace vemo
