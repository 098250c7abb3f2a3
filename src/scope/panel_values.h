// Scope parameter controls <-> working variables and teach table.
#pragma once

namespace vemo {

void GetPanelValues();
void SetPanelValues();
// The light power on the scope panel (the calibration's search changes it).
void ShowPowerValue(unsigned power);
// Shows or hides the scope panel (the calibration takes its place while it runs).
void ShowScopePanel(bool shown);

}  // namespace vemo
