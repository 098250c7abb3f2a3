#include "monitor/config/unsaved_configuration.h"

#include <string>

#include "monitor/config/config_file.h"
#include "monitor/config/config_menus.h"
#include "platform/dialogs.h"
#include "platform/ui_runtime.h"

namespace vemo {

namespace {
std::string savedText;
std::string textAtPanelOpen;
enum Answer { kSave = 0, kDontSave = 1, kCancel = 2 };
}  // namespace

void RememberConfigurationAsSaved() { savedText = ConfigurationText(); }

bool ConfigurationChangedSinceSaved() { return ConfigurationText() != savedText; }

void OpenConfigurationPanel(int panel) {
  textAtPanelOpen = ConfigurationText();
  InstallPopup(panel);
}

bool ConfigurationChangedSincePanelOpened() { return ConfigurationText() != textAtPanelOpen; }

bool OfferToSaveConfiguration() {
  if (!ConfigurationChangedSinceSaved()) return true;
  switch (ChoosePopup("ATTENTION!",
                      "The configuration differs from the one last loaded or saved.\n"
                      "Save it as the start-up file, so that the station starts with it next time?",
                      {"Save", "Don't save", "Cancel"}, kSave)) {
    case kSave: return SaveAsStartupFile();
    case kDontSave: return true;
    default: return false;  // Cancel, or the question closed
  }
}

}  // namespace vemo
