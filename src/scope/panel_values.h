// Scope parameter controls <-> working variables and teach table.
#pragma once

namespace vemo {

void GetPanelValues();
void SetPanelValues();

}  // namespace vemo
