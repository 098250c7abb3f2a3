#include "ui/panel_handles.h"
#include "app/menu_bar.h"
#include "app/startup.h"
#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "scope/connection_panel.h"
#include "scope/help_texts.h"
#include "scope/scope_callbacks.h"

namespace vemo {

namespace {
// Controls, panels and menus whose functions this version does not have yet: their
// callbacks exist so that every panel loads, a panel can still be closed, and a menu
// says plainly that its function is missing.
const char* const kPendingControls[] = {
    "CBF_ButtonCalibrate", "CBF_ButtonStartCalib", "CBF_ButtonCloseCalib",
    "CBF_ButtonCalibToOtherSystem", "CBF_SlideRefPower", "CBF_ButtonAssignCal2",
    "CBF_ButtonCalcCalibData", "CBF_ButtonSendCalibData", "CBF_ButtonResetCalibTable",
    "CBF_ButtonGetFileFromDisk", "CBF_ButtonSaveFileToDisk", "CBF_ButtonCloseCalibP2",
    "CBF_GraphCalibBuf", "CBF_GridMeasuredValues", "CBF_EditScaleAxis", "CBF_ButtonScaleReset",
    "CBF_ButtonCloseScaleAxis",
    "CBF_CbEnableSensor1", "CBF_CbEnableSensor2", "CBF_CbEnableSensor3", "CBF_CbEnableSensor4",
    "CBF_CbEnableSensor5", "CBF_CbEnableSensor6", "CBF_CbEnableSensor7", "CBF_CbEnableSensor8",
    "CBF_ButtonSelComSens1", "CBF_ButtonSelComSens2", "CBF_ButtonSelComSens3",
    "CBF_ButtonSelComSens4", "CBF_ButtonSelComSens5", "CBF_ButtonSelComSens6",
    "CBF_ButtonSelComSens7", "CBF_ButtonSelComSens8",
    "CBF_ButtonResetSens1", "CBF_ButtonResetSens2", "CBF_ButtonResetSens3", "CBF_ButtonResetSens4",
    "CBF_ButtonResetSens5", "CBF_ButtonResetSens6", "CBF_ButtonResetSens7", "CBF_ButtonResetSens8",
    "CBF_StringInsNameSensors", "CBF_CbFixSetvalueSensors", "CBF_CbFixTolSensors",
    "CBF_CbEnaResetSensors", "CBF_EditSetvalueSensors", "CBF_EditTolSensors", "CBF_CbEnaProParas",
    "CBF_StringProdPara", "CBF_ButtonSelOutDir", "CBF_CbEnaOutPathMan", "CBF_CbEnaOutPathAuto",
    "CBF_EditSelectDataRec", "CBF_EditConfComProtocol", "CBF_EditSelectConfComPort",
    "CBF_StringConfIpAdress", "CBF_StringConfPortNumber", "CBF_ButtonConfTryToConnect",
    "CBF_ButtonAssignConSetToSensor", "CBF_StringEnterPW", "CBF_StringEnterChgPW",
    "CBF_SringNewPW", "CBF_SringConfirmPW", "CBF_CheckBoxEnaPwProtecion", "CBF_ButtonSavePwChange",
};
const char* const kPendingPanels[] = {
    "CBF_CALIBP", "CBF_CALIBP2", "CBF_SCALEAXISP", "CBF_SENSCONFP", "CBF_PRODPARAP", "CBF_OUTPUTP",
    "CBF_RECCONFP", "CBF_COMCONFP", "CBF_PASSWORDP", "CBF_CHANGEPWP",
};
const char* const kPendingMenus[] = {
    "CBF_MenuBarFile", "CBF_MenuBarConfigure", "CBF_MenuBarPassword", "CBF_MenuBarRunDataRec",
    "CBF_MenuBarPrintData",
};

int PendingControl(int, int, int, void*, int, int) { return 0; }
int PendingPanel(int panel, int event, void*, int, int) {
  if (event == EVENT_CLOSE) {
    RemovePopup(panel);
    HidePanel(panel);
  }
  return 0;
}
void PendingMenu(int, int, void*, int) {
  MessagePopup("INFO!", "This function is not available in this version of the program.");
}
}  // namespace

void RegisterAllCallbacks() {
  for (const char* name : kPendingControls) RegisterCtrlCallback(name, PendingControl);
  for (const char* name : kPendingPanels) RegisterPanelCallback(name, PendingPanel);
  for (const char* name : kPendingMenus) RegisterMenuCallback(name, PendingMenu);
  RegisterHelpCallbacks();

  RegisterPanelCallback("CBF_P", CBF_P);
  RegisterMenuCallback("CBF_MenuBarVemoScope", CBF_MenuBarVemoScope);
  RegisterMenuCallback("CBF_MenuBarViewData", CBF_MenuBarViewData);

  RegisterCtrlCallback("CBF_ButtonConnect", CBF_ButtonConnect);
  RegisterCtrlCallback("CBF_EditCommunicationProtocol", CBF_EditCommunicationProtocol);
  RegisterCtrlCallback("CBF_EditSelectComPort", CBF_EditSelectComPort);
  RegisterCtrlCallback("CBF_StringIpAdress", CBF_StringIpAdress);
  RegisterCtrlCallback("CBF_StringPortNumber", CBF_StringPortNumber);
  RegisterCtrlCallback("CBF_ButtonTryToConnect", CBF_ButtonTryToConnect);
  RegisterCtrlCallback("CBF_ButtonAccept", CBF_ButtonAccept);
  RegisterCtrlCallback("CBF_ButtonDiscard", CBF_ButtonDiscard);
  RegisterCtrlCallback("CBF_EditID", CBF_EditID);
  RegisterPanelCallback("CBF_INTERFACEP", CBF_INTERFACEP);

  RegisterScopeCallbacks();
}

}  // namespace vemo
