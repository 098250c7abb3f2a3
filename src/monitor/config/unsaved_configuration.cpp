/*
 * Detects changes by comparing the configuration's text with remembered text, so a value changed
 * and then changed back counts as unchanged. Two baselines are kept: savedText for the last load
 * or save, and panelTextSeen for what was last looked at on a panel. RememberConfigurationAsSaved
 * sets both, while TakeConfigurationPanelChange moves just its panel's, so the configuration can
 * still be unsaved after a panel's change was taken.
 */
#include "monitor/config/unsaved_configuration.h"

#include <map>
#include <string>

#include "monitor/config/config_file.h"
#include "monitor/config/config_menus.h"
#include "platform/dialogs.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
std::string savedText;
std::map<int, std::string> panelTextSeen;
enum Answer { kSave = 0, kDontSave = 1, kCancel = 2 };

// The panel whose controls a section of the file holds.
int PanelOfSection(const std::string& header) {
  if (header.rfind("[Sensor ", 0) == 0) return sensconfpanel;
  if (header == "[Product Parameters]") return prodparaconfpanel;
  if (header == "[Output File Configuration]") return outputpathconfpanel;
  if (header == "[Record Mode Configuration]") return recordconfpanel;
  return 0;
}

// The sections of the configuration's text that `panel` holds.
std::string PanelText(const std::string& text, int panel) {
  std::string part;
  bool in = false;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find('\n', from);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(from, next - from);
    // A header line is cut after its "]" to drop the line end, so "[Sensor 3]\n" is looked up as
    // "[Sensor 3]". Its answer holds until the next header; lines before the first header belong
    // to no panel.
    if (!line.empty() && line[0] == '[') in = PanelOfSection(line.substr(0, line.find(']') + 1)) == panel;
    if (in) part += line;
    from = next;
  }
  return part;
}
}  // namespace

void RememberConfigurationAsSaved() {
  savedText = ConfigurationText();
  for (int panel : {sensconfpanel, prodparaconfpanel, outputpathconfpanel, recordconfpanel})
    panelTextSeen[panel] = PanelText(savedText, panel);
}

bool ConfigurationChangedSinceSaved() { return ConfigurationText() != savedText; }

// Reports a change once: the new text becomes the baseline, so a second call without an edit in
// between returns false.
bool TakeConfigurationPanelChange(int panel) {
  std::string now = PanelText(ConfigurationText(), panel);
  std::string& seen = panelTextSeen[panel];
  const bool changed = now != seen;
  seen = std::move(now);
  return changed;
}

// True means the caller may go on. A failed save gives false like Cancel, so the unsaved values
// are not given up unnoticed.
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
