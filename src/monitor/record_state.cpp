/*
 * Holds the single copy of the recording run's global state; what has no initialiser starts at
 * zero.
 */
#include "monitor/record_state.h"

namespace vemo {

// Until the panel is read: mode 0, one second, 1000 cycles.
std::uint16_t recordMode, recordInterval = 1, recordValues = 1000;
std::int16_t recordPoll, recordPause;
std::uint16_t anzRecValues;
double recstart;
int dataReceived;
int reconnectLostSensors = 1;

int menuBarFileCtrlAttrDimmedOld, menuBarConfigurationCtrlAttrDimmedOld,
    menuBarToolsCtrlAttrDimmedOld, menuBarPasswordCtrlAttrDimmedOld, menuBarPrintCtrlAttrDimmedOld;

int saveCH_REF, saveCH_DIR, saveCH_DIF, saveNORM, saveINT, saveGF, savePP, saveVECTOR, saveTEMP;

unsigned watchedRules = kDefaultRules;

std::string prodParaBuf[11];
SensorRecord rec[9];

}  // namespace vemo
