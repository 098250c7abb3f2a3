// Show, hide, dim and relabel rules of the scope panel.
#pragma once

namespace vemo {

void InitEval();
void InitExteach();
void InitTrigger();
void InitTableLabel();
// Dims the power slide unless the power mode control reads STAT.
void InitPowerMode();
void DispVis();
void ParaVis();
void ParaInVis();
// Dims (1) or restores (0) the exchange buttons of the scope, calibration and connection
// panels, then draws the change.
void SetButtonsDimmed(int on);
// The MAXVEC notice when maxno > 5 without BINARY outputs, and the row label colours.
void MaxVecNotice(int maxnoValue, int digitaloutValue);
void ColourTableRows(int maxnoValue);

}  // namespace vemo
