// What the operator configured is not lost by closing the program: the configuration is
// compared, as the file writer would write it, with the one last loaded or saved.
#pragma once

namespace vemo {

// After a load or a save: the configuration shown is the one on file.
void RememberConfigurationAsSaved();
bool ConfigurationChangedSinceSaved();

// At a configuration panel's close: whether its part of the configuration changed since
// it was last closed, loaded or saved (while a panel is open, nothing else changes it).
bool TakeConfigurationPanelChange(int panel);

// At the program's close: a changed configuration is offered to be saved as the start-up
// file (Save / Don't save / Cancel). True when the program may close: nothing changed,
// Don't save, or saved; false on Cancel or a failed save (which says so).
bool OfferToSaveConfiguration();

}  // namespace vemo
