// Right-click help of the calibration panels' controls and of CALIBRATE on the scope, one
// table keyed by callback name. `\n` in a text is a line feed; leading and trailing
// blanks are part of the text.
#include "calib/calib_help_texts.h"

namespace vemo {

namespace {
// clang-format off
const HelpRow kHelp[] = {
    {"CBF_ButtonCalibrate",
     " Button to calibrate the sensor "},
    {"CBF_ButtonStartCalib",
     " Starts calibration with Reference 100 units. "},
    {"CBF_ButtonCloseCalib",
     " Close calibration panel and return to scope. "},
    {"CBF_ButtonCalibToOtherSystem",
     " When calibration with REF=100 was OK, \n a calibration to another system can be done. \n ATTENTION! BIAS only works within GF=0 and GF=100."},
    {"CBF_SlideRefPower",
     " Select the intensity of the transmitter LED. \n 0 = no intensity,  1000 = full intensity."},
    {"CBF_ButtonAssignCal2",
     " Assigne GF RAW value to selected cell in column VEMO-VALUE. \n Select cell to be assigned with left mouse click."},
    {"CBF_ButtonGetFileFromDisk",
     " Get calibration table from disk."},
    {"CBF_ButtonSaveFileToDisk",
     " Save calibration table to disk."},
    {"CBF_ButtonCalcCalibData",
     " Calculate calibration Data an display in graph."},
    {"CBF_ButtonSendCalibData",
     " Calibration Datas are send to the EEPROM of the senor."},
    {"CBF_ButtonCloseCalibP2",
     " Close calibration panel and return to scope. "},
    {"CBF_ButtonResetCalibTable",
     " Set all Cells to -1 (not selected) "},
    {"CBF_GridMeasuredValues",
     " Insert measured values in thousandth. \n ATTENTION!!! Fill not used cells with -1."},
    {"CBF_GraphCalibBuf",
     " Displays line of best fit. \n Left double click enables to scale X and Y axis."},
};
// clang-format on
}  // namespace

std::span<const HelpRow> CalibHelp() { return kHelp; }

}  // namespace vemo
