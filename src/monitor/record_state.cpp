/*
 * Defines the globals the run's code shares, and looks through sensors 1 to 8 until one is in use.
 */
#include "monitor/record_state.h"

namespace vemo {

int menuBarFileCtrlAttrDimmedOld, menuBarConfigurationCtrlAttrDimmedOld, menuBarToolsCtrlAttrDimmedOld,
    menuBarPasswordCtrlAttrDimmedOld, menuBarPrintCtrlAttrDimmedOld;

std::string prodParaBuf[11];
SensorRecord rec[9];

bool AnySensorInUse() {
  for (int n = 1; n <= 8; ++n)
    if (rec[n].inUse) return true;
  return false;
}

}  // namespace vemo
