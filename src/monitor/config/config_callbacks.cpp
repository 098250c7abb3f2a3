#include "monitor/config/config_callbacks.h"

#include <string>

#include "monitor/config/config_menus.h"
#include "monitor/config/config_panels.h"
#include "monitor/config/connection_sets.h"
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
template <class Action>
int OnCommit(int event, Action action) {
  if (event == EVENT_COMMIT) action();
  return 0;
}

// A name or parameter becomes part of a file name: warn about signs that cannot.
bool WarnOfForbiddenSigns(int panel, int control) {
  std::string text;
  GetCtrlVal(panel, control, &text);
  if (!HasForbiddenSign(text)) return false;
  MessagePopup("ATTENTION!", kForbiddenSignsMessage);
  return true;
}

void CloseWithReminder(int panel) {
  MessagePopup("INFO!",
               "Configuration datas have been recognised. \nDo not forget to save the "
               "configurations to file.");
  RemovePopup(panel);
}
}  // namespace

int CBF_CbEnableSensor(int, int control, int event, void*, int, int) {
  return OnCommit(event, [control] {
    for (int n = 1; n <= kSensors; ++n)
      if (ConfRowOf(n).enable == control) EnableSensor(n);
  });
}

int CBF_StringInsNameSensors(int panel, int control, int event, void*, int, int) {
  return OnCommit(event, [panel, control] {
    if (!WarnOfForbiddenSigns(panel, control)) InsNameSensors();
  });
}

// Parameters 1 to 5 go into file names as typed; 6 to 10 hold the question asked at run
// start, and only the answer goes into a file name (it is checked when given).
int CBF_StringProdPara(int panel, int control, int event, void*, int, int) {
  return OnCommit(event, [panel, control] {
    for (int k = 1; k <= 5; ++k)
      if (CtrlIdOf(("PRODPARACONFPANEL_PARAMETER" + std::to_string(k)).c_str()) == control)
        WarnOfForbiddenSigns(panel, control);
  });
}

int CBF_CbFixSetvalueSensors(int, int, int event, void*, int, int) {
  return OnCommit(event, FixSetvalueSensors);
}
int CBF_CbFixTolSensors(int, int, int event, void*, int, int) {
  return OnCommit(event, FixTolSensors);
}
int CBF_CbEnaResetSensors(int, int, int event, void*, int, int) {
  return OnCommit(event, EnaResetSensors);
}
int CBF_EditSetvalueSensors(int, int, int event, void*, int, int) {
  return OnCommit(event, SetvalueSensors);
}
int CBF_EditTolSensors(int, int, int event, void*, int, int) { return OnCommit(event, TolSensors); }
int CBF_CbEnaProParas(int, int, int event, void*, int, int) { return OnCommit(event, EnaProParas); }
int CBF_CbEnaOutPathMan(int, int, int event, void*, int, int) {
  return OnCommit(event, EnaOutPathMan);
}
int CBF_CbEnaOutPathAuto(int, int, int event, void*, int, int) {
  return OnCommit(event, EnaOutPathAuto);
}
int CBF_EditSelectDataRec(int, int, int event, void*, int, int) {
  return OnCommit(event, EditSelectDataRec);
}

int CBF_ButtonSelOutDir(int, int, int event, void*, int, int) {
  return OnCommit(event, [] {
    // Start in the folder the field names when it exists, else in the program's folder.
    std::string start;
    GetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, &start);
    if (!DirectoryExists(start)) start = proj_dir;
    std::string chosen;
    if (DirSelectPopup(start, "Select Directory", true, true, &chosen) > 0)
      SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, chosen);
  });
}

int CBF_SENSCONFP(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE) CloseWithReminder(panel);
  return 0;
}
int CBF_OUTPUTP(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE) CloseWithReminder(panel);
  return 0;
}
int CBF_RECCONFP(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE) CloseWithReminder(panel);
  return 0;
}
int CBF_PRODPARAP(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE) {
    DisconnectTcpIp();
    CloseWithReminder(panel);
  }
  return 0;
}

void RegisterConfigurationCallbacks() {
  for (int n = 1; n <= kSensors; ++n) {
    const std::string nr = std::to_string(n);
    RegisterCtrlCallback(("CBF_CbEnableSensor" + nr).c_str(), CBF_CbEnableSensor);
    RegisterCtrlCallback(("CBF_ButtonSelComSens" + nr).c_str(), CBF_ButtonSelComSens);
  }
  const struct {
    const char* name;
    CtrlCallbackPtr fn;
  } controls[] = {
      {"CBF_StringInsNameSensors", CBF_StringInsNameSensors},
      {"CBF_CbFixSetvalueSensors", CBF_CbFixSetvalueSensors},
      {"CBF_CbFixTolSensors", CBF_CbFixTolSensors},
      {"CBF_CbEnaResetSensors", CBF_CbEnaResetSensors},
      {"CBF_EditSetvalueSensors", CBF_EditSetvalueSensors},
      {"CBF_EditTolSensors", CBF_EditTolSensors},
      {"CBF_CbEnaProParas", CBF_CbEnaProParas},
      {"CBF_StringProdPara", CBF_StringProdPara},
      {"CBF_ButtonSelOutDir", CBF_ButtonSelOutDir},
      {"CBF_CbEnaOutPathMan", CBF_CbEnaOutPathMan},
      {"CBF_CbEnaOutPathAuto", CBF_CbEnaOutPathAuto},
      {"CBF_EditSelectDataRec", CBF_EditSelectDataRec},
      {"CBF_EditConfComProtocol", CBF_EditConfComProtocol},
      {"CBF_EditSelectConfComPort", CBF_EditSelectConfComPort},
      {"CBF_StringConfIpAdress", CBF_StringConfIpAdress},
      {"CBF_StringConfPortNumber", CBF_StringConfPortNumber},
      {"CBF_ButtonConfTryToConnect", CBF_ButtonConfTryToConnect},
      {"CBF_ButtonAssignConSetToSensor", CBF_ButtonAssignConSetToSensor},
  };
  for (const auto& c : controls) RegisterCtrlCallback(c.name, c.fn);
  RegisterPanelCallback("CBF_SENSCONFP", CBF_SENSCONFP);
  RegisterPanelCallback("CBF_PRODPARAP", CBF_PRODPARAP);
  RegisterPanelCallback("CBF_OUTPUTP", CBF_OUTPUTP);
  RegisterPanelCallback("CBF_RECCONFP", CBF_RECCONFP);
  RegisterPanelCallback("CBF_COMCONFP", CBF_COMCONFP);
  RegisterMenuCallback("CBF_MenuBarFile", CBF_MenuBarFile);
  RegisterMenuCallback("CBF_MenuBarConfigure", CBF_MenuBarConfigure);
}

}  // namespace vemo
