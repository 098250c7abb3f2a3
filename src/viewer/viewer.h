// Opening recorded data files in viewer windows; the toolkit stays inside the viewer.
#pragma once

#include <string>
#include <vector>

#include "viewer/file_limits.h"

namespace vemo::viewer {

// View → Open recording…: asks for one or more data files, starting in the station's data
// folder, and opens one window over them. Only reads files: a run goes on meanwhile.
void OpenRecordingFromMenu(const StationKnowledge& station);
// Reads the files with a progress bar and opens one window over those that could be read;
// every file that could not be read is reported with the line at fault. Each file gets
// its own limits (file_limits.h); those still unknown are asked file by file. False when
// no window was opened.
bool OpenViewer(const std::vector<std::string>& paths, const StationKnowledge& station = {});
// `vemo-monitoring --view FILE…`: the viewer alone, until its window is closed; the
// station folder's start-up file gives the sensors' limits.
int RunViewerOnly(const std::vector<std::string>& paths);
// `vemo-monitoring --report FILE… -o OUT`: the run report of the files, their whole runs, to
// OUT without a window or a question; limits as RunViewerOnly takes them, else none. 0 when
// written; 1, with the reason on stderr and no report, when a file cannot be read or holds
// no values, or OUT cannot be written.
int WriteReportOnly(const std::vector<std::string>& paths, const std::string& output);

}  // namespace vemo::viewer
