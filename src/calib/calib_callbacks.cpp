// What the calibration controls do. As on the scope, a right click shows the control's
// help and other events run the actions listed for that callback and event; every
// callback returns 0.
#include "calib/calib_callbacks.h"

#include <string>
#include <string_view>

#include "calib/calib_grid.h"
#include "calib/calib_help_texts.h"
#include "calib/calib_hooks.h"
#include "calib/other_system.h"
#include "calib/reference_calibration.h"
#include "calib/scale_axis.h"
#include "platform/dialogs.h"
#include "platform/ui_runtime.h"
#include "sensor/command_exchanges.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
struct Action {
  const char* callback;
  int event;
  void (*run)();
};

// Callbacks that only give help have no row.
const Action kActions[] = {
    {"CBF_ButtonCalibrate", EVENT_COMMIT, OpenCalibration},
    {"CBF_ButtonStartCalib", EVENT_COMMIT, RunReferenceCalibration},
    {"CBF_ButtonCloseCalib", EVENT_COMMIT, ChangePanelCalib},
    {"CBF_ButtonCalibToOtherSystem", EVENT_COMMIT, OpenOtherSystemCalibration},
    {"CBF_ButtonAssignCal2", EVENT_COMMIT, AssignGfRaw},
    {"CBF_ButtonCalcCalibData", EVENT_COMMIT, CalculateAndReport},
    {"CBF_ButtonSendCalibData", EVENT_COMMIT, SendCalibrationTable},
    {"CBF_ButtonResetCalibTable", EVENT_COMMIT, ResetCalibTable},
    {"CBF_ButtonGetFileFromDisk", EVENT_COMMIT, LoadGridFromFile},
    {"CBF_ButtonSaveFileToDisk", EVENT_COMMIT, SaveGridToFile},
    {"CBF_ButtonCloseCalibP2", EVENT_COMMIT, ChangePanelCalib},
    {"CBF_GraphCalibBuf", EVENT_LEFT_DOUBLE_CLICK, [] { DisplayPanel(scaleaxispanel); }},
    {"CBF_EditScaleAxis", EVENT_COMMIT, ScaleAxis},
    {"CBF_ButtonScaleReset", EVENT_COMMIT, ScaleAxisReset},
    {"CBF_ButtonCloseScaleAxis", EVENT_COMMIT, [] { HidePanel(scaleaxispanel); }},
};

int OnControl(std::string_view callback, int event) {
  const std::string name(callback);
  if (event == EVENT_RIGHT_CLICK) {
    // CALIBRATE sits on the scope, whose help table keeps its text.
    if (name == "CBF_ButtonCalibrate") CalibScope().showHelp(name);
    else if (const char* text = CalibHelpTextOf(name); *text != '\0') MessagePopup("INFO!", text);
    return 0;
  }
  for (const Action& a : kActions)
    if (a.event == event && callback == a.callback) a.run();
  return 0;
}
}  // namespace

#define VEMO_DEFINE_CONTROL_CALLBACK(name) \
  int name(int, int, int event, void*, int, int) { return OnControl(#name, event); }
VEMO_CALIB_CONTROL_CALLBACKS(VEMO_DEFINE_CONTROL_CALLBACK)
#undef VEMO_DEFINE_CONTROL_CALLBACK

int CBF_CALIBP(int, int, void*, int, int) { return 0; }
int CBF_CALIBP2(int, int, void*, int, int) { return 0; }
int CBF_SCALEAXISP(int, int event, void*, int, int) {
  if (event == EVENT_CLOSE) HidePanel(scaleaxispanel);
  return 0;
}

namespace {
// The calibration's buttons that start an exchange follow the scope's.
void DimCalibExchangeButtons(int dimmed) {
  for (int c : {CALIBPANEL_START, CALIBPANEL_CLOSE, CALIBPANEL_TOOTHERSYSTEM})
    SetCtrlAttribute(calibpanel, c, ATTR_DIMMED, dimmed);
  for (int c : {CALIBPANEL2_SEND, CALIBPANEL2_CALC, CALIBPANEL2_CLOSE})
    SetCtrlAttribute(calibpanel2, c, ATTR_DIMMED, dimmed);
}

// GF RAW on the panel of the calibration to another system, from every live fetch.
void ShowGfRaw() { SetCtrlVal(calibpanel2, CALIBPANEL2_GFRAW, dataGfRawDouble); }
}  // namespace

void RegisterCalibCallbacks() {
  SetExchangeButtonsHook(DimCalibExchangeButtons);
  SetLiveValuesHook(ShowGfRaw);
#define VEMO_REGISTER_CONTROL_CALLBACK(name) RegisterCtrlCallback(#name, name);
  VEMO_CALIB_CONTROL_CALLBACKS(VEMO_REGISTER_CONTROL_CALLBACK)
#undef VEMO_REGISTER_CONTROL_CALLBACK
  RegisterPanelCallback("CBF_CALIBP", CBF_CALIBP);
  RegisterPanelCallback("CBF_CALIBP2", CBF_CALIBP2);
  RegisterPanelCallback("CBF_SCALEAXISP", CBF_SCALEAXISP);
}

}  // namespace vemo
