// Live values on the scope: displays, bars, history charts, profile, big displays.
#pragma once

namespace vemo {

void SetPanelData();
void ShowGraph();
void ShowProfile();
// Order 50 with index 0 to the link selected by comprotocol and aktSensor; no answer.
void StopAutoSend();

}  // namespace vemo
