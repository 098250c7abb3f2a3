// Callbacks of the four configuration panels and the connection-set panel.
#pragma once

namespace vemo {

// Registers every callback that the configuration panels and the File and Configure menus
// name; before the panels are loaded.
void RegisterConfigurationCallbacks();

// CBF_CbEnableSensor1 … 8: one function, the row is found from the control.
int CBF_CbEnableSensor(int panel, int control, int event, void*, int, int);
int CBF_StringInsNameSensors(int panel, int control, int event, void*, int, int);
int CBF_CbFixSetvalueSensors(int panel, int control, int event, void*, int, int);
int CBF_CbFixTolSensors(int panel, int control, int event, void*, int, int);
int CBF_CbEnaResetSensors(int panel, int control, int event, void*, int, int);
int CBF_EditSetvalueSensors(int panel, int control, int event, void*, int, int);
int CBF_EditTolSensors(int panel, int control, int event, void*, int, int);
int CBF_CbEnaProParas(int panel, int control, int event, void*, int, int);
int CBF_StringProdPara(int panel, int control, int event, void*, int, int);
int CBF_ButtonSelOutDir(int panel, int control, int event, void*, int, int);
int CBF_CbEnaOutPathMan(int panel, int control, int event, void*, int, int);
int CBF_CbEnaOutPathAuto(int panel, int control, int event, void*, int, int);
int CBF_EditSelectDataRec(int panel, int control, int event, void*, int, int);

int CBF_SENSCONFP(int panel, int event, void*, int, int);
int CBF_PRODPARAP(int panel, int event, void*, int, int);
int CBF_OUTPUTP(int panel, int event, void*, int, int);
int CBF_RECCONFP(int panel, int event, void*, int, int);

}  // namespace vemo
