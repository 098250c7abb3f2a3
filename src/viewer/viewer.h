// Opening recorded data files in viewer windows; the toolkit stays inside the viewer.
#pragma once

#include <string>
#include <vector>

namespace vemo::viewer {

// File → Open recording…: asks for one or more data files, starting in startFolder (the
// station's data folder), and opens one window over them.
void OpenRecordingFromMenu(const std::string& startFolder);
// Reads the files with a progress bar and opens one window over those that could be read;
// every file that could not be read is reported with the line at fault. False when no
// window was opened.
bool OpenViewer(const std::vector<std::string>& paths);
// `vemo-monitoring --view FILE…`: the viewer alone, until its window is closed.
int RunViewerOnly(const std::vector<std::string>& paths);

}  // namespace vemo::viewer
