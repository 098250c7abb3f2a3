// The station folder in use, named where the operator looks: the status bar and About.
#pragma once

#include <string>

namespace vemo {

// A short form of a folder for the status bar: the home folder as "~", and the middle of
// a longer path as "…": "~/…/vemo-monitoring", "/…/station7", "/tmp/line3".
std::string ShortFolderText(const std::string& path, const std::string& home);
// The status bar's field "Station: …", the full path and why it is that folder in its tip.
void ShowStationField();
// "Station folder: /home/op/.local/share/vemo-monitoring (the program's folder … cannot be written)"
std::string StationFolderText();

}  // namespace vemo
