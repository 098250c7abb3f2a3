#include "app/station_field.h"

#include <cstdlib>

#include "platform/station.h"
#include "platform/ui_runtime.h"
#include "ui/panel_handles.h"

namespace vemo {

std::string ShortFolderText(const std::string& path, const std::string& home) {
  std::string text = path;
  const bool inHome = !home.empty() && home != "/" && path.rfind(home, 0) == 0 &&
                      (path.size() == home.size() || path[home.size()] == '/');
  if (inHome) text = "~" + path.substr(home.size());
  const std::size_t first = text.find('/');
  const std::size_t last = text.find_last_of('/');
  // More than two folders below the start: the first and the middle give way to "…".
  if (first == std::string::npos || first == last || text.find('/', first + 1) == last) return text;
  return text.substr(0, first) + "/\u2026" + text.substr(last);
}

void ShowStationField() {
  const char* home = std::getenv("HOME");
  // On a small screen the sensors' counts come first: the field then shows only its name,
  // and the folder is in its tool tip.
  SetStatusBarField(mainpanel, "status_station", "Station: " + ShortFolderText(proj_dir, home ? home : ""),
                    StationFolderText() + "\nThe station's settings and files are kept there.", "Station");
}

std::string StationFolderText() {
  const std::string why = GetStationReason();
  return "Station folder: " + proj_dir + (why.empty() ? "" : "\n(" + why + ")");
}

}  // namespace vemo
