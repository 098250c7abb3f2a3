// Opening the plant view: from the station's View menu, or alone (vemo-monitoring --plant).
// Both read the plant's settings (broker, topic root, database) from the historian's
// settings file the viewer reads too: historian.conf in the station folder, else the
// plant's in /etc/vemo-monitoring.
#pragma once

namespace vemo::plant {

// View → Plant…: the plant window, raised when it is open already.
void OpenPlantView();
// --plant: the plant view alone, until its window (and the viewers opened from it) are closed.
int RunPlantOnly();

}  // namespace vemo::plant
