// Callbacks of the calibration panels, of the axis panel and of CALIBRATE on the scope.
#pragma once

// Every control callback that these panels name, in one list.
#define VEMO_CALIB_CONTROL_CALLBACKS(X)                                                    \
  X(CBF_ButtonCalibrate) X(CBF_ButtonStartCalib) X(CBF_ButtonCloseCalib)                   \
  X(CBF_ButtonCalibToOtherSystem) X(CBF_SlideRefPower) X(CBF_ButtonAssignCal2)             \
  X(CBF_ButtonCalcCalibData) X(CBF_ButtonSendCalibData) X(CBF_ButtonResetCalibTable)       \
  X(CBF_ButtonGetFileFromDisk) X(CBF_ButtonSaveFileToDisk) X(CBF_ButtonCloseCalibP2)       \
  X(CBF_GraphCalibBuf) X(CBF_GridMeasuredValues) X(CBF_EditScaleAxis)                      \
  X(CBF_ButtonScaleReset) X(CBF_ButtonCloseScaleAxis)

namespace vemo {

#define VEMO_DECLARE_CONTROL_CALLBACK(name) \
  int name(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
VEMO_CALIB_CONTROL_CALLBACKS(VEMO_DECLARE_CONTROL_CALLBACK)
#undef VEMO_DECLARE_CONTROL_CALLBACK

// Both calibration panels ignore every panel event, closing included.
int CBF_CALIBP(int panel, int event, void* callbackData, int eventData1, int eventData2);
int CBF_CALIBP2(int panel, int event, void* callbackData, int eventData1, int eventData2);
// The axis panel hides when closed.
int CBF_SCALEAXISP(int panel, int event, void* callbackData, int eventData1, int eventData2);

// Registers every name above with the run-time, before the panels load.
void RegisterCalibCallbacks();

}  // namespace vemo
