// Live values on the scope: displays, bars, history charts, profile, big displays.
#pragma once

namespace vemo {

void SetPanelData();
void ShowGraph();
void ShowProfile();

}  // namespace vemo
