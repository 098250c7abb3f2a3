// The presentation rules of the configuration panels: which controls are shown or dimmed
// after the switches, and the copies of names, set values, tolerances and connection data
// onto the monitoring panels.
#pragma once

namespace vemo {

// Applies every rule below; after any bulk change of the values (start-up, file load).
void InitConfigurationPanel();
// Sensor n's row, its block and its overview indicators follow its enable switch.
void EnableSensor(int n);

void InsNameSensors();
void SetvalueSensors();
void TolSensors();
void SetComProtSensors();
void VisibleComProtSensors();
void FixSetvalueSensors();
void FixTolSensors();
void EnaResetSensors();
void EnaProParas();
void EnaOutPathAuto();
void EnaOutPathMan();
void EditSelectDataRec();

}  // namespace vemo
