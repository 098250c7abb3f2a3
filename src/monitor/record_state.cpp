#include "monitor/record_state.h"

namespace vemo {

int menuBarFileCtrlAttrDimmedOld, menuBarConfigurationCtrlAttrDimmedOld, menuBarToolsCtrlAttrDimmedOld,
    menuBarPasswordCtrlAttrDimmedOld, menuBarPrintCtrlAttrDimmedOld;

std::string prodParaBuf[11];
SensorRecord rec[9];

}  // namespace vemo
