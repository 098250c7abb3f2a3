/*
 * Connects the File and Configure menu items to loading, saving and showing the configuration. A
 * load or save from the File menu runs in a fixed order: the dialog puts the chosen path in
 * file_name, the file is read or written under that name, and on success the result is remembered
 * as the saved state. The start-up functions skip the dialog and put StartupFilePath() in
 * file_name instead. LoadStartupConfiguration neither applies the panels' rules nor remembers the
 * saved state itself.
 */
#include "monitor/config/config_menus.h"

#include <cctype>
#include <string>

#include "monitor/config/config_file.h"
#include "monitor/config/config_panels.h"
#include "monitor/config/output_folder.h"
#include "monitor/config/sensor_limit_settings.h"
#include "monitor/config/startup_offer.h"
#include "monitor/config/unsaved_configuration.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
// Compares without regard to case, so "LINE3.CFG" counts. The length test must come first: for a
// shorter path, size() - 4 would wrap round to a huge position and substr would throw.
bool EndsWithCfg(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  // tolower is defined for unsigned char values and EOF; a non-ASCII byte of a path can be
  // negative as a plain char, hence the cast.
  for (char& c : end) c = char(std::tolower(static_cast<unsigned char>(c)));
  return end == ".cfg";
}

// The configuration file dialog; true and file_name set when a file was chosen. A saved
// file always gets the extension; a file to load is taken as typed when it exists (any
// other file is then refused by its contents), else ".cfg" is added to what was typed.
bool ChooseConfigurationFile(int button) {
  std::string path;
  const bool loading = button == VAL_LOAD_BUTTON;
  const int chosen = FileSelectPopup(proj_dir, "config.cfg", "*.cfg", "config", button, !loading, true, true, &path);
  if (chosen <= 0) return false;
  // Typing "line3" when no such file exists gives "line3.cfg", while a missing "line3.CFG" stays
  // as typed.
  if (loading && GetFileInfo(path, nullptr) != 1 && !EndsWithCfg(path)) path += ".cfg";
  // Set before the load or save starts, because the messages here take the path from file_name. A
  // cancelled dialog returns earlier and leaves the former name.
  file_name = path;
  return true;
}

bool LoadReported() {
  const int rc = LoadConfigurationFileFromDisk();
  if (rc == 1) return true;
  MessagePopup("ATTENTION!", (rc == kNotAConfiguration ? "The file is not a monitoring configuration:\n"
                                                       : "The configuration file cannot be read:\n") +
                                 file_name + "\nThe configuration is unchanged.");
  return false;
}

bool SaveReported() {
  if (SaveConfigurationFileToDisk() == 1) return true;
  MessagePopup("ATTENTION!", "The configuration file could not be written:\n" + file_name +
                                 "\nA file of that name keeps its old contents.");
  return false;
}

void LoadFromMenu() {
  if (ChooseConfigurationFile(VAL_LOAD_BUTTON) && LoadReported()) {
    // The rules run before the state is remembered because they can change controls themselves:
    // EnaProParas, for one, clears the file name switch of an unused parameter. Remembered first,
    // a freshly loaded configuration could count as changed.
    InitConfigurationPanel();
    RememberConfigurationAsSaved();
    ShowStatusMessage(mainpanel, "Configuration loaded from " + file_name, kStatusMessageSeconds);
  }
}

void SaveFromMenu() {
  if (!ChooseConfigurationFile(VAL_SAVE_BUTTON) || !SaveReported()) return;
  RememberConfigurationAsSaved();
  ShowStatusMessage(mainpanel, "Configuration saved to " + file_name, kStatusMessageSeconds);
}

void SaveAsStartup() {
  if (SaveAsStartupFile()) MessagePopup("INFO!", "File has been saved as \nstartup configuration file.");
}

const CallbackRow kRows[] = {
    {"CBF_MenuBarFile", EVENT_COMMIT, LoadFromMenu, MENUBAR_FILE_LOAD},
    {"CBF_MenuBarFile", EVENT_COMMIT, SaveFromMenu, MENUBAR_FILE_SAVE},
    {"CBF_MenuBarFile", EVENT_COMMIT, SaveAsStartup, MENUBAR_FILE_STARTUP},
    {"CBF_MenuBarConfigure", EVENT_COMMIT, [] { InstallPopup(sensconfpanel); }, MENUBAR_CONFIGURE_SENSORS},
    {"CBF_MenuBarConfigure", EVENT_COMMIT, [] { InstallPopup(prodparaconfpanel); }, MENUBAR_CONFIGURE_PRODPARA},
    {"CBF_MenuBarConfigure", EVENT_COMMIT, [] { InstallPopup(outputpathconfpanel); }, MENUBAR_CONFIGURE_OUTPUTPATH},
    {"CBF_MenuBarConfigure", EVENT_COMMIT, [] { InstallPopup(recordconfpanel); }, MENUBAR_CONFIGURE_RECORD},
};
}  // namespace

CallbackTable ConfigurationMenuTable() { return {"configuration menus", kRows, {}}; }

// Looks for the file before loading, since LoadReported would put up a message for a missing one.
void LoadStartupConfiguration() {
  file_name = StartupFilePath();
  // A new station, or a start-up file that could not be read, still shows the real folder.
  if (GetFileInfo(file_name, nullptr) != 1 || !LoadReported()) ResolveOutputFolderControl();
}

// Shared by the menu item and OfferToSaveConfiguration. file_name keeps the start-up path even
// when the save fails.
bool SaveAsStartupFile() {
  file_name = StartupFilePath();
  if (!SaveReported()) return false;
  RememberConfigurationAsSaved();
  return true;
}

}  // namespace vemo
