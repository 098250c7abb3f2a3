// What the calibration controls do, as rows of callback, event and action; right-click help
// comes from the help table.
#include "calib/calib_callbacks.h"

#include "calib/calib_grid.h"
#include "calib/calib_help_texts.h"
#include "calib/calib_hooks.h"
#include "calib/other_system.h"
#include "calib/reference_calibration.h"
#include "calib/scale_axis.h"
#include "platform/ui_runtime.h"
#include "sensor/command_exchanges.h"
#include "sensor/parameter_block.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// Callbacks that only give help have no row.
const CallbackRow kRows[] = {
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
    // Both calibration panels ignore every panel event, closing included.
    {"CBF_CALIBP", EVENT_CLOSE, nullptr},
    {"CBF_CALIBP2", EVENT_CLOSE, nullptr},
    {"CBF_SCALEAXISP", EVENT_CLOSE, [] { HidePanel(scaleaxispanel); }},
};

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

void InstallCalibHooks() {
  SetExchangeButtonsHook(DimCalibExchangeButtons);
  SetLiveValuesHook(ShowGfRaw);
}

CallbackTable CalibCallbackTable() { return {"calibration", kRows, CalibHelp()}; }

}  // namespace vemo
