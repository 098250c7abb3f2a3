/*
 * Turns the configured folder text into the folder to use, and back into text for the
 * configuration file. Resolving the control replaces its text by the folder and remembers the
 * original, so it must run after each load and before the stored form is asked for.
 */
#include "monitor/config/output_folder.h"

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/ui_runtime.h"
#include "ui/controls.h"
#include "ui/panel_handles.h"

namespace vemo {

namespace {
std::string g_configured = "D:";  // the text the shown folder was resolved from

std::string StationDataFolder() { return MakePathname(proj_dir, "data"); }

// "D:", "d:", "D:\", "D:/": a drive without a folder.
bool IsBareDrive(const std::string& s) {
  const bool letter = s.size() >= 2 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
  return letter && s[1] == ':' && (s.size() == 2 || (s.size() == 3 && (s[2] == '\\' || s[2] == '/')));
}
}  // namespace

std::string ResolveOutputFolder(const std::string& configured) {
  if (configured.empty() || IsBareDrive(configured)) return StationDataFolder();
  // An absolute path is taken as it is, while "runs" becomes the folder runs inside proj_dir.
  if (configured[0] == '/') return configured;
  return MakePathname(proj_dir, configured);
}

std::string StoredOutputFolder(const std::string& shown) {
  // With "D:" remembered and the station's data folder shown, "D:" is stored. Another folder is
  // stored as shown.
  return shown == ResolveOutputFolder(g_configured) ? g_configured : shown;
}

void ResolveOutputFolderControl() {
  std::string configured;
  GetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, &configured);
  const std::string folder = ResolveOutputFolder(configured);
  g_configured = configured;
  // mkdir makes one level only, so proj_dir must already exist.
  if (folder == StationDataFolder() && !DirectoryExists(folder)) ::mkdir(folder.c_str(), 0777);
  SetCtrlVal(outputpathconfpanel, OUTPUTPATHCONFPANEL_DIRECTORY, folder);
}

}  // namespace vemo
